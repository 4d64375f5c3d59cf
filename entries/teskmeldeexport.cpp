#include "entries/teskmeldeexport.h"

#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/writefailure.h"
#include "entries/entryfilewriter.h"
#include "entries/teskxmlconverter.h"
#include "entries/teskxmlimport.h"
#include "entries/logorule.h"
#include "entries/xmloutputcheck.h"
#include "pictures/picturereader.h"
#include "pictures/storedpicturestream.h"

#include <QDebug>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

const char* const fileSuffix = "xml";
// The part of a stored logo read from the database at a time: the window
// turns between parts.
const int logoPartBytes = 1024 * 1024;
// The bytes of a logo unpacked, and written, between two turns of the
// window: a few milliseconds of work each on an ordinary machine.
const int logoTurnBytes = 256 * 1024;

// The window turns this often (milliseconds) while the finished file is
// read back and written through to the disk.
const int asideTurnMs = 25;
// The packed bytes that state a stored picture's length.
const qint64 statedLengthBytes = 4;
// The clubs' records lie two levels below the root, the clubs one.
const int clubLevel = 2;
const int clubsLevel = 1;

// The bytes a logo of that many bytes takes in the file: its text and its
// element; 0 for none.
qint64 logoFileBytes(qint64 pictureBytes)
{
    return pictureBytes > 0
        ? EntryFileWriter::iconCharacters(pictureBytes) + EntryFileWriter::iconElementBytes(clubLevel)
        : 0;
}

// Every logo the import keeps fits the import's bound of a text.
static_assert(LogoRule::maxTextCharacters(0) <= XmlInputCheck::maxTextLength,
              "a logo the import keeps is a text the import reads");

// The title of the exporter's notices: the program's name.
QString noticeTitle()
{
    return WriteFailure::title();
}

// Appends the club with that id, read from the database, unless the list
// holds it already or the database has no such club.
void addClub(TeskDB* db, GemoDBList<Club>& clubs, int id)
{
    for (const Club& listed : qAsConst(clubs)) {
        if (listed.id == id)
            return;
    }
    // The logo is read when the club is written, one club at a time.
    Club club;
    if (db->getVerein(club, id, PictureColumn::Skipped))
        clubs.QList<Club>::append(club);   // keeps the stored id
}

void addPersons(GemoDBList<Athlete>& persons, const GemoDBList<Athlete>& more)
{
    for (const Athlete& person : more) {
        bool listed = false;
        for (const Athlete& known : qAsConst(persons)) {
            if (known.id == person.id) {
                listed = true;
                break;
            }
        }
        if (!listed)
            persons.QList<Athlete>::append(person);
    }
}

} // namespace

TeskMeldeExport::TeskMeldeExport(TeskDB* db, FileChooser chooser)
    : m_db(db)
    , m_chooseFile(std::move(chooser))
{
}

TeskMeldeExport::~TeskMeldeExport()
{
    // An export that did not get to its end never replaces the file.
    discardFile();
}

bool TeskMeldeExport::exportLeague(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                   int season, int venueId)
{
    if (!entryAcceptable(teams, club))
        return false;
    const QString fileName =
        askFileName(club.name + QLatin1Char('_') + QString::number(season), QLatin1String(fileSuffix));
    return writeLeagueEntry(fileName, teams, club, season, venueId);
}

bool TeskMeldeExport::exportTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                       const Competition& event)
{
    if (!entryAcceptable(teams, club))
        return false;
    const QString fileName =
        askFileName(club.name + QLatin1Char('_') + event.name, QLatin1String(fileSuffix));
    return writeTournamentEntry(fileName, teams, club, event);
}

bool TeskMeldeExport::exportCompetition(const TeskCompetition& competition)
{
    const QString fileName = askFileName(competition.name, QLatin1String(fileSuffix));
    return writeCompetitionFile(fileName, competition);
}

