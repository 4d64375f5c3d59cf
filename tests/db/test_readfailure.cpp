// Why a file could not be read, said in the user's language: a read that
// failed after the open as a file not read to its end, an open refused as
// such; the system's reason in a sentence of the program's, any other by
// its number, never in the system's English words.

#include "programlanguage.h"
#include "testmain.h"

#include "db/readfailure.h"

#include <cerrno>
#include <cstring>

// The expected texts show that a false flag gives German with „…“ quotation marks and a true flag
// gives English with “…” quotation marks. Each row compares the whole sentence, so the file name,
// the quotation marks, the joining colon and the closing period are all checked at once.
class TestReadFailure : public QObject
{
    Q_OBJECT

private slots:
    void notReadToEnd_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("told");
        // Every expected text in notReadToEnd_data is this base sentence plus either a colon and a
        // reason, a bracketed error number, or just a period.
        const QString german = QStringLiteral("Die Datei „/daten/meldung.xml“ konnte nicht bis zu ihrem Ende gelesen "
                                              "werden");
        const QString english = QStringLiteral("The file “/daten/meldung.xml” could not be read to its end");
        // EIO gives the same disk sentence here as it does for a file that could not be opened.
        QTest::newRow("fault of the disk") << EIO << false
                                           << german + ": der Datenträger meldet einen Fehler beim Lesen.";
        QTest::newRow("fault of the disk, English") << EIO << true
                                                    << english + ": the disk reports an error while reading.";
        // ENODEV, ESTALE and ENXIO all give one sentence that the disk can no longer be reached,
        // so several system numbers share one text.
        QTest::newRow("disk gone") << ENODEV << false << german + ": ihr Datenträger ist nicht mehr erreichbar.";
        QTest::newRow("share gone") << ESTALE << false << german + ": ihr Datenträger ist nicht mehr erreichbar.";
        QTest::newRow("disk gone, English") << ENXIO << true << english + ": its disk can no longer be reached.";
        // A number with no sentence of its own is appended in brackets after the base sentence,
        // with no colon. For example, EOVERFLOW gives " (Fehlernummer N des Systems)." where N is
        // the value from <cerrno>.
        QTest::newRow("another reason") << EOVERFLOW << false
                                        << german + QStringLiteral(" (Fehlernummer %1 des Systems).").arg(EOVERFLOW);
        QTest::newRow("another reason, English")
            << EOVERFLOW << true << english + QStringLiteral(" (system error number %1).").arg(EOVERFLOW);
        // Zero stands for no known reason, and only the closing period follows the base sentence.
        QTest::newRow("nothing known") << 0 << false << german + ".";
    }

    void notReadToEnd()
    {
        QFETCH(int, errorNumber);
        QFETCH(bool, english);
        QFETCH(QString, told);
        // The language object is kept until the end of the function, so the call below runs in the
        // chosen language. Its readiness is checked first so that a failed switch does not pass as
        // a wrong text.
        const testsupport::Language language(english);
        QVERIFY(language.isReady());
        // This row's error number goes straight into the call; the file path matches the one in
        // the expected texts.
        const QString said = ReadFailure::notReadToEnd(QStringLiteral("/daten/meldung.xml"), errorNumber);
        QCOMPARE(said, told);
        // For every nonzero number, the result must not contain the C library's own message text
        // for that number. Zero is skipped because no reason is given then.
        if (errorNumber != 0)
            QVERIFY2(!said.contains(QString::fromLocal8Bit(std::strerror(errorNumber))), qPrintable(said));
    }

    void notOpened_data()
    {
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("told");
        // Every expected text in notOpened_data starts from this base sentence, built the same way
        // as the one for reads cut short.
        const QString german = QStringLiteral("Die Datei „/daten/tesk.ldb“ konnte nicht zum Lesen geöffnet werden");
        const QString english = QStringLiteral("The file “/daten/tesk.ldb” could not be opened for reading");
        // ENOENT gives the sentence that the file does not exist.
        QTest::newRow("missing") << ENOENT << false << german + ": sie existiert nicht.";
        QTest::newRow("missing, English") << ENOENT << true << english + ": it does not exist.";
        // EACCES and EPERM both give the sentence that the program may not read the file.
        QTest::newRow("no right") << EACCES << false << german + ": das Programm darf sie nicht lesen.";
        QTest::newRow("no right, English") << EPERM << true << english + ": the program may not read it.";
        QTest::newRow("fault of the disk") << EIO << false << german + ": der Datenträger meldet einen Fehler beim Lesen.";
        // EMFILE has no sentence of its own here, so it falls back to the bracketed number form.
        QTest::newRow("another reason") << EMFILE << false
                                        << german + QStringLiteral(" (Fehlernummer %1 des Systems).").arg(EMFILE);
        // With zero, the English sentence ends in a period and gives no reason.
        QTest::newRow("nothing known, English") << 0 << true << english + ".";
    }

    void notOpened()
    {
        QFETCH(int, errorNumber);
        QFETCH(bool, english);
        QFETCH(QString, told);
        const testsupport::Language language(english);
        QVERIFY(language.isReady());
        // notOpened is called with the same kind of arguments and result as notReadToEnd, so its
        // rows check the same shape of sentence.
        QCOMPARE(ReadFailure::notOpened(QStringLiteral("/daten/tesk.ldb"), errorNumber), told);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestReadFailure>(argc, argv); }

#include "test_readfailure.moc"
