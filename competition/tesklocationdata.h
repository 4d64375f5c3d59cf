#pragma once
// A venue of the application database (table "TeskLocation"): a sports
// hall that belongs to a club.

#include "db/gemodblist.h"

#include <QString>

class TeskDB;

class TeskLocationData
{
public:
    // Bits of errorFlags after validate().
    enum ErrorFlag { ClubMissing = 1, NameMissing = 2, StreetMissing = 4, CityMissing = 8 };

    TeskLocationData();

    // Empties the texts, club and id; the statement and flags stay.
    void clear();

    void setName(const QString& text);
    void setStreet(const QString& text);
    void setCode(const QString& text);
    void setCity(const QString& text);
    void setPhone(const QString& text);
    void setClub(int clubId) { club = clubId; }

    bool validate();

    bool operator==(const TeskLocationData& other) const;
    bool operator!=(const TeskLocationData& other) const { return !(*this == other); }
    // Same club, same name and city, one street holds the other.
    bool isSame(const TeskLocationData& other) const;
    // Same club, one name holds the other and one city holds the other.
    bool isSimilar(const TeskLocationData& other) const;
    // Takes the other's street, city, code and phone where this venue has
    // none (or all of them with overwrite); the rest is reported in changes.
    // True when anything was taken over.
    bool merge(const TeskLocationData& other, bool overwrite, QString* changes);

    const QString& insertSql();
    int insert(TeskDB* db);
    bool update(TeskDB* db);

    static QString tableDefinition();
    static bool createTable(TeskDB* db);
    static bool upgradeTable(TeskDB* db);
    static bool remove(TeskDB* db, int id);
    static bool select(TeskDB* db, GemoDBList<TeskLocationData>& out,
                       const TeskLocationData* filter);

    QString name;
    QString street;
    QString code;
    QString city;
    QString phone;
    int club = 0;
    int id = 0;
    QString sql;
    int errorFlags = 0;
};

const char* duplicateWord(const TeskLocationData& venue);
QString duplicateName(const TeskLocationData& venue);

// The venue with this id; out stays as it was unless exactly one row.
bool readLocation(TeskDB* db, TeskLocationData& out, int id);
