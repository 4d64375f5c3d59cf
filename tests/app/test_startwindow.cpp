// The program's start on a desktop of the test's own (an X server and a
// window manager), prepared as the program prepares it: the full check of
// the standard database shows its window half a second after it began, also
// when that window is the first one of the process, and the start loads no
// GL driver (the drivers came with the first window and held it for over a
// second, until after a check of a second had ended).

#include "changedelsewhere.h"
#include "dialoganswerer.h"
#include "testmain.h"
#include "xsession.h"

#include "app/startenvironment.h"
#include "app/teskapplication.h"
#include "competition/teskdb.h"
#include "db/ui/messageboxprompt.h"
#include "widgets/helpviewer.h"
#include "widgets/platformpaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QSettings>
#include <memory>

namespace test_startwindow {

const char* const windowManager = "openbox";

// The program's prompt, its progress held at the first step until the
// check's window shows, as a large file's check would hold it (at most a
// minute); records whether the window was seen while the check ran.
class HeldCheckPrompt : public MessageBoxPrompt
{
public:
    HeldCheckPrompt()
        : m_previous(UserPrompt::install(this))
    {
    }
    ~HeldCheckPrompt() override { UserPrompt::install(m_previous); }

    bool seenWhileChecking() const { return m_seen; }

protected:
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        class Held : public Progress
        {
        public:
            Held(std::unique_ptr<Progress> window, bool& seen)
                : m_window(std::move(window))
                , m_seen(seen)
            {
            }
            bool step(int done, int total) override
            {
                bool going = m_window->step(done, total);
                if (going && !m_held) {
                    m_held = true;
                    const bool shownInTime = QTest::qWaitFor(
                        [&] {
                            going = going && m_window->step(done, total);
                            return !going || shown();
                        },
                        60000);
                    m_seen = shownInTime && going;
                }
                return going;
            }

        private:
            static bool shown()
            {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
                        return true;
                return false;
            }

            std::unique_ptr<Progress> m_window;
            bool& m_seen;
            bool m_held = false;
        };
        return std::make_unique<Held>(MessageBoxPrompt::showProgress(title, text), m_seen);
    }

private:
    UserPrompt* m_previous;
    bool m_seen = false;
};

// Whether a GL driver is mapped into this process.
bool glDriverLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    return text.contains("_dri.so") || text.contains("libGLX_mesa");
}

} // namespace test_startwindow

class StartWindowTest : public QObject
{
    Q_OBJECT

public:
    explicit StartWindowTest(const QString& skipReason)
        : m_skipReason(skipReason)
    {
    }

private:
    QString m_skipReason;

private slots:
    void initTestCase()
    {
        if (!m_skipReason.isEmpty())
            QSKIP(qPrintable(m_skipReason));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void checkWindowShowsWhileTheCheckRunsAtStart()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
        const QString standard = platformpaths::databaseFolder() + QStringLiteral("Tesk.ldb");
        QDir().mkpath(platformpaths::databaseFolder());
        {
            // The program's standard database, shown no window yet.
            TeskDB db;
            QVERIFY(db.open(standard, false));
        }
        // Changed since: the start checks it in full.
        QVERIFY(testsupport::markChangedElsewhere(standard));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());

        test_startwindow::HeldCheckPrompt prompt;
        testsupport::DialogAnswerer answerer;
        // The window is left to the check, which ends by itself.
        answerer.handleNext([](QWidget*) {});
        {
            TeskApplication window;
            QVERIFY(window.database()->isOpen());
            if (HelpViewer::instance())
                HelpViewer::instance()->hide();
        }
        QVERIFY2(prompt.seenWhileChecking(), "the check's window did not show while the check ran");
        QVERIFY2(!test_startwindow::glDriverLoaded(), "the start loaded a GL driver");
        answerer.clearPending();
    }

    void cleanupTestCase() { delete HelpViewer::instance(); }
};

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    // The server and the manager outlive the application connected to them.
    testsupport::XSession desktop;
    QString skipReason;
    if (desktop.start(test_startwindow::windowManager, home.path())) {
        qputenv("DISPLAY", desktop.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        skipReason = desktop.failure();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program starts.
    prepareStartEnvironment();
    QApplication app(argc, argv);
    MessageBoxPrompt boxes;
    UserPrompt::install(&boxes);
    StartWindowTest test(skipReason);
    const int result = QTest::qExec(&test, argc, argv);
    UserPrompt::install(nullptr);
    return result;
}

#include "test_startwindow.moc"
