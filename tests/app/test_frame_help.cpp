// The help viewer: creation, anchors, search, history, language folders.

#include "testmain.h"

#include "widgets/helpviewer.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

namespace test_frame_help {

// Creates missing parent folders; the h1 marker tells which file is shown, 200 filler paragraphs
// make the page taller than the viewer so the "Unten" anchor needs scrolling, and "Alpha" at the
// top and "Omega" at the end serve the search test.
void writePage(const QString& path, const QString& marker)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QString body = QStringLiteral("<html><body><h1>%1</h1><p>Alpha am Anfang</p>"
                                  "<p><a href=\"Zweite.html\">Zweite Seite</a></p>")
                       .arg(marker);
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<p>Zeile %1</p>").arg(i);
    body += QStringLiteral("<a name=\"Unten\"></a><p>Einzigartig Omega</p></body></html>");
    file.write(body.toUtf8());
}

// Requires that the viewer already exists; returns the page as plain text.
QString shownText()
{
    return HelpViewer::instance()->browser()->toPlainText();
}

// Records every URL handed to open; QDesktopServices::setUrlHandler calls that slot by its name,
// and the list belongs to the caller.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    explicit UrlCatcher(QList<QUrl>* urls) : m_urls(urls) {}
public slots:
    void open(const QUrl& url) { m_urls->append(url); }
private:
    QList<QUrl>* m_urls;
};

} // namespace test_frame_help

// Every test uses the one HelpViewer that firstShowCreatesWindow creates; Qt Test runs slots in
// their declared order, so each test starts from the page, folder and visibility the previous one
// left.
class FrameHelpTest : public QObject
{
    Q_OBJECT

private:
    // Properties database that GemoProps reads from, among them FBS_LANGUAGE.
    GemoDB m_db;

private slots:
    // Help pages are written relative to the current folder, under DE.
    void initTestCase()
    {
        test_frame_help::writePage(QStringLiteral("DE/TeskHelp.html"), QStringLiteral("Deutsch"));
        test_frame_help::writePage(QStringLiteral("DE/Zweite.html"), QStringLiteral("Zweite"));
        QVERIFY(m_db.open(testsupport::homePath() + QStringLiteral("/help.ldb"), false));
        GemoProps::instance()->setDB(&m_db);
    }

