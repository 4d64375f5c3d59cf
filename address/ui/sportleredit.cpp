#include "address/ui/sportleredit.h"

#include "address/ui/nationselector.h"
#include "address/ui/postcodebox.h"
#include "address/ui/ucivalidator.h"
#include "address/ui/vereinselector.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/gemotoucharea.h"
#include "widgets/languageselector.h"
#include "widgets/retexter.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/gemoprops.h"
#include "db/userprompt.h"
#include "widgets/menutext.h"
#include "db/ui/copyname.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace sportleredit {

enum Gender { Male = 1, Female = 2 };

// The date edit's stand-in for "no birth date".
const QDate noBirthDate(1900, 1, 1);

QLabel* rolePicture(int icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(gemoIcon(icon).pixmap(16, 16));
    return label;
}

// A form row's label, right-aligned beside its field, in the language of
// the moment.
QLabel* formLabel(QWidget* contents, std::function<QString()> text)
{
    QLabel* l = Retexter::label(contents, std::move(text));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* formLineEdit(QWidget* contents, Qt::InputMethodHints hints)
{
    auto* edit = new QLineEdit(contents);
    edit->setInputMethodHints(hints);
    return edit;
}

const Qt::InputMethodHints numberHints = Qt::ImhNoPredictiveText | Qt::ImhPreferNumbers;

} // namespace sportleredit

SportlerEdit* SportlerEdit::openEditor(AddressDB* db, QWidget* parent, int id, bool copy, int clubId,
                                       Qt::WindowModality modality)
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
    // Before the first showing: set later, it would count only once the
    // window was hidden and shown again.
    if (modality != Qt::NonModal)
        editor->setWindowModality(modality);
    editor->bringToFront();
    return editor;
}

SportlerEdit* SportlerEdit::openWithData(AddressDB* db, Athlete* athlete, Qt::WindowModality modality)
{
    SportlerEdit* editor = openEditor(db, nullptr, 0, false, 0, modality);
    editor->setData(athlete);
    // The check's questions are asked once: the save goes on with its
    // result.
    if (athlete && !editor->validate())
        editor->storeChecked(false);
    return editor;
}

SportlerEdit::SportlerEdit(AddressDB* db, QWidget* /*parent*/, int id, bool copy, int clubId)
    : GemoDialog(nullptr, db, 0)
{
    setSizeGripEnabled(false);
    setWindowTitle(QStringLiteral("Dufa2008-Qt Person"));

    if (id > 0 && db && !db->getAthlete(m_athlete, id))
        m_athlete.clear();
    m_saved = m_athlete;
    if (copy) {
        m_athlete.setLastName(CopyName::of(m_athlete.lastName));
        m_athlete.setFirstName(CopyName::of(m_athlete.firstName));
        // A UCI ID is one person's licence: the copy gets its own.
        m_athlete.uciId.set(QString());
        m_saved = m_athlete;
        m_athlete.id = 0;
    }
    // After the copy into m_saved: a preset club is an input of its own.
    if (clubId != 0 && m_athlete.clubId == 0)
        m_athlete.clubId = clubId;

    buildForm();
    showAthlete();
    takeShownClub();
}

SportlerEdit::~SportlerEdit() = default;

void SportlerEdit::buildForm()
{
    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* vbox = new QVBoxLayout(contents);
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    vbox->addLayout(grid);

    QToolButton* swap = addPersonRows(contents, grid);
    addRoleRow(contents, grid);
    addContactRows(contents, grid);

    vbox->addStretch(10);
    auto* bottom = new QHBoxLayout;
    auto* next = new QPushButton(gemoIcon(IconNew), QString(), contents);
    Retexter::add(next, [next] { next->setText(MenuText::text(1)); });
    bottom->addWidget(next);
    bottom->addStretch();
    vbox->addLayout(bottom);
    createButtonBar(bottom, SaveButton | HelpButton);

    connectForm(swap, next);

    area->setWidget(contents);
}

