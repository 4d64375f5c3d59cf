#pragma once
// A fresh application database with two teams in the slots 1 and 2 of a
// competition, and matches between them, for the match-editor tests.

#include "appdbfixture.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "db/athlete.h"

#include <QDir>
#include <memory>

namespace matchedit {

class Fixture
{
public:
    bool open()
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        if (!db->open(path, false))
            return false;
        competition = std::make_unique<TeskCompetition>(db.get(), QStringLiteral("Cup"));
        const int club = appdb::addClub(*db, QStringLiteral("RV Nord"));
        const int zora = appdb::addAthlete(*db, QStringLiteral("Zora"), QStringLiteral("Zeller"), club);
        const int anna = appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Berg"), club);
        const int bert = appdb::addAthlete(*db, QStringLiteral("Bert"), QStringLiteral("Adler"), club);
        const int carl = appdb::addAthlete(*db, QStringLiteral("Carl"), QStringLiteral("Dorn"), club);
        // Regular players in an order that is not alphabetical, so the
        // card's person list shows whether the team's order is kept.
        TeskTeamData first = appdb::makeTeam(QStringLiteral("Nord 1"), 2, {zora, anna}, {bert});
        TeskTeamData second = appdb::makeTeam(QStringLiteral("Nord 2"), 2, {carl});
        team1 = db->insertTeam(first);
        team2 = db->insertTeam(second);
        if (team1 <= 0 || team2 <= 0)
            return false;
        players1 = QStringList{nameOf(zora), nameOf(anna), nameOf(bert)};
        players2 = QStringList{nameOf(carl)};
        competition->setTeamId(1, team1);
        competition->setTeamId(2, team2);
        competition->setTeamName(1, QStringLiteral("RV Nord Eins"));
        competition->setTeamName(2, QStringLiteral("RV Nord Zwei"));
        return true;
    }

    void close()
    {
        competition.reset();
        db.reset();
    }

    TeskMatch makeMatch(int number) const
    {
        TeskMatch match(competition.get(), number);
        match.m_team1 = -1;
        match.m_team2 = -2;
        return match;
    }

    QString nameOf(int athleteId) const
    {
        Athlete athlete;
        db->getAthlete(athlete, athleteId);
        return athlete.displayName();
    }

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<TeskCompetition> competition;
    int team1 = 0;
    int team2 = 0;
    // Regular players first, then the substitutes.
    QStringList players1;
    QStringList players2;
};

} // namespace matchedit
