/*
 * On every retranslation, sets the box's fixed width to 1.2 times the label's width plus 1.2 times
 * the width of a sample postcode, both measured in the box's font.
 */
#include "address/ui/postcodebox.h"

#include "widgets/retexter.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>

void fitPostcodeBox(QWidget* box, std::function<QString()> label)
{
    Retexter::add(box, [box, label = std::move(label)] {
        const QFontMetrics metrics(box->font());
        box->setFixedWidth(int(1.2 * metrics.horizontalAdvance(label()))
                           + int(1.2 * metrics.horizontalAdvance(QStringLiteral("D-888888"))));
    });
}
