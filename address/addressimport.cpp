#include "address/addressimport.h"

#include "db/userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

// The debug lines of this class name ids and counts only: an import carries
// the names and birth dates of many people, which do not belong in a log.

namespace {

// The UCI id as it was issued before the eleven-digit form: the nation's
// three letters followed by the birth date.
bool hasOlderUciForm(const QString& text)
{
    static const QRegularExpression older(QStringLiteral("\\A[A-Z]{3}[0-9]{8}\\z"));
    return older.match(text).hasMatch();
}

} // namespace

AddressImport::AddressImport(const QString& fileName)
    : QObject(nullptr)
    , m_fileName(fileName)
{
}

AddressImport::~AddressImport() = default;

bool AddressImport::import()
{
    m_clubs.clear();
    m_athletes.clear();
    const bool clubsRead = importClubs();
    qDebug().noquote() << "after importClubs()" << m_clubs.size() << m_errorText;
    if (clubsRead) {
        if (importAthletes())
            return true;
        if (m_errorText.isEmpty())
            m_errorText = tr("keine Personen gefunden") + QStringLiteral("<br><br>");
        return false;
    }
    if (m_errorText.isEmpty())
        m_errorText = tr("keinen Verein gefunden") + QStringLiteral("<br><br>");
    return false;
}

int AddressImport::findVerein(const Club& club) const
{
    return m_clubs.findId(club, false);
}

bool AddressImport::mergeVerein(const Club& club)
{
    const int id = findVerein(club);
    if (id != 0) {
        for (Club& listed : m_clubs) {
            if (listed.id == id) {
                listed.merge(club, false, nullptr);
                return true;
            }
        }
        qDebug() << "unable to find club to merg!!" << id;
        return true;
    }
    // QList's append: a club that comes with an id keeps it.
    m_clubs.QList<Club>::append(club);
    Club& added = m_clubs.last();
    if (added.id == 0)
        added.id = -m_clubs.size();
    qDebug() << "AddressImport::mergeVerein new one:" << added.id << m_clubs.size();
    return true;
}

int AddressImport::findSportler(const Athlete& athlete) const
{
    return m_athletes.findId(athlete, false);
}

bool AddressImport::mergeSportler(const Athlete& athlete)
{
    if (findSportler(athlete) != 0)
        return true; // listed already: the first occurrence wins
    m_athletes.QList<Athlete>::append(athlete);
    Athlete& added = m_athletes.last();
    if (added.nation.isEmpty() && hasOlderUciForm(added.uciId.text()))
        added.nation = added.uciId.text().left(3);
    if (added.id == 0)
        added.id = -m_athletes.size();
    if (added.attributes == 0)
        added.attributes = Athlete::RoleAthlete;
    qDebug() << "AddressImport::mergeSportler" << athlete.id << added.id << m_athletes.size();
    return true;
}

bool AddressImport::checkUciId(const Athlete& athlete, bool quiet)
{
    const bool valid = athlete.uciId.isValid();
    if (!valid && !quiet)
        warnUciIds({ athlete.displayName() });
    return valid;
}

void AddressImport::warnUciIds(const QStringList& names)
{
    if (names.isEmpty())
        return;
    QStringList shown;
    for (const QString& name : names)
        shown << name.toHtmlEscaped();
    const QString text =
        QCoreApplication::translate("UciLicence",
                                    "Für den Sportler <b>%1</b> ist nicht die <b>11-stellige "
                                    "UCI-ID</b> als Lizenz hinterlegt!<br><br>Bitte "
                                    "korrigieren Sie dies!")
            .arg(shown.join(QStringLiteral(", ")));
    UserPrompt::current()->inform(UserPrompt::Warning, QStringLiteral("UCI-Licence"), text,
                                  Qt::RichText);
}
