/*
 * Exports chosen persons' addresses. exportAddresses asks the questions, gets a file name from
 * m_chooseFile and calls writeAddresses, which runs openTarget, writeRow for the header and for
 * each row, and finishTarget. openTarget picks the target: an ExcelWriter when ExcelWriter::create
 * returns one, otherwise a QSaveFile written as text. writeRow writes to whichever is set, so it
 * works only between openTarget and finishTarget. m_row, m_writeFailure, m_exported,
 * m_lastRowWritten and m_cutCells carry state from one step to the next and are reset when a new
 * target opens.
 */
#include "address/ui/csvaddressexport.h"

#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/userprompt.h"
#include "db/userdatafolder.h"
#include "db/writefailure.h"
#include "documents/csvwriter.h"
#include "documents/excelwriter.h"

#include <QFileDialog>
#include <QHash>
#include <QSaveFile>

namespace {

// The twenty names must stay in the same order as the fields rowFields returns.
const char* const headerLine =
    "Familyname;Firstname;Birthday;Gender;Nation;Language;Club;UCI-ID;NationalLicence;"
    "isAthlete;isCommisaire;isResponsible;isContact;EmergencyContact;EmergencyPhone;ZIP;City;"
    "Street;Phone;Email";

QString flag(bool set)
{
    return set ? QStringLiteral("true") : QStringLiteral("false");
}

// 1 gives "m", 2 gives "w", and any other value, 0 included, gives "?".
QString genderLetter(int gender)
{
    switch (gender) {
    case 1: return QStringLiteral("m");
    case 2: return QStringLiteral("w");
    default: return QStringLiteral("?");
    }
}

// A club that could not be read keeps found false and an empty name, and staying in the cache
// means it is not read again.
struct ClubEntry
{
    bool found = false;
    QString name;
};

} // namespace

CsvAddressExport::CsvAddressExport(AddressDB* db)
    : m_db(db)
    , m_chooseFile(&CsvAddressExport::chooseFile)
{
}

CsvAddressExport::~CsvAddressExport() = default;

QStringList CsvAddressExport::rowFields(const Athlete* person, const QString& clubName)
{
    if (!person)
        return QString::fromLatin1(headerLine).split(QLatin1Char(';'));
    const int bits = person->attributes;
    // A contact is never also flagged responsible: bits holding both RoleResponsible and
    // RoleContact give isResponsible "false" and isContact "true".
    const bool contact = bits & Athlete::RoleContact;
    return {person->lastName,
            person->firstName,
            person->birthDate.isValid() ? person->birthDate.toString(QStringLiteral("dd.MM.yyyy"))
                                        : QString(),
            genderLetter(person->gender),
            person->nation,
            person->language,
            clubName,
            person->uciId.text(),
            QString(),
            flag(bits & Athlete::RoleAthlete),
            flag(bits & Athlete::RoleCommissaire),
            flag((bits & Athlete::RoleResponsible) && !contact),
            flag(contact),
            person->emergencyContact,
            person->emergencyPhone,
            person->postcode,
            person->city,
            person->street,
            person->phone,
            person->email};
}

bool CsvAddressExport::writeRow(const QStringList& fields)
{
    if (m_writer) {
        bool written = true;
        // writeCell comes first in the expression, so every cell is written even after an earlier
        // one failed; m_row moves on either way.
        for (int column = 0; column < fields.size(); ++column)
            written = m_writer->writeCell(m_row, column, fields.at(column)) && written;
        ++m_row;
        return written;
    }
    // Without an open target no row can go anywhere.
    if (!m_file)
        return false;
    QString line;
    for (int column = 0; column < fields.size(); ++column) {
        if (column > 0)
            line += QLatin1Char(';');
        line += GemoCsvWriter::csvField(fields.at(column));
    }
    line += QLatin1Char('\n');
    // A failure is told as it is at its moment: the save that follows
    // closes the file and frees the room its temporary file took. A line
    // written in part is not written, and fails the file.
    return WriteFailure::write(*m_file, line.toUtf8(), m_writeFailure);
}

