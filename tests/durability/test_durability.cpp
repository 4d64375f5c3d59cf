// A result the program reports as stored is in the file after the process
// is killed outright (no chance to flush or close anything), and the file
// is sound: whatever write the kill interrupted is rolled back on opening.

#include "durabilityplan.h"
#include "machinewait.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include "testpaths.h"

namespace {

// A current tournament of four named slots, one group, every match once,
// no results yet.
int createCompetition(const QString& path)
{
    TeskDB db;
    if (!db.open(path, false))
        return 0;
    TeskCompetition competition(&db, QStringLiteral("Hallenpokal"));
    competition.type = 2;
    competition.state = 3;
    for (int slot = 1; slot <= durability::slotCount; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
    int number = 1;
    for (int first = 1; first <= durability::slotCount; ++first) {
        for (int second = first + 1; second <= durability::slotCount; ++second) {
            TeskMatch match(nullptr, number++);
            match.m_team1 = -first;
            match.m_team2 = -second;
            if (!competition.addMatch(1, 1, match))
                return 0;
        }
    }
    competition.m_matchDays[0].m_groups[0].name = QStringLiteral("Gruppe A");
    return competition.save() ? competition.ID : 0;
}

// The complete lines of what the child wrote; a line cut by the kill has
// not been reported.
QStringList completeLines(const QByteArray& output)
{
    QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
    lines.removeLast();
    return lines;
}

QString storedResult(const TeskMatch& match)
{
    const int goals1 = match.goals1(TeskMatch::EndRegular, false);
    const int goals2 = match.goals2(TeskMatch::EndRegular, false);
    return goals1 < 0 ? QString() : QStringLiteral("%1:%2").arg(goals1).arg(goals2);
}

} // namespace

class TestDurability : public QObject
{
    Q_OBJECT

private slots:
    void reportedResultSurvivesKill_data();
    void reportedResultSurvivesKill();
};

void TestDurability::reportedResultSurvivesKill_data()
{
    QTest::addColumn<bool>("wholeCompetition");
    QTest::addColumn<int>("reportsBeforeKill");
    QTest::newRow("match editor, first result") << false << 1;
    QTest::newRow("match editor, several rounds") << false << 3 * durability::matchCount + 1;
    QTest::newRow("competition saved, first result") << true << 1;
    QTest::newRow("competition saved, several rounds") << true << 3 * durability::matchCount + 1;
}

void TestDurability::reportedResultSurvivesKill()
{
    QFETCH(bool, wholeCompetition);
    QFETCH(int, reportsBeforeKill);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pokal.ldb"));
    const int competitionId = createCompetition(path);
    QVERIFY(competitionId > 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The panel's trace of every result would only fill the error pipe.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray output;
    connect(&child, &QProcess::readyReadStandardOutput, this,
            [&child, &output] { output += child.readAllStandardOutput(); });
    child.start(testsupport::siblingProgram(QStringLiteral("durability_child")),
                { path, QString::number(competitionId),
                  wholeCompetition ? QStringLiteral("competition") : QStringLiteral("match") });
    QVERIFY2(child.waitForStarted(testsupport::machineWaitMs), qPrintable(child.errorString()));

    QTRY_VERIFY_WITH_TIMEOUT(completeLines(output).size() >= reportsBeforeKill
                                 || child.state() == QProcess::NotRunning,
                             testsupport::machineWaitMs);
    QVERIFY2(child.state() == QProcess::Running, output.constData());
    child.kill();
    QVERIFY(child.waitForFinished(testsupport::machineWaitMs));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    output += child.readAllStandardOutput();

    // The child writes in a known order; every line must be the step it
    // stands for, and the last reported result of each match is expected.
    const QStringList lines = completeLines(output);
    QVERIFY(lines.size() >= reportsBeforeKill);
    QHash<int, QString> expected;
    for (int step = 0; step < lines.size(); ++step) {
        const int number = durability::matchNumberOfStep(step);
        const QString result = durability::resultOfStep(step);
        QCOMPARE(lines.at(step), QStringLiteral("%1 %2 %3")
                                     .arg(durability::reportWord(wholeCompetition))
                                     .arg(number)
                                     .arg(result));
        expected.insert(number, result);
    }
    // The kill may land after the next store and before its report.
    const int unreported = lines.size();

    TeskDB db;
    QVERIFY(db.open(path, false));
    GemoDBResult check;
    QVERIFY(db.query("PRAGMA integrity_check;", &check));
    QCOMPARE(check.rows.value(0).value(0), QStringLiteral("ok"));

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(&db, loaded, competitionId));
    QVERIFY2(loaded.loadWarnings().isEmpty(), qPrintable(loaded.loadWarnings().join(QLatin1Char('\n'))));
    QCOMPARE(loaded.m_matchDays.size(), 1);
    const QList<TeskMatch>& matches = loaded.m_matchDays.at(0).m_groups.value(0).m_matchList;
    QCOMPARE(matches.size(), durability::matchCount);
    for (int row = 0; row < durability::matchCount; ++row) {
        const TeskMatch& match = matches.at(row);
        QCOMPARE(match.m_number, durability::matchNumberOfStep(row));
        const QString stored = storedResult(match);
        if (match.m_number == durability::matchNumberOfStep(unreported)
            && stored == durability::resultOfStep(unreported))
            continue;
        QCOMPARE(stored, expected.value(match.m_number));
    }
}

int main(int argc, char** argv) { return testsupport::runTest<TestDurability>(argc, argv); }
#include "test_durability.moc"
