#pragma once
// The small modal window in which the user picks a federation or a league
// of the results service: a text at the top (waiting, request to choose or
// failure) and one button per choice, filled column by column, with an
// Abort button below. A choice is "button text|...|value": the first part
// is shown, the last is what the choice stands for.

#include <QDialog>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;
class QScrollArea;

class CycleballDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CycleballDialog(QWidget* parent = nullptr);

    // Rich text; outside text in it must be escaped by the caller.
    void setText(const QString& text);
    // One button per choice; a choice without "|" leaves its cell empty.
    void setChoices(const QStringList& choices);
    // The chosen value; empty until a choice button was clicked.
    QString value() const { return m_value; }

    // The rows of a column for that many choices: all in one column up to
    // 10, more columns beyond.
    static int rowsFor(int choices);

public slots:
    // Takes the value of the clicked choice button and accepts.
    void setValue();

private:
    QLabel* m_label = nullptr;
    QScrollArea* m_scroll = nullptr;
    QGridLayout* m_grid = nullptr;
    QString m_value;
};
