#pragma once
// Input check that upper-cases what is typed and shows an incomplete entry
// in red in its parent line edit (the nation fields use "[A-Z]{3}").

#include <QRegExpValidator>

class Validator : public QRegExpValidator
{
    Q_OBJECT
public:
    Validator(const QRegExp& pattern, QObject* parent);

    State validate(QString& input, int& pos) const override;
};
