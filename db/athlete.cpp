/*
 * Turns a person into a row of the person table and back, checks its fields by role, and compares
 * and merges two records of the same club. The role bits are stored as letters: attributesToText
 * writes them and setAttributes reads them back. insertSql rebuilds the text statement kept in
 * sql, and rowValues gives the same values in the same column order for binding. insert and update
 * first rebuild sql, then hand rowValues to sportlerTable().replace.
 */
#include "db/athlete.h"

#include "db/gemodb.h"
#include "db/persontable.h"
#include "db/tabledescription.h"
#include "db/textformat.h"

#include <QCoreApplication>

// The letters always come in the order A, C, R, F; for example, attributes 5 (RoleAthlete |
// RoleResponsible) gives "AR", and 0 gives an empty string.
QString attributesToText(int attributes)
{
    QString letters;
    if (attributes & Athlete::RoleAthlete)
        letters += QLatin1Char('A');
    if (attributes & Athlete::RoleCommissaire)
        letters += QLatin1Char('C');
    if (attributes & Athlete::RoleResponsible)
        letters += QLatin1Char('R');
    if (attributes & Athlete::RoleContact)
        letters += QLatin1Char('F');
    return letters;
}

Athlete::Athlete()
{
    // This is a qualified call, so the Person fields and this class's own fields are reset
    // together.
    Athlete::clear();
}

Athlete::~Athlete() = default;

bool Athlete::validate()
{
    // This runs first so that the role rules below can add to the flags it leaves, or clear some
    // of them.
    Person::validate();
    if (clubId == 0)
        errorFlags |= ClubMissing;
    // For example, a person whose only role is Responsible and who has no email keeps no birth
    // date or gender flag but gains EmailMissing, so validate returns false.
    if (attributes & (RoleAthlete | RoleCommissaire)) {
        if (!uciId.isValid())
            errorFlags |= UciIdInvalid;
    } else {
        // Persons who neither compete nor judge need no birth date or gender.
        errorFlags &= quint16(~(BirthDateInvalid | GenderMissing));
    }
    if ((attributes & (RoleResponsible | RoleContact)) && email.isEmpty())
        errorFlags |= EmailMissing;
    return errorFlags == 0;
}

void Athlete::clear()
{
    Person::clear();
    clubId = 0;
    id = 0;
    uciId = QString();
    attributes = 0;
}

bool Athlete::isSame(const Athlete& other) const
{
    // Persons of different clubs are never the same, whatever their names say.
    if (clubId != other.clubId)
        return false;
    return Person::isSame(other);
}

bool Athlete::isSimilar(const Athlete& other) const
{
    if (clubId != other.clubId)
        return false;
    return Person::isSimilar(other);
}

bool Athlete::isEqual(const Athlete& other) const
{
    return id == other.id && clubId == other.clubId && uciId == other.uciId
        && attributes == other.attributes && Person::isEqual(other);
}

bool Athlete::differs(const Athlete& other) const
{
    return !isEqual(other);
}

// Only a similar record, of the same club, is merged. The return value tells whether this record
// changed, and report collects HTML lines for the differences that were not taken over.
bool Athlete::merge(const Athlete& other, bool overwrite, QString* report)
{
    if (!isSimilar(other))
        return false;
    bool changed = Person::merge(other, overwrite, report);

    if (uciId != other.uciId) {
        if (overwrite || uciId.isEmpty()) {
            uciId = other.uciId;
            changed = true;
        } else if (report) {
            *report += QStringLiteral("<b>UCI-ID:</b>  %1 --> %2<br>\n")
                           .arg(uciId.text().toHtmlEscaped(), other.uciId.text().toHtmlEscaped());
        }
    }

    if (attributes != other.attributes) {
        // For example, attributes 1 (A) merged with 4 (R) under overwrite gives 5; the role bits
        // are only ever added to.
        if (overwrite || attributes == 0) {
            // A role is never taken away by a merge.
            attributes |= other.attributes;
            // Returns at once, even if this is the only change made.
            return true;
        }
        if (report)
            *report += QStringLiteral("<b>%1</b>  %2 --> %3<br>\n")
                           .arg(QCoreApplication::translate("Athlete", "Eigenschaften:"))
                           .arg(attributes)
                           .arg(other.attributes);
    }
    return changed;
}

