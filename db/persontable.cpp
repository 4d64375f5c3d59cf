#include "db/persontable.h"

#include "db/athlete.h"
#include "db/gemodb.h"
#include "db/gemodblist.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"

#include <QCoreApplication>
#include <QDebug>

#include <limits>
#include <memory>

const char* const sportlerTableName = "sportler";

const TableDescription& sportlerTable()
{
    static const TableDescription table(
        sportlerTableName, "ID",
        {"Verein", "ID", "Jahrgang", "Lizense", "Vorname", "Nachname", "m_w", "PLZ", "Ort", "Str",
         "Tel", "Email", "Nation", "Language", "POC", "EmergencyPhone", "Attributes", "Fax"});
    return table;
}

namespace {

QString table()
{
    return QString::fromLatin1(sportlerTableName);
}

// Runs one upgrade statement and logs it first.
bool alter(GemoDB* db, const char* format)
{
    const QString statement = QString::asprintf(format, sportlerTableName);
    qDebug() << statement;
    return db->exec(statement);
}

qint64 cellToTime(const QString& text)
{
    // 64 bit: birth dates before 1902 lie outside a 32-bit time.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : textToInt(text);
}

// Fills a record from a result row by column position; a short row (a file
// before its upgrade) leaves the missing fields as in a new record.
void readRow(Athlete& a, const QStringList& row)
{
    const int n = row.size();
    if (n > 0)
        a.clubId = textToInt(row.at(0));
    if (n > 1)
        a.id = textToInt(row.at(1));
    if (n > 2) {
        const qint64 t = cellToTime(row.at(2));
        if (t >= -2999 && t <= 2999)
            a.birthDate = QDate(int(t), 1, 1); // a bare year; 0 gives no date
        else
            a.birthDate = timeToDate(t);
        if (!a.birthDate.isValid())
            a.birthDate = QDate();
    }
    if (n > 3)
        a.uciId = row.at(3);
    if (n > 4)
        a.setFirstName(row.at(4));
    if (n > 5)
        a.setLastName(row.at(5));
    if (n > 6 && !row.at(6).isEmpty())
        a.gender = genderFromChar(row.at(6).toUtf8().at(0));
    if (n > 7)
        a.setPostcode(row.at(7));
    if (n > 8)
        a.setCity(row.at(8));
    if (n > 9)
        a.setStreet(row.at(9));
    if (n > 10)
        a.setPhone(row.at(10));
    if (n > 11)
        a.setEmail(row.at(11));
    if (n > 12)
        a.setNation(row.at(12));
    if (n > 13)
        a.setLanguage(row.at(13));
    if (n > 14)
        a.setEmergencyContact(row.at(14));
    if (n > 15)
        a.setEmergencyPhone(row.at(15));
    if (n > 16)
        a.setAttributes(row.at(16));
    if (n > 17)
        a.setFax(row.at(17));
}

} // namespace

namespace persontable {

// The persons marked in one statement when an older file's persons become
// athletes (about 15 ms for 20,000 persons): a file of more shows the
// marking's progress, at every such step.
constexpr int personsPerStep = 20000;

// A number of a result cell; 0 for NULL.
qint64 cellNumber(const GemoDBResult& result, int column)
{
    return result.rows.value(0).value(column).toLongLong();
}

// Marks every stored person as an athlete: older files knew athletes only.
// A large file is marked in steps by ID with its progress; the user may
// stop it, which fails the marking (the caller's guard takes back what was
// marked) with the error text saying so.
bool markAllAsAthletes(GemoDB* db)
{
    const QString markAll = QStringLiteral("UPDATE %1 SET Attributes = 'A';").arg(table());
    GemoDBResult bounds;
    // Each bound a lookup of its own: MIN and MAX in one SELECT read the
    // whole table (a tenth of the upgrade's work on 1.5 million persons).
    if (!db->query(QStringLiteral("SELECT (SELECT MIN(ID) FROM %1), (SELECT MAX(ID) FROM %1);").arg(table()),
                   &bounds))
        return false;
    const qint64 first = cellNumber(bounds, 0);
    const qint64 last = cellNumber(bounds, 1);
    // IDs are unique: no more persons than the span of their IDs.
    if (double(last) - double(first) < personsPerStep)
        return db->exec(markAll);

    const std::unique_ptr<UserPrompt::Progress> progress = UserPrompt::current()->beginProgress(
        QCoreApplication::translate("Athlete", "Datenbank aktualisieren"),
        QCoreApplication::translate("Athlete", "Die Datei einer früheren Version des Programms wird für "
                                               "diese Version ergänzt."));
    // Steps of personsPerStep IDs, each from the next ID there is: gaps
    // between IDs cost no empty steps.
    const QString markStep = QStringLiteral("UPDATE %1 SET Attributes = 'A' WHERE ID >= ?1 AND ID < ?2;").arg(table());
    const QString nextId = QStringLiteral("SELECT MIN(ID) FROM %1 WHERE ID >= ?1;").arg(table());
    qint64 from = first;
    for (;;) {
        // Beyond the last ID the step ends at the largest number.
        const qint64 to = from <= last - personsPerStep ? from + personsPerStep : std::numeric_limits<qint64>::max();
        if (!db->exec(markStep, {from, to}))
            return false;
        if (to > last)
            return true;
        const double share = (double(to) - double(first)) / (double(last) - double(first));
        // The step handles events inside the upgrade's transaction: the
        // window is modal, so no store of the user's reaches the file
        // meanwhile; a store on a timer would join the upgrade and be taken
        // back with it on Cancel.
        if (!progress->step(int(share * 999), 1000)) {
            qDebug() << "upgradeSportlerTable: stopped by the user";
            // The open fails as cancelled, with this report.
            db->stopOpen(QCoreApplication::translate(
                "Athlete", "Die Aktualisierung der Datei für diese Version des Programms wurde abgebrochen; "
                           "die Datei ist unverändert."));
            return false;
        }
        GemoDBResult next;
        if (!db->query(nextId, {to}, &next))
            return false;
        from = cellNumber(next, 0);
    }
}

} // namespace persontable

