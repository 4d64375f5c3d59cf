#pragma once
// A competition event of the address database (table "wettkampf"): a dated
// sporting event with its place, organiser and name.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class GemoDB;

class Competition
{
public:
    Competition();

    // The statement that creates the competition-event table.
    static QString tableDefinition();

    // Resets the data; the last statement and error code stay.
    void clear();

    const QString& insertSql();
    int insert(GemoDB* db);
    bool update(GemoDB* db);

    QDate date;
    QString place;
    QString organizer;
    QString name;
    // The unique id of a whole competition an importer read with the event;
    // not stored with the event and kept by clear().
    QString uuid;
    int lastError = 0;
    int id = 0;
    QString sql;

private:
    QVariantList rowValues() const;
};

bool deleteWettkampf(GemoDB* db, int id);
bool createWettkampfTable(GemoDB* db);
bool upgradeWettkampfTable(GemoDB* db);
bool getCompetitions(GemoDB* db, QList<Competition>& out, const Competition* filter);
bool getCompetition(GemoDB* db, Competition& out, int id);