// Rows 0 to 5: the names (with the button that swaps them), birth date and
// gender, club, nation and language, UCI ID; the swap button is returned.
QToolButton* SportlerEdit::addPersonRows(QWidget* contents, QGridLayout* grid)
{
    const auto label = [contents](std::function<QString()> text) {
        return sportleredit::formLabel(contents, std::move(text));
    };
    const auto lineEdit = [contents](Qt::InputMethodHints hints = Qt::ImhNoPredictiveText) {
        return sportleredit::formLineEdit(contents, hints);
    };
    using sportleredit::numberHints;

    m_firstNameEdit = lineEdit();
    m_lastNameEdit = lineEdit();
    grid->addWidget(label([] { return AddressDB::text(10); }), 0, 0);
    grid->addWidget(m_firstNameEdit, 0, 1);
    grid->addWidget(label([] { return AddressDB::text(9); }), 1, 0);
    grid->addWidget(m_lastNameEdit, 1, 1);
    auto* swap = new QToolButton(contents);
    const QIcon swapIcon = gemoIcon(IconSwapNames);
    swap->setIcon(swapIcon);
    swap->setIconSize(swapIcon.actualSize(QSize(100, 100)));
    grid->addWidget(swap, 0, 2, 2, 1);

    auto* birthRow = new QHBoxLayout;
    birthRow->setContentsMargins(0, 0, 0, 0);
    m_birthDateEdit = new QDateEdit(contents);
    m_birthDateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_birthDateEdit->setMinimumDate(sportleredit::noBirthDate);
    birthRow->addWidget(m_birthDateEdit, 5);
    // Owned here rather than by a widget: the buttons only belong to it.
    m_genderGroup = std::make_unique<QButtonGroup>();
    auto* male = new QRadioButton(contents);
    auto* female = new QRadioButton(contents);
    Retexter::add(male, [male, female] {
        male->setText(AddressDB::text(12));
        female->setText(AddressDB::text(13));
    });
    m_genderGroup->addButton(male, sportleredit::Male);
    m_genderGroup->addButton(female, sportleredit::Female);
    birthRow->addWidget(male);
    birthRow->addWidget(female);
    grid->addWidget(label([] { return AddressDB::text(11); }), 2, 0);
    grid->addLayout(birthRow, 2, 1, 1, 2);

    m_clubSelector = new VereinSelector(contents, db, false);
    grid->addWidget(label([] { return Wertungsbogen::text(11); }), 3, 0);
    grid->addWidget(m_clubSelector, 3, 1, 1, 2);

    auto* nationRow = new QHBoxLayout;
    nationRow->setContentsMargins(0, 0, 0, 0);
    m_nationSelector = new NationSelector(contents, m_athlete.nation);
    m_languageSelector = new LanguageSelector(contents, QString());
    nationRow->addWidget(m_nationSelector, 0);
    nationRow->addWidget(m_languageSelector, 2);
    grid->addWidget(label([] { return AddressDB::text(17) + QStringLiteral(" / ") + tr("Sprache"); }), 4, 0);
    grid->addLayout(nationRow, 4, 1, 1, 2);

    m_uciIdEdit = lineEdit(numberHints);
    m_uciIdEdit->setMaxLength(11);
    m_uciValidator = new UCIValidator(m_uciIdEdit);
    m_uciIdEdit->setValidator(m_uciValidator);
    grid->addWidget(label([] { return Wertungsbogen::text(4); }), 5, 0);
    grid->addWidget(m_uciIdEdit, 5, 1, 1, 2);
    return swap;
}

