#pragma once
// A person as the address database stores it: a row of the person table with
// record id, club, UCI id and role bits, plus the statement and error code of
// its own last store.

#include "db/uciid.h"
#include "db/person.h"

#include <QString>
#include <QVariantList>

class GemoDB;

// Role letters of the set bits in the fixed order A, C, R, F.
QString attributesToText(int attributes);

class Athlete : public Person
{
public:
    // Role bits; the letters are their stored form.
    enum Role {
        RoleAthlete = 1,      // "A"
        RoleCommissaire = 2,  // "C"
        RoleResponsible = 4,  // "R"
        RoleContact = 8       // "F"
    };

    Athlete();
    Athlete(const Athlete& other) = default;
    Athlete& operator=(const Athlete& other) = default;
    ~Athlete() override;

    bool validate() override;
    void clear() override;

    // These hide the Person tests for callers holding an Athlete. isSame and
    // isSimilar are false at once for persons of different clubs.
    virtual bool isSame(const Athlete& other) const;
    virtual bool isSimilar(const Athlete& other) const;
    virtual bool isEqual(const Athlete& other) const;
    virtual bool differs(const Athlete& other) const;
    virtual bool merge(const Athlete& other, bool overwrite, QString* report);

    bool isAthlete() const { return attributes & RoleAthlete; }
    bool isCommissaire() const { return attributes & RoleCommissaire; }
    bool isResponsibleOrContact() const { return attributes & (RoleResponsible | RoleContact); }
    bool isContact() const { return attributes & RoleContact; }
    QString attributesText() const { return attributesToText(attributes); }
    void setAttributes(const QString& letters);

    // Storage in the person table "sportler". The statement that creates
    // it (older files gain its last five columns through the upgrade) is
    // kept with the table's other functions (persontable.cpp).
    static QString tableDefinition();
    const QString& insertSql();
    // Always writes a new row; the new id (or -1) goes into id.
    int insert(GemoDB* db);
    // Replaces (or creates) the row with this record's id.
    bool update(GemoDB* db);
    // The values insert and update bind, one per column in stored order.
    QVariantList rowValues() const;

    int clubId = 0;
    int lastError = 0;  // GemoDB error code of the last refused update
    int id = 0;         // >= 1 stored, 0 new, < 0 failed or provisional
    UciId uciId;
    int attributes = 0;
    QString sql;        // the last statement built by insertSql()
};
