/*
 * Implements the person record: validation into error bits, setters that simplify text, duplicate
 * tests on cached name keys, and a field-by-field merge. The tests build on each other: merge goes
 * ahead only when isSimilar holds, and isSimilar first accepts whatever isSame accepts. The keys
 * firstNameKey and lastNameKey are rebuilt by buildKeys whenever they are empty, so every path
 * that changes a name (the name setters and merge) clears its key. merge appends an HTML line to
 * the report for each conflict it does not resolve.
 */
#include "db/person.h"

#include "db/addressdb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace person {

// The day the first validation ran; every later validation uses it, so one
// session judges all ages against the same date.
const QDate& validationDate()
{
    // A function-local static, set on the first call and kept for the rest of the process, even
    // when the process runs past midnight.
    static const QDate today = QDate::currentDate();
    return today;
}

int birthYear(const QDate& date)
{
    // Gives 0 for a missing date, so two records without dates have equal birth years in isSame.
    return date.isValid() ? date.year() : 0;
}

// "Y occurs in X" ignoring case; an empty key occurs in every key.
bool holds(const QString& x, const QString& y)
{
    // For example, holds("Annalena", "anna") is true, and holds(x, "") is true for every x.
    return x.contains(y, Qt::CaseInsensitive);
}

QString reportLine(const QString& label, const QString& mine, const QString& theirs)
{
    // The values come from import files and editors: escaped, so that a name
    // cannot change the report's markup.
    return QStringLiteral("<b>%1</b>  %2 --> %3<br>\n")
        .arg(label, mine.toHtmlEscaped(), theirs.toHtmlEscaped());
}

// The text rule of a merge for one field. Returns true when this record took
// the other's text.
bool mergeText(QString& mine, const QString& theirs, bool overwrite, QString* report,
               const QString& label)
{
    // An empty text from the other record never clears this one, and equal texts neither count as
    // a change nor produce a report line.
    if (theirs.isEmpty() || theirs == mine)
        return false;
    // With overwrite, or when this field is empty, the other's text is taken; for example mine ""
    // and theirs "Berlin" gives "Berlin" and true.
    if (overwrite || mine.isEmpty()) {
        mine = theirs;
        return true;
    }
    // Both texts are non-empty and differ and overwrite is off: this text stays, and the conflict
    // is reported only when a report was passed.
    if (report)
        *report += reportLine(label, mine, theirs);
    return false;
}

QString labelText(int id)
{
    // Field labels are looked up by number in AddressDB's texts.
    return AddressDB::text(id);
}

} // namespace person

Person::Person() = default;

Person::~Person() = default;

bool Person::validate()
{
    const QDate& today = person::validationDate();
    // The assignment replaces all earlier bits; only gender 1 or 2 counts as given.
    errorFlags = (gender == 1 || gender == 2) ? 0 : GenderMissing;
    if (firstName.length() < 2 || lastName.length() < 2)
        errorFlags |= NameInvalid;
    if (!birthDate.isValid()) {
        errorFlags |= BirthDateInvalid;
    } else {
        // Age is the difference of the years only. Someone born in year Y passes in validation
        // years Y+3 through Y+100, whatever the month and day.
        const int age = today.year() - birthDate.year();
        if (age > 100 || age < 3)
            errorFlags |= BirthDateInvalid;
    }
    if (nation.length() != 3)
        errorFlags |= NationInvalid;
    // This method can only set the gender, name, birth date and nation bits.
    return errorFlags == 0;
}

// errorFlags is left as it was.
void Person::clear()
{
    firstName.clear();
    lastName.clear();
    postcode.clear();
    city.clear();
    street.clear();
    phone.clear();
    fax.clear();
    email.clear();
    nation.clear();
    language.clear();
    emergencyContact.clear();
    emergencyPhone.clear();
    firstNameKey.clear();
    lastNameKey.clear();
    birthDate = QDate();
    gender = 0;
}

QString Person::nameKey(const QString& name)
{
    // Built once. For example, "Anne-Marie St. Jean" loses its hyphen, blanks and full stop and
    // becomes "AnneMarieStJean" before sqlSafe is applied.
    static const QRegularExpression ignored(QStringLiteral("[ .-]"));
    QString key = name;
    key.remove(ignored);
    return sqlSafe(key);
}

