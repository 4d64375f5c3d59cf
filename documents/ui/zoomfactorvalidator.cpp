/*
 * Lets QDoubleValidator check a zoom entry that ends in a percent sign, and limits the
 * whole-number digits while typing.
 */
#include "documents/ui/zoomfactorvalidator.h"

#include <QLocale>

ZoomFactorValidator::ZoomFactorValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
}

QValidator::State ZoomFactorValidator::validate(QString& input, int& pos) const
{
    bool percent = false;
    if (input.endsWith(QLatin1Char('%'))) {
        // The sign is removed so the base class parses a bare number, then it is put back.
        input.chop(1);
        percent = true;
    }
    State state = QDoubleValidator::validate(input, pos);
    if (percent)
        input += QLatin1Char('%');

    // At most four digits before the decimal point while typing.
    const int maxDigits = 4;
    // Only unfinished input is limited: "12345" without a decimal point is refused.
    if (state == Intermediate) {
        const int point = input.indexOf(QLocale::system().decimalPoint());
        if ((point == -1 && input.size() > maxDigits) || point > maxDigits)
            return Invalid;
    }
    return state;
}
