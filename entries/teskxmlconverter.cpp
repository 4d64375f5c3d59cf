/*
 * Reads and writes the XML entry and competition file whose root is the notification element. The
 * writers hang elements under a given parent through appendElement and appendText: season,
 * competition, responsible person, teams with their persons, clubs with logo and venues. The
 * readers take each field from the record's direct children, find a person's club by name with
 * findId, and collect problems in m_responsibleRefusal, m_logosNotTaken and m_unreadable. Logos
 * come in two passes: readClub checks and decodes the icon text and keeps the bytes in
 * m_unreadLogos, then readLogos decodes every distinct picture in one batch and gives each club
 * its stored PNG, so it must run after the clubs were read. The competition-data operations each
 * forward to a fresh TeskXmlCompetitionData built over this converter.
 */
#include "entries/teskxmlconverter.h"

#include "db/club.h"
#include "pictures/pictureloader.h"
#include "pictures/picturereader.h"
#include "db/textformat.h"
#include "entries/teskxmlcompetitiondata.h"

#include <QBuffer>
#include <QDebug>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>

// The tag names of the file. key() turns them into QStrings, and the readers compare tag names
// against them exactly, case included.
const char* const KEY_ROOT = "cycleball_notification";
const char* const KEY_VERSION = "version";
const char* const KEY_SAISON = "saison";
const char* const KEY_COMPETITION = "competition";
const char* const KEY_NAME = "name";
const char* const KEY_DATE = "date";
const char* const KEY_LOCATION = "location";
const char* const KEY_UUID = "uuid";
const char* const KEY_TYPE = "type";
const char* const KEY_STATE = "state";
const char* const KEY_RESPONSIBLE = "responsible";
const char* const KEY_ATHLETE = "athlete";
const char* const KEY_SUBSTITUTE = "substitute";
const char* const KEY_FIRSTNAME = "firstname";
const char* const KEY_FAMILYNAME = "familyname";
const char* const KEY_BIRTHDAY = "birthday";
const char* const KEY_GENDER = "gender";
const char* const KEY_CITY = "city";
const char* const KEY_POSTCODE = "postcode";
const char* const KEY_STREET = "street";
const char* const KEY_FAX = "fax";
const char* const KEY_PHONE = "phone";
const char* const KEY_EMAIL = "email";
const char* const KEY_NATION = "nation";
const char* const KEY_LANGUAGE = "language";
const char* const KEY_EMERGENCY_CONTACT = "emergency_contact";
const char* const KEY_EMERGENCY_PHONE = "emergency_phone";
const char* const KEY_UCI_ID = "UCI-ID";
const char* const KEY_ATTRIBUTES = "attributes";
const char* const KEY_CLUB = "club";
const char* const KEY_CLUBS = "clubs";
const char* const KEY_TEAM = "team";
const char* const KEY_DISCIPLINE = "discipline";
const char* const KEY_LEAGUE = "league";
const char* const KEY_FEDERATION = "federation";
const char* const KEY_ICON = "icon";
const char* const KEY_VENUE = "venue";
const char* const KEY_COMPETITION_DATA = "competition_data";
const char* const KEY_OPTIONS = "options";
const char* const KEY_OPTION_DATA = "option";
const char* const KEY_IDX = "idx";
const char* const KEY_MATCHES = "matches";
const char* const KEY_MATCH_DATA = "match";
const char* const KEY_SEQNUM = "seqnum";
const char* const KEY_VALUE = "value";
const char* const KEY_T1 = "t1";
const char* const KEY_T2 = "t2";
const char* const KEY_CARD = "card";
const char* const KEY_PERSON = "person";
const char* const KEY_REASON = "reason";
const char* const KEY_MATCH_DAY = "match_day";
const char* const KEY_MATCH_GROUP = "match_group";

namespace teskxmlconverter {

// Birthdays and competition dates are written in this form and read back with it;
// QDate::fromString gives an invalid date for text in any other form.
const char* const dateFormat = "yyyy-MM-dd";
// The logos of a file in the log.
const char* const logoWhat = "club logo of the file";
// How long the logos' work goes on between two turns of the window (ms).
const int turnMs = 40;

// The side a logo is read at, at most: the size it is kept at.
int logoSide()
{
    // The longer side of the kept logo size, so a limit of 120 by 80 gives 120; the readers get at
    // most this side.
    return qMax(Club::logoSize().width(), Club::logoSize().height());
}
// The age class of the five-player row when read: the only one the
// discipline has.
const int fivePlayerAgeClass = 6;
// The discipline of the table row whose age class is 0; categoryOf uses it to turn that row's
// label back into a concrete age class.
const int fivePlayerDiscipline = 3;

// The tag names are plain ASCII, so the Latin-1 conversion gives the same text.
QString key(const char* name)
{
    return QLatin1String(name);
}

bool isElementNamed(const QDomNode& node, const char* tag)
{
    // Text and comment nodes are never a match, and the tag must equal the name exactly.
    return node.isElement() && node.toElement().tagName() == QLatin1String(tag);
}

// A name of the file as its editor would hold it.
QString nameText(const QString& text)
{
    // simplified trims the text and folds each run of whitespace into one space, so "  Anna \n
    // Lena " becomes "Anna Lena" before cutToNameLength sees it.
    return cutToNameLength(text.simplified());
}

// A club's name as the file gives it, wherever a club element stands: the
// text of an element without elements of its own (the short form), else
// the text of its own "name". Empty when it has elements but no name: the
// text of the other elements (a venue's name) is none.
QString clubName(const QDomElement& club)
{
    // A name child wins over the element's own text. "<club>A</club>" gives "A",
    // "<club><name>B</name><venue>…</venue></club>" gives "B", and "<club><venue>…</venue></club>"
    // gives an empty name.
    const QDomElement name = XmlConverter::childElement(club, key(KEY_NAME));
    if (!name.isNull())
        return nameText(name.text());
    if (club.firstChildElement().isNull())
        return nameText(club.text());
    return QString();
}

} // namespace teskxmlconverter

