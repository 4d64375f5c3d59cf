#pragma once
// One entry of a database-backed choice box: the text shown and the record
// id (0: no stored record).

#include <QString>

class GemoDBString
{
public:
    GemoDBString() = default;
    GemoDBString(const QString& text, int id)
        : text(text)
        , id(id)
    {
    }

    QString text;
    int id = 0;
};
