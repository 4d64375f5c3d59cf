#pragma once
// Records for a match group which substitute replaced which regular player.
// Every choice is written into the group's list at once; OK just closes.

#include <QDialog>

class TeskMatchGroup;
class TeskSubstitudeEdit;

class TeskSubstitudeDialog : public QDialog
{
    Q_OBJECT

public:
    TeskSubstitudeDialog(QWidget* parent, TeskMatchGroup* group);

    TeskSubstitudeEdit* table() const { return edit; }

public slots:
    // Opens the person editor for a new athlete; the dialog stays open.
    void newAthlete();

private:
    TeskMatchGroup* group;
    TeskSubstitudeEdit* edit;
};
