#include "address/ui/vereinedit.h"

#include "address/ui/ansprechpartnerview.h"
#include "address/ui/storedlogoreading.h"
#include "address/ui/vereinview.h"
#include "widgets/logoinput.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/gemotoucharea.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/clubreferences.h"
#include "db/gemodblist.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"
#include "widgets/menutext.h"
#include "widgets/retexter.h"
#include "db/ui/copyname.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace vereinedit {

// Text number of MenuText::text.
constexpr int NewMenuText = 1;

enum MergeChoice { MergeOk = 0, MergeCancel = 1 };

} // namespace vereinedit

VereinEdit* VereinEdit::openEditor(AddressDB* db, int tag, int id, bool copy)
{
    if (id != 0 && !copy) {
        if (auto* open = qobject_cast<VereinEdit*>(GemoDialog::findDialog("VereinEdit", id))) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new VereinEdit(db, tag, id, copy);
    editor->bringToFront();
    return editor;
}

VereinEdit* VereinEdit::openWithData(AddressDB* db, Club* record)
{
    auto* editor = new VereinEdit(db, 0, 0, false);
    editor->m_importRecord = record;
    if (record) {
        // The saved state stays empty: the record counts as unsaved.
        editor->m_club = *record;
        editor->showClub();
    }
    return editor;
}

VereinEdit::VereinEdit(AddressDB* db, int tag, int id, bool copy)
    : GemoDialog(nullptr, db, tag)
{
    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);

    Retexter::add(this, [this] {
        setWindowTitle(tr("%s Verein").replace(QLatin1String("%s"), QLatin1String("Dufa2008-Qt")));
    });

    // The club shows at once; its logo, which may be megabytes of stored
    // text, is read from the file in parts and filled in as it comes (a
    // save meanwhile keeps the stored logo). A copy takes the logo along
    // as a new club's, so it is read with the club.
    m_logoReading = new StoredLogoReading(this);
    connect(m_logoReading, &StoredLogoReading::logoRead, this, &VereinEdit::storedLogoRead);
    if (id > 0 && db) {
        db->getVerein(m_club, id, copy ? PictureColumn::Read : PictureColumn::Skipped);
        if (!m_club.logoRead())
            m_logoReading->start(db, m_club.id);
    }
    m_savedClub = m_club;
    if (copy) {
        m_club.id = 0;
        m_club.setName(CopyName::of(m_club.name));
    }

    m_vereinView = new VereinView(contents, &m_club);
    m_contactView = new AnsprechpartnerView(contents, &m_club, false);
    column->addWidget(m_vereinView);
    column->addWidget(m_contactView);
    column->addStretch(10);

    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto* next = new QPushButton(gemoIcon(IconNew), QString(), contents);
    Retexter::add(next, [next] { next->setText(MenuText::text(vereinedit::NewMenuText)); });
    connect(next, &QPushButton::clicked, this, &VereinEdit::editNext);
    buttons->addWidget(next);
    buttons->addStretch(1);
    createButtonBar(buttons, HelpButton | SaveButton);

    area->setWidget(contents);
}

VereinEdit::~VereinEdit() = default;

int VereinEdit::id() const
{
    return m_club.id;
}

bool VereinEdit::isModified() const
{
    return m_club.differs(m_savedClub) || m_club.contact.differs(m_savedClub.contact);
}

bool VereinEdit::readingLogo() const
{
    return m_logoReading->reading() || m_vereinView->logoInput()->readingLogo();
}

void VereinEdit::storedLogoRead(int id, const RecordPicture& logo)
{
    // Only where the club is still the one read without its logo and the
    // user gave none meanwhile.
    bool shown = false;
    if (m_savedClub.id == id && !m_savedClub.logoRead())
        m_savedClub.takeStoredLogo(logo);
    if (m_club.id == id && !m_club.logoRead()) {
        m_club.takeStoredLogo(logo);
        shown = true;
    }
    if (shown)
        m_vereinView->logoInput()->setLogoData(m_club.logo);
}

void VereinEdit::showClub()
{
    m_vereinView->updateAll();
    m_contactView->updateAll();
}

void VereinEdit::reportDatabaseError()
{
    UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), db->lastError(),
                                  Qt::PlainText);
}

QString VereinEdit::validationMessage() const
{
    QString message;
    if (m_club.name.simplified().length() < 2)
        message += tr("Der Verein MUSS einen Namen haben!") + QStringLiteral("<br>");
    if (m_club.nation.simplified().length() < 2)
        message += tr("Der Verein MUSS eine Nationalität  haben!") + QStringLiteral("<br>");
    return message;
}

bool VereinEdit::save()
{
    const QString message = validationMessage();
    if (!message.isEmpty()) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(),
                                      QStringLiteral("<html>") + message, Qt::RichText);
        return false;
    }
    const int merged = mergeWithExisting();
    if (merged >= 0)
        return merged == 1;
    if (!writeClub())
        return false;
    passNationOn();
    takeStored();
    return true;
}