TeskXmlConverter::TeskXmlConverter() = default;

TeskXmlConverter::~TeskXmlConverter() = default;

// ---------------------------------------------------------------------------
// Categories, gender, logo

const QList<XmlCategory>& TeskXmlConverter::categoryTable()
{
    // Looked up both ways: by discipline and age class when writing, by label when reading. The
    // row with age class 0 stands for every age class of its discipline.
    static const QList<XmlCategory> table {
        { 7, 1, "cycleball pupil U11" },   { 1, 1, "cycleball pupil U13" },
        { 2, 1, "cycleball pupil U15" },   { 3, 1, "cycleball juniors U17" },
        { 4, 1, "cycleball juniors U19" }, { 5, 1, "cycleball elite U23" },
        { 6, 1, "cycleball elite" },       { 2, 2, "cyclepolo pupil U15" },
        { 4, 2, "cyclepolo juniors U19" }, { 6, 2, "cyclepolo elite" },
        { 0, 3, "cycleball team5 elite" },
    };
    return table;
}

QString TeskXmlConverter::categoryLabel(int discipline, int ageClass)
{
    for (const XmlCategory& row : categoryTable()) {
        if (row.discipline == discipline && (row.ageClass == 0 || row.ageClass == ageClass))
            return QLatin1String(row.label);
    }
    return QStringLiteral("???");
}

// Both outputs are zeroed first, so a label that matches no row, compared exactly with case and
// spaces included, leaves 0 and 0.
void TeskXmlConverter::categoryOf(const QString& label, int* discipline, int* ageClass)
{
    *discipline = 0;
    *ageClass = 0;
    for (const XmlCategory& row : categoryTable()) {
        if (label == QLatin1String(row.label)) {
            *discipline = row.discipline;
            *ageClass = row.ageClass;
            // The row writes every five-player team; it reads back as the
            // discipline's one age class, so the team validates again.
            if (row.ageClass == 0 && row.discipline == teskxmlconverter::fivePlayerDiscipline)
                *ageClass = teskxmlconverter::fivePlayerAgeClass;
            return;
        }
    }
}

QString TeskXmlConverter::genderText(int gender)
{
    // Only 1 and 2 have a word; any other value, 0 included, writes an empty gender.
    switch (gender) {
    case 1:
        return QStringLiteral("male");
    case 2:
        return QStringLiteral("female");
    default:
        return QString();
    }
}

