/*
 * Keeps a single help window, made on first use by viewer() and forgotten by its destructor. The
 * window shows local help pages in a text browser, with back, forward and home buttons and a
 * search field. Pages asked for through setSource are queued in m_pending. loadPending loads that
 * queue: every entry point calls it first, and setSource calls it at once when the window is
 * visible. Each page searches the given folder, ".", the upper-cased FBS_LANGUAGE setting and then
 * DE. Link clicks and language changes both reload the current page from another folder.
 */
#include "widgets/helpviewer.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "db/gemoprops.h"
#include "db/textformat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

HelpViewer* g_viewer = nullptr;

QString viewerTitle()
{
    // Any %s in the translated title is replaced by the program name after translation.
    return QCoreApplication::translate("HelpViewer", "%s HelpViewer")
        .replace(QLatin1String("%s"), QLatin1String("Dufa2008-Qt"));
}

QString searchLabelText()
{
    return QCoreApplication::translate("HelpViewer", "Suchtext:  ");
}

// The browser scrolls to the top for an anchor the page lacks; the view
// should stay where it is instead.
bool hasAnchor(const QTextDocument* document, const QString& name)
{
    // An anchor name may sit on a block's own character format or on any fragment inside the
    // block, so both are checked, block by block from the start.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextCharFormat blockFormat = block.charFormat();
        if (blockFormat.isAnchor() && blockFormat.anchorNames().contains(name))
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && format.anchorNames().contains(name))
                return true;
        }
    }
    return false;
}

} // namespace

HelpViewer::HelpViewer()
    : QFrame(nullptr)
{
    setWindowTitle(viewerTitle());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);

    m_browser = new QTextBrowser(this);
    // Links are followed here: local pages in the browser, "setlang" links
    // switch the help language, every other link goes to the desktop.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    m_back = new QPushButton(gemoIcon(IconBack), QString(), this);
    // Back and forward start disabled; the browser's backwardAvailable and forwardAvailable
    // signals switch them on.
    m_back->setEnabled(false);
    m_forward = new QPushButton(gemoIcon(IconForward), QString(), this);
    m_forward->setEnabled(false);
    auto* home = new QPushButton(gemoIcon(IconHome), QString(), this);
    m_search = new QLineEdit(this);
    auto* label = new QLabel(searchLabelText(), this);
    // changeEvent finds the label again by this object name to translate it anew.
    label->setObjectName(QStringLiteral("searchLabel"));

    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addWidget(home);
    row->addStretch();
    row->addSpacing(20);
    row->addWidget(label);
    row->addWidget(m_search);
    row->addSpacing(10);
    layout->addWidget(m_browser);

    connect(m_browser, SIGNAL(backwardAvailable(bool)), this, SLOT(setBackwardAvailable(bool)));
    connect(m_browser, SIGNAL(forwardAvailable(bool)), this, SLOT(setForwardAvailable(bool)));
    connect(m_browser, SIGNAL(anchorClicked(const QUrl&)), this, SLOT(checkAnchorClicked(const QUrl&)));
    connect(m_back, SIGNAL(clicked()), m_browser, SLOT(backward()));
    connect(m_forward, SIGNAL(clicked()), m_browser, SLOT(forward()));
    connect(home, SIGNAL(clicked()), m_browser, SLOT(home()));
    connect(m_search, SIGNAL(returnPressed()), this, SLOT(search()));

    resize(640, 700);
    m_browser->setFocus();
}

HelpViewer::~HelpViewer()
{
    if (g_viewer == this)
        g_viewer = nullptr;
}

HelpViewer* HelpViewer::instance()
{
    return g_viewer;
}

HelpViewer* HelpViewer::viewer()
{
    // Made without a parent, so the viewer is a top-level window; instance() only returns it and
    // never makes it.
    if (!g_viewer)
        g_viewer = new HelpViewer;
    return g_viewer;
}

QTextBrowser* HelpViewer::browser()
{
    loadPending();
    return m_browser;
}

void HelpViewer::showHelp(const QString& anchor)
{
    HelpViewer* v = viewer();
    // Queued pages load first, so the anchor is looked up in the page that will be shown. An empty
    // anchor, or one the page lacks, leaves the view where it is.
    v->loadPending();
    if (!anchor.isEmpty() && hasAnchor(v->m_browser->document(), anchor))
        v->m_browser->scrollToAnchor(anchor);
    if (v->isMinimized())
        v->setWindowState(v->windowState() & ~Qt::WindowMinimized);
    v->show();
    v->raise();
}

