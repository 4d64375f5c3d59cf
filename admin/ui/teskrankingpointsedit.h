#pragma once
// The editor of one ranking-point system: its name, its point values typed
// as "10;8;6;" and its type (extra points by final place, or bonus match
// points per team slot).
//
// A stored system is edited in at most one window; new systems and copies
// always get their own. When the system is stored elsewhere the editor
// takes the stored values; when it is removed elsewhere it asks whether to
// keep the shown values as a new system.

#include "competition/teskrankingpoints.h"
#include "db/ui/gemodialog.h"

#include <memory>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class TeskDB;

class TeskRankingPointsEdit : public GemoDialog
{
    Q_OBJECT
public:
    // The open editor of a stored system, brought to the front, or a new
    // one; a copy starts with ID 0 and the name "Kopie: ...".
    static TeskRankingPointsEdit* openEditor(TeskDB* db, int id, bool copy);

    TeskRankingPointsEdit(TeskDB* db, int id, bool copy);
    ~TeskRankingPointsEdit() override;

    int id() const override;
    bool isModified() const override;

    const TeskRankingPoints& points() const { return m_points; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* valuesEdit() const { return m_valuesEdit; }
    QRadioButton* typeButton(int type) const;

public slots:
    void undoAll() override;
    bool save() override;
    void slotName(const QString& text);
    void slotValues(const QString& text);
    void slotType(int type);
    void slotRankingPointsRemoved(int ID);
    void slotRankingPointsChanged(int ID);

private:
    void showValues();

    TeskDB* m_db;
    TeskRankingPoints m_points;
    TeskRankingPoints m_stored;
    QLineEdit* m_nameEdit;
    QLineEdit* m_valuesEdit;
    std::unique_ptr<QButtonGroup> m_typeGroup;
};
