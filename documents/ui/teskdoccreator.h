#pragma once
// The base of every document about one competition. It keeps its own copy
// of the competition, read once when it is made, so every output of a
// creator shows the same state; and it supplies what the competition
// documents share: the page header with the competition's name, the footer
// line of printed pages and the proposed export file name.
//
// The class name is the translation context of all competition documents:
// the subclasses declare no context of their own and translate with
// TeskDocCreator::tr.

#include "competition/teskcompetition.h"
#include "documents/ui/doccreator.h"

#include <QDate>
#include <QList>
#include <QString>

class TeskDB;
class TeskMatchGroup;

class TeskDocCreator : public DocCreator
{
    Q_OBJECT
public:
    // Reads the competition; one that is not found stays empty (type 0).
    TeskDocCreator(TeskDB* db, int competitionId);
    TeskDocCreator(TeskDB* db, const TeskCompetition& competition);
    ~TeskDocCreator() override;

    // The title, "_" and the competition's name, made safe as a file name.
    QString fileName() const override;

    // The program version named in the footer of a competition without
    // footer text and responsible person.
    static const QString programVersion;

    const TeskCompetition& competition() const { return m_competition; }
    // False when the competition could not be read.
    bool competitionLoaded() const;

    // One entry of a match-group choice. The groups of all days are
    // numbered together from 0, in day order and group order.
    struct GroupItem
    {
        int index;
        QString text;
    };
    // The day's name, with ", Gruppe n" when its day has more than one group.
    QList<GroupItem> groupItems() const;
    // Whether a choice is worth offering: more than one day or more than one
    // group in the single day.
    bool hasGroupChoice() const;
    // The group with the flat index, or null.
    const TeskMatchGroup* groupAt(int index) const;

    // A group's date as the documents write it: "dd.MM.yyyy", "offen"
    // when it is not set.
    static QString dateText(const QDate& date);

protected:
    // The page header with the competition's name; keeps the header as it
    // is when the competition could not be read.
    void createCompetitionHeader();
    // The competition's footer text, else the responsible person's contact,
    // else the program and its version. Printed pages show the footer as
    // plain text.
    void createFooter();

    TeskDB* m_db = nullptr;
    TeskCompetition m_competition;
};
