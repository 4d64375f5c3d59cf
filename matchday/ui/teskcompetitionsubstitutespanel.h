#pragma once
// The substitutes panel of a running competition's editor: the overview of
// all substitutes below a toggle; it starts collapsed.

#include <QWidget>

class TeskCompetitionEdit;
class TeskDB;
class TeskSubstitudeViewer;

class TeskCompetitionSubstitutesPanel : public QWidget
{
public:
    // The toggle drives the editor's slot that shows or hides the viewer.
    TeskCompetitionSubstitutesPanel(TeskCompetitionEdit* editor, TeskDB* db);

    TeskSubstitudeViewer* viewer() const { return m_viewer; }

private:
    TeskSubstitudeViewer* m_viewer = nullptr;
};