// The previous bits are dropped, letters may come in any order, and other characters are ignored;
// for example, "RA" gives 5.
void Athlete::setAttributes(const QString& letters)
{
    attributes = 0;
    if (letters.contains(QLatin1Char('A')))
        attributes |= RoleAthlete;
    if (letters.contains(QLatin1Char('C')))
        attributes |= RoleCommissaire;
    if (letters.contains(QLatin1Char('R')))
        attributes |= RoleResponsible;
    if (letters.contains(QLatin1Char('F')))
        attributes |= RoleContact;
}

const QString& Athlete::insertSql()
{
    auto quoted = [](const QString& text) {
        return QStringLiteral(", ") + sqlQuoted(text);
    };
    // A missing birth date is written as 0, which reads back as none
    // (dateToTime of an invalid date would read back as 1 January 1970).
    const qint64 jahrgang = birthDate.isValid() ? dateToTime(birthDate) : 0;

    // With INSERT OR REPLACE, a row with the same id is replaced, and a NULL id lets the engine
    // choose a new one.
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(sportlerTableName)
        + QStringLiteral(" VALUES ( ");
    sql += QString::number(clubId) + QStringLiteral(", ");
    sql += id >= 1 ? QString::number(id) : QStringLiteral("NULL");
    sql += QStringLiteral(", ") + QString::number(jahrgang);
    sql += quoted(uciId.text());
    sql += quoted(firstName);
    sql += quoted(lastName);
    sql += QStringLiteral(", \"%1\"").arg(QLatin1Char(genderToChar(gender)));
    sql += quoted(postcode);
    sql += quoted(city);
    sql += quoted(street);
    sql += quoted(phone);
    sql += quoted(email);
    sql += quoted(nation);
    sql += quoted(language);
    sql += quoted(emergencyContact);
    sql += quoted(emergencyPhone);
    sql += QStringLiteral(", \"") + attributesToText(attributes) + QLatin1Char('"');
    // The fax number has its own column after the older ones, so that rows
    // read by position keep their layout.
    sql += quoted(fax);
    sql += QStringLiteral(" );");
    return sql;
}

// The row as stored: the texts in their sqlSafe form, as insertSql shows them.
QVariantList Athlete::rowValues() const
{
    // Uses the same birth date rule as insertSql, so that the bound values match the statement
    // text.
    const qint64 jahrgang = birthDate.isValid() ? dateToTime(birthDate) : 0;
    return {clubId,
            id >= 1 ? QVariant(id) : QVariant(),
            jahrgang,
            sqlSafe(uciId.text()),
            sqlSafe(firstName),
            sqlSafe(lastName),
            QString(QLatin1Char(genderToChar(gender))),
            sqlSafe(postcode),
            sqlSafe(city),
            sqlSafe(street),
            sqlSafe(phone),
            sqlSafe(email),
            sqlSafe(nation),
            sqlSafe(language),
            sqlSafe(emergencyContact),
            sqlSafe(emergencyPhone),
            attributesToText(attributes),
            sqlSafe(fax)};
}

int Athlete::insert(GemoDB* db)
{
    id = 0; // stored as NULL: the engine gives the next row id
    insertSql();
    if (db)
        sportlerTable().replace(db, rowValues(), &id);
    else
        id = -1;
    return id;
}

bool Athlete::update(GemoDB* db)
{
    // An id below 1 has no stored row to replace, so the update is refused with code 9; a null
    // database is refused with code 1.
    if (id < 1) {
        lastError = 9;
        return false;
    }
    // The refusal above no longer holds; a failure of the statement itself
    // leaves its reason in the database's error text.
    lastError = 0;
    if (!db) {
        lastError = 1;
        return false;
    }
    insertSql();
    return sportlerTable().replace(db, rowValues());
}
