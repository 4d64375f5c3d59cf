#pragma once
// The difference dialog of a match-group panel: an updated group arrived,
// and the user sees what the panel's group and the update show differently
// side by side and decides whether to take the update.

#include "competition/teskmatchgroup.h"

#include <QDialog>
#include <QString>

class TeskMatchGroupUpdateDialog : public QDialog
{
    Q_OBJECT

public:
    // The differences as two HTML texts (date, time, place, chief, jury,
    // matches, cards, substitutes); false when the update has nothing to
    // show: no such difference and no result.
    static bool differences(const TeskMatchGroup& current, const TeskMatchGroup& update,
                            QString& original, QString& updated);

    // Asks with Yes and No whether the differences are taken.
    TeskMatchGroupUpdateDialog(QWidget* parent, const TeskMatchGroup& current,
                               const QString& original, const QString& updated);
};
