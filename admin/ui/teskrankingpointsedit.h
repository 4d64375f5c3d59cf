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
#include "db/ui/gemorecordeditor.h"

#include <memory>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class TeskDB;

template <>
struct GemoRecordKey<TeskRankingPoints>
{
    static int id(const TeskRankingPoints& points) { return points.id(); }
    static void setId(TeskRankingPoints& points, int id) { points.setId(id); }
    static bool differ(const TeskRankingPoints& a, const TeskRankingPoints& b) { return a != b; }
};

class TeskRankingPointsEdit : public GemoRecordEditor<TeskRankingPoints>
{
    Q_OBJECT
public:
    // The open editor of a stored system, brought to the front, or a new
    // one; a copy starts with ID 0 and the name "Kopie: ...".
    static TeskRankingPointsEdit* openEditor(TeskDB* db, int id, bool copy);

    TeskRankingPointsEdit(TeskDB* db, int id, bool copy);
    ~TeskRankingPointsEdit() override;

    const TeskRankingPoints& points() const { return m_record; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* valuesEdit() const { return m_valuesEdit; }
    QRadioButton* typeButton(int type) const;

public slots:
    void slotName(const QString& text);
    void slotValues(const QString& text);
    void slotType(int type);
    void slotRankingPointsRemoved(int ID);
    void slotRankingPointsChanged(int ID);

private:
    void showRecord() override;
    QString recordProblem() const override;
    bool writeRecord(bool asNew) override;
    bool readRecord(TeskRankingPoints& out, int id) override;

    TeskDB* m_db;
    QLineEdit* m_nameEdit;
    QLineEdit* m_valuesEdit;
    std::unique_ptr<QButtonGroup> m_typeGroup;
};
