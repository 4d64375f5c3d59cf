#pragma once
// A date field that may hold no date: it then shows the special value text
// at its minimum date, and its calendar opens at today's month rather than
// at that minimum.

#include <QDate>
#include <QDateEdit>

class QMouseEvent;

class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    // An invalid date (or one before the minimum) empties the field.
    void setOptionalDate(const QDate& date);
    // The shown date; invalid while the field is empty.
    QDate optionalDate() const;
    bool isEmpty() const { return date() == minimumDate(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
