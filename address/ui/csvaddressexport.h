#pragma once
// Writes the complete address data of chosen persons, each club's contact
// person before the first person of that club, as semicolon-separated UTF-8
// text or as a workbook (the suffix of the chosen file name decides: xlsx,
// xls, anything else is text). One row per person, the header first.
//
// The file is written through a temporary file and replaces the target only
// when complete; a file that cannot be written is reported and never counted
// as exported. Text fields go through the CSV writer's field guard, so a
// value that a spreadsheet program would run as a formula stays text. The
// user texts are translated in the context "QObject".

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AddressDB;
class Athlete;
class ExcelWriter;
class QSaveFile;

class CsvAddressExport
{
public:
    // The file the user chose for the suggested name; empty when cancelled.
    using FileChooser = std::function<QString(const QString& suggestedName)>;

    explicit CsvAddressExport(AddressDB* db);
    ~CsvAddressExport();
    CsvAddressExport(const CsvAddressExport&) = delete;
    CsvAddressExport& operator=(const CsvAddressExport&) = delete;

    // Replaces the file dialog.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The whole export with its questions: the privacy warning, the file
    // choice and the closing report. False when nothing was selected, the
    // user declined or cancelled, the file could not be written or the
    // last address row failed.
    bool exportAddresses(const QList<int>& personIds);

    // Writes the file without asking; failures to open or save the file are
    // reported. False when no file was written; then no address counts.
    bool writeAddresses(const QString& fileName, const QList<int>& personIds);
    // Person rows written by the last writeAddresses (contact rows not counted).
    int exportedCount() const { return m_exported; }
    // Whether the last address row (or, without any, the header) was written.
    bool lastRowWritten() const { return m_lastRowWritten; }

    // The 20 fields of a person; the header names for a null person.
    static QStringList rowFields(const Athlete* person, const QString& clubName);
    bool writeRow(const QStringList& fields);

private:
    static QString chooseFile(const QString& suggestedName);
    bool openTarget(const QString& fileName);
    bool finishTarget(const QString& fileName);
    // Tells why the file could not be written (a WriteFailure sentence).
    void reportFileError(const QString& failure) const;

    AddressDB* m_db;
    std::unique_ptr<QSaveFile> m_file;
    // Why the first row of the text file that failed was not written, as
    // told at that moment; empty while every row was written.
    QString m_writeFailure;
    std::unique_ptr<ExcelWriter> m_writer;
    int m_row = 0;
    int m_exported = 0;
    bool m_lastRowWritten = false;
    // Cells of the last spreadsheet whose text was cut to fit.
    int m_cutCells = 0;
    FileChooser m_chooseFile;
};