bool TeskMeldeExport::entryAcceptable(const GemoDBList<TeskTeamData>& teams, const Club& club)
{
    QString reasons;
    if (teams.isEmpty())
        reasons += tr("Es ist kein Team angehakt.") + QStringLiteral("<br>");
    if (club.id == 0 && club.name.isEmpty())
        reasons += tr("Es ist kein Meldeverein gewählt.") + QStringLiteral("<br>");
    else
        reasons += TeskXmlConverter::responsibleProblems(club.contact);
    if (reasons.isEmpty())
        return true;
    tellFailure(reasons, Qt::RichText);
    return false;
}

QString TeskMeldeExport::askFileName(const QString& name, const QString& suffix)
{
    if (!m_chooseFile)
        return QString();
    QString fileName = m_chooseFile(name, suffix);
    if (fileName.isEmpty())
        return QString();
    if (QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        fileName += QLatin1Char('.') + suffix;
    if (QFileInfo::exists(fileName)) {
        // The dialog's own confirmation is switched off: it would not see
        // the suffix appended here.
        if (!UserPrompt::current()->askReplaceFile(tr("Datei existiert"),
                                                   QFileInfo(fileName).fileName()))
            return QString();
    }
    return fileName;
}

bool TeskMeldeExport::writeLeagueEntry(const QString& fileName, const GemoDBList<TeskTeamData>& teams,
                                       const Club& club, int season, int venueId)
{
    if (fileName.isEmpty() || !openDocument(fileName)
        || !writeRecords([season](QDomNode& parent) { TeskXmlConverter().writeSeason(parent, season); }))
        return false;
    GemoDBList<TeskLocationData> venues;
    if (venueId != 0) {
        TeskLocationData venue;
        if (!m_db->getLocation(venue, venueId))
            venue.clear();
        venues.QList<TeskLocationData>::append(venue);
    }
    return writeEntryBody(teams, club, venues) && saveDocument();
}

bool TeskMeldeExport::writeTournamentEntry(const QString& fileName,
                                           const GemoDBList<TeskTeamData>& teams, const Club& club,
                                           const Competition& event)
{
    if (fileName.isEmpty() || !openDocument(fileName)
        || !writeRecords([&event](QDomNode& parent) { TeskXmlConverter().writeTournament(parent, event); }))
        return false;
    return writeEntryBody(teams, club, GemoDBList<TeskLocationData>()) && saveDocument();
}

bool TeskMeldeExport::writeCompetitionFile(const QString& fileName,
                                           const TeskCompetition& competition)
{
    if (fileName.isEmpty() || !openDocument(fileName)
        || !writeRecords([&competition](QDomNode& parent) {
               TeskXmlConverter().writeCompetitionHeader(parent, competition.header());
           }))
        return false;

    // The responsible person stands as contact of his club; without one the
    // responsible check of the entry body refuses the export.
    Club club;
    Athlete responsible;
    if (competition.getResponsible(responsible)) {
        m_db->getVerein(club, responsible.clubId);
        club.contact = responsible;
    }

    // The lists below are read through non-constant calls of the model.
    TeskCompetition source(competition);
    GemoDBList<TeskTeamData> teams = source.teamList(true, true);
    // Persons who played as substitutes are written as substitutes of their
    // team, so that the receiver knows them.
    const TeskSubstitudeList substitutions = source.substitutes();
    qDebug("%d substitutes found", substitutions.size());
    for (const TeskSubstitude& substitution : substitutions) {
        for (TeskTeamData& team : teams) {
            if (team.id != substitution.team)
                continue;
            if (!team.substitutes.contains(substitution.substitute))
                team.substitutes.append(substitution.substitute);
            break;
        }
    }
    // The venue of every group, once per group that plays there; the
    // importer merges the repeats into one venue. A group without matches
    // does not know its database; the competition's is the same.
    GemoDBList<TeskLocationData> venues;
    for (const TeskMatchDay& day : qAsConst(source.m_matchDays)) {
        for (const TeskMatchGroup& group : day.m_groups) {
            if (group.location <= 0)
                continue;
            TeskLocationData venue;
            if (group.getLocation(venue) || m_db->getLocation(venue, group.location))
                venues.QList<TeskLocationData>::append(venue);
        }
    }

    // Built before the clubs: the logos get the room it leaves.
    const QDomDocument data = buildRecords([&competition](QDomNode& parent) {
        TeskXmlConverter().writeCompetitionData(parent, competition);
    });
    m_tailBytes = 0;
    for (QDomElement record = data.documentElement().firstChildElement(); !record.isNull();
         record = record.nextSiblingElement())
        m_tailBytes += EntryFileWriter::recordBytes(record, 1);
    return writeEntryBody(teams, club, venues) && writeBuilt(data) && saveDocument();
}

bool TeskMeldeExport::openDocument(const QString& fileName)
{
    discardFile();
    m_file = std::make_unique<QSaveFile>(fileName);
    // The writer hands the file its text in blocks, each written at once:
    // a failure shows at the block that met it, with the system's reason.
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString error = writeFailure(*m_file, errno);
        m_file.reset();
        tellFailure(error, Qt::PlainText);
        return false;
    }
    m_writer = std::make_unique<EntryFileWriter>(m_file.get());
    m_writer->begin();
    m_leftOut.clear();
    m_tailBytes = 0;
    m_stepsDone = 0;
    m_stepsTotal = 0;
    m_progress = UserPrompt::current()->beginProgress(tr("Export"), tr("Die Datei „%1“ wird geschrieben.")
                                                                         .arg(QFileInfo(fileName).fileName()));
    return true;
}