void Person::buildKeys() const
{
    // An empty key means it has not been built yet; a name whose key comes out empty is rebuilt on
    // every call.
    if (firstNameKey.isEmpty())
        firstNameKey = nameKey(firstName);
    if (lastNameKey.isEmpty())
        lastNameKey = nameKey(lastName);
}

bool Person::isSame(const Person& other) const
{
    // A missing date counts as year 0, so a record without a date is never the same as one with a
    // date.
    if (person::birthYear(birthDate) != person::birthYear(other.birthDate))
        return false;
    buildKeys();
    other.buildKeys();
    // The keys are compared ignoring case.
    return firstNameKey.compare(other.firstNameKey, Qt::CaseInsensitive) == 0
        && lastNameKey.compare(other.lastNameKey, Qt::CaseInsensitive) == 0;
}

bool Person::isSimilar(const Person& other) const
{
    // Unlike isSame, a missing date on either side does not rule the records out; only two valid
    // dates with different years do.
    if (birthDate.isValid() && other.birthDate.isValid()
        && birthDate.year() != other.birthDate.year())
        return false;
    if (isSame(other))
        return true;
    buildKeys();
    other.buildKeys();
    const QString& f1 = firstNameKey;
    const QString& l1 = lastNameKey;
    const QString& f2 = other.firstNameKey;
    const QString& l2 = other.lastNameKey;
    // Each name key must contain the other's in either direction; for example, first names "Anna"
    // and "Annalena" pass. An empty key passes against any key.
    if ((person::holds(f1, f2) || person::holds(f2, f1))
        && (person::holds(l1, l2) || person::holds(l2, l1)))
        return true;
    // First and last name swapped.
    return (person::holds(l1, f2) || person::holds(l2, f1))
        && (person::holds(f1, l2) || person::holds(f2, l1));
}

bool Person::isEqual(const Person& other) const
{
    // All stored fields are compared exactly and with case; the name keys and errorFlags are left
    // out.
    return firstName == other.firstName && lastName == other.lastName
        && postcode == other.postcode && city == other.city && street == other.street
        && phone == other.phone && fax == other.fax && email == other.email
        && nation == other.nation && language == other.language
        && emergencyContact == other.emergencyContact
        && emergencyPhone == other.emergencyPhone && birthDate == other.birthDate
        && gender == other.gender;
}

bool Person::differs(const Person& other) const
{
    return !isEqual(other);
}

bool Person::merge(const Person& other, bool overwrite, QString* report)
{
    // A record that is not similar is left unchanged, and nothing is added to the report.
    if (!isSimilar(other))
        return false;
    bool changed = false;

    // The key is cleared so that the next comparison rebuilds it from the merged name.
    if (person::mergeText(firstName, other.firstName, overwrite, report, person::labelText(10))) {
        firstNameKey.clear();
        changed = true;
    }
    if (person::mergeText(lastName, other.lastName, overwrite, report, person::labelText(9))) {
        lastNameKey.clear();
        changed = true;
    }
    changed |= person::mergeText(postcode, other.postcode, overwrite, report, person::labelText(3));
    changed |= person::mergeText(city, other.city, overwrite, report, person::labelText(4));
    changed |= person::mergeText(street, other.street, overwrite, report, person::labelText(2));
    changed |= person::mergeText(phone, other.phone, overwrite, report, person::labelText(5));
    changed |= person::mergeText(fax, other.fax, overwrite, report, person::labelText(6));
    changed |= person::mergeText(email, other.email, overwrite, report, person::labelText(7));
    changed |= person::mergeText(nation, other.nation, overwrite, report, person::labelText(17));

    // A date of 1 January stands for "only the year known". The other's full date in that same
    // year replaces it even without overwrite; for example, 1 January of year Y gives way to 14
    // May of year Y.
    if (other.birthDate.isValid() && other.birthDate != birthDate) {
        const bool onlyYearKnown = birthDate.isValid() && birthDate.month() == 1
            && birthDate.day() == 1 && birthDate.year() == other.birthDate.year();
        if (!birthDate.isValid() || onlyYearKnown || overwrite) {
            birthDate = other.birthDate;
            changed = true;
        } else if (report) {
            // Both dates appear in the report in the system locale's short format.
            const QLocale locale = QLocale::system();
            *report += person::reportLine(person::labelText(11),
                                          locale.toString(birthDate, QLocale::ShortFormat),
                                          locale.toString(other.birthDate, QLocale::ShortFormat));
        }
    }

    // A gender of 0 on the other side is never taken; a conflict shows the label text chosen by
    // whether each gender is 1.
    if (other.gender != 0 && other.gender != gender) {
        if (overwrite || gender == 0) {
            gender = other.gender;
            changed = true;
        } else if (report) {
            *report += person::reportLine(QCoreApplication::translate("Person", "Geschlecht"),
                                          person::labelText(gender == 1 ? 12 : 13),
                                          person::labelText(other.gender == 1 ? 12 : 13));
        }
    }

    // These three labels are translated in the "Person" context rather than taken from AddressDB.
    changed |= person::mergeText(language, other.language, overwrite, report,
                                 QCoreApplication::translate("Person", "Sprache:"));
    changed |= person::mergeText(emergencyContact, other.emergencyContact, overwrite, report,
                                 QCoreApplication::translate("Person", "Notfall:"));
    changed |= person::mergeText(emergencyPhone, other.emergencyPhone, overwrite, report,
                                 QCoreApplication::translate("Person", "Notfall Tel,:"));
    return changed;
}

