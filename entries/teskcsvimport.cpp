#include "entries/teskcsvimport.h"

#include "competition/teskdb.h"
#include "db/chosenfile.h"
#include "db/readfailure.h"
#include "db/textformat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

#include <cerrno>

// The debug lines name ids and counts only: an entry list carries the names
// and birth dates of many people, which do not belong in a log.

namespace teskcsvimport {

// The importers share the address importer's translation context.
struct ImportText
{
    Q_DECLARE_TR_FUNCTIONS(AddressImport)
};

// Columns of the known layouts, one row per TeskCsvImport::Field; -1 where
// the layout has no such column.
const int knownLayouts[TeskCsvImport::FieldCount][3] = {
    // Kanton, NationalLicence, KRLizenz
    {2, 1, 1},      // first name
    {1, 0, 0},      // last name
    {20, 2, 2},     // birth date
    {11, 3, -1},    // gender
    {0, 7, 12},     // UCI id
    {12, 4, -1},    // nation
    {13, 5, -1},    // language
    {5, 15, 5},     // postcode
    {6, 16, 6},     // city
    {4, 17, 3},     // street
    {8, 18, 7},     // phone
    {10, 19, 10},   // e-mail
    {15, 6, 19},    // club
    {7, -1, 20},    // federation
    {16, -1, -1},   // team
    {17, -1, -1},   // discipline
    {18, -1, -1},   // class
    {-1, 9, 15},    // athlete
    {-1, 10, 14},   // commissaire
    {-1, 11, 21},   // responsible
    {-1, 12, 16},   // contact person
    {21, 13, -1},   // emergency contact, first part
    {-1, -1, -1},   // emergency contact, second part
    {22, 14, -1},   // emergency phone
};

enum KnownLayout { KantonLayout, NationalLicenceLayout, KRLizenzLayout, UnknownLayout };

KnownLayout layoutOf(const QStringList& header)
{
    const int count = header.size();
    if (count >= 21 && header.contains(QStringLiteral("Kanton")))
        return KantonLayout;
    if (count >= 19 && header.contains(QStringLiteral("NationalLicence")))
        return NationalLicenceLayout;
    if (count >= 21 && header.contains(QStringLiteral("KRLizenz")))
        return KRLizenzLayout;
    return UnknownLayout;
}

QStringList& languageCodes()
{
    static QStringList codes;
    return codes;
}

// The address export puts an apostrophe before a text a spreadsheet would
// run as a formula ("+49 ..."); read back, the text is the one exported.
QString withoutFormulaGuard(const QString& text)
{
    if (text.size() >= 2 && text.at(0) == QLatin1Char('\'')) {
        switch (text.at(1).unicode()) {
        case '=':
        case '+':
        case '-':
        case '@':
            return text.mid(1);
        default:
            break;
        }
    }
    return text;
}

enum Discipline { RadballTwo = 1, RadpoloTwo = 2, RadballFive = 3 };

} // namespace teskcsvimport

TeskCsvImport::TeskCsvImport(const QString& fileName, const OptionsChooser& chooser)
    : TeskImport(fileName)
    , m_file(fileName)
{
    // Only a regular file: the list is read on the calling thread, which a
    // named pipe or a device would hold.
    ChosenFile chosen(fileName);
    if (chosen.kind() != ChosenFile::Kind::Regular && chosen.kind() != ChosenFile::Kind::NotOpened) {
        m_errorText = chosen.refusal().toHtmlEscaped() + QStringLiteral("<br><br>");
        return;
    }
    if (!chosen.openInto(m_file)) {
        m_errorText = teskcsvimport::ImportText::tr("Die Datei '%1' konnte nicht geöffnet werden.")
                          .arg(fileName.toHtmlEscaped())
            + QStringLiteral("<br><br>");
        return;
    }
    const QStringList header = rewind();
    if (!readToTheEnd())
        return;
    TeskCsvImportOptions options;
    if (!chooser || !chooser(header, options)) {
        m_errorText = teskcsvimport::ImportText::tr("Der Import wurde abgebrochen, da keine Zuordnung der "
                                     "Spalten gewählt wurde.")
            + QStringLiteral("<br><br>");
        return;
    }
    m_options = options;
    m_ready = true;
    qDebug() << "TeskCsvImport index map" << m_options.columnMap << "flags"
             << m_options.masterDataFlags;
}

TeskCsvImport::~TeskCsvImport() = default;

int TeskCsvImport::masterDataFlags()
{
    return m_options.masterDataFlags;
}

QList<int> TeskCsvImport::proposedColumns(const QStringList& header)
{
    const teskcsvimport::KnownLayout layout = teskcsvimport::layoutOf(header);
    if (layout == teskcsvimport::UnknownLayout)
        return {};
    QList<int> columns;
    for (int i = 0; i < FieldCount; ++i) {
        const int column = teskcsvimport::knownLayouts[i][layout];
        // A layout column the header does not reach is not read: data lines
        // may carry more fields than their header names.
        columns.append(column < header.size() ? column : -1);
    }
    return columns;
}

