#pragma once
// A competition's row in the competitions table: what lists of competitions
// show and what the database announces after a competition was saved.

#include <QMetaType>
#include <QString>

class TeskCompetitionHeader
{
public:
    int ID = 0;
    QString name;
    QString uuid;
    int type = 0;
    int state = 0;
};

Q_DECLARE_METATYPE(TeskCompetitionHeader)