int TeskXmlConverter::genderFromText(const QString& text)
{
    // Empty gives 0. Any other word gives 1 unless it is "female" in some case, so "Male", "m" and
    // "x" all read as 1, while 0 still round-trips through the empty text.
    const QString word = text.trimmed();
    if (word.isEmpty())
        return 0;
    return word.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// Two checks guard a logo. The trimmed text's length and newline count are judged first, then the
// decoded bytes. Any refusal is logged, its reason goes to notTaken when that is given, and the
// result is empty, which the callers take as no logo.
QByteArray TeskXmlConverter::logoBytes(const QString& text, QString* notTaken)
{
    // Checked before decoding, so a huge text is not copied once more.
    const QString trimmed = text.trimmed();
    LogoRule::Verdict verdict = LogoRule::judgeText(trimmed.size(), trimmed.count(QLatin1Char('\n')));
    QByteArray data;
    if (verdict == LogoRule::Verdict::Kept) {
        data = QByteArray::fromBase64(trimmed.toLatin1());
        verdict = LogoRule::judgePicture(data);
    }
    if (verdict != LogoRule::Verdict::Kept) {
        PictureReader::logRefusal(teskxmlconverter::logoWhat, LogoRule::logReason(verdict));
        if (notTaken)
            *notTaken = LogoRule::reason(verdict);
        return QByteArray();
    }
    return data;
}

// The single-logo path. It checks the bytes, then reads them at once through readAllShown with a
// one-picture list, takes the only result, and lets keptLogo make the stored bytes.
QByteArray TeskXmlConverter::logoFromBase64(const QString& text, QString* notTaken)
{
    const QByteArray data = logoBytes(text, notTaken);
    if (data.isEmpty())
        return QByteArray();
    return keptLogo(data,
                    PictureReader::readAllShown({RecordPicture(data)}, teskxmlconverter::logoWhat,
                                                teskxmlconverter::logoSide(), maxLogoSide)
                        .first(),
                    notTaken);
}

// Batch reading for the logos readClub left in m_unreadLogos. Progress runs over 2·n steps for n
// pictures: the loader reports the reading half, and each conversion reports n+i+1, so with 3
// pictures the last conversion reports 6 of 6. A false from waiting, or a failed readAll, returns
// false before any club is changed.
bool TeskXmlConverter::readLogos(GemoDBList<Club>& clubs, const std::function<bool(int, int)>& waiting)
{
    // Each picture once, however many clubs share it.
    QVector<RecordPicture> pictures;
    QHash<QByteArray, int> at;
    for (const Club& club : qAsConst(clubs)) {
        const QByteArray& data = club.logo.sentBytes();
        // Only logos still held as given and recorded by readClub this time are collected. `at`
        // maps the bytes to their index in pictures, so clubs sharing an icon share one read.
        if (club.logo.sentPacking() == RecordPicture::Packing::AsGiven && m_unreadLogos.contains(data)
            && !at.contains(data)) {
            at.insert(data, pictures.size());
            pictures << RecordPicture(data);
        }
    }
    // Cleared before reading, so a cancelled or failed batch leaves nothing to be read again by a
    // later call.
    m_unreadLogos.clear();
    QVector<PictureReader::Picture> read;
    // Read, then each made the PNG it is stored as: two steps a logo.
    const int steps = 2 * pictures.size();
    // The stated size is judged before decoding; the reader says why it
    // refuses.
    if (!PictureLoader::readAll(
            pictures, teskxmlconverter::logoWhat, teskxmlconverter::logoSide(), read,
            [&waiting, steps](int done, int) { return waiting(done, steps); }, maxLogoSide))
        return false;
    // read[i] is taken as the result for pictures[i]; kept and notTaken follow the same index.
    QVector<QByteArray> kept(read.size());
    QVector<QString> notTaken(read.size());
    // A logo's PNG takes some milliseconds: the window turns between them.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (int i = 0; i < read.size(); ++i) {
        kept[i] = keptLogo(pictures.at(i).sentBytes(), std::move(read[i]), &notTaken[i]);
        // waiting is called only after turnMs have passed since the last turn, so a run of quick
        // conversions asks it seldom.
        if (sinceTurn.elapsed() >= teskxmlconverter::turnMs) {
            if (!waiting(read.size() + i + 1, steps))
                return false;
            sinceTurn.restart();
        }
    }
    // A Cancel pressed while the last ones were made counts as well:
    // nothing is taken yet.
    if (!pictures.isEmpty() && !waiting(steps, steps))
        return false;
    // The assigning pass. Each club whose given bytes were read gets the kept PNG, or an empty
    // logo when none was kept, and a reason line carrying its own name. Two clubs sharing a bad
    // logo therefore get two lines.
    for (Club& club : clubs) {
        const auto found = at.constFind(club.logo.sentBytes());
        if (club.logo.sentPacking() != RecordPicture::Packing::AsGiven || found == at.constEnd())
            continue;
        club.logo = kept.at(found.value());
        if (!notTaken.at(found.value()).isEmpty())
            noteLogoNotTaken(club.name, notTaken.at(found.value()));
    }
    // Refusals from readClub and from this batch are ordered by the place their club's logo held
    // in the file. The stable sort keeps equal places in the order they were noted.
    std::stable_sort(m_logosNotTaken.begin(), m_logosNotTaken.end(), [this](const QString& a, const QString& b) {
        return m_notTakenPlaces.value(a) < m_notTakenPlaces.value(b);
    });
    return true;
}

