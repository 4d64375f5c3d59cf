// A result typed into a group's match table reaches the group's ranking
// table from memory: the owner takes it into the match, refills the row,
// ranks the group and refills the ranking table, and the database sees not
// a single statement on the way (team names and logos come from the cache).

#include "dialoganswerer.h"
#include "matchtablefixture.h"
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskrankingtable.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

class TestTypedResult : public QObject
{
    Q_OBJECT

private slots:
    void typedResultRanksWithoutDatabase();
};

void TestTypedResult::typedResultRanksWithoutDatabase()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    const QStringList names { QStringLiteral("Kirchberg"), QStringLiteral("Oberhausen"),
                              QStringLiteral("Sangerhausen") };
    for (int slot = 1; slot <= names.size(); ++slot) {
        const int club = appdb::addClub(*db, names.at(slot - 1) + QStringLiteral(" e.V."));
        TeskTeamData team = appdb::makeTeam(names.at(slot - 1), 1,
                                            { appdb::addAthlete(*db, QStringLiteral("A"), names.at(slot - 1), club) });
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        competition.setTeamId(slot, id);
    }
    QList<TeskMatch*> matches { matchtable::newMatch(&competition, 1, -1, -2),
                                matchtable::newMatch(&competition, 2, -2, -3),
                                matchtable::newMatch(&competition, 3, -3, -1) };

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* table = new TeskMatchTable(&matches, &window);
    auto* ranking = new TeskRankingTable(&window, 1);
    ranking->setPlanning(false);
    layout->addWidget(table);
    layout->addWidget(ranking);
    table->setEditable(true);

    // What the group panel does with a typed result.
    auto rankGroup = [&] {
        QList<TeskMatch> values;
        for (const TeskMatch* match : qAsConst(matches))
            values.append(*match);
        TeskMatchGroup group;
        group.setMatches(values);
        TeskRankingList list;
        group.ranking(list);
        ranking->setRanking(list);
    };
    connect(table, &TeskMatchTable::resultInput, &window, [&](int row, const QString& text) {
        matches.at(row)->setResult(text, TeskMatch::EndRegular);
        table->update(row);
        rankGroup();
    });
    table->update(-1);
    rankGroup();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(ranking->item(0, 0)->text(), names.at(0));

    QStringList statements;
    db->setStatementHook([&statements](const QString& sql) { statements << sql; });
    table->setCurrentCell(1, 2);
    QTest::keyClick(table, Qt::Key_4);
    QLineEdit* editor = table->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral(":1"));
    QTest::keyClick(editor, Qt::Key_Return);

    // Oberhausen won match 2 and leads the table with its goals.
    QTRY_COMPARE(ranking->item(0, 0)->text(), names.at(1));
    QCOMPARE(ranking->item(0, 3)->text(), QStringLiteral("4 : 1"));
    QCOMPARE(ranking->verticalHeaderItem(0)->text(), QStringLiteral("1"));
    QCOMPARE(table->item(1, 2)->text().remove(QLatin1Char(' ')), QStringLiteral("4:1"));
    db->setStatementHook(nullptr);
    QVERIFY2(statements.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
    qDeleteAll(matches);
}

int main(int argc, char** argv) { return testsupport::runTest<TestTypedResult>(argc, argv); }
#include "test_typedresult.moc"
