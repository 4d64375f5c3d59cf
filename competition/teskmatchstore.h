#pragma once
// The storage of one match: its values in MATCH_DATA (one row per property:
// teams, goals per stage, conditions, decision) and its cards and name in
// MATCH_CARDS, each store all rows or none; and the table-level work of the
// two tables. TeskMatch offers these operations and forwards them here.

#include "competition/teskmatch.h"

#include <QStringList>

class TeskMatchStore
{
public:
    explicit TeskMatchStore(TeskMatch& match);

    // The statements that create the two tables and their indexes.
    static QStringList tableDefinitions();
    static QStringList indexDefinitions();
    static bool createTables(TeskDB* db);
    static bool removeCompetitionData(TeskDB* db, int competitionId);
    // The rows of every match of a competition by match number, in two
    // statements whatever the number of matches.
    static bool readCompetitionRows(TeskDB* db, int competitionId, QHash<int, TeskMatchRows>& out);

    bool loadProperties(QList<TeskMatchProperty>& out);
    bool loadCards();
    bool load();
    bool save(const QList<TeskMatchProperty>& rows);
    bool saveCards();
    bool saveAll();

private:
    // A match stores only as part of a competition in a database.
    bool hasStore() const;
    bool runSave(const QList<TeskMatchProperty>& rows);
    bool runSaveCards();

    TeskMatch& m_match;
};