// Gives the bytes to store: empty with a reason when nothing was decoded, the file's own bytes for
// a fitting PNG, otherwise a new PNG. With a limit of 100 by 100, an image of 300 by 150 is scaled
// to 100 by 50. An 80 by 80 JPEG is only re-encoded.
QByteArray TeskXmlConverter::keptLogo(const QByteArray& data, PictureReader::Picture read, QString* notTaken)
{
    if (read.image.isNull()) {
        if (notTaken)
            *notTaken = logoNotReadReason(read);
        return QByteArray();
    }
    QImage image = std::move(read.image);
    const QSize limit = Club::logoSize();
    // Read at most at the size kept: a picture that states a larger size
    // came scaled down.
    const bool fits = read.statedSize == image.size() && image.width() <= limit.width()
        && image.height() <= limit.height();
    // A PNG that fits is what this program stores: kept byte for byte.
    if (fits && read.format == "png")
        return data;
    // Only a larger image is scaled; a smaller one keeps its size, and KeepAspectRatio fits it
    // inside the limit on both sides.
    if (image.width() > limit.width() || image.height() > limit.height())
        image = image.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

QString TeskXmlConverter::logoNotReadReason(const PictureReader::Picture& picture)
{
    // Neither is the file's fault: the logo is read when the file is
    // imported again.
    switch (picture.outcome) {
    // Both of these outcomes ask for another import; every other outcome gives the plain "no
    // readable picture".
    case PictureReader::Outcome::NotReadThisTime:
        return tr("diesmal nicht gelesen, der Rechner war ausgelastet; bitte die Datei später noch einmal "
                  "importieren");
    case PictureReader::Outcome::NoDecodingProgram:
        return tr("nicht gelesen, das Programm „%1“, das solche Bilder liest, fehlt, ist nicht rechtzeitig "
                  "gestartet oder antwortet nicht; bitte die Datei später noch einmal importieren")
            .arg(QString::fromLatin1(picture.decodingProgram));
    default:
        return tr("kein lesbares Bild");
    }
}

void TeskXmlConverter::noteLogoNotTaken(const QString& club, const QString& reason)
{
    // Club and reason are HTML-escaped, so a club named "A & B" appears as "A &amp; B". Equal
    // lines are kept once.
    const QString line = tr("Logo des Vereins %1: %2").arg(club.toHtmlEscaped(), reason.toHtmlEscaped());
    if (!m_logosNotTaken.contains(line))
        m_logosNotTaken << line;
    // The place is the club's logo place from readClub. A club not recorded there gets
    // m_logoPlaces.size(), which sorts it after every recorded one. The first place noted for a
    // line stays.
    if (!m_notTakenPlaces.contains(line))
        m_notTakenPlaces.insert(line, m_logoPlaces.value(club, m_logoPlaces.size()));
}

// ---------------------------------------------------------------------------
// Writers

QDomElement TeskXmlConverter::appendElement(QDomNode& parent, const char* tag)
{
    // The parent may be the document itself, as for the root, or a node inside it; the element is
    // made by the owning document either way.
    QDomDocument document = parent.isDocument() ? parent.toDocument() : parent.ownerDocument();
    QDomElement element = document.createElement(teskxmlconverter::key(tag));
    parent.appendChild(element);
    return element;
}

QDomElement TeskXmlConverter::appendText(QDomNode& parent, const char* tag, const QString& text)
{
    QDomElement element = appendElement(parent, tag);
    QDomDocument document = parent.isDocument() ? parent.toDocument() : parent.ownerDocument();
    element.appendChild(document.createTextNode(text));
    return element;
}

// The version element is always the root's first child, fixed at "1".
QDomElement TeskXmlConverter::createRoot(QDomDocument* document)
{
    QDomElement root = document->createElement(teskxmlconverter::key(KEY_ROOT));
    document->appendChild(root);
    appendText(root, KEY_VERSION, QStringLiteral("1"));
    return root;
}

QDomElement TeskXmlConverter::writeSeason(QDomNode& parent, int season)
{
    return appendText(parent, KEY_SAISON, QString::number(season));
}

// The name is always written; date and location only when set. readWettkampf reads them back as an
// invalid date and an empty place.
QDomElement TeskXmlConverter::writeTournament(QDomNode& parent, const Competition& event)
{
    QDomElement element = appendElement(parent, KEY_COMPETITION);
    appendText(element, KEY_NAME, event.name);
    if (event.date.isValid())
        appendText(element, KEY_DATE, event.date.toString(QLatin1String(teskxmlconverter::dateFormat)));
    if (!event.place.isEmpty())
        appendText(element, KEY_LOCATION, event.place);
    return element;
}

// Type and state are written as numbers; readCompetitionHeader calls the header complete only when
// both are nonzero.
QDomElement TeskXmlConverter::writeCompetitionHeader(QDomNode& parent,
                                                     const TeskCompetitionHeader& header)
{
    QDomElement element = appendElement(parent, KEY_COMPETITION);
    appendText(element, KEY_NAME, header.name);
    appendText(element, KEY_UUID, header.uuid);
    appendText(element, KEY_TYPE, QString::number(header.type));
    appendText(element, KEY_STATE, QString::number(header.state));
    return element;
}

QDomElement TeskXmlConverter::writeResponsible(QDomNode& parent, const Club& club)
{
    const Athlete& contact = club.contact;
    // Any text already in m_message, not only the problems just added, stops the writing and
    // returns a null element.
    m_message += responsibleProblems(contact);
    if (!m_message.isEmpty())
        return QDomElement();
    // The copy carries the club's id and nation, so writePerson finds the club in the one-club
    // list and writes the club's nation for the person.
    Athlete person = contact;
    person.clubId = club.id;
    person.setNation(club.nation);
    GemoDBList<Club> own;
    own.QList<Club>::append(club);
    return writePerson(parent, own, person, true);
}

// Each check only counts characters below 3: "Al" fails as a name, while "a@b" passes as an
// address. Every problem ends in <br>.
QString TeskXmlConverter::responsibleProblems(const Athlete& contact)
{
    QString problems;
    if (contact.firstName.length() < 3)
        problems += tr("Der Vorname des Verantwortlichen ist zu kurz") + QStringLiteral("<br>");
    if (contact.lastName.length() < 3)
        problems += tr("Der Nachname des Verantwortlichen ist zu kurz") + QStringLiteral("<br>");
    if (contact.email.length() < 3)
        problems += tr("Die email Adresse des Verantwortlichen ist ungültig.") + QStringLiteral("<br>");
    return problems;
}

// The club is found by id among the given clubs. Without it, m_message is replaced, not added to,
// and a null element returns. The element is appended to the parent only at the end, so a failed
// person leaves nothing behind. Birthday, gender, UCI-ID, attributes and club are written even
// when empty.
QDomElement TeskXmlConverter::writePerson(QDomNode& parent, const GemoDBList<Club>& clubs,
                                          const Athlete& person, bool responsible)
{
    const Club* club = nullptr;
    for (const Club& listed : clubs) {
        if (listed.id == person.clubId) {
            club = &listed;
            break;
        }
    }
    if (!club) {
        m_message = QStringLiteral("invalid clubID %1 for athlete %2")
                        .arg(person.clubId)
                        .arg(person.displayName());
        return QDomElement();
    }
    QDomDocument document = parent.ownerDocument();
    QDomElement element = document.createElement(teskxmlconverter::key(responsible ? KEY_RESPONSIBLE : KEY_ATHLETE));
    appendText(element, KEY_FIRSTNAME, person.firstName);
    appendText(element, KEY_FAMILYNAME, person.lastName);
    appendText(element, KEY_BIRTHDAY,
               person.birthDate.isValid() ? person.birthDate.toString(QLatin1String(teskxmlconverter::dateFormat))
                                          : QString());
    appendText(element, KEY_GENDER, genderText(person.gender));
    if (responsible) {
        // The address fields, in the order they are written; each empty one is left out.
        const struct { const char* tag; const QString& text; } address[] = {
            { KEY_CITY, person.city }, { KEY_POSTCODE, person.postcode },
            { KEY_STREET, person.street }, { KEY_FAX, person.fax }, { KEY_PHONE, person.phone },
        };
        for (const auto& field : address) {
            if (!field.text.isEmpty())
                appendText(element, field.tag, field.text);
        }
    }
    // Only a responsible person, or one the Athlete counts as responsible or contact, has the
    // email written.
    if (!person.email.isEmpty() && (responsible || person.isResponsibleOrContact()))
        appendText(element, KEY_EMAIL, person.email);
    appendText(element, KEY_NATION, person.nation);
    if (!person.language.isEmpty())
        appendText(element, KEY_LANGUAGE, person.language);
    if (!person.emergencyContact.isEmpty())
        appendText(element, KEY_EMERGENCY_CONTACT, person.emergencyContact);
    if (!person.emergencyPhone.isEmpty())
        appendText(element, KEY_EMERGENCY_PHONE, person.emergencyPhone);
    appendText(element, KEY_UCI_ID, person.uciId.text());
    appendText(element, KEY_ATTRIBUTES, person.attributesText());
    appendText(element, KEY_CLUB, club->name);
    parent.appendChild(element);
    return element;
}

// Stops at the first team that fails and returns -1; the teams already written stay under the
// parent. Otherwise it returns the number of teams.
int TeskXmlConverter::writeTeams(QDomNode& parent, const GemoDBList<Club>& clubs,
                                 const GemoDBList<Athlete>& athletes,
                                 const GemoDBList<TeskTeamData>& teams)
{
    for (const TeskTeamData& team : teams) {
        if (writeTeam(parent, clubs, athletes, team).isNull())
            return -1;
    }
    return teams.size();
}

QDomElement TeskXmlConverter::writeTeam(QDomNode& parent, const GemoDBList<Club>& clubs,
                                        const GemoDBList<Athlete>& athletes,
                                        const TeskTeamData& team)
{
    // A linear search by id. An id with no athlete is skipped without a message in both loops
    // below.
    auto personOf = [&athletes](int id) -> const Athlete* {
        for (const Athlete& person : athletes) {
            if (person.id == id)
                return &person;
        }
        return nullptr;
    };
    QDomDocument document = parent.ownerDocument();
    QDomElement element = document.createElement(teskxmlconverter::key(KEY_TEAM));
    appendText(element, KEY_NAME, team.name);
    appendText(element, KEY_DISCIPLINE, categoryLabel(team.discipline, team.ageClass));
    if (!team.teamClass.isEmpty())
        appendText(element, KEY_LEAGUE, team.teamClass);
    for (int id : team.regulars) {
        // A player whose club is not listed is left out of the team.
        if (const Athlete* person = personOf(id))
            writePerson(element, clubs, *person, false);
    }
    for (int id : team.substitutes) {
        const Athlete* person = personOf(id);
        if (!person)
            continue;
        // A failed substitute aborts the whole team and nothing is appended. writePerson only
        // knows the athlete and responsible tags, so the substitute is written as an athlete and
        // then renamed.
        QDomElement substitute = writePerson(element, clubs, *person, false);
        if (substitute.isNull())
            return QDomElement();
        substitute.setTagName(teskxmlconverter::key(KEY_SUBSTITUTE));
    }
    parent.appendChild(element);
    return element;
}

// Every club is written, and each one gets the venues whose club id is its own; the count of clubs
// is returned.
int TeskXmlConverter::writeClubs(QDomNode& parent, const GemoDBList<Club>& clubs,
                                 const GemoDBList<TeskLocationData>& venues)
{
    QDomElement element = appendElement(parent, KEY_CLUBS);
    for (const Club& club : clubs)
        writeClub(element, club, venues);
    return clubs.size();
}

QDomElement TeskXmlConverter::writeClub(QDomNode& parent, const Club& club,
                                        const GemoDBList<TeskLocationData>& venues)
{
    QDomElement element = appendElement(parent, KEY_CLUB);
    appendText(element, KEY_NAME, club.name);
    appendText(element, KEY_NATION, club.nation);
    if (!club.federation.isEmpty())
        appendText(element, KEY_FEDERATION, club.federation);
    // The file carries the picture's own bytes. A stored logo is never
    // unpacked here: the exporter writes it in pieces (EntryFileWriter).
    if (!club.logo.isEmpty() && club.logo.sentPacking() == RecordPicture::Packing::AsGiven)
        appendText(element, KEY_ICON, QString::fromLatin1(club.logo.sentBytes().toBase64()));
    for (const TeskLocationData& venue : venues) {
        if (venue.club == club.id)
            writeVenue(element, venue);
    }
    return element;
}

QDomElement TeskXmlConverter::writeVenue(QDomNode& parent, const TeskLocationData& venue)
{
    // All five fields are written, empty ones included.
    QDomElement element = appendElement(parent, KEY_VENUE);
    appendText(element, KEY_NAME, venue.name);
    appendText(element, KEY_STREET, venue.street);
    appendText(element, KEY_POSTCODE, venue.code);
    appendText(element, KEY_CITY, venue.city);
    appendText(element, KEY_PHONE, venue.phone);
    return element;
}

// ---------------------------------------------------------------------------
// Readers
//
// The fields of a record are its own direct children: a missing field must
// not be taken from a nested record (a club's name from its venue).

bool TeskXmlConverter::checkRoot(const QDomDocument& document)
{
    // Only the root's tag is checked; the version element is not read.
    return document.documentElement().tagName() == QLatin1String(KEY_ROOT);
}

// Without a competition element, a season element alone is enough: its text "X" makes the name
// "Saison X" with no place, date or uuid. With neither element the result is false.
bool TeskXmlConverter::readWettkampf(const QDomNode& node, Competition& event)
{
    event.clear();
    const QDomElement competition = findElement(node, teskxmlconverter::key(KEY_COMPETITION));
    if (competition.isNull()) {
        const QDomElement season = findElement(node, teskxmlconverter::key(KEY_SAISON));
        if (season.isNull())
            return false;
        event.name = QStringLiteral("Saison ") + season.text();
        return true;
    }
    event.name = childText(competition, teskxmlconverter::key(KEY_NAME));
    event.place = childText(competition, teskxmlconverter::key(KEY_LOCATION));
    event.date = QDate::fromString(childText(competition, teskxmlconverter::key(KEY_DATE)), QLatin1String(teskxmlconverter::dateFormat));
    // Names the whole competition of a competition file; empty for an entry.
    event.uuid = childText(competition, teskxmlconverter::key(KEY_UUID));
    return true;
}

bool TeskXmlConverter::readCompetitionHeader(const QDomNode& node, TeskCompetitionHeader& header)
{
    // Without a competition element the header stays as freshly constructed.
    header = TeskCompetitionHeader();
    const QDomElement competition = findElement(node, teskxmlconverter::key(KEY_COMPETITION));
    if (!competition.isNull()) {
        header.name = childText(competition, teskxmlconverter::key(KEY_NAME));
        header.uuid = childText(competition, teskxmlconverter::key(KEY_UUID));
        // trimmed allows "3 " to read as 3. Any text toInt cannot read gives 0, which makes the
        // header incomplete.
        header.state = childText(competition, teskxmlconverter::key(KEY_STATE)).trimmed().toInt();
        header.type = childText(competition, teskxmlconverter::key(KEY_TYPE)).trimmed().toInt();
    }
    return header.state != 0 && header.type != 0;
}

bool TeskXmlConverter::readResponsible(const QDomNode& node, Club& club)
{
    // A document is searched for the responsible element and read through the element path. A
    // document without one reaches the null-node case and gives true with a cleared club.
    if (node.isDocument())
        return readResponsible(findElement(node, teskxmlconverter::key(KEY_RESPONSIBLE)), club);
    club.clear();
    m_responsibleRefusal.clear();
    if (node.isNull())
        return true;
    const QDomElement clubElement = childElement(node, teskxmlconverter::key(KEY_CLUB));
    club.setName(teskxmlconverter::clubName(clubElement));
    // A missing club element or an empty name gives false. The refusal text is set only when the
    // club element holds other elements but no name.
    if (club.name.isEmpty()) {
        if (!clubElement.firstChildElement().isNull())
            m_responsibleRefusal = tr("Der Verein des Verantwortlichen ist in der Datei nicht als Name "
                                      "angegeben: das Element „club“ enthält andere Elemente, aber kein "
                                      "„name“.");
        return false;
    }
    Athlete person;
    // The empty club list only serves readAthlete's signature; its club id and its result are not
    // used here.
    readAthlete(node, GemoDBList<Club>(), person);
    club.contact = person;
    club.nation = person.nation;
    return true;
}

bool TeskXmlConverter::isClub(const QDomNode& node)
{
    return teskxmlconverter::isElementNamed(node, KEY_CLUB);
}

bool TeskXmlConverter::isAthlete(const QDomNode& node)
{
    return teskxmlconverter::isElementNamed(node, KEY_ATHLETE);
}

bool TeskXmlConverter::isTeam(const QDomNode& node)
{
    return teskxmlconverter::isElementNamed(node, KEY_TEAM);
}

bool TeskXmlConverter::readClub(const QDomNode& node, Club& club,
                                GemoDBList<TeskLocationData>* venues)
{
    club.clear();
    // The short form "<club>A</club>" has no name child and returns right after the name, with
    // nation, federation, logo and venues left empty.
    club.setName(teskxmlconverter::clubName(node.toElement()));
    const QDomElement name = childElement(node, teskxmlconverter::key(KEY_NAME));
    if (name.isNull())
        return !club.name.isEmpty();
    club.nation = childText(node, teskxmlconverter::key(KEY_NATION));
    club.federation = childText(node, teskxmlconverter::key(KEY_FEDERATION));
    const QString icon = childText(node, teskxmlconverter::key(KEY_ICON));
    if (!icon.isEmpty()) {
        // A club name gets its place at its first occurrence, so readLogos' sort follows the
        // file's order.
        if (!m_logoPlaces.contains(club.name))
            m_logoPlaces.insert(club.name, m_logoPlaces.size());
        QString notTaken;
        const QByteArray data = logoBytes(icon, &notTaken);
        // Read with the others' (readLogos).
        club.logo = data;
        if (!data.isEmpty())
            m_unreadLogos.insert(data);
        if (!notTaken.isEmpty())
            noteLogoNotTaken(club.name, notTaken);
    }
    // noteUnreadableVenue names this club in its lines.
    m_venueOwner = club.name;
    // The walk starts at the name element and covers it and the siblings that follow it.
    readVenues(name, venues);
    return !club.name.isEmpty();
}

void TeskXmlConverter::readVenues(const QDomNode& first, GemoDBList<TeskLocationData>* venues)
{
    // Without a list, venues are neither read nor noted.
    if (!venues)
        return;
    // The venues of a club are its direct children; the search goes one
    // level further for files that wrap them.
    const auto take = [this, venues](const QDomNode& node) {
        TeskLocationData venue;
        if (readVenue(node, venue))
            venues->append(venue);
        else
            noteUnreadableVenue(venue);
    };
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (teskxmlconverter::isElementNamed(node, KEY_VENUE)) {
            take(node);
        } else {
            // One level deeper for a wrapper such as "<venues><venue>…</venue></venues>" after the
            // name. A venue nested further down is not seen.
            for (QDomNode inner = node.firstChild(); !inner.isNull(); inner = inner.nextSibling()) {
                if (teskxmlconverter::isElementNamed(inner, KEY_VENUE))
                    take(inner);
            }
        }
    }
}