bool TeskMeldeExport::writeEntryBody(const GemoDBList<TeskTeamData>& teams, const Club& club,
                                     const GemoDBList<TeskLocationData>& venues)
{
    TeskXmlConverter converter;
    if (!writeResponsible(converter, club))
        return false;
    GemoDBList<Club> clubs;
    GemoDBList<Athlete> persons;
    // Each team is gathered and written; the clubs, whose number is known
    // only once the teams are gathered, share the rest. The whole is fixed
    // before the first step, so the progress never runs back.
    m_stepsTotal = 2 * teams.size() + clubSteps(teams.size());
    if (!gatherTeams(teams, clubs, persons) || !writeTeams(converter, teams, clubs, persons))
        return false;
    for (const TeskLocationData& venue : venues)
        addClub(m_db, clubs, venue.club);
    qDebug("location count=%d", venues.size());
    JudgedClubs judged;
    return judgeClubs(converter, clubs, venues, teams.size(), judged) && writeClubs(clubs, judged, teams.size());
}

bool TeskMeldeExport::writeResponsible(TeskXmlConverter& converter, const Club& club)
{
    bool responsible = false;
    if (!writeRecords([&](QDomNode& parent) { responsible = !converter.writeResponsible(parent, club).isNull(); }))
        return false;
    if (!responsible) {
        discardFile();
        tellFailure(converter.m_message, Qt::RichText);
        return false;
    }
    return true;
}

bool TeskMeldeExport::gatherTeams(const GemoDBList<TeskTeamData>& teams, GemoDBList<Club>& clubs,
                                  GemoDBList<Athlete>& persons)
{
    for (const TeskTeamData& listed : teams) {
        if (!goOn())
            return false;
        ++m_stepsDone;
        TeskTeamData team = listed;
        const TeamBase view(m_db, &team);
        for (int which : { TeamBase::Regulars, TeamBase::Substitutes }) {
            for (int id : view.clubIds(which))
                addClub(m_db, clubs, id);
        }
        addPersons(persons, view.athletes(TeamBase::Regulars));
        addPersons(persons, view.athletes(TeamBase::Substitutes));
    }
    return true;
}

