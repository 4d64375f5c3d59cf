// The dialog answerer: handlers get the dialogs in order, also dialogs opened
// from a handler, a progress window is left to its work and takes no answer
// queued for a box, and a dialog nobody answers fails the running test at once
// instead of hanging it. The failing cases run in a child process (this
// program with --scenarios), whose report is read back.

#include "testmain.h"
#include "machinewait.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "timerwait.h"
#include "competition/teskdb.h"
#include "db/transactionguard.h"
#include "db/ui/messageboxprompt.h"

#include <algorithm>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QRegularExpression>
#include <QPushButton>
#include <QVBoxLayout>

using testsupport::DialogAnswerer;

namespace {

const char scenariosSwitch[] = "--scenarios";

int showBox(const QString& title, const QString& text)
{
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No);
}

// A dialog with a text and a button that opens a message box of its own.
class AskingDialog : public QDialog
{
public:
    AskingDialog(const QString& title, const QString& text)
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        button = new QPushButton(QStringLiteral("Weiter"), this);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            answerOfBox = showBox(QStringLiteral("Rückfrage"), QStringLiteral("Wirklich?"));
            accept();
        });
    }
    QPushButton* button = nullptr;
    int answerOfBox = -1;
};

// A database of the test's own folder.
bool openDatabase(TeskDB& db)
{
    const QString path = QDir::current().filePath(QStringLiteral("watched.ldb"));
    QFile::remove(path);
    return db.open(path, false);
}

} // namespace

// Run in the child only: each function leaves a dialog unanswered.
class AnswererScenarios : public QObject
{
    Q_OBJECT
private slots:
    void unansweredMessageBox()
    {
        DialogAnswerer answerer;
        showBox(QStringLiteral("Speichern"), QStringLiteral("Die Datei ist schreibgeschützt."));
    }

    void unansweredDialog()
    {
        DialogAnswerer answerer;
        AskingDialog dialog(QStringLiteral("Eingabe"), QStringLiteral("Der Name fehlt."));
        dialog.exec();
    }

    void dialogOpenedByHandler()
    {
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { static_cast<AskingDialog*>(w)->button->click(); });
        AskingDialog dialog(QStringLiteral("Eingabe"), QStringLiteral("Der Name fehlt."));
        dialog.exec();
    }

    void dialogLeftOpenByHandler()
    {
        DialogAnswerer answerer;
        answerer.setHandlerGrace(200);
        answerer.handleNext([](QWidget*) {});
        showBox(QStringLiteral("Löschen"), QStringLiteral("Eintrag löschen?"));
    }

    // Answered, but shown while a database holds a transaction.
    void dialogInsideTransaction()
    {
        TeskDB db;
        QVERIFY(openDatabase(db));
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        TransactionGuard transaction(&db);
        showBox(QStringLiteral("Import"), QStringLiteral("Mit offener Transaktion?"));
    }

    // The same for a question of the model's prompt.
    void promptInsideTransaction()
    {
        TeskDB db;
        QVERIFY(openDatabase(db));
        testsupport::RecordingPrompt prompt;
        prompt.answerYes();
        TransactionGuard transaction(&db);
        UserPrompt::current()->askYesNo(QStringLiteral("Import"), QStringLiteral("Mit offener Transaktion?"),
                                        UserPrompt::Answer::No);
    }

    // Passes: the failure belongs to the function that showed the dialog.
    void nextFunctionRuns() {}
};

