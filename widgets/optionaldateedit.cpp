/*
 * Treats the minimum date as "no date": setOptionalDate maps invalid or early dates onto it, and
 * optionalDate maps it back to an invalid date.
 */
#include "widgets/optionaldateedit.h"

#include "widgets/retexter.h"

#include <QCalendarWidget>
#include <QMouseEvent>

OptionalDateEdit::OptionalDateEdit(QWidget* parent)
    : QDateEdit(parent)
{
    Retexter::add(this, [this] { setSpecialValueText(tr("offen")); });
    setDate(minimumDate());
}

void OptionalDateEdit::setOptionalDate(const QDate& date)
{
    setDate(date.isValid() && date > minimumDate() ? date : minimumDate());
}

QDate OptionalDateEdit::optionalDate() const
{
    return isEmpty() ? QDate() : date();
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* event)
{
    // Read before the base class handles the click, which may open the popup and so move the
    // calendar away from today.
    const bool empty = isEmpty();
    QDateEdit::mousePressEvent(event);
    QCalendarWidget* calendar = calendarPopup() ? calendarWidget() : nullptr;
    if (empty && calendar && calendar->isVisible()) {
        const QDate today = QDate::currentDate();
        calendar->setCurrentPage(today.year(), today.month());
    }
}