bool TeskMeldeExport::writeTeams(TeskXmlConverter& converter, const GemoDBList<TeskTeamData>& teams,
                                 const GemoDBList<Club>& clubs, const GemoDBList<Athlete>& persons)
{
    for (const TeskTeamData& team : teams) {
        if (!goOn())
            return false;
        ++m_stepsDone;
        bool written = false;
        if (!writeRecords([&](QDomNode& parent) {
                written = !converter.writeTeam(parent, clubs, persons, team).isNull();
            }))
            return false;
        if (written)
            continue;
        // The converter's last finding names the person that could not be
        // written with his team.
        const QString detail = converter.m_message;
        discardFile();
        tellFailure(tr("Nicht alle Mannschaften konnten exportiert werden, die Datei wurde nicht "
                       "gespeichert.")
                        + QStringLiteral("<br>") + detail.toHtmlEscaped(),
                    Qt::RichText);
        return false;
    }
    return true;
}

bool TeskMeldeExport::judgeClubs(TeskXmlConverter& converter, const GemoDBList<Club>& clubs,
                                 const GemoDBList<TeskLocationData>& venues, int teamCount, JudgedClubs& judged)
{
    // The clubs' records, and their logos judged: those the import would
    // not keep are named now and take no room in the file; the first half
    // of the clubs' steps.
    QDomNode parent = judged.document.appendChild(judged.document.createElement(QLatin1String(KEY_CLUBS)));
    const int teamSteps = 2 * teamCount;
    const int judgingSteps = clubSteps(teamCount) / 2;
    for (const Club& listed : qAsConst(clubs)) {
        Club fields = listed;
        fields.logo.clear();
        const QDomElement record = converter.writeClub(parent, fields, venues);
        if (!writable(record))
            return false;
        qint64 kept = 0;
        if (!goOn() || !keptLogoBytes(listed, kept))
            return false;
        judged.records << record;
        judged.keptBytes << kept;
        m_stepsDone = teamSteps + int(qint64(judged.records.size()) * judgingSteps / clubs.size());
    }
    return true;
}

bool TeskMeldeExport::writeClubs(const GemoDBList<Club>& clubs, const JudgedClubs& judged, int teamCount)
{
    // The bytes each club's record leaves for the clubs after it and the
    // rest of the file, logos aside: the room the logos have, after the
    // clubs' start tag.
    m_writer->startElement(KEY_CLUBS);
    QVector<qint64> after(clubs.size() + 1, EntryFileWriter::endTagBytes(KEY_CLUBS, clubsLevel) + m_tailBytes
                                                 + EntryFileWriter::endBytes());
    for (int i = clubs.size() - 1; i >= 0; --i)
        after[i] = after[i + 1] + EntryFileWriter::recordBytes(judged.records.at(i), clubLevel);
    const qint64 room = XmlInputCheck::maxFileBytes - m_writer->fileBytes() - after.first();
    const QVector<bool> beyondFile = logosBeyondFile(judged.keptBytes, room);
    // The logos chosen to be written after each club: one stored anew
    // meanwhile that would carry the file past the bound is left out
    // itself, not one after it.
    QVector<qint64> laterLogos(clubs.size() + 1, 0);
    for (int i = clubs.size() - 1; i >= 0; --i)
        laterLogos[i] = laterLogos[i + 1] + (beyondFile.at(i) ? 0 : logoFileBytes(judged.keptBytes.at(i)));
    const int teamSteps = 2 * teamCount;
    const int judgingSteps = clubSteps(teamCount) / 2;
    for (int i = 0; i < clubs.size(); ++i) {
        if (!goOn()
            || !writeClub(clubs.at(i), judged.records.at(i), judged.keptBytes.at(i) > 0, beyondFile.at(i),
                          after.at(i) + laterLogos.at(i + 1)))
            return false;
        m_stepsDone = teamSteps + judgingSteps
            + int(qint64(i + 1) * (clubSteps(teamCount) - judgingSteps) / clubs.size());
    }
    m_stepsDone = m_stepsTotal;
    m_writer->endElement();
    return goOn();
}

int TeskMeldeExport::clubSteps(int teams)
{
    return teams + 1;
}