void TeskXmlConverter::noteUnreadableVenue(const TeskLocationData& venue)
{
    QStringList fields;
    // The parts are the name, the street, and postcode and city joined, so a code "123" with no
    // city gives "123". With no parts the line shows "-".
    for (const QString& field : { venue.name, venue.street, (venue.code + QLatin1Char(' ') + venue.city).trimmed() }) {
        if (!field.isEmpty())
            fields << field;
    }
    const QString line = tr("Spielstätte des Vereins %1 ohne Namen, Straße oder Ort: %2")
                             .arg(m_venueOwner.toHtmlEscaped(),
                                  fields.isEmpty() ? QStringLiteral("-")
                                                   : fields.join(QStringLiteral(", ")).toHtmlEscaped());
    // A competition names a hall once per group that plays there.
    if (!m_unreadable.contains(line))
        m_unreadable << line;
}

bool TeskXmlConverter::readVenue(const QDomNode& node, TeskLocationData& venue)
{
    // A null node gives false with the venue cleared.
    venue.clear();
    if (node.isNull())
        return false;
    venue.setName(teskxmlconverter::nameText(childText(node, teskxmlconverter::key(KEY_NAME))));
    venue.setStreet(childText(node, teskxmlconverter::key(KEY_STREET)));
    venue.setCode(childText(node, teskxmlconverter::key(KEY_POSTCODE)));
    venue.setCity(childText(node, teskxmlconverter::key(KEY_CITY)));
    venue.setPhone(childText(node, teskxmlconverter::key(KEY_PHONE)));
    // The owner comes from the enclosing club, never from the file.
    venue.validate();
    // ClubMissing alone is allowed, since the owner is set afterwards; any other error flag from
    // validate refuses the venue.
    return (venue.errorFlags & ~TeskLocationData::ClubMissing) == 0;
}

