#include "widgets/validator.h"

#include <QApplication>
#include <QWidget>

Validator::Validator(const QRegExp& pattern, QObject* parent)
    : QRegExpValidator(pattern, parent)
{
}

QValidator::State Validator::validate(QString& input, int& pos) const
{
    input = input.toUpper();
    const State state = QRegExpValidator::validate(input, pos);
    if (auto* widget = qobject_cast<QWidget*>(parent())) {
        // A fresh palette each time, so the red goes once the entry is whole.
        QPalette pal = QApplication::palette(widget);
        if (state != Acceptable)
            pal.setBrush(widget->foregroundRole(), QBrush(QColor("red")));
        widget->setPalette(pal);
    }
    return state;
}
