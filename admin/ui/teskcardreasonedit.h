#pragma once
// The editor of one card reason: its card type and its text. The text is
// kept simplified (one line, single blanks) while it is typed; an empty
// text is never stored.
//
// A stored reason is edited in at most one window; new reasons and copies
// always get their own. When the reason is stored elsewhere the editor takes
// the stored values; when it is removed elsewhere it asks whether to keep
// the shown values as a new reason.

#include "competition/teskcardreason.h"
#include "db/ui/gemorecordeditor.h"

class GemoDBSelector;
class QTextEdit;
class TeskDB;

class TeskCardReasonEdit : public GemoRecordEditor<TeskCardReason>
{
    Q_OBJECT
public:
    // The open editor of a stored reason, brought to the front, or a new one.
    static TeskCardReasonEdit* openEditor(TeskDB* db, const TeskCardReason* reason);

    TeskCardReasonEdit(TeskDB* db, const TeskCardReason* reason);
    ~TeskCardReasonEdit() override;

    const TeskCardReason& reason() const { return m_record; }
    GemoDBSelector* typeSelector() const { return m_typeSelector; }
    QTextEdit* textEdit() const { return m_textEdit; }

public slots:
    void slotTypeChanged(int type);
    void slotTextChanged();
    void slotReasonChanged(const TeskCardReason& reason);
    void slotReasonRemoved(int ID);

private:
    void showRecord() override;
    QString recordProblem() const override;
    bool writeRecord(bool asNew) override;
    bool readRecord(TeskCardReason& out, int id) override;

    TeskDB* m_db;
    GemoDBSelector* m_typeSelector;
    QTextEdit* m_textEdit;
};
