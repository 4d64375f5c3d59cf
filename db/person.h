#pragma once
// A human being known to the address database: athlete, commissaire,
// responsible person or club contact. A plain value record with its
// validation, the duplicate tests the record lists and merges rely on, and
// the name and date helpers every person view uses.

#include <QDate>
#include <QString>

class Person
{
public:
    Person();
    Person(const Person& other) = default;
    Person& operator=(const Person& other) = default;
    // Virtual although the record is passed by value: a derived record
    // deleted through a Person pointer must not leak its own fields.
    virtual ~Person();

    // Error bits of validate(); the editors turn them into their messages.
    enum ErrorFlag {
        NameInvalid = 0x01,
        BirthDateInvalid = 0x02,
        GenderMissing = 0x04,
        NationInvalid = 0x08,
        ClubMissing = 0x10,
        UciIdInvalid = 0x20,
        EmailMissing = 0x40
    };

    virtual bool validate();
    virtual void clear();
    // The duplicate tests build the name keys of both records on demand.
    virtual bool isSame(const Person& other) const;
    virtual bool isSimilar(const Person& other) const;
    virtual bool isEqual(const Person& other) const;
    virtual bool differs(const Person& other) const;
    // Takes over the other's values (see the .cpp); report receives an HTML
    // line for every difference that was not taken over.
    virtual bool merge(const Person& other, bool overwrite, QString* report);

    QString fullName(bool lastNameFirst) const;
    // fullName in the process-wide name order (nameOrderLastFirst()).
    QString displayName() const;

    // Both store the simplified text; true when it has at least three
    // characters.
    bool setFirstName(const QString& text);
    bool setLastName(const QString& text);
    // "Last, First" or "First Last ..."; true when both parts were accepted.
    bool setName(const QString& text);

    QString birthDateText(bool full) const;
    void setBirthDate(const QString& text);
    int ageInYearOf(const QDate& date) const;

    void setPostcode(const QString& text);
    void setCity(const QString& text);
    void setStreet(const QString& text);
    void setPhone(const QString& text);
    void setFax(const QString& text);
    void setEmail(const QString& text);
    void setNation(const QString& text);
    void setLanguage(const QString& text);
    void setEmergencyContact(const QString& text);
    void setEmergencyPhone(const QString& text);

    // The comparison key of a name: without blanks, full stops and hyphens.
    static QString nameKey(const QString& name);

    QString firstName;
    QString lastName;
    QString postcode;
    QString city;
    QString street;
    QString phone;
    QString fax;
    QString email;
    QString nation;
    QString language;
    QString emergencyContact;
    QString emergencyPhone;
    QDate birthDate;       // null: none recorded; 1 January: only the year known
    int gender = 0;        // 0 not given, 1 male, 2 female
    quint16 errorFlags = 0;
    // Caches of nameKey(); empty = not built yet. Filled by the comparisons,
    // also on records passed as constant references.
    mutable QString firstNameKey;
    mutable QString lastNameKey;

protected:
    void buildKeys() const;
};
