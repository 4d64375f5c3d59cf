#pragma once
// Writes a composed document as one self-contained HTML5 page in UTF-8:
// paragraphs, lists, character formats, links, tables (nested ones too) and
// inline pictures as data URLs.
//
// Everything taken from the document is escaped, in text and in attribute
// values (links, picture names, anchor names), and links whose target could
// run a script are written as plain text, so no outside text becomes markup
// or code. Inline tags are closed in the reverse order of their opening.
//
// The file is written through a temporary file and renamed when complete,
// so a failed export never leaves half a file and keeps an older one.

#include "documents/gemodocwriter.h"

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QString>
#include <QTextCharFormat>
#include <QVector>

#include <memory>

class QSaveFile;
class QTextList;

class GemoHtmlWriter : public GemoDocWriter
{
    Q_DECLARE_TR_FUNCTIONS(GemoHtmlWriter)

public:
    GemoHtmlWriter();
    ~GemoHtmlWriter() override;

    // Why the last write failed; empty after a successful one.
    QString errorString() const { return m_errorString; }

    // The text with &, ", ', < and > as character references.
    static QString escaped(const QString& text);

protected:
    using GemoDocWriter::beginRow;
    using GemoDocWriter::endRow;

    bool beginDocument() override;
    bool endDocument() override;
    void writeBlock(const QTextBlock& block) override;
    void beginTable(QTextTable* table) override;
    void endTable() override;
    void beginRow(bool header) override;
    void endRow(bool header) override;
    void beginCell(const QTextTableCell& cell, bool header) override;
    void endCell(bool header) override;
    void writeFragment(const QTextFragment& fragment, bool last) override;

private:
    // One open inline element: its kind, and for a colour the colour.
    enum class Tag { Underline, StrikeOut, Italic, Bold, Colour, Size };
    struct OpenTag
    {
        Tag tag;
        QColor colour;
        int level;  // for Size: the size level it stands for
        bool operator==(const OpenTag& other) const;
    };

    void put(const QString& text);
    void beginParagraph(const QTextBlock& block);
    void closeParagraph();
    void changeCharFormat(const QTextCharFormat& format);
    int pointSizeOf(const QTextCharFormat& format) const;
    QString openText(const OpenTag& tag) const;
    QString closeText(const OpenTag& tag) const;
    QString imageText(const QTextCharFormat& format) const;
    QString imageSource(const QString& name) const;
    QString linkTarget(const QTextCharFormat& format) const;
    // Keeps why the open file could not be written (errorNumber: the
    // system's reason where known), and drops the file.
    void failed(int errorNumber = 0);

    QTextList* m_list = nullptr;
    QTextCharFormat m_charFormat;  // the format last written
    bool m_firstParagraph = false;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_out;  // the whole page, written to m_file at the end
    int m_basePointSize = -1;
    int m_sizeLevel = 0;  // open <big> (positive) or <small> (negative) tags
    QVector<OpenTag> m_openTags;  // in the order they were opened
    QString m_errorString;
};
