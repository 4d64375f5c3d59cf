#pragma once
// Input validator of a UCI id field: digits may be typed one by one; the
// field's text shows red until it holds a complete UCI id.

#include <QRegExpValidator>

class UCIValidator : public QRegExpValidator
{
public:
    explicit UCIValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
};