// Row 6: the person's roles, each with its picture.
void SportlerEdit::addRoleRow(QWidget* contents, QGridLayout* grid)
{
    auto* roles = new QGridLayout;
    roles->setContentsMargins(0, 0, 0, 0);
    roles->setSpacing(0);
    m_athleteCheck = new QCheckBox(contents);
    m_commissaireCheck = new QCheckBox(contents);
    m_responsibleCheck = new QCheckBox(contents);
    Retexter::add(m_athleteCheck, [this] {
        m_athleteCheck->setText(AddressDB::text(14));
        m_commissaireCheck->setText(tr("Kommissär"));
        m_responsibleCheck->setText(tr("Verantwortlicher"));
    });
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(0);
    firstLine->addWidget(m_athleteCheck);
    firstLine->addWidget(sportleredit::rolePicture(IconAthlete, contents));
    firstLine->addStretch();
    firstLine->addWidget(m_commissaireCheck);
    firstLine->addWidget(sportleredit::rolePicture(IconCommissaire, contents));
    firstLine->addStretch();
    auto* secondLine = new QHBoxLayout;
    secondLine->setSpacing(0);
    secondLine->addWidget(m_responsibleCheck);
    secondLine->addWidget(sportleredit::rolePicture(IconResponsible, contents));
    secondLine->addStretch();
    roles->addLayout(firstLine, 0, 0);
    roles->addLayout(secondLine, 1, 0);
    grid->addLayout(roles, 6, 1, 1, 2);
}

