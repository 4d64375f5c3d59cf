#pragma once
// The editor window of one venue: hall name, street, postcode, city, phone
// and the owning club. A venue needs a name, a street, a city and a club
// before it is stored. The editor follows stores and removals of its venue
// elsewhere; the entry import hands it venues to complete.

#include "competition/tesklocationdata.h"
#include "db/ui/gemorecordeditor.h"

class QLineEdit;
class TeskDB;
class VereinSelector;

class TeskLocationEdit : public GemoRecordEditor<TeskLocationData>
{
    Q_OBJECT
public:
    // Raises the open editor of that venue, unless a copy or a new venue
    // is asked for; otherwise opens a new one.
    static TeskLocationEdit* openEditor(TeskDB* db, int id, bool copy);
    // A new, not yet shown editor on a copy of record; a record without id
    // counts as unsaved at once. Every successful save writes the stored
    // venue, with its id, back into record; the caller keeps record alive
    // while the editor is open. An incomplete record shows what is missing.
    static TeskLocationEdit* openWithData(TeskDB* db, TeskLocationData* record);

    TeskLocationEdit(TeskDB* db, int id, bool copy);
    ~TeskLocationEdit() override;

    const TeskLocationData& venue() const { return m_record; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* streetEdit() const { return m_streetEdit; }
    QLineEdit* codeEdit() const { return m_codeEdit; }
    QLineEdit* cityEdit() const { return m_cityEdit; }
    QLineEdit* phoneEdit() const { return m_phoneEdit; }
    VereinSelector* clubSelector() const { return m_clubSelector; }

public slots:
    // Shows what the last validation found missing.
    void test() override;
    void slotName(const QString& text);
    void slotStreet(const QString& text);
    void slotCode(const QString& text);
    void slotCity(const QString& text);
    void slotPhone(const QString& text);
    void slotClub(int id);
    void slotLocationRemoved(int id);
    void slotLocationChanged(int id);
    // Announced before the moved venues and the merged club's removal.
    void slotVereinJoined(int from, int to);

private:
    // Shows m_record; the fields' slots write the shown form back.
    void showRecord() override;
    bool checkRecord() override;
    bool writeRecord(bool asNew) override;
    bool readRecord(TeskLocationData& out, int id) override;
    void recordStored() override;

    TeskDB* m_tdb;
    TeskLocationData* m_importRecord = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_streetEdit = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLineEdit* m_cityEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    VereinSelector* m_clubSelector = nullptr;
};
