#pragma once
// The substitutions of a match group: for a team, which regular player was
// replaced by which athlete. Stored as a group option, in an internal text
// form (IDs) in the database and in a portable form (names) in exchange
// files.

#include <QList>
#include <QString>

class TeskDB;

class TeskSubstitude
{
public:
    TeskSubstitude() = default;
    TeskSubstitude(int teamId, int playerId, int substituteId)
        : team(teamId), player(playerId), substitute(substituteId)
    {
    }

    bool isValid() const { return team > 0 && player > 0 && substitute > 0 && player != substitute; }
    bool operator==(const TeskSubstitude& other) const
    {
        return team == other.team && player == other.player && substitute == other.substitute;
    }
    // By substitute, then team, then player.
    bool operator<(const TeskSubstitude& other) const;

    qint32 team = 0;
    int player = 0;
    int substitute = 0;
};

class TeskSubstitudeList : public QList<TeskSubstitude>
{
public:
    // An invalid entry removes the team's entry for that player.
    void set(const TeskSubstitude& entry);
    void remove(const TeskSubstitude& entry);
    int substituteOf(int player) const;
    void sort();

    QString toString() const;
    void fromString(const QString& text);
    QString portableSustitude(TeskDB* db) const;
    void fromPortable(TeskDB* db, const QString& text);
    QString html(TeskDB* db);

private:
    int indexOf(int team, int player) const;
};