bool TeskCsvImport::isYes(const QString& text)
{
    if (text.isEmpty())
        return false;
    if (text.startsWith(QLatin1Char('j'), Qt::CaseInsensitive)
        || text.startsWith(QLatin1Char('y'), Qt::CaseInsensitive)
        || text.contains(QLatin1String("true"), Qt::CaseInsensitive))
        return true;
    bool number = false;
    const qlonglong value = text.toLongLong(&number, 10);
    return number && value > 0;
}

void TeskCsvImport::setLanguageCodes(const QStringList& codes)
{
    teskcsvimport::languageCodes() = codes;
}

QStringList TeskCsvImport::rewind()
{
    m_fields.clear();
    m_readFailure.clear();
    if (!m_file.isOpen() || !m_file.seek(0))
        return {};
    readLine();
    return m_fields;
}

void TeskCsvImport::readLine()
{
    m_fields.clear();
    while (!m_file.atEnd()) {
        const bool first = m_file.pos() == 0;
        errno = 0;
        QByteArray bytes = m_file.readLine();
        const int reason = errno;
        // Every line read has at least its line end or a character, and
        // only the file's last line may lack its line end: nothing read, or
        // a line cut short, before the end is a read that failed.
        if (bytes.isEmpty() || (!bytes.endsWith('\n') && !m_file.atEnd())) {
            m_readFailure = ReadFailure::notReadToEnd(fileName(), reason);
            break;
        }
        // The line end goes, a lone CR included, so the last field of a
        // CRLF file reads as written.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const QStringList fields = decodeText(bytes).split(QLatin1Char(';'), Qt::KeepEmptyParts);
        if (fields.size() >= 2) {
            m_fields = fields;
            return;
        }
    }
}

bool TeskCsvImport::readToTheEnd()
{
    if (m_readFailure.isEmpty())
        return true;
    m_errorText = m_readFailure.toHtmlEscaped() + QStringLiteral("<br><br>");
    return false;
}

QString TeskCsvImport::field(int index) const
{
    if (index < 0 || index >= m_options.columnMap.size())
        return QString();
    const int column = m_options.columnMap.at(index);
    if (column < 0 || column >= m_fields.size())
        return QString();
    return teskcsvimport::withoutFormulaGuard(m_fields.at(column).simplified());
}

bool TeskCsvImport::decodeClub(Club& club) const
{
    const QString name = field(ClubName);
    club.setName(name.isEmpty() ? m_options.defaultClub : name);
    club.federation = field(Federation);
    return !club.name.isEmpty();
}

bool TeskCsvImport::decodePerson(Athlete& person) const
{
    person.clear();
    const QString first = field(FirstName);
    const QString last = field(LastName);
    if (!first.isEmpty() && !last.isEmpty()) {
        person.setFirstName(first);
        person.setLastName(last);
    } else {
        person.setName(first + QLatin1Char(' ') + last);
    }
    person.uciId.set(field(UciIdField));
    person.setNation(field(Nation));
    if (person.nation.isEmpty())
        person.setNation(m_options.defaultNation);
    person.setBirthDate(field(BirthDate));

    // "?" is how the address export writes an unknown gender.
    const QString gender = field(Gender);
    if (gender.isEmpty() || gender == QLatin1String("?"))
        person.gender = m_options.defaultGender;
    else
        person.gender = gender.startsWith(QLatin1Char('m'), Qt::CaseInsensitive) ? 1 : 2;

    person.setPostcode(field(Postcode));
    person.setCity(field(City));
    person.setStreet(field(Street));
    person.setPhone(field(Phone));
    person.setEmail(field(Email));

    const QString contactFirst = field(EmergencyFirst);
    const QString contactSecond = field(EmergencySecond);
    if (!contactFirst.isEmpty() && !contactSecond.isEmpty())
        person.setEmergencyContact(contactFirst + QLatin1Char(' ') + contactSecond);
    else if (!contactFirst.isEmpty() || !contactSecond.isEmpty())
        person.setEmergencyContact(contactFirst + contactSecond);
    person.setEmergencyPhone(field(EmergencyPhone));

    const QString language = field(Language);
    if (!language.isEmpty()) {
        QString code = language;
        for (const QString& installed : qAsConst(teskcsvimport::languageCodes())) {
            if (installed.startsWith(language, Qt::CaseInsensitive)) {
                code = installed;
                break;
            }
        }
        person.setLanguage(code);
    }

    if (boolField(IsAthlete))
        person.attributes |= Athlete::RoleAthlete;
    if (boolField(IsCommissaire))
        person.attributes |= Athlete::RoleCommissaire;
    if (boolField(IsResponsible))
        person.attributes |= Athlete::RoleResponsible;
    return !person.displayName().isEmpty();
}

