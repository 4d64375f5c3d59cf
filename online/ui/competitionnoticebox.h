#pragma once
// The incomplete-data notice of the calendar readers as a message box with
// its "do not tell again" check box. It has no parent window.

#include "online/httpcompetitionreader.h"

class CompetitionNoticeBox : public HttpCompetitionReader::Notice
{
public:
    bool showIncomplete(const QString& title, const QString& text,
                        const QString& checkBoxText) override;
};