bool TeskMeldeExport::turn()
{
    return !m_progress || m_progress->step(m_stepsDone, m_stepsTotal);
}

bool TeskMeldeExport::goOn()
{
    if (turn())
        return true;
    return giveUpCancelled();
}

bool TeskMeldeExport::giveUpCancelled()
{
    // Said before anything else happens: a Cancel may stand for the
    // closing of the program, which follows once the user has read it.
    const QString fileName = m_file ? m_file->fileName() : QString();
    discardFile();
    UserPrompt::current()->inform(UserPrompt::Information, tr("Export"),
                                  tr("Der Export wurde abgebrochen.") + QLatin1Char(' ')
                                      + WriteFailure::notMade(fileName),
                                  Qt::PlainText);
    return false;
}

bool TeskMeldeExport::writeRecords(const std::function<void(QDomNode& parent)>& build)
{
    return writeBuilt(buildRecords(build));
}

QDomDocument TeskMeldeExport::buildRecords(const std::function<void(QDomNode& parent)>& build)
{
    QDomDocument document;
    QDomNode parent = document.appendChild(document.createElement(QLatin1String(KEY_ROOT)));
    build(parent);
    return document;
}

bool TeskMeldeExport::writeBuilt(const QDomDocument& records)
{
    for (QDomElement record = records.documentElement().firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        if (!writable(record))
            return false;
        m_writer->writeRecord(record);
    }
    return true;
}

bool TeskMeldeExport::writable(const QDomElement& record)
{
    // What the program itself would refuse to read is not written: the
    // user learns which record stands in the way.
    const QString unwritable = XmlOutputCheck::firstUnwritable(record);
    if (unwritable.isEmpty())
        return true;
    discardFile();
    tellFailure(unwritable, Qt::PlainText);
    return false;
}

bool TeskMeldeExport::writeClub(const Club& club, const QDomElement& record, bool kept, bool beyondFile,
                                qint64 bytesFrom)
{
    // A logo judged before (the import would not keep it) is not read
    // again; one kept is read again as it is now.
    QByteArray logo;
    if (kept && !beyondFile && !storedLogo(club, logo))
        return false;
    // A logo the import keeps, but not in a file within its bound: left
    // out as chosen before the clubs, or where the file came out larger
    // than reckoned (a logo stored anew meanwhile).
    if ((kept && beyondFile)
        || (!logo.isEmpty()
            && m_writer->fileBytes() + logoFileBytes(logo.size()) + bytesFrom > XmlInputCheck::maxFileBytes)) {
        logo.clear();
        leaveOut(club,
                 tr("mit allen Logos wäre die Datei größer als die %1 MB, die der Import liest; die größten "
                    "Logos bleiben zuerst weg")
                     .arg(XmlInputCheck::maxFileBytes / (1024 * 1024)),
                 "the file would pass the import's bound with it");
    }
    if (logo.isEmpty()) {
        m_writer->writeClub(record, nullptr);
        return writtenSoFar();
    }
    // Written in pieces, the window turning between them; a cancel is
    // taken once the writer has closed the club.
    bool cancelled = false;
    m_writer->writeClub(record, [this, &logo, &cancelled]() {
        int sinceTurn = 0;
        for (int at = 0; at < logo.size() && m_writer->written(); at += StoredPictureStream::pieceBytes) {
            const int length = std::min(StoredPictureStream::pieceBytes, logo.size() - at);
            m_writer->writeIconPiece(logo.constData() + at, length);
            sinceTurn += length;
            if (sinceTurn >= logoTurnBytes && at + length < logo.size()) {
                sinceTurn = 0;
                if (!turn()) {
                    cancelled = true;
                    return false;
                }
            }
        }
        return m_writer->written();
    });
    if (cancelled)
        return giveUpCancelled();
    return writtenSoFar();
}

