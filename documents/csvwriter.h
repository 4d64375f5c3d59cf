#pragma once
// Writes the text of every paragraph and table cell of a composed document
// as semicolon-separated UTF-8 text: one field per paragraph, a line per
// paragraph outside tables and a line per table row.
//
// Fields are quoted where a spreadsheet program would otherwise split them
// (";", a double quote or a line break inside), and a field that a
// spreadsheet program would read as a formula (beginning with =, +, -, @,
// a tab or a carriage return) is given a leading "'" so it stays text;
// plain numbers such as "-3" or "+1,5" are left as they are.
//
// The file is written through a temporary file and renamed when complete,
// so a failed export never leaves half a file and keeps an older one.

#include "documents/gemodocwriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class QSaveFile;

class GemoCsvWriter : public GemoDocWriter
{
    Q_DECLARE_TR_FUNCTIONS(GemoCsvWriter)

public:
    GemoCsvWriter();
    ~GemoCsvWriter() override;

    // Why the last write failed; empty after a successful one.
    QString errorString() const { return m_errorString; }

    // The field as written between separators.
    static QString csvField(const QString& text);

protected:
    using GemoDocWriter::beginRow;

    bool beginDocument() override;
    bool endDocument() override;
    void writeBlock(const QTextBlock& block) override;
    void endTable() override;
    void beginRow(bool header) override;

private:
    // Keeps why the open file could not be written (errorNumber: the
    // system's reason where known), and drops the file.
    void failed(int errorNumber = 0);

    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_out;  // the whole text, written to m_file at the end
    QString m_errorString;
};