bool TeskCsvImport::decodeTeam(TeskTeamData& team) const
{
    team.clear();
    team.setName(field(TeamName));
    if (team.name.isEmpty())
        return false;
    team.teamClass = field(TeamClass);
    const QString discipline = field(Discipline);
    if (discipline.contains(QLatin1String("polo"), Qt::CaseInsensitive))
        team.discipline = teskcsvimport::RadpoloTwo;
    else if (discipline.contains(QLatin1Char('5')))
        team.discipline = teskcsvimport::RadballFive;
    else
        team.discipline = teskcsvimport::RadballTwo;
    return true;
}

bool TeskCsvImport::importClubs()
{
    if (!m_ready)
        return false;
    m_errorText.clear();
    rewind();
    Club club;
    for (readLine(); !m_fields.isEmpty(); readLine()) {
        if (!decodeClub(club)) {
            m_errorText = teskcsvimport::ImportText::tr("Zuordnung des Vereins fehlgeschlagen.");
            return false;
        }
        mergeVerein(club);
    }
    return readToTheEnd() && !m_clubs.isEmpty();
}

bool TeskCsvImport::importAthletes()
{
    if (!m_ready)
        return false;
    rewind();
    Club club;
    Athlete person;
    for (readLine(); !m_fields.isEmpty(); readLine()) {
        if (!decodeClub(club))
            continue;
        const int clubId = findVerein(club);
        if (clubId == 0)
            continue;
        if (!decodePerson(person)) {
            m_errorText = teskcsvimport::ImportText::tr("Zuordnung der Sportler fehlgeschlagen.");
            continue;
        }
        if (boolField(IsContact)) {
            club.contact = person;
            club.contact.attributes |= Athlete::RoleContact;
            mergeVerein(club);
            club.contact.clear();
            club.contact.attributes = Athlete::RoleContact;
            const int roles =
                Athlete::RoleAthlete | Athlete::RoleCommissaire | Athlete::RoleResponsible;
            if ((person.attributes & roles) == 0)
                continue; // a pure contact person is no person of the list
        }
        person.clubId = clubId;
        mergeSportler(person);
    }
    return readToTheEnd() && !m_athletes.isEmpty();
}

bool TeskCsvImport::importTeams()
{
    m_teamClubs.clear();
    if (!m_ready)
        return false;
    rewind();
    Club club;
    Athlete person;
    for (readLine(); !m_fields.isEmpty(); readLine()) {
        const int clubId = decodeClub(club) ? findVerein(club) : 0;
        if (clubId == 0) {
            qWarning() << "unknown Verein in the teams step";
            m_errorText = teskcsvimport::ImportText::tr("unbekannter Verein");
            return false;
        }
        int personId = 0;
        if (decodePerson(person)) {
            person.clubId = clubId;
            personId = findSportler(person);
        }
        if (personId == 0) {
            qWarning() << "invalid Sporter reference: club" << clubId;
            continue;
        }
        TeskTeamData team;
        if (!decodeTeam(team))
            continue;
        team.regulars = {personId};

        // A team name that does not name its club gets the club's name in
        // front; a name of digits only is kept as it is. Both names are
        // compared without blanks, digits and dots: "RSV Waldkirch 1" names
        // the club "RSV Waldkirch".
        static const QRegularExpression dropped(QStringLiteral("[ 0-9.]"));
        const QString key = QString(team.name).remove(dropped);
        const QString clubKey = QString(club.name).remove(dropped);
        if (!key.contains(clubKey, Qt::CaseInsensitive) && !clubKey.contains(key, Qt::CaseInsensitive))
            team.setName(club.name + QLatin1Char(' ') + team.name);
        mergeTeams(team, clubId);
    }
    return readToTheEnd();
}

bool TeskCsvImport::mergeTeams(TeskTeamData& team, int clubId)
{
    for (TeskTeamData& listed : m_teams) {
        // Equal names of different clubs (as "1" or "2") are different teams.
        if (listed.discipline != team.discipline || listed.name != team.name
            || listed.teamClass != team.teamClass || m_teamClubs.value(listed.id) != clubId)
            continue;
        const int maxRegulars = TeskDB::maxPlayers(listed.discipline);
        while (!team.regulars.isEmpty() && listed.regulars.size() < maxRegulars) {
            const int player = team.regulars.takeFirst();
            if (!listed.contains(player))
                listed.regulars.append(player);
        }
        // No limit here: the team validation reports too many substitutes.
        for (int player : qAsConst(team.regulars))
            if (!listed.contains(player))
                listed.substitutes.append(player);
        qDebug() << "TeskCsvImport::mergeTeams update" << listed.id << listed.regulars
                 << listed.substitutes;
        return true;
    }
    m_teams.append(team); // id -(size after the append)
    m_teamClubs.insert(m_teams.last().id, clubId);
    qDebug() << "TeskCsvImport::mergeTeams new team" << m_teams.last().id;
    return true;
}