bool TeskMeldeExport::writtenSoFar()
{
    if (m_writer->written() && m_file->error() == QFileDevice::NoError)
        return true;
    const QString error = writeFailure(*m_file, m_writer->writeErrno());
    discardFile();
    tellFailure(error, Qt::PlainText);
    return false;
}

bool TeskMeldeExport::keptLogoBytes(const Club& club, qint64& bytes)
{
    QByteArray picture;
    if (!storedLogo(club, picture))
        return false;
    bytes = picture.size();
    return true;
}

QVector<bool> TeskMeldeExport::logosBeyondFile(const QVector<qint64>& pictureBytes, qint64 room)
{
    QVector<bool> beyond(pictureBytes.size(), false);
    const auto logoBytes = [&pictureBytes](int i) { return logoFileBytes(pictureBytes.at(i)); };
    qint64 total = 0;
    QVector<int> order;
    for (int i = 0; i < pictureBytes.size(); ++i) {
        total += logoBytes(i);
        order << i;
    }
    // The largest first, of equal ones the later in the file: as few clubs
    // as can be go without their logos.
    std::stable_sort(order.begin(), order.end(), [&pictureBytes](int one, int other) {
        return pictureBytes.at(one) > pictureBytes.at(other)
            || (pictureBytes.at(one) == pictureBytes.at(other) && one > other);
    });
    for (int i : qAsConst(order)) {
        if (total <= room || pictureBytes.at(i) == 0)
            break;
        beyond[i] = true;
        total -= logoBytes(i);
    }
    return beyond;
}

bool TeskMeldeExport::storedLogo(const Club& club, QByteArray& picture)
{
    picture.clear();
    // The parts remember the file's state they were read in: a logo stored
    // anew meanwhile is read again from its start.
    StoredPictureText read;
    for (;;) {
        const LogoPart part = readClubLogoPart(m_db, club.id, logoPartBytes, read);
        if (part == LogoPart::Failed) {
            const QString error = m_db->lastError();
            discardFile();
            tellFailure(error, Qt::PlainText);
            return false;
        }
        if (part == LogoPart::None)
            return true;
        // A value longer than any picture's, or whose stated length no
        // picture has, is damaged: judged at its first part, not read
        // further.
        if (part == LogoPart::TooLong) {
            leaveOutDamaged(club, "stored value longer than any picture's");
            return true;
        }
        if (StoredPictureStream::statedBytes(read.text) > PictureReader::maxBytes) {
            leaveOutDamaged(club, "stated length beyond any picture's");
            return true;
        }
        if (part == LogoPart::Whole)
            break;
        if (!goOn())
            return false;
    }
    // Judged first by what costs nothing: the picture's first few
    // kilobytes (a value that does not unpack from its start is damaged;
    // the header tells a format or a size the import refuses), then the
    // length the value states, where its packed bytes could hold it. Only a logo
    // these leave the import keeping is unpacked further, and no further
    // than one byte past what the import keeps; its header then tells the
    // rest without decoding the picture. The window turns between the
    // pieces.
    const qint64 stated = StoredPictureStream::statedBytes(read.text);
    const bool statedBeyondKept = stated > LogoRule::maxBytes && !statedBeyondPacked(stated, read.text);
    LogoRule::Verdict judged = LogoRule::Verdict::Kept;
    bool cancelled = false;
    int sinceTurn = 0;
    if (!statedBeyondKept)
        picture.reserve(int(qBound<qint64>(0, stated, LogoRule::maxBytes)));
    const auto take = [&](const char* piece, int length) {
        if (picture.isEmpty()) {
            judged = LogoRule::judgeBeginning(QByteArray::fromRawData(piece, length));
            if (judged == LogoRule::Verdict::Kept && statedBeyondKept)
                judged = LogoRule::Verdict::TooManyBytes;
        }
        if (judged == LogoRule::Verdict::Kept && picture.size() + qint64(length) > LogoRule::maxBytes)
            judged = LogoRule::Verdict::TooManyBytes;
        if (judged != LogoRule::Verdict::Kept)
            return false;
        picture.append(piece, length);
        sinceTurn += length;
        if (sinceTurn >= logoTurnBytes) {
            sinceTurn = 0;
            cancelled = !turn();
        }
        return !cancelled;
    };
    const StoredPictureStream::Outcome unpacked =
        StoredPictureStream::unpack(read.text, PictureReader::maxBytes, take, true);
    // A value cut short before its stated length is damaged, not empty,
    // and so is one that states no picture over packed bytes (the value of
    // no picture is its stated length alone).
    const bool cutBeforeItsLength = stated < 0 && !read.text.trimmed().isEmpty();
    const bool packedAfterNone = stated == 0 && StoredPictureStream::packedBytes(read.text) > statedLengthBytes;
    read.clear();
    if (cancelled) {
        picture.clear();
        return giveUpCancelled();
    }
    LogoRule::Verdict verdict = judged;
    if (unpacked == StoredPictureStream::Outcome::NoPicture && !cutBeforeItsLength && !packedAfterNone) {
        picture.clear();
        return true;
    }
    if (unpacked == StoredPictureStream::Outcome::Damaged || unpacked == StoredPictureStream::Outcome::NoPicture) {
        picture.clear();
        leaveOutDamaged(club, "stored value damaged or unpacking beyond its length");
        return true;
    }
    if (verdict == LogoRule::Verdict::Kept)
        verdict = LogoRule::judgePicture(picture);
    if (verdict != LogoRule::Verdict::Kept) {
        picture.clear();
        leaveOut(club, LogoRule::reason(verdict), LogoRule::logReason(verdict));
    }
    return true;
}

