// The editors that run modally on a desktop: the competition editor of a
// new competition ("Neu", a template, "Ok"), of an imported template, and
// the team and person editors of the interactive entry import. Each must
// appear, taken in and shown by the window manager, with the focus, every
// time; an editor the manager leaves unmapped while the program runs it
// modally blocks the program behind an invisible window. That happened
// when the program showed an editor, withdrew it and showed it again at
// once, racing the manager: so no editor may be withdrawn before it runs,
// and each road is taken many times, on an X server and a window manager
// of the test's own.

#include "dialoganswerer.h"
#include "machinewait.h"
#include "sanitizedbuild.h"
#include "testmain.h"
#include "xsession.h"

#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/ui/messageboxprompt.h"
#include "entries/ui/teskimportdialog.h"
#include "widgets/gemodbselector.h"
#include "online/cycleballeu.h"
#include "online/ui/cycleballfrontend.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::XWindowProbe;

namespace modaleditors {

enum Road { NewCompetition, TemplateImport, ImportedTeam, ImportedPerson };

// How long the manager may take to show a window: another program, at the
// machine's pace.
constexpr int windowWaitMs = testsupport::machineWaitMs;

const char* const windowManager = "openbox";

// What the desktop showed of the editor the program ran modally.
struct Seen
{
    QByteArray className;
    bool withdrawn = false;
    bool mapped = false;
    bool focused = false;
};

QPushButton* okButton(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Ok"))
            return button;
    return nullptr;
}

} // namespace modaleditors

using namespace modaleditors;

class TestModalEditors : public QObject
{
    Q_OBJECT
public:
    TestModalEditors(const QString& skipReason, const QByteArray& display)
        : m_skipReason(skipReason)
        , m_display(display)
    {
    }

private:
    QString m_skipReason;
    QByteArray m_display;
    std::unique_ptr<XWindowProbe> m_probe;
    std::unique_ptr<TeskDB> m_db;
    int m_templateId = 0;
    QString m_definitionFile;

    // Hands the editor, once the program runs it, to the desktop's eyes:
    // mapped and in the manager's normal state, then with the focus, and
    // never withdrawn on the way; then it is closed as the user would.
    DialogAnswerer::Handler watchEditor(Seen& seen)
    {
        return [this, &seen](QWidget* editor) {
            seen.className = editor->metaObject()->className();
            const quint32 window = quint32(editor->winId());
            seen.mapped = QTest::qWaitFor(
                [&] { return m_probe->isViewable(window) && m_probe->isInNormalState(window); },
                windowWaitMs);
            seen.focused = seen.mapped && QTest::qWaitFor([&] {
                return m_probe->inputFocus() == window && QApplication::activeWindow() == editor;
            }, windowWaitMs);
            seen.withdrawn = m_probe->wasWithdrawn(window);
            QTimer::singleShot(0, editor, &QWidget::close);
        };
    }

    // The window the road starts from, shown on the desktop first.
    template <class Window>
    std::unique_ptr<Window> showAdministration()
    {
        auto window = std::make_unique<Window>(nullptr, m_db.get());
        window->show();
        if (!QTest::qWaitForWindowActive(window.get(), windowWaitMs))
            return nullptr;
        return window;
    }

