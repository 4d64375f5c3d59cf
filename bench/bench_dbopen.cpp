// The open of an application database as the program opens its file at
// start: an everyday file of 10,000 persons (with 300 clubs and 2,000 teams)
// and a large one of 1.5 million persons. Both files are made once with all
// their rows, then opened and closed in turns; the median of the rounds
// counts. The opens include every check the open makes before the file may
// be written.

#include "benchsupport.h"
#include "quietlog.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace bench_dbopen {

struct FileSize
{
    const char* name;
    int persons;
    int clubs;
    int teams;
    int rounds;
};

const FileSize sizes[] = {
    {"everyday file", 10000, 300, 2000, 21},
    {"large file", 1500000, 3000, 20000, 5},
};

// The rows made by the engine in one statement each: a person row holds
// texts of everyday lengths in every column.
bool fill(TeskDB& db, const FileSize& size)
{
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) ");
    return db.exec(QStringLiteral("BEGIN;"))
        && db.exec(QStringLiteral("INSERT INTO vereine (ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, "
                                  "Email, Fax, Nation) ")
                   + series.arg(size.clubs)
                   + QStringLiteral("SELECT i, 'RV Verein ' || i, 'Verband', i, 'Fachwart ' || i, 10000 + i, "
                                    "'Stadt ' || i, 'Weg ' || i, '0123 ' || i, 'v' || i || '@example.org', "
                                    "'', 'GER' FROM n;"))
        && db.exec(QStringLiteral("INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, "
                                  "PLZ, Ort, Str, Tel, Email, Nation, Language, POC, EmergencyPhone, Attributes, "
                                  "Fax) ")
                   + series.arg(size.persons)
                   + QStringLiteral("SELECT 1 + i % %1, i, 1960 + i % 50, 'L' || i, 'Vorname ' || i, "
                                    "'Nachname ' || (i / 7), 1 + i % 2, 10000 + i % 9000, 'Stadt ' || (i % 300), "
                                    "'Weg ' || i, '0123 ' || i, 'p' || i || '@example.org', 'GER', 'de', '', '', "
                                    "'A', '' FROM n;")
                         .arg(size.clubs))
        && db.exec(QStringLiteral("INSERT INTO TeskTeams (ID, s0, s1, s2, s3, s4, s5, s6, r1, r2, Name, Diszi, "
                                  "ak, class, r3, r4) ")
                   + series.arg(size.teams)
                   + QStringLiteral("SELECT i, 2 * i, 2 * i + 1, 0, 0, 0, 0, 0, 0, 0, 'Team ' || i, 1, 0, '', "
                                    "0, 0 FROM n;"))
        && db.exec(QStringLiteral("COMMIT;"));
}

QString makeFile(const QString& folder, const FileSize& size)
{
    const QString path = QDir(folder).filePath(QStringLiteral("open-%1.ldb").arg(size.persons));
    TeskDB db;
    if (!db.open(path, false) || !fill(db, size)) {
        std::fprintf(stderr, "cannot make the %s: %s\n", size.name, qPrintable(db.lastError()));
        return QString();
    }
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace bench_dbopen

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QCoreApplication app(argc, argv);
    testsupport::installQuietLog();
    testsupport::RecordingPrompt prompt;

    for (const bench_dbopen::FileSize& size : bench_dbopen::sizes) {
        const QString path = bench_dbopen::makeFile(home.path(), size);
        if (path.isEmpty())
            return 1;
        std::vector<double> opens;
        for (int round = 0; round < size.rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            TeskDB db;
            const bool opened = db.open(path, false);
            opens.push_back(clock.nsecsElapsed() / 1e6);
            if (!opened || db.count("sportler") != size.persons) {
                std::fprintf(stderr, "the %s did not open: %s\n", size.name, qPrintable(db.lastError()));
                return 1;
            }
        }
        const double ms = bench_dbopen::median(opens);
        const QString figure = QStringLiteral("database open: %1 (%2 persons, %3 MB)")
                                   .arg(QLatin1String(size.name))
                                   .arg(size.persons)
                                   .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
        std::printf("%s: %.2f ms (median of %d)\n", qPrintable(figure), ms, size.rounds);
        std::fflush(stdout);
        bench::recordFree(figure, ms, "ms", 2);
        QFile::remove(path);
    }
    if (!prompt.seen().isEmpty()) {
        std::fprintf(stderr, "the open asked or told something: %s\n",
                     qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}
