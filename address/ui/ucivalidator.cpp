#include "address/ui/ucivalidator.h"

#include "db/uciid.h"

#include <QPalette>
#include <QWidget>

UCIValidator::UCIValidator(QObject* parent)
    : QRegExpValidator(parent)
{
}

QValidator::State UCIValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    QRegExp& pattern = UciId::pattern();
    State state = Invalid;
    if (pattern.exactMatch(input))
        state = Acceptable;
    else if (pattern.matchedLength() > 0)
        state = Intermediate; // a leading part of a UCI id

    // The text stays red until the field holds a complete UCI id.
    if (auto* widget = qobject_cast<QWidget*>(parent())) {
        QPalette palette;
        if (state != Acceptable)
            palette.setBrush(QPalette::All, widget->foregroundRole(), QBrush(QColor("red")));
        widget->setPalette(palette);
    }
    return state;
}
