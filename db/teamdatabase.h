#pragma once
// A team as the shared framework knows it: regulars and substitutes,
// discipline, age class, name and record id, with the validation bits and the
// identity and similarity tests the record lists rely on.

#include <QList>
#include <QString>

class TeamDataBase
{
public:
    TeamDataBase();
    TeamDataBase(const TeamDataBase& other) = default;
    TeamDataBase& operator=(const TeamDataBase& other) = default;
    virtual ~TeamDataBase();

    virtual void clear();
    virtual bool validate();

    void setName(const QString& text);
    bool isEqual(const TeamDataBase& other) const;
    bool operator!=(const TeamDataBase& other) const { return !isEqual(other); }
    bool contains(int athleteId) const;
    bool sameRegulars(const TeamDataBase& other) const;
    bool isSame(const TeamDataBase& other) const;
    bool isSimilar(const TeamDataBase& other) const;

    enum ErrorFlag {
        RegularsInvalid = 0x01,
        NameMissing = 0x02,
        AgeClassMissing = 0x04,
        DisciplineMissing = 0x08,
        SubstitutesInvalid = 0x10
    };

    QString league;
    QList<int> regulars;
    QList<int> substitutes;
    int discipline = 0;
    int ageClass = 0;
    int lastError = 0;
    int errorFlags = 0;
    QString name;
    int id = 0;
};
