#include "matchday/ui/teskoidvalidator.h"

#include <QRegularExpression>

// QRegularExpressionValidator matches the whole input, so nothing but
// letters and digits passes.
TeskOidValidator::TeskOidValidator(QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-zA-Z]+")), parent)
{
}
