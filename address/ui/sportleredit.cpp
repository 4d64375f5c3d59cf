#include "address/ui/sportleredit.h"

#include "db/addressdb.h"
#include "db/club.h"
#include "db/gemoprops.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

SportlerEdit* SportlerEdit::openEditor(AddressDB* db, QWidget* parent, int id, bool copy, int clubId)
{
    if (id != 0 && !copy) {
        if (auto* open = qobject_cast<SportlerEdit*>(GemoDialog::findDialog("SportlerEdit", id))) {
            open->bringToFront();
            return open;
        }
    }
    if (clubId < 1)
        clubId = defaultClub();
    auto* editor = new SportlerEdit(db, parent, id, copy, clubId);
    editor->bringToFront();
    return editor;
}

SportlerEdit::SportlerEdit(AddressDB* db, QWidget* parent, int id, bool copy, int clubId)
    : GemoDialog(nullptr, db, 0)
{
    Q_UNUSED(parent)
    Q_UNUSED(copy)
    saved.attributes = Athlete::RoleAthlete;
    if (db && id > 0 && db->getAthlete(saved, id) && copy)
        saved.id = 0;
    if (saved.id == 0 && saved.clubId == 0)
        saved.clubId = clubId;
    setWindowTitle(AddressDB::text(14));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lastName = new QLineEdit(saved.lastName, this);
    firstName = new QLineEdit(saved.firstName, this);
    gender = new QComboBox(this);
    gender->addItems({QString(), AddressDB::text(12), AddressDB::text(13)});
    gender->setCurrentIndex(saved.gender);
    birthDate = new QLineEdit(saved.birthDateText(true), this);
    uciId = new QLineEdit(saved.uciId.text(), this);
    club = new QComboBox(this);
    club->addItem(QString(), 0);
    GemoDBList<Club> clubs;
    if (db)
        db->getVereine(clubs, nullptr, 0);
    for (const Club& c : clubs)
        club->addItem(c.name, c.id);
    club->setCurrentIndex(std::max(0, club->findData(saved.clubId)));
    form->addRow(AddressDB::text(9), lastName);
    form->addRow(AddressDB::text(10), firstName);
    form->addRow(QString(), gender);
    form->addRow(AddressDB::text(11), birthDate);
    form->addRow(QStringLiteral("UCI-ID:"), uciId);
    form->addRow(tr("Verein:"), club);
    layout->addLayout(form);
    createButtonBar(layout, SaveButton);
}

int SportlerEdit::id() const
{
    return saved.id;
}

Athlete SportlerEdit::fromFields() const
{
    Athlete athlete = saved;
    athlete.setLastName(lastName->text());
    athlete.setFirstName(firstName->text());
    athlete.gender = gender->currentIndex();
    athlete.setBirthDate(birthDate->text());
    athlete.uciId.set(uciId->text());
    athlete.clubId = club->currentData().toInt();
    return athlete;
}

bool SportlerEdit::isModified() const
{
    return fromFields().differs(saved);
}

bool SportlerEdit::save()
{
    if (!db)
        return false;
    Athlete athlete = fromFields();
    if (!athlete.validate()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Der Sportler ist unvollständig: Name, Geschlecht, Geburtsdatum, "
                                "UCI-ID und Verein werden gebraucht."));
        return false;
    }
    const bool stored = athlete.id > 0 ? db->updateAthlete(athlete) : db->insertAthlete(athlete) > 0;
    if (!stored) {
        QMessageBox::warning(this, windowTitle(), tr("Der Sportler konnte nicht gespeichert werden."));
        return false;
    }
    saved = athlete;
    return true;
}
