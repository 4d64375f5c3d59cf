#pragma once
// The short name of a league at the results service: letters and digits
// only, since it becomes part of the league's web address.

#include <QRegularExpressionValidator>

class TeskOidValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    explicit TeskOidValidator(QObject* parent = nullptr);
};