// Rows 7 to 14: the emergency contact and the address.
void SportlerEdit::addContactRows(QWidget* contents, QGridLayout* grid)
{
    const auto label = [contents](std::function<QString()> text) {
        return sportleredit::formLabel(contents, std::move(text));
    };
    const auto lineEdit = [contents](Qt::InputMethodHints hints = Qt::ImhNoPredictiveText) {
        return sportleredit::formLineEdit(contents, hints);
    };
    using sportleredit::numberHints;

    auto heading = [contents](std::function<QString()> text) {
        QLabel* l = Retexter::label(contents, [text] { return QStringLiteral("<b>") + text(); });
        l->setTextFormat(Qt::RichText);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    grid->addWidget(heading([] { return tr("Notfall"); }), 7, 0);
    m_emergencyContactEdit = lineEdit();
    m_emergencyPhoneEdit = lineEdit(numberHints);
    grid->addWidget(label([] { return tr("Kontaktperson") + QLatin1Char(':'); }), 8, 0);
    grid->addWidget(m_emergencyContactEdit, 8, 1, 1, 2);
    grid->addWidget(label([] { return AddressDB::text(5); }), 9, 0);
    grid->addWidget(m_emergencyPhoneEdit, 9, 1, 1, 2);

    grid->addWidget(heading([] { return tr("Adresse"); }), 10, 0);
    m_streetEdit = lineEdit();
    grid->addWidget(label([] { return AddressDB::text(2); }), 11, 0);
    grid->addWidget(m_streetEdit, 11, 1, 1, 2);

    auto* postcodeFrame = new QFrame(contents);
    auto* postcodeRow = new QHBoxLayout(postcodeFrame);
    postcodeRow->setContentsMargins(0, 0, 0, 0);
    fitPostcodeBox(postcodeFrame, [] { return AddressDB::text(3); });
    m_postcodeEdit = lineEdit();
    postcodeRow->addWidget(Retexter::label(postcodeFrame, [] { return AddressDB::text(3); }));
    postcodeRow->addWidget(m_postcodeEdit);
    m_postcodeEdit->setParent(postcodeFrame);
    grid->addWidget(postcodeFrame, 12, 0);
    auto* cityRow = new QHBoxLayout;
    cityRow->setContentsMargins(0, 0, 0, 0);
    m_cityEdit = lineEdit();
    cityRow->addWidget(Retexter::label(contents, [] { return AddressDB::text(4); }));
    cityRow->addWidget(m_cityEdit);
    grid->addLayout(cityRow, 12, 1, 1, 2);

    m_phoneEdit = lineEdit(numberHints);
    grid->addWidget(label([] { return AddressDB::text(5); }), 13, 0);
    grid->addWidget(m_phoneEdit, 13, 1, 1, 2);
    m_emailEdit = lineEdit();
    grid->addWidget(label([] { return AddressDB::text(7); }), 14, 0);
    grid->addWidget(m_emailEdit, 14, 1, 1, 2);
}

void SportlerEdit::connectForm(QToolButton* swap, QPushButton* next)
{
    connect(m_firstNameEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotVornameInput);
    connect(m_lastNameEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotNachnameInput);
    connect(swap, &QToolButton::clicked, this, &SportlerEdit::swapNames);
    connect(m_birthDateEdit, &QDateEdit::dateChanged, this, &SportlerEdit::slotGebDateInput);
    connect(m_genderGroup.get(), &QButtonGroup::idClicked, this, &SportlerEdit::slotGeschlechtInput);
    connect(m_clubSelector, &VereinSelector::vereinSelected, this, &SportlerEdit::slotVereinInput);
    // Only the competition database merges clubs; by signature, as the
    // base connects the address database's signals.
    if (db && db->metaObject()->indexOfSignal("signalVereinJoined(int,int)") >= 0)
        connect(db, SIGNAL(signalVereinJoined(int,int)), this, SLOT(slotVereinJoined(int,int)));
    connect(m_nationSelector, &QComboBox::editTextChanged, this, &SportlerEdit::slotNationInput);
    connect(m_languageSelector, &QComboBox::editTextChanged, this, &SportlerEdit::slotLanguageInput);
    connect(m_uciIdEdit, &QLineEdit::editingFinished, this, &SportlerEdit::slotLizenseInput);
    for (QCheckBox* box : {m_athleteCheck, m_commissaireCheck, m_responsibleCheck})
        connect(box, &QCheckBox::stateChanged, this, &SportlerEdit::attributeChanged);
    connect(m_emergencyContactEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotEmergencyPOCInput);
    connect(m_emergencyPhoneEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotEmergencyPhoneInput);
    connect(m_streetEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotStrInput);
    connect(m_postcodeEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotPLZInput);
    connect(m_cityEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotOrtInput);
    connect(m_phoneEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotTelInput);
    connect(m_emailEdit, &QLineEdit::textChanged, this, &SportlerEdit::slotEmailInput);
    connect(next, &QPushButton::clicked, this, &SportlerEdit::editNext);
}

void SportlerEdit::showAthlete()
{
    m_showing = true;
    m_firstNameEdit->setText(m_athlete.firstName);
    m_lastNameEdit->setText(m_athlete.lastName);
    m_streetEdit->setText(m_athlete.street);
    m_postcodeEdit->setText(m_athlete.postcode);
    m_cityEdit->setText(m_athlete.city);
    m_phoneEdit->setText(m_athlete.phone);
    m_emailEdit->setText(m_athlete.email);
    m_clubSelector->setVerein(m_athlete.clubId);
    m_nationSelector->setNation(m_athlete.nation);
    m_languageSelector->setCurrentLanguage(m_athlete.language);
    m_uciIdEdit->setText(m_athlete.uciId.text());
    m_emergencyContactEdit->setText(m_athlete.emergencyContact);
    m_emergencyPhoneEdit->setText(m_athlete.emergencyPhone);
    m_athleteCheck->setChecked(m_athlete.attributes & Athlete::RoleAthlete);
    m_commissaireCheck->setChecked(m_athlete.attributes & Athlete::RoleCommissaire);
    m_responsibleCheck->setChecked(m_athlete.attributes & Athlete::RoleResponsible);
    // Without a birth date the edit shows its earliest day while the record
    // keeps none until the user picks one.
    m_birthDateEdit->setDate(m_athlete.birthDate.isValid() ? m_athlete.birthDate : sportleredit::noBirthDate);
    if (QAbstractButton* button = m_genderGroup->button(m_athlete.gender)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = m_genderGroup->checkedButton()) {
        m_genderGroup->setExclusive(false);
        checked->setChecked(false);
        m_genderGroup->setExclusive(true);
    }
    m_showing = false;
}

void SportlerEdit::takeShownClub()
{
    const Club& club = m_clubSelector->currentClub();
    if (club.id == 0 || club.name.isEmpty())
        return;
    const bool clubTaken = club.id != m_athlete.clubId;
    m_athlete.clubId = club.id;
    // A stored person shown with its own club keeps its row as it is.
    if ((clubTaken || m_athlete.id < 1) && m_athlete.nation.isEmpty())
        m_nationSelector->setNation(club.nation);
}

void SportlerEdit::setData(Athlete* athlete)
{
    if (athlete) {
        m_athlete = *athlete;
        showAthlete();
        takeShownClub();
    }
    m_source = athlete;
}

int SportlerEdit::id() const
{
    return m_athlete.id;
}

bool SportlerEdit::isModified() const
{
    return m_saved.differs(m_athlete);
}

void SportlerEdit::appendErrors()
{
    struct Rule
    {
        int flag;
        const char* message;
    };
    static const Rule rules[] = {
        {Person::NameInvalid, QT_TR_NOOP("Der Sportler MUSS einen Namen und Vornamen haben!")},
        {Person::ClubMissing, QT_TR_NOOP("Der Sportler MUSS einem Verein zugeordnet sein!")},
        {Person::BirthDateInvalid, QT_TR_NOOP("Der Sportler hat keinen gültigen Jahrgang!")},
        {Person::GenderMissing, QT_TR_NOOP("Der Sportler hat kein gültiges Geschlecht!")},
        {Person::NationInvalid, QT_TR_NOOP("Der Sportler hat keine gültige Nation!")},
        {Person::UciIdInvalid, QT_TR_NOOP("Der Sportler hat keine gültige UCI-ID!")},
        {Person::EmailMissing, QT_TR_NOOP("Verantwortliche benötigen eine gültige email!")},
    };
    const QString lineBreak = QStringLiteral("<br>");
    for (const Rule& rule : rules) {
        if (m_athlete.errorFlags & rule.flag)
            m_errorText += tr(rule.message) + lineBreak;
    }
    if (m_athlete.attributes == 0)
        m_errorText += tr("Die Person MUSS eine Funktion (Sportler/Kommissär/Verantwortlicher) haben!")
            + lineBreak;
}

bool SportlerEdit::validate()
{
    m_duplicateId = -1;
    m_duplicateConfirmed = false;
    m_errorText.clear();
    const bool valid = m_athlete.validate();
    if (!valid || m_athlete.attributes == 0) {
        appendErrors();
        return false;
    }
    // A stored person's unchanged identity needs no duplicate search; a
    // new one (id 0, a copy among them) is always searched.
    if (m_athlete.id != 0 && m_athlete.isSame(m_saved))
        return true;
    GemoDBList<Athlete> persons;
    if (db)
        db->getPersons(persons, nullptr, 0);
    // The person of the same name is told in the merge question itself.
    if (const Athlete* same = persons.findSame(m_athlete, false)) {
        m_duplicateId = same->id;
        return false;
    }
    if (const Athlete* similar = persons.findSimilar(m_athlete)) {
        m_duplicateId = similar->id;
        m_duplicateConfirmed = true;
        return false;
    }
    return true;
}

bool SportlerEdit::mergeDuplicate()
{
    m_merging = true;
    // A new or provisional record has no row to remove: the other one
    // survives as it is.
    const int surviving =
        m_athlete.id > 0 ? db->joinSportler(m_duplicateId, m_athlete.id) : m_duplicateId;
    m_merging = false;
    if (surviving < 1)
        return false;
    // The values the user typed and confirmed are stored under the
    // surviving id; roles of the other record are kept, as every merge does.
    Athlete stored;
    if (db->getAthlete(stored, surviving))
        m_athlete.attributes |= stored.attributes;
    m_athlete.id = surviving;
    return true;
}

bool SportlerEdit::save()
{
    if (!db)
        return false;
    return storeChecked(validate());
}

bool SportlerEdit::mergeWanted(UserPrompt* prompt)
{
    // The user said so in the question of the similar person.
    if (m_duplicateConfirmed)
        return true;
    Athlete other;
    const QString name = db->getAthlete(other, m_duplicateId) ? other.displayName() : m_athlete.displayName();
    // One question for the one fact: the name is taken, and whether both
    // are one person.
    return prompt->askYesNo(
        windowTitle(),
        gemodblist::existsText(duplicateWord(m_athlete), name).toHtmlEscaped()
            + QStringLiteral("<br>")
            + tr("Sind die Sportler identisch und können zusammengeführt werden ?"),
        UserPrompt::Answer::No, Qt::RichText);
}

bool SportlerEdit::uciIdAccepted(UserPrompt* prompt)
{
    // A stored person's unchanged UCI ID stays as it is, also where an
    // older file gave it to two persons.
    if (m_athlete.uciId.isEmpty() || (m_athlete.id != 0 && m_athlete.uciId == m_saved.uciId))
        return true;
    // Unreadable persons hold nothing the save could give twice.
    const int holderId = db->personWithUciId(m_athlete.uciId.text(), m_athlete.id);
    Athlete holder;
    if (holderId < 1 || !db->getAthlete(holder, holderId))
        return true;
    QString name = holder.displayName();
    Club club;
    if (holder.clubId > 0 && db->getVerein(club, holder.clubId, PictureColumn::Skipped) && !club.name.isEmpty())
        name += QStringLiteral(" (") + club.name + QLatin1Char(')');
    enum Choice { StoreAnyway = 0, KeepEditing = 1 };
    const int choice = prompt->askChoice(
        windowTitle(),
        tr("Die UCI-ID %1 hat bereits %2.<br>Eine UCI-ID ist die Lizenznummer genau einer Person.")
            .arg(m_athlete.uciId.text().toHtmlEscaped(), name.toHtmlEscaped()),
        {tr("Trotzdem speichern"), tr("UCI-ID ändern")}, KeepEditing, Qt::RichText, KeepEditing);
    if (choice == StoreAnyway)
        return true;
    m_uciIdEdit->setFocus();
    m_uciIdEdit->selectAll();
    return false;
}

bool SportlerEdit::storeChecked(bool valid)
{
    UserPrompt* prompt = UserPrompt::current();
    if (!valid) {
        if (m_duplicateId < 1) {
            prompt->inform(UserPrompt::Critical, windowTitle(), m_errorText, Qt::RichText);
            return false;
        }
        if (!mergeWanted(prompt))
            return false;
        if (!mergeDuplicate()) {
            prompt->inform(UserPrompt::Critical, windowTitle(), db->lastError());
            return false;
        }
    }
    if (!uciIdAccepted(prompt))
        return false;

    // A stored person without changes is not written again, so that its row
    // stays exactly as it was, also where the reading tidied a text.
    if (m_athlete.id > 0 && !isModified())
        return true;

    bool stored = true;
    if (m_athlete.id == 0) {
        // Into a copy: a failed insert must not leave its -1 in the record.
        Athlete inserted = m_athlete;
        const int newId = db->insertAthlete(inserted);
        stored = newId >= 1;
        if (stored) {
            m_athlete.id = newId;
            // The announcement of the insert came before the id was known.
            slotSportlerChanged(newId);
        }
    } else if (m_athlete.id > 0) {
        stored = db->updateAthlete(m_athlete);
    }
    // A provisional (negative) id belongs to an import list, which stores it.
    if (!stored) {
        prompt->inform(UserPrompt::Critical, windowTitle(), db->lastError());
        return false;
    }
    m_saved = m_athlete;
    if (m_source)
        *m_source = m_athlete;
    return true;
}

void SportlerEdit::slotSportlerChanged(int ID)
{
    if (ID < 1 || ID != m_athlete.id || !db)
        return;
    // Values the user had not changed follow the store without a word (a
    // club merge moves the person); a box says so only where typed values
    // give way. Either way the stored record is the saved state after, so
    // that closing asks only about what the user changes from here.
    const bool edited = isModified();
    Athlete stored;
    if (!db->getAthlete(stored, ID))
        return;
    // Stored as this editor had it saved (a merge whose club it followed
    // already): typed values stay, to be saved or not.
    if (!stored.differs(m_saved))
        return;
    if (!stored.differs(m_athlete)) {
        m_saved = stored;
        return;
    }
    if (edited)
        UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                      tr("Sportlerdaten NEU aus der Datenbank übernommen !"));
    m_athlete = stored;
    m_saved = stored;
    showAthlete();
}

