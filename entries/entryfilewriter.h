#pragma once
// Writes the XML entry and competition file as it goes: the records the
// converter builds (a person, a team, a club, the competition data), each
// written and let go before the next is built, and a club's logo written as
// its Base64 text in pieces, so that the file costs the program a record
// and a piece of a logo whatever it holds. The layout is the one the
// converter's documents have: the declaration on its own line, then one
// element a line, indented by one blank a level.
//
// Beside the file it keeps the document without the logos' texts (their
// "icon" elements empty): what the exporter reads back as the import would
// read the file. The logos' texts are bounded on their own (iconCharacters).

#include <QBuffer>
#include <QByteArray>
#include <QDomElement>
#include <QXmlStreamWriter>

#include <functional>

class QIODevice;

class EntryFileWriter
{
public:
    // file is open for writing; not owned.
    explicit EntryFileWriter(QIODevice* file);
    EntryFileWriter(const EntryFileWriter&) = delete;
    EntryFileWriter& operator=(const EntryFileWriter&) = delete;

    // The declaration and the root element with its version.
    void begin();
    // An element the converter built, with everything in it.
    void writeRecord(const QDomElement& record);
    // An element of the frame around the records (the "clubs" around the
    // club records).
    void startElement(const char* tag);
    void endElement();
    // A club record and, where icon is given, its "icon" element after the
    // club's own fields and before its venues; icon writes the text with
    // writeIconPiece and gives false when it could not.
    bool writeClub(const QDomElement& club, const std::function<bool()>& icon);
    // The Base64 of a piece of a logo; every piece but the last is a
    // multiple of 3 bytes long.
    void writeIconPiece(const char* bytes, int length);
    // Closes the root element; false when the file could not be written.
    bool end();

    // The characters of the Base64 text of a picture of that many bytes.
    static qint64 iconCharacters(qint64 pictureBytes) { return (pictureBytes + 2) / 3 * 4; }
    // The bytes written to the file so far.
    qint64 fileBytes() const;
    // The document without the logos' texts (complete after end()).
    const QByteArray& skeleton() const { return m_skeletonBytes; }

private:
    static void writeNode(QXmlStreamWriter& out, const QDomNode& node);
    static void writeText(QXmlStreamWriter& out, const QString& text);
    // Both documents.
    template <class Write>
    void both(Write write)
    {
        write(m_file);
        write(m_skeleton);
    }

    QIODevice* m_device;
    QXmlStreamWriter m_file;
    QByteArray m_skeletonBytes;
    QBuffer m_skeletonBuffer;
    QXmlStreamWriter m_skeleton;
};