    // One try of the road, answered as the user would; seen gets what the
    // desktop showed of the editor.
    void takeRoad(Road road, Seen& seen)
    {
        m_probe->forgetWithdrawals();
        DialogAnswerer answerer;
        switch (road) {
        case NewCompetition: {
            auto admin = showAdministration<TeskCompetitionAdmin>();
            QVERIFY(admin);
            answerer.handleNext([this](QWidget* widget) {
                auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
                QVERIFY(dialog);
                dialog->choiceButton(TeskCompetitionAdmin_DialogNew::TemplateChoice)->click();
                dialog->templateSelector()->setCurrentId(m_templateId);
                okButton(dialog)->click();
            });
            answerer.handleNext(watchEditor(seen));
            answerer.answer(QMessageBox::Discard);  // the unsaved competition is dropped
            admin->newButton()->click();
            break;
        }
        case TemplateImport: {
            auto admin = showAdministration<TeskCompetitionTemplateAdmin>();
            QVERIFY(admin);
            answerer.handleNext([this](QWidget* fileDialog) {
                DialogAnswerer::chooseFile(fileDialog, m_definitionFile);
            });
            answerer.handleNext(watchEditor(seen));
            answerer.answer(QMessageBox::Discard);
            admin->importMenu()->actions().at(0)->trigger();
            break;
        }
        case ImportedTeam:
        case ImportedPerson: {
            // The import's hooks, given an incomplete record: its faults are
            // shown at once, then the editor runs.
            TeskImportDialog flow(true);
            answerer.answer(QMessageBox::Ok);
            answerer.handleNext(watchEditor(seen));
            answerer.answer(QMessageBox::Discard);
            if (road == ImportedTeam) {
                TeskTeamData team;
                team.setName(QStringLiteral("RSV Import 1"));
                flow.editTeam(m_db.get(), team);
            } else {
                Athlete person;
                person.setFirstName(QStringLiteral("Ida"));
                person.setLastName(QStringLiteral("Import"));
                flow.editSportler(m_db.get(), person);
            }
            break;
        }
        }
        QCOMPARE(answerer.pending(), 0);
        QVERIFY2(answerer.unanswered().isEmpty(), qPrintable(answerer.unanswered().join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        if (!m_skipReason.isEmpty())
            QSKIP(qPrintable(m_skipReason));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_probe = std::make_unique<XWindowProbe>(m_display);
        QVERIFY(m_probe->isOpen());
        m_probe->watchWithdrawals();

        m_db = std::make_unique<TeskDB>();
        QVERIFY(m_db->open(QDir(testsupport::homePath()).filePath(QStringLiteral("modal.ldb")), false));
        TeskCompetition schema(m_db.get(), QStringLiteral("Schema"));
        schema.state = 1;  // a template
        schema.type = 2;
        TeskMatch match(nullptr, 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        QVERIFY(schema.addMatch(1, 1, match));
        QVERIFY(schema.save());
        m_templateId = schema.ID;

        m_definitionFile = QDir(testsupport::homePath()).filePath(QStringLiteral("Turnier 4er.csv"));
        QFile file(m_definitionFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("1;1;2\n2;3;4\n3;1;3\n4;2;4\n") > 0);
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_probe.reset();
    }

    // The live link's wait window: kept by the manager over the window of
    // the competition it works for (not over the program's hidden window),
    // wide enough for its whole title.
    void waitWindowBelongsToTheCompetitionWindow()
    {
        QWidget competition;
        competition.setWindowTitle(QStringLiteral("Wettkampf"));
        competition.resize(640, 480);
        auto* part = new QWidget(&competition);
        competition.show();
        QVERIFY(QTest::qWaitForWindowActive(&competition, windowWaitMs));
        CycleballFrontend frontend;
        CycleballEU client;
        client.setOwner(part);
        frontend.setWaiting(client, true);
        QWidget* wait = frontend.waitWindow();
        QVERIFY(wait);
        const quint32 window = quint32(wait->winId());
        QVERIFY(QTest::qWaitFor([&] { return m_probe->isViewable(window) && m_probe->isInNormalState(window); },
                                windowWaitMs));
        QCOMPARE(m_probe->transientFor(window), quint32(competition.winId()));
        QFont bold = wait->font();
        bold.setBold(true);
        QVERIFY(wait->width() > QFontMetrics(bold).horizontalAdvance(CycleballEU::displayName)
                    + 3 * wait->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        frontend.setWaiting(client, false);
        QVERIFY(!wait->isVisible());
    }

    void editorAppearsWithTheFocus_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QByteArray>("editorClass");
        QTest::addColumn<int>("tries");
        QTest::newRow("new competition") << int(NewCompetition) << QByteArray("TeskCompetitionEdit") << 40;
        QTest::newRow("template import") << int(TemplateImport) << QByteArray("TeskCompetitionEdit") << 20;
        QTest::newRow("imported team") << int(ImportedTeam) << QByteArray("TeskTeamEdit") << 20;
        QTest::newRow("imported person") << int(ImportedPerson) << QByteArray("SportlerEdit") << 20;
    }

    void editorAppearsWithTheFocus()
    {
        QFETCH(int, road);
        QFETCH(QByteArray, editorClass);
        QFETCH(int, tries);
        // The many tries race the manager; the sanitized build checks the
        // roads' memory, and there a try took some 15 s beside busy cores.
        if (testsupport::sanitizedBuild())
            tries = std::max(1, tries / 4);
        for (int attempt = 1; attempt <= tries; ++attempt) {
            Seen seen;
            takeRoad(Road(road), seen);
            if (QTest::currentTestFailed())
                return;
            const QByteArray when = QByteArrayLiteral("try ") + QByteArray::number(attempt)
                + QByteArrayLiteral(" of ") + QByteArray::number(tries) + QByteArrayLiteral(": ");
            QCOMPARE(seen.className, editorClass);
            QVERIFY2(!seen.withdrawn, when + "the editor was shown, withdrawn and shown again to run modally");
            QVERIFY2(seen.mapped, when + "the editor runs modally but the window manager does not show it");
            QVERIFY2(seen.focused, when + "the editor is shown without the focus");
        }
    }
};

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    // The server and the manager outlive the application connected to them.
    testsupport::XSession desktop;
    QString skipReason;
    if (desktop.start(windowManager, home.path())) {
        qputenv("DISPLAY", desktop.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        skipReason = desktop.failure();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A hundred windows shown on a desktop take longer than one test
    // function of the others; Qt 5's watchdog may also time the roads as
    // one. A longer watchdog given to every test stays (the sanitizers'
    // 600 s: there, beside busy cores, two roads took over 300 s).
    const int watchdog = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(watchdog, 300000)));
    QApplication app(argc, argv);
    MessageBoxPrompt boxes;
    UserPrompt::install(&boxes);
    TestModalEditors test(skipReason, desktop.display());
    const int result = QTest::qExec(&test, argc, argv);
    UserPrompt::install(nullptr);
    return result;
}

#include "test_modaleditors.moc"