void SportlerEdit::slotVereinJoined(int from, int to)
{
    // The club merged away is the other one now, in the saved state too,
    // so that it counts as no change of the user's; an unsaved choice of
    // it moves along rather than to the first club of the list.
    if (m_saved.clubId == from)
        m_saved.clubId = to;
    if (from == 0 || m_athlete.clubId != from)
        return;
    m_athlete.clubId = to;
    m_showing = true;
    m_clubSelector->setVerein(to);
    m_showing = false;
}

void SportlerEdit::slotSportlerRemoved(int ID)
{
    if (ID < 1 || ID != m_athlete.id || m_merging)
        return;
    if (askStoreRemovedValues()) {
        m_athlete.id = 0;
        save();
        return;
    }
    m_saved = m_athlete;
    close();
}

void SportlerEdit::undoAll()
{
    m_athlete = m_saved;
    showAthlete();
    takeShownClub();
}

void SportlerEdit::slotNachnameInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setLastName(input);
}

void SportlerEdit::slotVornameInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setFirstName(input);
}

void SportlerEdit::slotLizenseInput()
{
    if (!m_showing)
        m_athlete.uciId.set(m_uciIdEdit->text());
}

void SportlerEdit::slotPLZInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setPostcode(input);
}

void SportlerEdit::slotOrtInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setCity(input);
}