bool TeskXmlConverter::readAthlete(const QDomNode& node, const GemoDBList<Club>& clubs,
                                   Athlete& person)
{
    // A null node skips the reading, so a cleared person is validated.
    person.clear();
    if (!node.isNull()) {
        person.setFirstName(teskxmlconverter::nameText(childText(node, teskxmlconverter::key(KEY_FIRSTNAME))));
        person.setLastName(teskxmlconverter::nameText(childText(node, teskxmlconverter::key(KEY_FAMILYNAME))));
        person.setBirthDate(childText(node, teskxmlconverter::key(KEY_BIRTHDAY)));
        person.gender = genderFromText(childText(node, teskxmlconverter::key(KEY_GENDER)));
        person.setNation(childText(node, teskxmlconverter::key(KEY_NATION)));
        person.setLanguage(childText(node, teskxmlconverter::key(KEY_LANGUAGE)));
        person.setEmergencyContact(childText(node, teskxmlconverter::key(KEY_EMERGENCY_CONTACT)));
        person.setEmergencyPhone(childText(node, teskxmlconverter::key(KEY_EMERGENCY_PHONE)));
        person.uciId.set(childText(node, teskxmlconverter::key(KEY_UCI_ID)));
        person.setCity(childText(node, teskxmlconverter::key(KEY_CITY)));
        person.setPostcode(childText(node, teskxmlconverter::key(KEY_POSTCODE)));
        person.setStreet(childText(node, teskxmlconverter::key(KEY_STREET)));
        person.setFax(childText(node, teskxmlconverter::key(KEY_FAX)));
        person.setPhone(childText(node, teskxmlconverter::key(KEY_PHONE)));
        person.setEmail(childText(node, teskxmlconverter::key(KEY_EMAIL)));
        const QDomElement attributes = childElement(node, teskxmlconverter::key(KEY_ATTRIBUTES));
        // A person without an attributes element is taken as an athlete; a present element, even
        // an empty one, is parsed by setAttributes instead.
        if (attributes.isNull())
            person.attributes |= Athlete::RoleAthlete;
        else
            person.setAttributes(attributes.text());
        Club club;
        club.setName(teskxmlconverter::clubName(childElement(node, teskxmlconverter::key(KEY_CLUB))));
        // The club is matched by name among the given clubs.
        person.clubId = clubs.findId(club, false);
    }
    if (person.validate())
        return true;
    // A short or missing name (one letter, as some names are, or none at
    // all) is no reason to refuse the file: the import treats the person
    // as incomplete and names it. A person without a club cannot be placed.
    return (person.errorFlags & Person::ClubMissing) == 0;
}

