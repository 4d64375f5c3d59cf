#pragma once
// A ranking-point system (table "RankingPoints"): a named list of whole
// numbers, either points per final place (type 0) or bonus match points per
// team slot (type 1).

#include "db/gemodblist.h"

#include <QList>
#include <QString>

class TeskDB;

class TeskRankingPoints
{
public:
    TeskRankingPoints();
    virtual ~TeskRankingPoints();

    virtual void clear();
    virtual bool isValid() const;

    void setName(const QString& text);
    const QString& name() const { return m_name; }
    // Reads the values from their text form "3;2;1;".
    void setPoints(const QString& text);
    const QList<int>& points() const { return m_points; }
    QString pointsText() const;
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

    bool operator==(const TeskRankingPoints& other) const;
    bool operator!=(const TeskRankingPoints& other) const { return !(*this == other); }

    const QString& sqlText();
    int insert(TeskDB* db);
    bool update(TeskDB* db);

    static bool remove(TeskDB* db, int id);
    static bool select(TeskDB* db, GemoDBList<TeskRankingPoints>& out,
                       const TeskRankingPoints* filter);
    // Older files gain the last column through the upgrade.
    static QString tableDefinition();
    static bool createTable(TeskDB* db);
    static bool upgradeTable(TeskDB* db);

private:
    QString m_sql;
    QString m_name;
    QList<int> m_points;
    int m_id = 0;
    int m_type = 0;
};

bool readRankingPoints(TeskDB* db, TeskRankingPoints& out, int id);