void SportlerEdit::slotStrInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setStreet(input);
}

void SportlerEdit::slotTelInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setPhone(input);
}

void SportlerEdit::slotEmailInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setEmail(input);
}

void SportlerEdit::slotVereinInput(int /*ID*/)
{
    if (m_showing)
        return;
    const Club& club = m_clubSelector->currentClub();
    if (club.name.isEmpty())
        return;
    m_athlete.clubId = club.id;
    if (m_athlete.nation.isEmpty())
        m_nationSelector->setNation(club.nation);
}

void SportlerEdit::slotGeschlechtInput(int m_w)
{
    if (!m_showing)
        m_athlete.gender = m_w == sportleredit::Female ? sportleredit::Female : sportleredit::Male;
}

void SportlerEdit::slotGebDateInput(const QDate& Datum)
{
    if (!m_showing)
        m_athlete.birthDate = Datum;
}

void SportlerEdit::slotNationInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setNation(input);
}

void SportlerEdit::swapNames()
{
    const QString formerLastName = m_lastNameEdit->text();
    m_lastNameEdit->setText(m_firstNameEdit->text());
    m_firstNameEdit->setText(formerLastName);
}

void SportlerEdit::slotLanguageInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setLanguage(input);
}

void SportlerEdit::slotEmergencyPOCInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setEmergencyContact(input);
}

void SportlerEdit::slotEmergencyPhoneInput(const QString& input)
{
    if (!m_showing)
        m_athlete.setEmergencyPhone(input);
}

void SportlerEdit::attributeChanged()
{
    if (m_showing)
        return;
    // Only the three boxes' bits change; the club contact bit stays.
    int roles = m_athlete.attributes
        & ~(Athlete::RoleAthlete | Athlete::RoleCommissaire | Athlete::RoleResponsible);
    if (m_athleteCheck->isChecked())
        roles |= Athlete::RoleAthlete;
    if (m_commissaireCheck->isChecked())
        roles |= Athlete::RoleCommissaire;
    if (m_responsibleCheck->isChecked())
        roles |= Athlete::RoleResponsible;
    m_athlete.attributes = roles;
}

void SportlerEdit::editNext()
{
    if (!checkSaved())
        return;
    m_athlete.clear();
    m_saved.clear();
    showAthlete();
    // The club shown before becomes the new person's club.
    takeShownClub();
}
