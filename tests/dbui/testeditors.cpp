/*
 * Implements the test editors: TestClubEdit keeps two copies of a Club, m_club as edited and
 * m_saved as last stored, and counts as modified while their name or number differ. Each user edit
 * in the two line edits writes into m_club, and showClub copies m_club back into the fields. save,
 * undoAll and the two database slots move data between the copies and the database. saveCalls
 * counts every save, and failSave makes one fail before the database is touched. PlainEdit only
 * lays out two line edits over the base's button bar.
 */
#include "testeditors.h"

#include "db/addressdb.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

TestClubEdit::TestClubEdit(AddressDB* db, const Club& club, int buttons)
    : GemoDialog(nullptr, db, 0)
    , m_club(club)
    , m_saved(club)
{
    setWindowTitle(QStringLiteral("Verein bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_number = new QLineEdit(this);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Nummer:"), m_number);
    layout->addLayout(form);
    createButtonBar(layout, buttons);
    showClub();
    // textEdited fires only on user input, not on setText, so showClub never writes back into
    // m_club through these connections.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { m_club.name = t; });
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString& t) { m_club.number = t; });
}

TestClubEdit* TestClubEdit::openEditor(AddressDB* db, int id, bool copy)
{
    if (!copy) {
        if (GemoDialog* open = GemoDialog::findDialog("TestClubEdit", id)) {
            open->bringToFront();
            return static_cast<TestClubEdit*>(open);
        }
    }
    Club club;
    if (!db->getVerein(club, id))
        return nullptr;
    if (copy)
        club.id = 0;
    auto* editor = new TestClubEdit(db, club, 0x28);
    editor->show();
    return editor;
}

bool TestClubEdit::isModified() const
{
    return m_club.name != m_saved.name || m_club.number != m_saved.number;
}

void TestClubEdit::showClub()
{
    m_name->setText(m_club.name);
    m_number->setText(m_club.number);
}

void TestClubEdit::slotVereinChanged(int ID)
{
    // Other clubs and clubs not yet stored (id 0 or below) are ignored.
    if (ID != m_club.id || ID <= 0)
        return;
    Club stored;
    if (!db->getVerein(stored, ID))
        return;
    // When the stored name and number equal the edited ones, nothing is reloaded and no warning is
    // shown.
    if (stored.name == m_club.name && stored.number == m_club.number)
        return;
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Vereinsdaten NEU aus der Datenbank übernommen !"));
    m_club = stored;
    // Both copies take the stored data, so the editor is unmodified afterward.
    m_saved = stored;
    showClub();
}

void TestClubEdit::slotVereinRemoved(int ID)
{
    if (ID != m_club.id || ID <= 0)
        return;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit "
                                   "den hier angezeigten/eingegebenen Werten passieren? "),
                    QMessageBox::Discard | QMessageBox::Save, this);
    box.setDefaultButton(QMessageBox::Discard);
    if (box.exec() == QMessageBox::Save) {
        // Id 0 makes save insert the shown values as a new record.
        m_club.id = 0;
        save();
    } else {
        // Setting m_saved to the edits makes isModified false before close runs.
        m_saved = m_club;
        close();
    }
}

void TestClubEdit::undoAll()
{
    m_club = m_saved;
    showClub();
}

void TestClubEdit::print()
{
    if (isModified()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Die Daten wurden bearbeitet!<br>Bitte speichern Sie "
                                            "diese vor dem Drucken ab."));
        return;
    }
    GemoDialog::print();
}

bool TestClubEdit::save()
{
    ++saveCalls;
    if (failSave)
        return false;
    bool ok = false;
    // An id of 0 or below inserts; only a positive new id counts as success and becomes the club's
    // id.
    if (m_club.id <= 0) {
        const int newId = db->insertVerein(m_club);
        ok = newId > 0;
        if (ok)
            m_club.id = newId;
    } else {
        ok = db->updateVerein(m_club);
    }
    // m_saved follows only a successful save, so after a failure the editor stays modified.
    if (ok)
        m_saved = m_club;
    return ok;
}

void TestClubEdit::printContents(QPainter* painter, int* page, bool)
{
    // Two pages: the name, then the number.
    auto* printer = dynamic_cast<QPagedPaintDevice*>(painter->device());
    painter->drawText(QPointF(100, 100), m_club.name);
    ++*page;
    // On a device that cannot start pages, both texts land on one page, yet the page count still
    // rises by two.
    if (printer)
        printer->newPage();
    painter->drawText(QPointF(100, 100), m_club.number);
    ++*page;
}

PlainEdit::PlainEdit(int buttons, int recordId)
    : GemoDialog(nullptr, nullptr, 0)
    , m_id(recordId)
{
    auto* layout = new QVBoxLayout(this);
    first = new QLineEdit(this);
    second = new QLineEdit(this);
    layout->addWidget(first);
    layout->addWidget(second);
    createButtonBar(layout, buttons);
}
