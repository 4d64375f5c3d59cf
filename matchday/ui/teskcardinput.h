#pragma once
// One card of a team in a match: its type (yellow, yellow-red, red), the
// carded person and the reason. A double click on the reason field offers
// the prepared reasons of the card's type.

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QListWidgetItem;
class QTextEdit;
class TeskDB;
class TeskTextEdit;

class TeskCardInput : public QWidget
{
    Q_OBJECT
public:
    // Item data of the type box: the card codes of a match.
    enum CardType { YellowCard = 3, YellowRedCard = 4, RedCard = 5 };

    // parent is the condition editor holding the card: the card's delete
    // button asks it to remove the card.
    TeskCardInput(QWidget* parent, int cardType, TeskDB* db);

    void setPersons(const QStringList& names);
    // A type without item leaves the box without a current item.
    void setType(int type);
    // 0 without a current item.
    int type() const;
    void setPerson(const QString& name);
    QString person() const;
    void setReason(const QString& text);
    QString reason() const;

    QComboBox* typeBox = nullptr;
    QComboBox* personBox = nullptr;
    TeskTextEdit* reasonEdit = nullptr;
    TeskDB* db = nullptr;

    // The card-reason type (1..3) of a card type; 0 (all types) otherwise.
    static int reasonType(int cardType);

signals:
    void typeChanged();

public slots:
    void editorDoubleClicked(QTextEdit* edit);
    void itemInput(QListWidgetItem* item);

private:
    QStringList reasonTexts() const;
};