bool CsvAddressExport::exportAddresses(const QList<int>& personIds)
{
    UserPrompt* prompt = UserPrompt::current();
    // With an empty selection the user is told so, and nothing is asked or written.
    if (personIds.isEmpty()) {
        prompt->inform(UserPrompt::Information, QString(),
                       QCoreApplication::translate(
                           "QObject", "Bitte wählen Sie die zu exportierenden Personen aus."));
        return false;
    }
    // No is the default answer, so simply confirming the question does not export.
    if (!prompt->askYesNo(
            QString(),
            QCoreApplication::translate(
                "QObject",
                "Der Adressenexport umfaßt <b>alle hinterlegten Informationen</b> der ausgwählen "
                "Personen und Vereinsverantwortlichen.<p><b><font color=\"red\">Beachten Sie bei "
                "der Weitergabe unbedingt die Datenschutzrichtlinien!</font></b><p>Wollen Sie die "
                "Daten exportieren?"),
            UserPrompt::Answer::No, Qt::RichText))
        return false;

    const QString target =
        m_chooseFile(QCoreApplication::applicationName() + QStringLiteral("_Addresses.csv"));
    if (target.isEmpty())
        return false;
    if (!writeAddresses(target, personIds))
        return false;

    QString report =
        QCoreApplication::translate("QObject", "Es wurden %1 Adressen exportiert.").arg(m_exported);
    // Only the last address row decides this warning; an earlier failed row whose successor was
    // written does not show it.
    if (!m_lastRowWritten)
        report += QStringLiteral("<p>")
            + QCoreApplication::translate(
                "QObject", "Es ist jedoch ein Fehler aufgetreten. Bitte kontrollieren Sie die Daten!");
    if (m_cutCells > 0)
        report += QStringLiteral("<p>") + ExcelWriter::cutNotice(m_cutCells).toHtmlEscaped();
    prompt->inform(UserPrompt::Information, QString(), report, Qt::RichText);
    // The report is shown even when the last row failed; the result then is false.
    return m_lastRowWritten;
}

bool CsvAddressExport::writeAddresses(const QString& fileName, const QList<int>& personIds)
{
    m_exported = 0;
    m_lastRowWritten = false;
    if (!openTarget(fileName))
        return false;

    // Seeding with the header's result means an empty or fully skipped list still tells whether
    // the file got its header.
    m_lastRowWritten = writeRow(rowFields(nullptr, QString()));
    // Each club is read once; a club that cannot be read stays unnamed.
    QHash<int, ClubEntry> clubs;
    for (int id : personIds) {
        Athlete person;
        // A person that cannot be read, or any person when there is no database, is skipped
        // without a row or a count.
        if (!m_db || !m_db->getAthlete(person, id))
            continue;
        auto known = clubs.find(person.clubId);
        if (known == clubs.end()) {
            Club club;
            ClubEntry entry;
            entry.found = m_db->getVerein(club, person.clubId, PictureColumn::Skipped);
            if (entry.found)
                entry.name = club.name;
            known = clubs.insert(person.clubId, entry);
            // The contact row goes out only when the club is first met, so for persons A and B of
            // club 5 and C of club 7 the order is header, contact 5, A, B, contact 7, C, and
            // m_exported ends at 3; a contact row's result counts for nothing.
            if (entry.found && !club.contact.displayName().isEmpty())
                writeRow(rowFields(&club.contact, club.name));
        }
        m_lastRowWritten = writeRow(rowFields(&person, known->name));
        if (m_lastRowWritten)
            ++m_exported;
    }

    // A file that was not saved counts no addresses, even when every row had been written.
    if (!finishTarget(fileName)) {
        m_exported = 0;
        m_lastRowWritten = false;
        return false;
    }
    return true;
}

bool CsvAddressExport::openTarget(const QString& fileName)
{
    // Clears everything left by a previous export before the new target is chosen.
    m_file.reset();
    m_writeFailure.clear();
    m_writer = ExcelWriter::create(fileName);
    m_row = 0;
    m_cutCells = 0;
    if (m_writer) {
        m_writer->newSheet(QStringLiteral("addresses"));
        return true;
    }
    // The QSaveFile writes to a temporary file until commit, so a failure leaves an existing
    // target untouched.
    m_file = std::make_unique<QSaveFile>(fileName);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    reportFileError(WriteFailure::text(*m_file));
    m_file.reset();
    return false;
}

bool CsvAddressExport::finishTarget(const QString& fileName)
{
    QString reason;
    bool saved = false;
    if (m_writer) {
        saved = m_writer->save(fileName);
        if (!saved)
            reason = m_writer->errorString();
        // Cut cells are reported only for a workbook that was saved.
        m_cutCells = saved ? m_writer->cutCells() : 0;
        m_writer.reset();
    } else if (m_file) {
        // An empty reason means the commit succeeded; m_writeFailure is passed in so a row failure
        // can be told as the reason.
        reason = WriteFailure::commit(*m_file, m_writeFailure);
        saved = reason.isEmpty();
        m_file.reset();
    }
    if (!saved)
        reportFileError(reason.isEmpty() ? WriteFailure::text(fileName) : reason);
    return saved;
}

void CsvAddressExport::reportFileError(const QString& failure) const
{
    UserPrompt::current()->inform(UserPrompt::Critical, WriteFailure::title(), failure, Qt::PlainText);
}

QString CsvAddressExport::chooseFile(const QString& suggestedName)
{
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // False means the dialog does ask before overwriting an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Where the user's files are, not where the last file dialog was.
    dialog.setDirectory(userDataFolder());
    dialog.selectFile(suggestedName);
    dialog.setModal(true);
    dialog.setNameFilters({QStringLiteral("CSV Text document ( *.csv )"),
                           QStringLiteral("Excel 2007  - xslx ( *.xlsx )"),
                           QStringLiteral("Excel 2003  - xsl ( *.xls )")});
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::List);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    // With no selected file the result is empty, which callers take as cancelled.
    return files.isEmpty() ? QString() : files.first();
}
