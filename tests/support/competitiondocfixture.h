#pragma once
// A database with clubs, players, teams and a venue, and helpers that build
// competitions in it, for the tests of the competition documents.

#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemoprops.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>

#include <memory>

namespace docfixture {

struct Player
{
    QString first;
    QString last;
    QString uci;
    QDate birth;
};

class CompetitionDb
{
public:
    // A fresh database file in the test's home, also the settings store.
    bool open(const QString& name)
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath()).filePath(name + QStringLiteral(".ldb"));
        QFile::remove(path);
        if (!db->open(path, false))
            return false;
        // The settings table is one for the process: one an earlier test of
        // the same process left (a main window's) goes, rather than being
        // orphaned by the fixture's own.
        props.reset();
        delete GemoProps::instance();
        props = std::make_unique<GemoProps>();
        return props->setDB(db.get());
    }

    int addClub(const QString& name)
    {
        Club club;
        club.setName(name);
        return db->insertVerein(club);
    }

    int addPlayer(const Player& player, int club)
    {
        Athlete athlete;
        athlete.setFirstName(player.first);
        athlete.setLastName(player.last);
        athlete.clubId = club;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = player.birth;
        athlete.nation = QStringLiteral("GER");
        athlete.uciId = player.uci;
        return db->insertAthlete(athlete);
    }

    // A team record with the players as regulars, stored as given (also
    // when it does not pass the team validation).
    int addTeam(const QString& name, int discipline, const QList<Player>& players)
    {
        const int club = addClub(name + QStringLiteral(" e.V."));
        TeskTeamData team;
        team.setName(name);
        team.discipline = discipline;
        team.ageClass = 6;
        for (const Player& player : players)
            team.regulars.append(addPlayer(player, club));
        return db->insertTeam(team);
    }

    int addVenue(const QString& name, const QString& street, const QString& code,
                 const QString& city)
    {
        TeskLocationData venue;
        venue.setName(name);
        venue.setStreet(street);
        venue.setCode(code);
        venue.setCity(city);
        return db->insertLocation(venue);
    }

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<GemoProps> props;
};

// A match between two slots with an optional final result ("4:2").
inline TeskMatch match(int number, int slot1, int slot2, const QString& result = QString())
{
    TeskMatch m(nullptr, number);
    m.m_team1 = -slot1;
    m.m_team2 = -slot2;
    if (!result.isEmpty())
        m.setResult(result, TeskMatch::EndRegular);
    return m;
}

// A round robin of the slots in one group, numbered from first on.
inline QList<TeskMatch> roundRobin(const QList<int>& teams, int first)
{
    QList<TeskMatch> matches;
    for (int i = 0; i < teams.size(); ++i)
        for (int j = i + 1; j < teams.size(); ++j)
            matches.append(match(first++, teams.at(i), teams.at(j)));
    return matches;
}

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file as pdftotext reads it, in reading order.
inline QString pdfText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
}

// The HTML text has as many closing as opening tags of each element that
// must be closed (tables, rows, cells, bold, headings, divisions).
inline QString unbalancedTag(const QString& html)
{
    for (const char* tag : { "table", "tr", "td", "th", "b", "h2", "h3", "div", "font", "a" }) {
        const QString name = QString::fromLatin1(tag);
        const int open = html.count(QRegularExpression(QStringLiteral("<%1[ >]").arg(name),
                                                       QRegularExpression::CaseInsensitiveOption));
        const int close = html.count(QStringLiteral("</%1>").arg(name), Qt::CaseInsensitive);
        if (open != close)
            return QStringLiteral("%1: %2 opened, %3 closed").arg(name).arg(open).arg(close);
    }
    return QString();
}

} // namespace docfixture