bool TeskMeldeExport::statedBeyondPacked(qint64 stated, const QByteArray& text)
{
    // Twice deflate's utmost ratio: a picture of one colour over megabytes
    // is never taken for a smaller one.
    const qint64 maxRatio = 2 * deflateMostPerPackedByte;
    return stated > qMax<qint64>(0, StoredPictureStream::packedBytes(text) - statedLengthBytes) * maxRatio;
}

void TeskMeldeExport::leaveOutDamaged(const Club& club, const char* logReason)
{
    leaveOut(club, tr("gespeicherter Wert beschädigt"), logReason);
}

void TeskMeldeExport::leaveOut(const Club& club, const QString& reason, const char* logReason)
{
    PictureReader::logRefusal("club logo", logReason);
    m_leftOut << club.name.toHtmlEscaped() + QStringLiteral(": ") + reason.toHtmlEscaped();
}

QString TeskMeldeExport::writeFailure(const QFileDevice& file, int errorNumber)
{
    // Only a complete file replaces the chosen one: an older file of the
    // name is kept, and only then is there one to name.
    return withOlderKept(WriteFailure::text(file, errorNumber), file);
}

QString TeskMeldeExport::withOlderKept(const QString& failure, const QFileDevice& file)
{
    const QString kept = WriteFailure::olderKept(file.fileName());
    return kept.isEmpty() ? failure : failure + QLatin1Char(' ') + kept;
}

