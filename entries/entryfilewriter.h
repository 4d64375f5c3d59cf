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
//
// The file's text is gathered here and handed to the file in blocks, each
// write checked where it happens: a disk that fills up takes part of a
// block and then refuses the rest, and the system's reason (a full disk, a
// quota) is known only right there (writeErrno).

#include <QBuffer>
#include <QByteArray>
#include <QDomElement>
#include <QIODevice>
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
    // Closes the root element and hands the rest to the file; false when
    // the file could not be written.
    bool end();
    // False once a block could not be written whole (nothing more is
    // written then).
    bool written() const { return !m_failed; }
    // The system's reason (errno) of the first failed write; 0 for none
    // known.
    int writeErrno() const { return m_errno; }

    // The characters of the Base64 text of a picture of that many bytes.
    static qint64 iconCharacters(qint64 pictureBytes) { return (pictureBytes + 2) / 3 * 4; }
    // The bytes of a club's "icon" element in the file, its text aside:
    // its indentation one level below the club, its tags and line break.
    static qint64 iconElementBytes(int clubLevel);
    // The bytes of an element's end tag at that level below the root, on
    // a line of its own (after a record).
    static qint64 endTagBytes(const char* tag, int level);
    // The bytes end() writes after the last record: the root's end tag
    // and the line break after it.
    static qint64 endBytes();
    // The bytes of the file so far (written, or gathered for it), an
    // element's start tag left open counted closed, as anything written
    // into it closes it.
    qint64 fileBytes() const;
    // The bytes a record takes in the file at that level below the root
    // (the clubs' records 2), without a logo's text: known before it is
    // written, so that the logos can be fitted to the import's bound.
    static qint64 recordBytes(const QDomElement& record, int level);
    // The document without the logos' texts (complete after end()).
    const QByteArray& skeleton() const { return m_skeletonBytes; }

private:
    // The file's text gathered before it is written.
    class Gathered : public QIODevice
    {
    public:
        QByteArray bytes;
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 length) override
        {
            bytes.append(data, int(length));
            return length;
        }
    };

    // Hands the gathered text to the file once a block is together (all
    // of it with whole).
    void writeThrough(bool whole = false);
    static void writeNode(QXmlStreamWriter& out, const QDomNode& node);
    // The line breaks within the texts of the node and all below it.
    static qint64 textLineBreaks(const QDomNode& node);
    static void writeText(QXmlStreamWriter& out, const QString& text);
    // Both documents.
    template <class Write>
    void both(Write write)
    {
        m_startTagOpen = false;
        write(m_file);
        write(m_skeleton);
    }

    QIODevice* m_device;
    Gathered m_gathered;
    qint64 m_writtenBytes = 0;
    // The file's last start tag waits for its ">" (the writer closes it
    // with what follows, or as an empty element).
    bool m_startTagOpen = false;
    bool m_failed = false;
    int m_errno = 0;
    QXmlStreamWriter m_file;
    QByteArray m_skeletonBytes;
    QBuffer m_skeletonBuffer;
    QXmlStreamWriter m_skeleton;
};
