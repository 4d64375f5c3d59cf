#pragma once
// The editor window of one row of a name/icon table (a league, a federation
// or a nation). Which fields it shows follows the flags of its listing:
// short name, long name, logo. It follows stores and removals of its row
// elsewhere; a row is edited in at most one window. A stored row shows at
// once, read without its icon; the icon is read from the file in parts and
// filled in as it comes (a save before it came keeps the stored icon; an
// icon given or removed before it came stays the user's).

#include "db/nameicon.h"
#include "db/ui/gemorecordeditor.h"

class LogoInput;
class QLineEdit;
class StoredLogoReading;

template <>
struct GemoRecordKey<NameIcon>
{
    static int id(const NameIcon& item) { return item.id; }
    static void setId(NameIcon& item, int id) { item.id = id; }
    // A record whose icon is still to come differs from one with its icon
    // (given, removed or read).
    static bool differ(const NameIcon& a, const NameIcon& b)
    {
        return a.differs(b) || a.iconRead != b.iconRead;
    }
};

class NameIconEdit : public GemoRecordEditor<NameIcon>
{
    Q_OBJECT
public:
    // Bits of the flags: the parts of a row that are shown and edited.
    enum Part { ShortName = 0x1, LongName = 0x2, Icon = 0x4 };

    // Raises the open editor of a stored row of the same table; otherwise
    // (and always for a row not stored yet) opens a new one.
    static NameIconEdit* openEditor(AddressDB* db, const NameIcon& item, int flags,
                                    const QString& title);

    NameIconEdit(AddressDB* db, const NameIcon& item, int flags, const QString& title);
    ~NameIconEdit() override;

    const NameIcon& item() const { return m_record; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* longNameEdit() const { return m_longNameEdit; }
    LogoInput* logoInput() const { return m_logoInput; }
    // Whether the stored icon is still being read from the file.
    bool readingIcon() const;

public slots:
    void test() override;
    void slotName(const QString& text);
    void slotLongName(const QString& text);
    void slotLogoInput();
    void slotItemChanged(const NameIcon& item);
    void slotItemRemoved(const NameIcon& item);

private:
    // Fills the fields from m_record; their change slots store the shown
    // values (simplified names, the logo as PNG) back into m_record.
    void showRecord() override;
    QString recordProblem() const override;
    bool writeRecord(bool asNew) override;
    bool readRecord(NameIcon& out, int id) override;
    QString storeFailure() const override;
    void recordStored() override;
    bool isMine(const NameIcon& item) const;
    // The stored icon of the row, read in parts.
    void storedIconRead(int id, const RecordPicture& icon);

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_longNameEdit = nullptr;
    LogoInput* m_logoInput = nullptr;
    StoredLogoReading* m_iconReading = nullptr;
    // The row as a store announced it, while the editor follows it.
    NameIcon m_announced;
};