int VereinEdit::mergeWithExisting()
{
    // A stored club's unchanged name was checked when it was stored; a new
    // one (id 0: a copy keeps the original as its saved state) is always
    // checked.
    if (m_club.id != 0 && m_club.isSame(m_savedClub))
        return -1;
    GemoDBList<Club> clubs;
    if (!db->getVereine(clubs, nullptr, 0)) {
        reportDatabaseError();
        return 0;
    }
    // A new club (a copy among them) under a stored club's name is refused
    // with the one box that says so: the editor keeps the user's club, to be
    // renamed or closed. A stored club is offered the merge, in one box that
    // says the name is taken and what becomes of both.
    if (const Club* same = clubs.findSame(m_club, m_club.id < 1)) {
        if (m_club.id < 1)
            return 0;
        return mergeInto(*same, true) ? 1 : 0;
    }
    // A similar club is taken over only where the user says both are one.
    const Club* similar = clubs.findSimilar(m_club);
    if (!similar)
        return -1;
    return mergeInto(*similar, false) ? 1 : 0;
}

bool VereinEdit::mergeInto(const Club& existing, bool sameName)
{
    // The club that stays keeps its stored values: the editor shows them,
    // and only a later save writes what the user then decides. A new club
    // gets here only when the user confirmed it is the stored one.
    if (m_club.id < 1) {
        takeExisting(existing.id, true);
        return true;
    }

    ClubReferences moving;
    if (!db->clubReferences(m_club.id, moving)) {
        reportDatabaseError();
        return false;
    }
    const int answer = UserPrompt::current()->askChoice(
        windowTitle(), mergeQuestion(existing, moving, sameName),
        { GemoBaseText::text(GemoBaseText::Ok), GemoBaseText::text(GemoBaseText::Cancel) }, vereinedit::MergeOk,
        Qt::RichText, vereinedit::MergeCancel);
    if (answer != vereinedit::MergeOk)
        return false;
    if (!storeMerge(existing.id, m_club.id))
        return false;
    takeExisting(existing.id, false);
    return true;
}

QString VereinEdit::mergeQuestion(const Club& existing, const ClubReferences& moving, bool sameName) const
{
    const QString name = existing.name.toHtmlEscaped();
    QString text = tr("<html>Es werden jetzt die beiden Vereine zusammengeführt und:<ul><li>die Sporler dem "
                      "bestehenden Verein '%1' zugwiesen</li>    <li>der aktuelle Verein gelöscht</li>    "
                      "<li>die Daten des Vereins '%1' übernommen</li></ul>")
                       .arg(name);
    // Everything else that names the edited club goes along; the box says
    // what, before the list's end.
    QString more;
    if (!moving.venues.isEmpty())
        more += tr("<li>die Spielstätten %1 dem Verein '%2' zugewiesen</li>")
                    .arg(moving.venues.join(QStringLiteral(", ")).toHtmlEscaped(), name);
    if (!moving.competitions.isEmpty())
        more += tr("<li>in den Wettbewerben %1 der Verein '%2' eingetragen</li>")
                    .arg(moving.competitions.join(QStringLiteral(", ")).toHtmlEscaped(), name);
    more += responsibleChange(existing, moving);
    if (moving.homeClub)
        more += tr("<li>'%1' als eigener Verein der Einstellungen eingetragen</li>").arg(name);
    const int listEnd = text.lastIndexOf(QLatin1String("</ul>"));
    if (!more.isEmpty() && listEnd >= 0)
        text.insert(listEnd, more);
    if (sameName) {
        // The name taken is the fact the merge answers: said here, not in a
        // box of its own before.
        const QString taken = gemodblist::existsText(duplicateWord(existing), existing.name);
        text.insert(text.startsWith(QLatin1String("<html>")) ? 6 : 0,
                    taken.toHtmlEscaped() + QStringLiteral("<br>"));
    }
    return text;
}

QString VereinEdit::responsibleChange(const Club& existing, const ClubReferences& moving) const
{
    // A competition names the club's contact as its responsible person by
    // the club: after the merge it is the other club's contact, whom the
    // user is shown by name where it is another person.
    const Athlete& before = m_savedClub.contact;
    const Athlete& after = existing.contact;
    if (moving.responsibleIn.isEmpty()
        || (before.displayName() == after.displayName() && before.email == after.email))
        return QString();
    const QString none = tr("niemand");
    const QString beforeName = before.displayName().trimmed();
    const QString afterName = after.displayName().trimmed();
    return tr("<li>in den Wettbewerben %1 statt %2 jetzt %3 (Ansprechpartner des Vereins '%4') "
              "verantwortlich</li>")
        .arg(moving.responsibleIn.join(QStringLiteral(", ")).toHtmlEscaped(),
             (beforeName.isEmpty() ? none : beforeName).toHtmlEscaped(),
             (afterName.isEmpty() ? none : afterName).toHtmlEscaped(), existing.name.toHtmlEscaped());
}