void HelpViewer::showHelp(const char* anchor)
{
    QString text;
    // A null pointer gives an empty text, which scrolls nowhere.
    if (anchor)
        decodeText(text, anchor);
    showHelp(text);
}

void HelpViewer::setSource(const QString& folder, const QString& file)
{
    HelpViewer* v = viewer();
    qDebug("HelpViewer::setSource %s %s", qPrintable(folder), qPrintable(file));
    // The folders are taken now: the settings of the database open now decide.
    const QString fallback = GemoProps::instance()->get("FBS_LANGUAGE", "de").toUpper();
    // Calls made while the window is hidden queue one entry each; loadPending loads them in order,
    // so the last one queued ends up shown.
    v->m_pending.push_back({{folder, QStringLiteral("."), fallback, QStringLiteral("DE")}, file});
    // An open viewer follows at once.
    if (v->isVisible())
        v->loadPending();
}

void HelpViewer::applySource(const QString& folder, const QString& file)
{
    // Pending pages load first; if they stayed queued, they would replace this page at the next
    // loadPending.
    loadPending();
    qDebug("HelpViewer::setSource %s %s", qPrintable(folder), qPrintable(file));
    const QString fallback =
        GemoProps::instance()->get("FBS_LANGUAGE", "de").toUpper();
    m_browser->setSearchPaths(
        {folder, QStringLiteral("."), fallback, QStringLiteral("DE")});
    m_browser->setSource(QUrl::fromLocalFile(file));
}

void HelpViewer::loadPending()
{
    // Taken out first: reading a page may run events that ask for another.
    std::vector<Source> pending;
    pending.swap(m_pending);
    for (const Source& source : pending) {
        m_browser->setSearchPaths(source.searchPaths);
        m_browser->setSource(QUrl::fromLocalFile(source.file));
    }
}

QString HelpViewer::currentFile()
{
    loadPending();
    // This is only the file name, without its folder, so applySource can find the same page again
    // through new search paths.
    return m_browser->source().fileName();
}

void HelpViewer::setBackwardAvailable(bool available)
{
    m_back->setEnabled(available);
}

void HelpViewer::setForwardAvailable(bool available)
{
    m_forward->setEnabled(available);
}

void HelpViewer::search()
{
    loadPending();
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    // find starts at the cursor and moves the cursor onto the match, so pressing Return again
    // finds the next occurrence.
    if (m_browser->find(text))
        return;
    // Not found below the cursor: once more from the top of the page.
    QTextCursor cursor = m_browser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    // If the text is nowhere on the page, the cursor stays at the start.
    m_browser->find(text);
}

void HelpViewer::checkAnchorClicked(const QUrl& anchor)
{
    loadPending();
    const QString scheme = anchor.scheme();
    // A local file, or a link without a scheme such as a relative page name, opens here, because
    // with setOpenLinks(false) the browser does not follow links itself.
    if (anchor.isLocalFile() || scheme.isEmpty()) {
        m_browser->setSource(anchor);
        return;
    }
    if (scheme.compare(QLatin1String("setlang"), Qt::CaseInsensitive) != 0) {
        // An external link: the desktop's browser or mail program.
        QDesktopServices::openUrl(anchor);
        return;
    }
    // The folder is the URL's last path segment. For setlang:EN/ that segment is empty, so the
    // whole path EN/ is used.
    QString folder = anchor.fileName();
    if (folder.isEmpty())
        folder = anchor.path();
    const QString file = currentFile();
    applySource(folder, file);
    // The browser does not reload a page it shows; the detour through a page
    // that does not exist makes it read the page anew from the new folder.
    QTimer::singleShot(0, this, [this]() { m_browser->setSource(QUrl::fromLocalFile(QStringLiteral("dummy"))); });
    QTimer::singleShot(0, this, [this, file]() { m_browser->setSource(QUrl::fromLocalFile(file)); });
}

void HelpViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "HelpViewer");
        setWindowTitle(viewerTitle());
        if (auto* label = findChild<QLabel*>(QStringLiteral("searchLabel")))
            label->setText(searchLabelText());
        const QString file = currentFile();
        const QString folder = GemoBaseText::text(GemoBaseText::LanguageCode);
        // This is the same detour as for setlang links, done at once: loading the dummy page first
        // makes the browser read the current page anew from the language folder.
        applySource(folder, QStringLiteral("dummy"));
        applySource(folder, file);
    }
    QFrame::changeEvent(event);
}