// Reads into a TeskTeamData and copies the fields into the caller's TeamDataBase. Regulars are
// deduplicated within the team and looked up in athletes. Substitutes are added to athletes when
// missing, so each of them gets an id. Only SubstitutesInvalid is allowed among the team's error
// flags.
bool TeskXmlConverter::readTeam(const QDomNode& node, const GemoDBList<Club>& clubs,
                                GemoDBList<Athlete>& athletes, TeamDataBase& team)
{
    team.clear();
    if (node.isNull())
        return false;
    TeskTeamData read;
    read.setName(teskxmlconverter::nameText(childText(node, teskxmlconverter::key(KEY_NAME))));
    categoryOf(childText(node, teskxmlconverter::key(KEY_DISCIPLINE)), &read.discipline, &read.ageClass);
    read.league = childText(node, teskxmlconverter::key(KEY_LEAGUE));

    GemoDBList<Athlete> players;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        Athlete person;
        // An athlete child that fails readAthlete, or equals one already read for this team, is
        // dropped.
        if (isAthlete(child) && readAthlete(child, clubs, person)
            && players.findId(person, false) == 0)
            players.append(person);
    }
    for (Athlete person : qAsConst(players)) {
        // The id is reset before the lookup. A regular not yet in athletes keeps the 0 findId
        // returns, since only substitutes are added to the list.
        person.id = 0;
        read.regulars.append(athletes.findId(person, false));
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        Athlete person;
        if (!teskxmlconverter::isElementNamed(child, KEY_SUBSTITUTE) || !readAthlete(child, clubs, person))
            continue;
        int id = athletes.findId(person, false);
        // A substitute not found is appended, and the id taken is the one the list's last entry
        // then holds.
        if (id == 0) {
            athletes.append(person);
            id = athletes.last().id;
        }
        read.substitutes.append(id);
    }
    read.validate();
    team.league = read.league;
    team.regulars = read.regulars;
    team.substitutes = read.substitutes;
    team.discipline = read.discipline;
    team.ageClass = read.ageClass;
    team.errorFlags = read.errorFlags;
    team.name = read.name;
    team.id = read.id;
    return (read.errorFlags & ~TeamDataBase::SubstitutesInvalid) == 0;
}