    // setSource creates the viewer and loads the page while it stays hidden; showHelp with an
    // empty anchor shows it at 640×700 with no history yet.
    void firstShowCreatesWindow()
    {
        QVERIFY(!HelpViewer::instance());
        HelpViewer::setSource(QStringLiteral("DE"), QStringLiteral("TeskHelp.html"));
        HelpViewer* viewer = HelpViewer::instance();
        QVERIFY(viewer);
        QVERIFY(!viewer->isVisible());
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Deutsch")));

        HelpViewer::showHelp(QString());
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->size(), QSize(640, 700));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Dufa2008-Qt HelpViewer"));
        QVERIFY(!viewer->backButton()->isEnabled());
        QVERIFY(!viewer->forwardButton()->isEnabled());
        // Folder order: the language folder, the program folder ".", the FBS_LANGUAGE folder and
        // then DE; with no FBS_LANGUAGE set, the third entry is also DE.
        QCOMPARE(viewer->browser()->searchPaths(),
                 QStringList({"DE", ".", "DE", "DE"}));
    }

    // A local link adds to the history; going back enables forward and, at the first page,
    // disables back.
    void linksBuildHistory()
    {
        HelpViewer* viewer = HelpViewer::instance();
        viewer->checkAnchorClicked(QUrl::fromLocalFile(QStringLiteral("Zweite.html")));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Zweite")));
        QVERIFY(viewer->backButton()->isEnabled());
        viewer->backButton()->click();
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Deutsch")));
        QVERIFY(viewer->forwardButton()->isEnabled());
        QVERIFY(!viewer->backButton()->isEnabled());
    }

    // An empty anchor leaves the scroll position alone, "Unten" scrolls down (QTRY, because the
    // scroll may come after event processing) and an unknown anchor changes nothing.
    void anchorScrollsTheView()
    {
        HelpViewer* viewer = HelpViewer::instance();
        QScrollBar* bar = viewer->browser()->verticalScrollBar();
        bar->setValue(0);
        HelpViewer::showHelp(QString());
        QCOMPARE(bar->value(), 0);
        HelpViewer::showHelp("Unten");
        QTRY_VERIFY(bar->value() > 0);
        const int scrolled = bar->value();
        HelpViewer::showHelp(QString());
        QCOMPARE(bar->value(), scrolled);
        HelpViewer::showHelp("GibtEsNicht");
        QCOMPARE(bar->value(), scrolled);
    }

    void minimisedViewerIsRestored()
    {
        HelpViewer* viewer = HelpViewer::instance();
        viewer->setWindowState(viewer->windowState() | Qt::WindowMinimized);
        QVERIFY(viewer->isMinimized());
        HelpViewer::showHelp(QString());
        QVERIFY(!viewer->isMinimized());
        QVERIFY(viewer->isVisible());
    }

    // Closing hides the window but keeps the instance, so showHelp reuses it.
    void closingOnlyHides()
    {
        HelpViewer* viewer = HelpViewer::instance();
        viewer->close();
        QCOMPARE(HelpViewer::instance(), viewer);
        HelpViewer::showHelp(QString());
        QVERIFY(viewer->isVisible());
    }

    // With the cursor at the end, a search for "alpha" wraps to the top and matches "Alpha"
    // regardless of case; Return in the field also searches, and searching again for the one
    // "Omega" wraps back to it.
    void searchWrapsToTheTop()
    {
        HelpViewer* viewer = HelpViewer::instance();
        QTextBrowser* browser = viewer->browser();
        QTextCursor cursor = browser->textCursor();
        cursor.movePosition(QTextCursor::End);
        browser->setTextCursor(cursor);

        viewer->searchField()->setText(QStringLiteral("alpha"));
        viewer->search();
        QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("Alpha"));

        viewer->searchField()->setText(QStringLiteral("Omega"));
        QTest::keyClick(viewer->searchField(), Qt::Key_Return);
        const int first = browser->textCursor().selectionStart();
        QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("Omega"));
        viewer->search();
        QCOMPARE(browser->textCursor().selectionStart(), first);

        const QString page = browser->toHtml();
        const int position = browser->textCursor().position();
        // A search that finds nothing leaves the page's HTML as it was.
        viewer->searchField()->setText(QStringLiteral("Nirgendwo"));
        viewer->search();
        QCOMPARE(browser->toHtml(), page);
        Q_UNUSED(position);
    }

    // Each lookup first loads "dummy" so the following setSource reads TeskHelp.html anew.
    void pageIsLookedUpInFolderOrder()
    {
        // EN lacks the page: the program folder's page is shown.
        // The browser reads a page it shows only anew after another one.
        test_frame_help::writePage(QStringLiteral("TeskHelp.html"),
                                   QStringLiteral("Programmordner"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("dummy"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("TeskHelp.html"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Programmordner")));

        // Without it: the folder named by FBS_LANGUAGE, upper-cased.
        QVERIFY(QFile::remove(QStringLiteral("TeskHelp.html")));
        test_frame_help::writePage(QStringLiteral("GB/TeskHelp.html"), QStringLiteral("Fallback"));
        GemoProps::instance()->set("FBS_LANGUAGE", "gb");
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("dummy"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("TeskHelp.html"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Fallback")));

        // Then DE.
        GemoProps::instance()->set("FBS_LANGUAGE", "fr");
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("dummy"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("TeskHelp.html"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Deutsch")));
        QCOMPARE(HelpViewer::instance()->browser()->searchPaths(),
                 QStringList({"EN", ".", "FR", "DE"}));

        // The language's own page wins.
        test_frame_help::writePage(QStringLiteral("EN/TeskHelp.html"), QStringLiteral("English"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("dummy"));
        HelpViewer::setSource(QStringLiteral("EN"), QStringLiteral("TeskHelp.html"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("English")));
    }

    // The prefix is accepted in either case; after the colon comes the folder name.
    void setlangLinkSwitchesFolder_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("marker");
        QTest::newRow("lower case") << "setlang:DE" << "Deutsch";
        QTest::newRow("capitals") << "SETLANG:EN" << "English";
    }

    void setlangLinkSwitchesFolder()
    {
        QFETCH(QString, link);
        QFETCH(QString, marker);
        HelpViewer* viewer = HelpViewer::instance();
        viewer->checkAnchorClicked(QUrl(link));
        // section gives the part after the colon, "DE" or "EN", which must become the first search
        // path.
        QCOMPARE(viewer->browser()->searchPaths().first(), link.section(QLatin1Char(':'), 1));
        QTRY_VERIFY(test_frame_help::shownText().contains(marker));
        QCOMPARE(viewer->browser()->source().fileName(), QStringLiteral("TeskHelp.html"));
    }

    // An https link goes to the desktop handler, here the catcher, while the viewer keeps the
    // English page the previous test left.
    void externalLinksGoToTheDesktop()
    {
        QList<QUrl> opened;
        test_frame_help::UrlCatcher catcher(&opened);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        HelpViewer::instance()->checkAnchorClicked(QUrl(QStringLiteral("https://example.org/x")));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/x"))}));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("English")));
    }

    // A LanguageChange event reloads TeskHelp.html from the folder of the current language code.
    void languageChangeReloadsFromTranslationFolder()
    {
        // Without a translation the language code is "DE".
        HelpViewer* viewer = HelpViewer::instance();
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(viewer, &change);
        QCOMPARE(viewer->browser()->searchPaths().first(), QStringLiteral("DE"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Deutsch")));
        QCOMPARE(viewer->browser()->source().fileName(), QStringLiteral("TeskHelp.html"));
    }

    // The char pointer overload accepts null and still shows the viewer.
    void charAnchorIsDecoded()
    {
        HelpViewer::showHelp(static_cast<const char*>(nullptr));
        QVERIFY(HelpViewer::instance()->isVisible());
    }

    // The start names the page while nobody looks at it: it is read when
    // the viewer is shown. An open viewer follows at once.
    void pageReadWhenFirstNeeded()
    {
        // While hidden, setSource only notes the page, so the version written afterwards
        // ("Nachher") is what showHelp reads; once visible, setSource reads at once and later
        // rewrites ("Zuspaet") are not seen.
        HelpViewer* viewer = HelpViewer::instance();
        viewer->hide();
        test_frame_help::writePage(QStringLiteral("DE/Spaeter.html"), QStringLiteral("Vorher"));
        HelpViewer::setSource(QStringLiteral("DE"), QStringLiteral("Spaeter.html"));
        test_frame_help::writePage(QStringLiteral("DE/Spaeter.html"), QStringLiteral("Nachher"));
        HelpViewer::showHelp(QString());
        QVERIFY(viewer->isVisible());
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Nachher")));

        test_frame_help::writePage(QStringLiteral("DE/Offen.html"), QStringLiteral("Sofort"));
        HelpViewer::setSource(QStringLiteral("DE"), QStringLiteral("Offen.html"));
        test_frame_help::writePage(QStringLiteral("DE/Offen.html"), QStringLiteral("Zuspaet"));
        QVERIFY(test_frame_help::shownText().contains(QLatin1String("Sofort")));
        viewer->hide();
    }

    // The database is detached from GemoProps before m_db is destroyed, and the viewer is deleted
    // while the application still exists.
    void cleanupTestCase()
    {
        GemoProps::instance()->setDB(nullptr);
        delete HelpViewer::instance();
    }

};

int main(int argc, char** argv)
{
    return testsupport::runTest<FrameHelpTest>(argc, argv);
}

#include "test_frame_help.moc"