class TestDialogAnswerer : public QObject
{
    Q_OBJECT
private slots:
    void answersInOrder()
    {
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::No);
        answerer.answerWithText(QStringLiteral("&Yes"));
        QCOMPARE(showBox(QStringLiteral("Eins"), QStringLiteral("Erste Frage")), int(QMessageBox::No));
        QCOMPARE(showBox(QStringLiteral("Zwei"), QStringLiteral("Zweite Frage")), int(QMessageBox::Yes));
        QCOMPARE(answerer.seen(), (QStringList{ QStringLiteral("Eins|Erste Frage"),
                                                QStringLiteral("Zwei|Zweite Frage") }));
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.unanswered().isEmpty());
    }

    // A handler may close its dialog later; meanwhile the dialog is neither
    // failed nor given to the next handler.
    void handlerClosesLater()
    {
        DialogAnswerer answerer;
        QObject context;
        QWidget* secondGot = nullptr;
        answerer.handleNext([&context](QWidget* w) {
            QTimer::singleShot(300, &context, [w] { static_cast<QDialog*>(w)->accept(); });
        });
        answerer.handleNext([&secondGot](QWidget* w) {
            secondGot = w;
            static_cast<QDialog*>(w)->reject();
        });
        AskingDialog first(QStringLiteral("Eingabe"), QStringLiteral("Bitte warten"));
        QCOMPARE(first.exec(), int(QDialog::Accepted));
        AskingDialog second(QStringLiteral("Eingabe"), QStringLiteral("Noch einmal"));
        QCOMPARE(second.exec(), int(QDialog::Rejected));
        QCOMPARE(secondGot, &second);
        QVERIFY(answerer.unanswered().isEmpty());
    }

    // The same dialog shown again is a new dialog for the next handler.
    void dialogShownAgain()
    {
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        AskingDialog dialog(QStringLiteral("Eingabe"), QStringLiteral("Zweimal"));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(answerer.pending(), 0);
    }

    // The handler's click opens a message box before the handler returns.
    void dialogOpenedByHandler()
    {
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { static_cast<AskingDialog*>(w)->button->click(); });
        answerer.answer(QMessageBox::Yes);
        AskingDialog dialog(QStringLiteral("Eingabe"), QStringLiteral("Der Name fehlt."));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.answerOfBox, int(QMessageBox::Yes));
        QCOMPARE(answerer.lastText(), QStringLiteral("Rückfrage|Wirklich?"));
    }

    // A progress window, whatever its title, is left to its work, however
    // long it stays; a box shown meanwhile gets the queued answer.
    void progressIsLeftToItsWork()
    {
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::No);
        QProgressDialog progress;
        progress.setWindowTitle(QStringLiteral("Datenbank aktualisieren"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setRange(0, 1000);
        progress.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &progress);
        int answer = -1;
        QTimer::singleShot(100, &progress, [&answer] {
            answer = showBox(QStringLiteral("Import"), QStringLiteral("Weiter?"));
        });
        QTRY_COMPARE(answer, int(QMessageBox::No));
        QVERIFY(progress.isVisible());
        QVERIFY(!progress.wasCanceled());
        QVERIFY(answerer.unanswered().isEmpty());
        QCOMPARE(answerer.pending(), 0);
    }

    // The program's progress window, which shows only when its work is
    // slow, with or without an answer queued for a box after the work: it
    // runs to its end, uncancelled and failing nothing, and the box gets the
    // answer meant for it.
    void programProgressTakesNoAnswer_data()
    {
        QTest::addColumn<bool>("boxAfter");
        QTest::newRow("box after the work") << true;
        QTest::newRow("nothing queued") << false;
    }

    void programProgressTakesNoAnswer()
    {
        QFETCH(bool, boxAfter);
        MessageBoxPrompt boxes;
        boxes.setProgressDelay(0);
        DialogAnswerer answerer;
        if (boxAfter)
            answerer.answer(QMessageBox::No);
        std::unique_ptr<UserPrompt::Progress> progress =
            boxes.beginProgress(QStringLiteral("Export"), QStringLiteral("Die Datei wird geschrieben."));
        const auto windowShown = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
                return qobject_cast<const QProgressDialog*>(w) && w->isVisible();
            });
        };
        QTRY_VERIFY(progress->step(1, 1000) && windowShown());
        // The answerer's next look at the window, due within its poll
        // interval, comes before this wait ends.
        testsupport::waitForTimersOf(100);
        QVERIFY(progress->step(2, 1000));
        QVERIFY(windowShown());
        progress.reset();
        if (boxAfter)
            QCOMPARE(showBox(QStringLiteral("Export"), QStringLiteral("Jetzt verschicken?")),
                     int(QMessageBox::No));
        QVERIFY(answerer.unanswered().isEmpty());
        QCOMPARE(answerer.pending(), 0);
    }

    // A handler queued for a progress window gets it, before an answer
    // queued for a box; the box gets that answer.
    void progressHandlerGetsTheProgressWindow()
    {
        MessageBoxPrompt boxes;
        boxes.setProgressDelay(0);
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::No);
        QString handed;
        answerer.handleNextProgress([&handed](QWidget* w) {
            handed = testsupport::describeDialog(w);
            static_cast<QProgressDialog*>(w)->cancel();
        });
        std::unique_ptr<UserPrompt::Progress> progress =
            boxes.beginProgress(QStringLiteral("Export"), QStringLiteral("Die Datei wird geschrieben."));
        QTRY_VERIFY(!progress->step(1, 1000));
        QCOMPARE(handed, QStringLiteral("Export|Die Datei wird geschrieben."));
        progress.reset();
        QCOMPARE(showBox(QStringLiteral("Export"), QStringLiteral("Abgebrochen.")), int(QMessageBox::No));
        QVERIFY(answerer.unanswered().isEmpty());
        QCOMPARE(answerer.pending(), 0);
    }

    // A database without transaction: the dialogs pass.
    void dialogOutsideTransactionPasses()
    {
        TeskDB db;
        QVERIFY(openDatabase(db));
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::No);
        {
            TransactionGuard transaction(&db);
            QVERIFY(transaction.commit());
        }
        QCOMPARE(showBox(QStringLiteral("Import"), QStringLiteral("Nach dem Speichern?")), int(QMessageBox::No));
        QVERIFY(answerer.insideTransaction().isEmpty());
        QVERIFY(answerer.unanswered().isEmpty());
    }

    void unansweredDialogFailsTheTest_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("failure");
        QTest::newRow("message box")
            << "unansweredMessageBox"
            << "Modal QMessageBox shown with no answer queued, closed by the test: "
               "Speichern|Die Datei ist schreibgeschützt.";
        QTest::newRow("other dialog")
            << "unansweredDialog"
            << "Modal QDialog shown with no answer queued, closed by the test: "
               "Eingabe|Der Name fehlt.";
        QTest::newRow("dialog opened by a handler")
            << "dialogOpenedByHandler"
            << "Modal QMessageBox shown with no answer queued, closed by the test: "
               "Rückfrage|Wirklich?";
        QTest::newRow("left open by its handler")
            << "dialogLeftOpenByHandler"
            << "Modal QMessageBox left open by its handler, closed by the test: "
               "Löschen|Eintrag löschen?";
        QTest::newRow("inside a transaction")
            << "dialogInsideTransaction"
            << "Modal QMessageBox shown inside a transaction on {db}: Import|Mit offener Transaktion?";
        QTest::newRow("prompt inside a transaction")
            << "promptInsideTransaction"
            << "asked inside a transaction on {db}: Import|Mit offener Transaktion?";
    }

    void unansweredDialogFailsTheTest()
    {
        QFETCH(QString, function);
        QFETCH(QString, failure);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    { QString::fromLatin1(scenariosSwitch), function,
                      QStringLiteral("nextFunctionRuns") });
        QVERIFY(child.waitForStarted(testsupport::machineWaitMs));
        // Far below the test's own time-out, which a hanging dialog reaches.
        const bool finished = child.waitForFinished(testsupport::machineWaitMs);
        if (!finished)
            child.kill();
        const QString report = QString::fromUtf8(child.readAll());
        QVERIFY2(finished, qPrintable(report));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        // "{db}" stands for the watched database's file, a temporary path.
        const QStringList parts = QStringLiteral("FAIL!  : AnswererScenarios::%1() %2")
                                      .arg(function, failure)
                                      .split(QStringLiteral("{db}"));
        QStringList escaped;
        for (const QString& part : parts)
            escaped << QRegularExpression::escape(part);
        const QRegularExpression expected(escaped.join(QStringLiteral(".+")));
        QVERIFY2(report.contains(expected), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("PASS   : AnswererScenarios::nextFunctionRuns()")),
                 qPrintable(report));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], scenariosSwitch) == 0) {
        argv[1] = argv[0];
        return testsupport::runTest<AnswererScenarios>(argc - 1, argv + 1);
    }
    return testsupport::runTest<TestDialogAnswerer>(argc, argv);
}

#include "test_dialoganswerer.moc"
