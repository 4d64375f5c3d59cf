#pragma once
// Tournament definitions: a game system (the fixed order of matches of a
// tournament, a league or a preliminary-and-final-round event, with team
// slots in place of teams) brought in as a small text file. Reading one
// builds the days, groups and matches of a competition whose matches refer to
// slots and to winners, losers and group places of other matches.
//
// One row per line, fields separated by ";", "," or ":". The field count
// of the first match row fixes the type: 3 a tournament, 4 preliminary and
// final round, 5 a league (or a round match with name). Nothing is written to
// the database here; the caller stores the result or discards it.

#include <QList>
#include <QString>
#include <QStringList>

class TeskCompetition;

class TeskDefinitionImport
{
public:
    // Reads fileName into competition (cleared first; an empty name becomes
    // the file's base name). A file above 1 MB is refused unread. Errors end
    // up in competition.lastError.
    static bool importDefinition(TeskCompetition& competition, const QString& fileName);

    // Builds competition from rows already split into fields (also the form
    // the game-system imports of results pages hand over). On success the
    // competition has type 1, 2 or 3, state 1 and named days; on failure
    // lastError names the line, and what was built so far stays. A match
    // number used twice, a reference beyond what teskmatch.h can encode and a
    // ranking place without a readable team are errors of their line.
    static bool parseDefinition(TeskCompetition& competition, const QList<QStringList>& rows);

    // One line of a definition file as fields: decoded as UTF-8 up to the
    // first NUL byte, trimmed, split at ";", "," and ":"; an empty last
    // field is dropped so a line may end with a separator.
    static QStringList splitLine(const QByteArray& line);
};
