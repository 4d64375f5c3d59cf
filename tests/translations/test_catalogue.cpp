// The English catalogue holds a finished translation of every text the
// sources mark for translation: lupdate collects the texts of all source
// folders into a copy of the catalogue, and every entry that is new,
// unfinished or empty is named.

#include "testmain.h"
#include "machinewait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include "testpaths.h"

namespace {

// Gives an empty path when no lupdate is found; the test then fails with its own message.
QString lupdateProgram()
{
    // The tool of the Qt installation the program is built with comes first:
    // a "lupdate" on the search path may belong to another Qt version.
    const QString bins = QLibraryInfo::location(QLibraryInfo::BinariesPath);
    // QLibraryInfo::location points at the binaries of the Qt the test links against.
    QString found = QStandardPaths::findExecutable(QStringLiteral("lupdate"), {bins});
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
    // Last resort: the usual qt5 folder of Debian-based systems, which may not be on the search
    // path.
    if (found.isEmpty() && QFileInfo::exists(QStringLiteral("/usr/lib/qt5/bin/lupdate")))
        found = QStringLiteral("/usr/lib/qt5/bin/lupdate");
    return found;
}

// The source folders of the program that exist in the checkout.
QStringList sourceFolders()
{
    const QDir root(testsupport::sourceDir());
    QStringList folders;
    // TESK_SOURCE_FOLDERS is a comma-separated list compiled in; empty items and folders this
    // checkout lacks are dropped, so "app,,x" without an x folder gives only "app".
    for (const QString& folder : QStringLiteral(TESK_SOURCE_FOLDERS).split(QLatin1Char(','))) {
        if (!folder.isEmpty() && root.exists(folder))
            folders << folder;
    }
    return folders;
}

// A message to report: its context, its German source text, and "unfinished" or "empty".
struct Entry
{
    QString context;
    QString source;
    QString problem;
};

// The messages of a catalogue without a finished, non-empty translation.
QList<Entry> untranslated(QIODevice* catalogue, QString* error)
{
    // The TS file is read as a stream: the context name and the message's source are kept until
    // its translation element, where the verdict is made, so source must come before translation.
    QList<Entry> missing;
    QXmlStreamReader xml(catalogue);
    QString context;
    QString source;
    QString kind;
    bool numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Set anew for each message; a message without the attribute resets it to false.
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            // Cleared so that a message without a source is not reported with the previous
            // message's text.
            source.clear();
        } else if (name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The type attribute must be read before reading the content moves past the start
            // element.
            kind = xml.attributes().value(QLatin1String("type")).toString();
            QString text;
            if (numerus) {
                // Every plural form must be filled in.
                bool allFilled = true;
                // Walks the numerusform children up to the end of translation; a single empty form
                // makes the whole message count as empty.
                while (xml.readNextStartElement()) {
                    if (xml.readElementText().isEmpty())
                        allFilled = false;
                }
                // Any non-empty text marks all forms as filled, so the one empty check below
                // serves both kinds.
                text = allFilled ? QStringLiteral("x") : QString();
            } else {
                text = xml.readElementText();
            }
            // A message marked unfinished is reported as such, even if its text is empty as well.
            if (kind == QLatin1String("unfinished"))
                missing.append({context, source, QStringLiteral("unfinished")});
            else if (text.isEmpty())
                missing.append({context, source, QStringLiteral("empty")});
        }
    }
    // Entries found before a parse error are still returned; the callers check error first.
    if (xml.hasError())
        *error = xml.errorString();
    return missing;
}

} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    // Expected: "offen" is unfinished although it has the text "open", "leer" is empty, and the
    // plural message is empty because its second form is; "fertig" passes.
    void readerFindsUnfinishedAndEmptyEntries()
    {
        // The check itself: a finished entry passes, the others are named.
        QByteArray ts(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\">"
            "<context><name>A</name>"
            "<message><source>fertig</source><translation>done</translation></message>"
            "<message><source>offen</source><translation type=\"unfinished\">open</translation></message>"
            "</context><context><name>B</name>"
            "<message><source>leer</source><translation></translation></message>"
            "<message numerus=\"yes\"><source>%n Spiele</source><translation>"
            "<numerusform>%n match</numerusform><numerusform></numerusform></translation></message>"
            "</context></TS>");
        QBuffer buffer(&ts);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QString error;
        const QList<Entry> missing = untranslated(&buffer, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList named;
        for (const Entry& entry : missing)
            named << entry.context + QLatin1Char('|') + entry.source + QLatin1Char('|') + entry.problem;
        QCOMPARE(named, QStringList({QStringLiteral("A|offen|unfinished"),
                                     QStringLiteral("B|leer|empty"),
                                     QStringLiteral("B|%n Spiele|empty")}));
    }

    void everySourceTextHasAnEnglishTranslation()
    {
        const QString lupdate = lupdateProgram();
        QVERIFY2(!lupdate.isEmpty(), "lupdate of the Qt installation was not found");
        const QStringList folders = sourceFolders();
        QVERIFY2(folders.contains(QStringLiteral("app")), qPrintable(folders.join(QLatin1Char(' '))));

        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // lupdate writes into a copy in a temporary folder, so the checked-in catalogue stays
        // untouched.
        const QString copy = temp.filePath(QStringLiteral("Dufa.ts"));
        QVERIFY(QFile::copy(testsupport::sourceDir() + QStringLiteral("/translations/EN/Dufa.ts"),
                            copy));
        // The copy keeps the source file's permissions; from a read-only checkout it would be
        // unwritable for lupdate.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

        QProcess process;
        process.setWorkingDirectory(testsupport::sourceDir());
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With German as the source and English as the target language, texts new to the catalogue
        // are added as unfinished entries, which the reader then reports.
        process.start(lupdate, QStringList({QStringLiteral("-locations"), QStringLiteral("none"),
                                            QStringLiteral("-no-obsolete"),
                                            QStringLiteral("-source-language"), QStringLiteral("de"),
                                            QStringLiteral("-target-language"), QStringLiteral("en")})
                                   + folders + QStringList({QStringLiteral("-ts"), copy}));
        QVERIFY2(process.waitForStarted(testsupport::machineWaitMs), qPrintable(process.errorString()));
        // Until lupdate ends, however long a loaded machine needs.
        QVERIFY(process.waitForFinished(-1));
        // With merged channels, lupdate's error messages are also in this output, which is shown
        // when it fails.
        const QString output = QString::fromLocal8Bit(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(output));

        QFile catalogue(copy);
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        QString error;
        const QList<Entry> missing = untranslated(&catalogue, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList report;
        for (const Entry& entry : missing)
            report << QStringLiteral("  %1 (%2): %3").arg(entry.context, entry.problem, entry.source);
        // The failure message counts the missing entries and lists each one as context, problem
        // and source text.
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 text(s) without English translation in "
                                           "translations/EN/Dufa.ts (run lupdate as "
                                           "translations/README.md says):\n%2")
                                .arg(missing.size())
                                .arg(report.join(QLatin1Char('\n')))));
    }
};

int main(int argc, char** argv)
{
    // runTest gives the test a fresh HOME and an application, and may split it into parts; it
    // returns 0 without running when this part has no function.
    return testsupport::runTest<CatalogueTest>(argc, argv);
}

#include "test_catalogue.moc"
