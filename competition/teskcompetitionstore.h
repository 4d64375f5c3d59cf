#pragma once
// The storage of one competition: its row in TESK_COMPETITIONS, one
// TESK_SKELETON row per match (day, group, position), the option rows in
// TESK_COMPETITION_OPTIONS for the settings of the competition, of each day
// and of each group (plain with database IDs, portable with names), and the
// header queries that list stored competitions. TeskCompetition offers
// these operations and forwards them here.

#include "competition/teskcompetitionheader.h"

#include <QList>
#include <QVariant>
#include <QVector>

class TeskCompetition;
class TeskDB;
class TeskMatch;

class TeskCompetitionStore
{
public:
    explicit TeskCompetitionStore(TeskCompetition& competition);

    // All rows or none; refuses (lastError set, nothing written) a
    // competition holding two matches with the same number.
    bool save();
    // Rows that are damaged or out of range are left out, the rest loads;
    // each left-out row becomes a load warning of out.
    static bool load(TeskDB* db, TeskCompetition& out, int id);
    static bool remove(TeskDB* db, int id);

    bool writeOptions(int day, int area, const QVector<QVariant>& options);
    bool writeSkeleton(int dayIndex, int groupIndex, int position, const TeskMatch& match);
    bool readOptions(int day, int area, QVector<QVariant>& out);
    // The competition-level option vector and back.
    void getOptions(QVector<QVariant>& out, bool portable);
    void setOptions(const QVector<QVariant>& options, bool portable);

    static bool selectHeaders(TeskDB* db, QList<TeskCompetitionHeader>& out,
                              const TeskCompetitionHeader* filter);
    static bool selectHeadersByState(TeskDB* db, QList<TeskCompetitionHeader>& out, int state);
    static bool readHeader(TeskDB* db, TeskCompetitionHeader& out, int id);
    static QList<int> competitionsWithTeam(TeskDB* db, int teamId, int state);

private:
    bool writeRows();
    // Days and groups without matches have no skeleton row: their option
    // rows tell that they exist.
    bool restoreEmptyLevels();

    TeskCompetition& m_competition;
};
