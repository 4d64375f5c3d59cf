#pragma once
// A referee's reason for a card (table "CardReason"): the card type
// (1 yellow, 2 yellow-red, 3 red) and the text shown in the card input.

#include "db/gemodblist.h"

#include <QObject>
#include <QString>

class TeskDB;

class TeskCardReason : public QObject
{
    Q_OBJECT
public:
    // The card types; a match numbers the same cards from 3
    // (TeskMatchCard::Type).
    enum Type { YellowCard = 1, YellowRedCard = 2, RedCard = 3 };

    // The type is kept as given, without range check.
    explicit TeskCardReason(int type = 0);
    // Copies text, id and type; a copy has no parent and no statement text.
    TeskCardReason(const TeskCardReason& other);
    // Copies text, id and type; the target keeps its statement text.
    TeskCardReason& operator=(const TeskCardReason& other);
    ~TeskCardReason() override;

    void setText(const QString& value);
    // Only the card types 1 to 3 are taken.
    void setType(int value);
    QString typeName() const;

    bool operator==(const TeskCardReason& other) const;
    bool operator!=(const TeskCardReason& other) const { return !(*this == other); }

    const QString& statement();
    int insert(TeskDB* db);
    bool update(TeskDB* db);

    static bool remove(TeskDB* db, int id);
    static bool select(TeskDB* db, GemoDBList<TeskCardReason>& out, const TeskCardReason* filter);
    static bool selectByType(TeskDB* db, GemoDBList<TeskCardReason>& out, int type);
    static QString tableDefinition();
    static bool createTable(TeskDB* db);
    static bool upgradeTable(TeskDB* db);

    QString sql;
    QString text;
    int id = 0;
    // A Type, stored as its number.
    int type = 0;

public slots:
    // Empties text and id; the type stays.
    virtual void clear();
    virtual bool isValid() const;
};

bool readCardReason(TeskDB* db, TeskCardReason& out, int id);