bool createSportlerTable(GemoDB* db)
{
    if (!db)
        return false;
    if (db->tableExists(table()))
        return upgradeSportlerTable(db);
    return db->exec(Athlete::tableDefinition());
}

QString Athlete::tableDefinition()
{
    return QStringLiteral(
               "CREATE TABLE %1 ( Verein INTEGER,ID INTEGER PRIMARY KEY,Jahrgang INTEGER,"
               "Lizense VARCHAR(12),Vorname VARCHAR(32),Nachname  VARCHAR(32),m_w CHAR,"
               "PLZ VARCHAR(10),Ort VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64),"
               "Nation VARCHAR(4),Language VARCHAR(32),POC VARCHAR(32),EmergencyPhone VARCHAR(32),"
               "Attributes VARCHAR (32),Fax VARCHAR (32) ) ;")
        .arg(table());
}

bool upgradeSportlerTable(GemoDB* db)
{
    if (!db)
        return false;
    GemoDBResult layout;
    if (!db->tableLayout(sportlerTableName, &layout))
        return false;
    const QStringList& columns = layout.columnNames;
    const bool needNation = !columns.contains(QStringLiteral("Nation"));
    const bool needLanguage = !columns.contains(QStringLiteral("Language"));
    const bool needAttributes = !columns.contains(QStringLiteral("Attributes"));
    const bool needFax = !columns.contains(QStringLiteral("Fax"));
    if (!needNation && !needLanguage && !needAttributes && !needFax)
        return true;

    // All or nothing: a half-upgraded table (roles added but not filled in)
    // would hide every person from the athlete lists.
    TransactionGuard guard(db);
    bool ok = true;
    if (needNation) {
        qDebug() << "ALTER AdressDB";
        ok = alter(db, "ALTER TABLE %s ADD COLUMN Nation VARCHAR (4);");
    }
    if (needLanguage) {
        qDebug() << "ALTER AdressDB";
        ok &= alter(db, "ALTER TABLE %s ADD COLUMN Language VARCHAR (32);");
        ok &= alter(db, "ALTER TABLE %s ADD COLUMN POC VARCHAR (32);");
        ok &= alter(db, "ALTER TABLE %s ADD COLUMN EmergencyPhone VARCHAR (32);");
    }
    if (needAttributes) {
        qDebug() << "ALTER AdressDB";
        ok &= alter(db, "ALTER TABLE %s ADD COLUMN Attributes VARCHAR (32);");
        ok = ok && persontable::markAllAsAthletes(db);
        // Told once the roles are stored: not while the upgrade holds the write
        // lock, and not at all when it is rolled back. Inside the set-up or
        // upgrade of the whole file that is its outermost commit.
        if (ok) {
            db->notify([] {
                UserPrompt::current()->inform(
                    UserPrompt::Information, QStringLiteral("Sportler Daten"),
                    QCoreApplication::translate(
                        "Athlete",
                        "Das Datenfeld <b>Sportler</b> wurde verallgemeinert und wird als "
                        "<b>Personen</b> auch für Kommissäre und Verantwortliche genutzt.<p>"
                        "Alle bisher gespeicherten Personen werden jetzt als <b>Sportler</b> "
                        "gekennzeichnet.<p>Bitte ergänzen Sie selbständig die Kennzeichnung "
                        "als Kommissär und/oder Verantworlicher.<br>Weitere Hinweise finden "
                        "Sie in der Hilfe."));
            });
        }
    }
    if (needFax) {
        // Files of earlier versions kept no fax number; the column comes last
        // so that the older columns keep their positions.
        qDebug() << "ALTER AdressDB";
        ok = ok && alter(db, "ALTER TABLE %s ADD COLUMN Fax VARCHAR (32);");
    }
    if (ok)
        ok = guard.commit();
    return ok;
}