bool TeskMeldeExport::saveDocument()
{
    if (!m_file)
        return false;
    // Written through before it is judged: a full disk shows here.
    if (!m_writer->end() || !m_file->flush()) {
        const QString error = writeFailure(*m_file, m_writer->writeErrno());
        discardFile();
        tellFailure(error, Qt::PlainText);
        return false;
    }
    if (m_writer->fileBytes() > XmlInputCheck::maxFileBytes) {
        refuseBeyondImport(XmlInputCheck::Fault::TooLarge);
        return false;
    }
    // The window turns before the import's reading is tried, and while it
    // runs.
    if (!goOn())
        return false;
    bool cancelled = false;
    const QString refusal = readBackAside(m_writer->skeleton(), cancelled);
    if (cancelled)
        return giveUpCancelled();
    if (!goOn())
        return false;
    if (!refusal.isEmpty()) {
        refuseReadBack(refusal);
        return false;
    }
    // Written through to the disk while the window turns: the saving's
    // own flush to the disk then finds (almost) nothing left, where it
    // held the window a tenth of a second for 30 MB. A failure here shows
    // again there.
    const int handle = m_file->handle();
    if (!aside([handle] { ::fdatasync(handle); }))
        return giveUpCancelled();
    if (!goOn())
        return false;
    // Only a complete file replaces the chosen one.
    errno = 0;
    const bool written = m_file->commit();
    const int reason = written ? 0 : errno;
    const QString error = written ? QString() : withOlderKept(WriteFailure::notCommitted(*m_file, reason), *m_file);
    const QString fileName = m_file->fileName();
    m_writer.reset();
    m_file.reset();
    m_progress.reset();
    if (!written) {
        tellFailure(error, Qt::PlainText);
        return false;
    }
    m_writtenFile = fileName;
    // The user learns which logos the file lacks, and why.
    if (!m_leftOut.isEmpty())
        UserPrompt::current()->inform(UserPrompt::Warning, noticeTitle(),
                                      tr("Die Datei wurde gespeichert, ohne die Logos dieser Vereine, die der "
                                         "Import nicht übernähme:")
                                          + QStringLiteral("<ul><li>") + m_leftOut.join(QStringLiteral("</li><li>"))
                                          + QStringLiteral("</li></ul>"),
                                      Qt::RichText);
    return true;
}

void TeskMeldeExport::refuseBeyondImport(XmlInputCheck::Fault fault)
{
    refuseReadBack(XmlInputCheck::reasonFor(fault).toHtmlEscaped());
}

void TeskMeldeExport::refuseReadBack(const QString& reason)
{
    discardFile();
    tellFailure(tr("Die Datei könnte nicht vollständig wieder eingelesen werden und wurde nicht "
                   "gespeichert:")
                    + QStringLiteral("<br>") + reason,
                Qt::RichText);
}

QString TeskMeldeExport::readBackAside(const QByteArray& content, bool& cancelled)
{
    // The import's reading of a large file took tenths of a second on a
    // busy machine. The content is not touched meanwhile.
    QString refusal;
    cancelled = !aside([&content, &refusal] { refusal = readBackRefusal(content); });
    return refusal;
}

bool TeskMeldeExport::aside(const std::function<void()>& work)
{
    // On a thread of its own, which the export cannot cut: a cancel is
    // taken once the work ended.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::thread worker([&] {
        work();
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ended.notify_one();
    });
    bool cancelled = false;
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended.wait_for(lock, std::chrono::milliseconds(asideTurnMs), [&finished] { return finished; })) {
        lock.unlock();
        if (!cancelled && !turn())
            cancelled = true;
        lock.lock();
    }
    lock.unlock();
    worker.join();
    return !cancelled;
}

QString TeskMeldeExport::readBackRefusal(const QByteArray& content)
{
    // Read as the import reads it, without a database.
    const std::unique_ptr<TeskXmlImport> reader = TeskXmlImport::fromContent(content);
    if (!reader->isReadable())
        return reader->errorText();
    if (!reader->import()) {
        const QString reason = reader->errorText();
        return reason.isEmpty() ? tr("Der Import bricht beim Lesen ab.") : reason;
    }
    const QStringList unplaced = reader->unplaced();
    if (!unplaced.isEmpty())
        return QStringLiteral("<ul><li>") + unplaced.join(QStringLiteral("</li><li>"))
            + QStringLiteral("</li></ul>");
    return reader->competitionRefusal();
}

void TeskMeldeExport::discardFile()
{
    m_progress.reset();
    m_writer.reset();
    if (!m_file)
        return;
    m_file->cancelWriting();
    m_file.reset();
}

void TeskMeldeExport::tellFailure(const QString& text, Qt::TextFormat format)
{
    UserPrompt::current()->inform(UserPrompt::Critical, noticeTitle(), text, format);
}