bool VereinEdit::storeMerge(int survivorId, int oldId)
{
    QString error;
    {
        QScopedValueRollback<bool> storing(m_storing, true);
        // Persons, venues, competitions and the home club move along, and
        // the old club goes, in one transaction of the database's.
        if (db->joinVerein(oldId, survivorId))
            return true;
        error = db->lastError();
    }
    // Asked only after the rollback, with the reason of the failure.
    UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), error, Qt::PlainText);
    return false;
}

bool VereinEdit::writeClub()
{
    bool written = false;
    {
        QScopedValueRollback<bool> storing(m_storing, true);
        if (m_club.id > 0) {
            written = db->updateVerein(m_club);
        } else {
            written = db->insertVerein(m_club) > 0;
            if (!written)
                m_club.id = 0;
        }
    }
    if (!written)
        reportDatabaseError();
    return written;
}

void VereinEdit::passNationOn()
{
    // Only for the stored club itself: a copy's saved state is the club it
    // was copied from, and a new club has no persons yet.
    if (m_savedClub.id < 1 || m_savedClub.id != m_club.id || m_savedClub.nation == m_club.nation)
        return;
    if (!UserPrompt::current()->askYesNo(
            windowTitle(),
            tr("<html>Sie haben die Nationalität geändert.<br><br>Soll auch bei allen Sportlern "
               "dieses Vereins die Nationalität geändert werden?"),
            UserPrompt::Answer::Yes, Qt::RichText))
        return;
    QString error;
    {
        TransactionGuard transaction(db);
        Athlete filter;
        filter.clubId = m_club.id;
        GemoDBList<Athlete> persons;
        bool ok = db->getPersons(persons, &filter, 0);
        for (int i = 0; ok && i < persons.size(); ++i) {
            Athlete& person = persons[i];
            person.setNation(m_club.nation);
            ok = db->updateAthlete(person);
        }
        if (ok && transaction.commit())
            return;
        error = db->lastError();
    }
    UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), error, Qt::PlainText);
}

void VereinEdit::takeStored()
{
    // The stored form of the values (the database's text rules applied) is
    // what later stores and change signals are compared with.
    // Read without its logo: the logo stored is the one the editor had (or,
    // while it is still coming, the one it keeps coming).
    Club stored;
    if (m_club.id > 0 && db->getVerein(stored, m_club.id, PictureColumn::Skipped)) {
        if (m_club.logoRead())
            stored.takeStoredLogo(RecordPicture::fromStoredText(m_club.logo.storedText()));
        else if (m_logoReading->clubId() != stored.id || !m_logoReading->reading())
            m_logoReading->start(db, stored.id);
        m_club = stored;
    }
    m_savedClub = m_club;
    showClub();
    if (m_importRecord)
        *m_importRecord = m_club;
}

void VereinEdit::undoAll()
{
    m_club = m_savedClub;
    showClub();
}

void VereinEdit::editNext()
{
    if (!checkSaved())
        return;
    m_club.clear();
    m_logoReading->stop();
    m_savedClub = m_club;
    // The caller's record stays the club it handed over.
    m_importRecord = nullptr;
    showClub();
}

void VereinEdit::slotVereinChanged(int id)
{
    if (m_storing || id < 1 || id != m_club.id)
        return;
    Club stored;
    if (!db->getVerein(stored, id))
        return;
    if (!stored.differs(m_club) && !stored.contact.differs(m_club.contact))
        return;
    showStored(stored);
}

void VereinEdit::takeExisting(int id, bool announced)
{
    m_club.id = id;
    Club stored;
    if (!db->getVerein(stored, id)) {
        reportDatabaseError();
        return;
    }
    // The window edits another record from now on, which the user chose in
    // the question before: it says so, naming that club, whatever its
    // values are. A merge's question said it already.
    if (announced)
        UserPrompt::current()->inform(
            UserPrompt::Warning, windowTitle(),
            tr("Vereinsdaten NEU aus der Datenbank übernommen !") + QLatin1Char('\n')
                + tr("Dieses Fenster bearbeitet jetzt den gespeicherten Verein '%1'.").arg(stored.name),
            Qt::PlainText);
    m_club = stored;
    m_savedClub = stored;
    showClub();
}

void VereinEdit::showStored(const Club& stored)
{
    // Only typed values that give way are worth a box; unchanged ones
    // follow the store quietly.
    if (isModified())
        UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                      tr("Vereinsdaten NEU aus der Datenbank übernommen !"));
    m_club = stored;
    m_savedClub = stored;
    showClub();
}

void VereinEdit::slotVereinRemoved(int id)
{
    if (m_storing || id < 1 || id != m_club.id)
        return;
    if (askStoreRemovedValues()) {
        // Stored as a new club; the removed one has no persons to ask about.
        m_club.id = 0;
        m_savedClub.id = 0;
        save();
        return;
    }
    m_savedClub = m_club;
    close();
}
