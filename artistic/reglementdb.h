#pragma once
// The artistic-cycling rulebook: a database file of its own type with the
// disciplines, age classes, exercises and the limits a scoring sheet is
// checked against. Only read, never written. The application window holds
// one as a member and never opens it here.

#include "artistic/itemlist.h"
#include "artistic/uebung.h"
#include "db/gemodb.h"
#include "db/gemodbstring.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class ReglementDB : public GemoDB
{
public:
    // The file type number of a rulebook database.
    static constexpr int typeNumber = 640925;

    // Character fields hold NUL-terminated UTF-8 text.
    struct Disziplin
    {
        int number = 0;
        char name[64] = {};  // at most 62 bytes
    };
    struct Altersklasse
    {
        int ageClass = 0;
        int minAge = 0;
        int maxAge = 0;
        int quota = 0;
        char nameGender1[32] = {};  // at most 31 bytes
        char nameOther[32] = {};    // at most 31 bytes
    };
    struct Folgeuebung
    {
        char code[8] = {};  // at most 7 bytes
        qint16 followers[6] = {};
    };
    struct TaktikEintrag
    {
        char code[8] = {};  // at most 7 bytes
        int count = 0;      // column anzahl
        int value = 0;      // column Ziffer, in hundredths
    };

    ReglementDB();
    ~ReglementDB() override;
    ReglementDB(const ReglementDB&) = delete;
    ReglementDB& operator=(const ReglementDB&) = delete;

    int expectedMagic() const { return m_expectedMagic; }

    // Run by GemoDB::open on every open: refuses (and locks reading of) a
    // file of another type; always locks writing and forgets what was read
    // from the file before.
    bool checkDB() override;

    // The rule year comes from the version text, read once per open.
    bool isFrom2008();
    int validYears();
    QString validityText();
    // The base score of the old rules (200), 0 from 2008 on or without a
    // rulebook.
    static int basePoints(const ReglementDB* rulebook);
    static int athleteCount(int discipline);

    // The disciplines of the file, or the built-in ones when the table
    // cannot be read. Valid until the next open.
    const QList<Disziplin*>& getDisziplinen();
    // The maximum number of exercises, -1 for a discipline without limits.
    // The one-bike outputs stay 0 (no limit) where there is none.
    int getFigures(int discipline, int ageClass, int* maxOneBike, int* minOneBike);
    // Fill codes with the code prefixes of the discipline's standing turns
    // (single exercises) and return how many of them are allowed; -1 when
    // the table cannot be read.
    int getStanddrehungen(ItemList<QString>& codes, int discipline);
    int getEinzeln(ItemList<QString>& codes, int discipline);
    bool getUebergaenge(ItemList<Folgeuebung>& records, int discipline);
    bool getTaktisch(ItemList<TaktikEintrag>& records, const char* code);
    // Discipline 0: the first age class only; age class 0: all of the
    // discipline (rows of discipline "0" apply to every discipline).
    void getAltersklassen(ItemList<Altersklasse>& records, int discipline, int ageClass);
    void categoryList(ItemList<GemoDBString>& entries);
    QString categoryName(int discipline, int gender, int ageClass);
    QString categoryNameFromKey(int key);
    bool getUebungen(QList<Uebung>& out, const UebungFilter* filter);

protected:
    void describeOwnSchema(OwnSchema& schema) const override;

private:
    // Rows whose Nr starts with the discipline's character; -1 on failure.
    int readCodeTable(const char* table, ItemList<QString>& codes, int discipline,
                      const char* failure);
    void releaseDisciplines();

    QList<Disziplin*> m_disciplines;
    bool m_disciplinesOwned = false;
    bool m_reloadDisciplines = true;
    int m_ruleYear = -1;
};