bool getAthletes(GemoDB* db, GemoDBList<Athlete>& out, const Athlete* filter, int roles, int order)
{
    out.clear();
    if (!db)
        return false;
    QList<TableDescription::Condition> conditions;
    if (roles != 0)
        conditions.append({QStringLiteral("Attributes"),
                           QString(QLatin1Char('%') + attributesToText(roles) + QLatin1Char('%')),
                           QStringLiteral("LIKE")});
    if (filter) {
        if (filter->id >= 1)
            conditions.append({QStringLiteral("ID"), filter->id});
        if (filter->clubId >= 1)
            conditions.append({QStringLiteral("Verein"), filter->clubId});
        // The stored names went through sqlSafe; the condition compares with
        // the same form.
        if (!filter->firstName.isEmpty())
            conditions.append({QStringLiteral("Vorname"), sqlSafe(filter->firstName)});
        if (!filter->lastName.isEmpty())
            conditions.append({QStringLiteral("Nachname"), sqlSafe(filter->lastName)});
        if (filter->gender != 0)
            conditions.append({QStringLiteral("m_w"), QString(QLatin1Char(genderToChar(filter->gender)))});
    }
    QString orderBy;
    switch (order) {
    case SportlerByLastName: orderBy = QStringLiteral("Nachname"); break;
    case SportlerByClub: orderBy = QStringLiteral("Verein"); break;
    case SportlerByBirthDate: orderBy = QStringLiteral("Jahrgang"); break;
    default: break;
    }
    qDebug() << "getAthletes" << sportlerTable().selectText(conditions, orderBy);

    GemoDBResult result;
    if (!sportlerTable().select(db, conditions, &result, orderBy))
        return false;
    out.reserve(result.rows.size());
    for (const QStringList& row : qAsConst(result.rows)) {
        Athlete a;
        readRow(a, row);
        out.QList<Athlete>::append(a); // keeps the stored id
    }
    return true;
}

bool getAthlete(GemoDB* db, Athlete& out, int id)
{
    if (id < 1)
        return false;
    Athlete filter;
    filter.id = id;
    GemoDBList<Athlete> found;
    if (!getAthletes(db, found, &filter, 0, SportlerUnordered) || found.size() != 1)
        return false;
    out = found.first();
    return true;
}

bool getAthletesById(GemoDB* db, const QList<int>& ids, GemoDBList<Athlete>& out)
{
    out.clear();
    if (!db)
        return false;
    GemoDBResult result;
    if (!sportlerTable().selectIds(db, ids, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows))
        out.QList<Athlete>::append(personFromRow(row)); // keeps the stored id
    return true;
}

bool readPersonRow(GemoDB* db, int id, QStringList& row, bool& found)
{
    row.clear();
    found = false;
    if (!db || id < 1)
        return false;
    GemoDBResult result;
    if (!sportlerTable().select(db, {{QStringLiteral("ID"), id}}, &result))
        return false;
    found = result.rows.size() == 1;
    if (found)
        row = result.rows.first();
    return true;
}

bool personRowMatches(const QStringList& row, int clubId, int roles)
{
    // As the statement compares: "Verein = ?" with the club as a number
    // (an integer column gives its digits), "Attributes LIKE '%letters%'",
    // which ignores the case of ASCII letters only.
    constexpr int clubCell = 0;
    constexpr int attributesCell = 16;
    if (clubId >= 1 && row.value(clubCell) != QString::number(clubId))
        return false;
    if (roles == 0)
        return true;
    return row.value(attributesCell).toLatin1().toUpper().contains(attributesToText(roles).toLatin1());
}

Athlete personFromRow(const QStringList& row)
{
    Athlete person;
    readRow(person, row);
    return person;
}

int athleteWithUciId(GemoDB* db, const QString& uciId, int exceptId)
{
    GemoDBResult result;
    // Stored as sqlSafe writes it; a UCI id holds digits only.
    if (!db->query(QStringLiteral("SELECT ID FROM %1 WHERE Lizense = ? AND ID <> ? ORDER BY ID LIMIT 1;").arg(table()),
                   {sqlSafe(uciId), exceptId}, &result))
        return -1;
    return result.rows.isEmpty() ? 0 : result.rows.first().value(0).toInt();
}

bool deleteSportler(GemoDB* db, int id)
{
    if (!db || id == 0)
        return false;
    return sportlerTable().remove(db, id);
}

bool deleteAllSportler(GemoDB* db)
{
    if (!db)
        return false;
    TransactionGuard guard(db);
    if (!db->exec(QStringLiteral("DELETE FROM %1;").arg(table())) || !guard.commit())
        return false;
    // Gives the freed pages back to the file system; a failure here loses
    // nothing.
    const QString error = db->lastError();
    if (!db->exec("VACUUM;"))
        db->restoreError(error);
    return true;
}
