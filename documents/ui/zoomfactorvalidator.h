#pragma once
// Checks the zoom percentage typed into the print preview: a number with
// an optional trailing "%".

#include <QDoubleValidator>

class ZoomFactorValidator : public QDoubleValidator
{
public:
    ZoomFactorValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
};