QString Person::fullName(bool lastNameFirst) const
{
    // Both names empty gives an empty string rather than ", " or a lone blank.
    if (firstName.isEmpty() && lastName.isEmpty())
        return QString();
    if (lastNameFirst)
        return lastName + QStringLiteral(", ") + firstName;
    return firstName + QLatin1Char(' ') + lastName;
}

QString Person::displayName() const
{
    return fullName(nameOrderLastFirst());
}

bool Person::setFirstName(const QString& text)
{
    // simplified trims the text and collapses inner whitespace; the cached key is cleared for the
    // next comparison.
    firstName = text.simplified();
    firstNameKey.clear();
    return firstName.length() >= 3;
}

bool Person::setLastName(const QString& text)
{
    lastName = text.simplified();
    lastNameKey.clear();
    return lastName.length() >= 3;
}

bool Person::setName(const QString& text)
{
    const QString name = text.simplified();
    // The first comma splits the text. "Doe, Jane Ann" gives the last name "Doe" and the first
    // name "Jane Ann", since the setter simplifies away the leading blank.
    const int comma = name.indexOf(QLatin1Char(','));
    bool firstOk = false;
    bool lastOk = false;
    if (comma >= 0) {
        lastOk = setLastName(name.left(comma));
        firstOk = setFirstName(name.mid(comma + 1));
    } else {
        // Without a comma the first blank splits the text. "Jane Ann Doe" gives the first name
        // "Jane" and the last name "Ann Doe"; a single word leaves the last name empty, so the
        // call returns false.
        const int blank = name.indexOf(QLatin1Char(' '));
        firstOk = setFirstName(blank >= 0 ? name.left(blank) : name);
        lastOk = setLastName(blank >= 0 ? name.mid(blank + 1) : QString());
    }
    // Both setters always run, so a failed part is still stored.
    return firstOk && lastOk;
}

QString Person::birthDateText(bool full) const
{
    if (!birthDate.isValid())
        return QString();
    // full gives "dd.MM.yyyy"; otherwise only the year "yyyy" is returned.
    return birthDate.toString(full ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy"));
}

void Person::setBirthDate(const QString& text)
{
    // At most the first 63 bytes of the UTF-8 text are passed to dateFromText.
    birthDate = dateFromText(text.toUtf8().left(63).constData());
    // Any invalid result is stored as a null date, which means no date recorded.
    if (!birthDate.isValid())
        birthDate = QDate();
}

int Person::ageInYearOf(const QDate& date) const
{
    // Gives -1 when either date is missing; otherwise the difference of the years, as in validate.
    if (!birthDate.isValid() || !date.isValid())
        return -1;
    return date.year() - birthDate.year();
}

void Person::setPostcode(const QString& text) { postcode = text.simplified(); }
void Person::setCity(const QString& text) { city = text.simplified(); }
void Person::setStreet(const QString& text) { street = text.simplified(); }
void Person::setPhone(const QString& text) { phone = text.simplified(); }
void Person::setFax(const QString& text) { fax = text.simplified(); }
void Person::setEmail(const QString& text) { email = text.simplified(); }
void Person::setNation(const QString& text) { nation = text.simplified(); }
void Person::setLanguage(const QString& text) { language = text.simplified(); }
void Person::setEmergencyContact(const QString& text) { emergencyContact = text.simplified(); }
void Person::setEmergencyPhone(const QString& text) { emergencyPhone = text.simplified(); }