// ---------------------------------------------------------------------------
// Competition data

int TeskXmlConverter::writeCompetitionData(QDomNode& parent, const TeskCompetition& competition)
{
    // A fresh helper for each call. It keeps nothing, so only this converter's members carry over
    // from one call to the next.
    return TeskXmlCompetitionData(*this).writeCompetitionData(parent, competition);
}

QDomElement TeskXmlConverter::writeOptions(QDomNode& parent, const QVector<QVariant>& options)
{
    return TeskXmlCompetitionData(*this).writeOptions(parent, options);
}

QDomElement TeskXmlConverter::writeMatches(QDomNode& parent, const QList<TeskMatch>& matches)
{
    return TeskXmlCompetitionData(*this).writeMatches(parent, matches);
}

bool TeskXmlConverter::readCompetition(const QDomNode& node, TeskCompetition& competition)
{
    return TeskXmlCompetitionData(*this).readCompetition(node, competition);
}

QString TeskXmlConverter::competitionRefusal(const QDomNode& node)
{
    return TeskXmlCompetitionData(*this).competitionRefusal(node);
}

bool TeskXmlConverter::readOptions(const QDomNode& parent, QVector<QVariant>& options)
{
    return TeskXmlCompetitionData(*this).readOptions(parent, options);
}

bool TeskXmlConverter::readMatches(const QDomNode& parent, QList<TeskMatch>& matches,
                                   TeskCompetition* competition)
{
    return TeskXmlCompetitionData(*this).readMatches(parent, matches, competition);
}
