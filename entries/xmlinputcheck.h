#pragma once
// Reads an outside XML file once with the streaming parser and refuses
// what could cost without bound: a document type (its entities would be
// expanded, and an unknown encoding must not hide it), elements nested
// deeper than any exchange file needs, and files, elements, texts or
// attribute values beyond sizes far above any real entry or competition
// file. The whole file is read, so a file that passes is also well-formed
// in the parser's own reading. When asked, the document is built in the
// same reading, so the file is parsed only once.
//
// The parser compares every attribute of an element with every other one
// and looks each prefix up among the namespace declarations in scope: its
// cost grows with the square of their numbers. Both are therefore counted
// by a plain scan of the characters before the parser sees them.

#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QString>

#include <atomic>

class XmlInputCheck
{
    Q_DECLARE_TR_FUNCTIONS(XmlInputCheck)

public:
    enum class Fault {
        None,
        Malformed,
        DocumentType,
        TooDeep,
        TooLarge,
        TooManyAttributes,
        TooManyNamespaces,
        TextTooLong,
        TooManyNodes,
        // Stopped from outside (see Watch) before the reading ended.
        Stopped,
    };

    // Element levels a file may have, the root element being the first.
    static constexpr int maxDepth = 64;
    // The bytes of a file. Entry and competition files of a whole season
    // with club logos stay below a few megabytes.
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;
    // Attributes of one element; the exchange files use at most three.
    static constexpr int maxAttributes = 64;
    // Namespace declarations in the whole file; the exchange files have none.
    static constexpr int maxNamespaceDeclarations = 64;
    // Characters of the text of one element or of one attribute value. The
    // longest real text is a club logo in Base64, which the reader takes up
    // to four megabytes of image data (about 5.6 million characters).
    static constexpr int maxTextLength = 8 * 1024 * 1024;
    // Elements, attributes and texts the document would hold, a quarter of
    // a kilobyte each and more: a competition of a whole season holds a few
    // thousand, an entry of a thousand teams of five about 95,000.
    static constexpr int maxNodes = 250000;

    // Lets another thread follow a check that runs on a thread of its own
    // and stop it: parsed counts the characters read so far; once stop is
    // set, the check ends within a piece of the file, refused as Stopped.
    struct Watch
    {
        std::atomic<qint64> parsed { 0 };
        std::atomic<bool> stop { false };
    };

    // Builds the document into document when one is given; it is left
    // empty when the file does not pass.
    explicit XmlInputCheck(const QByteArray& content, QDomDocument* document = nullptr, Watch* watch = nullptr);

    bool passed() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    // Why the file was refused, as plain text; empty when it passed.
    QString reason() const;
    // The same for a fault found without reading (a writer that counts
    // what it writes); not for Malformed, which names the parser's finding,
    // nor for Stopped, which the one who stopped it tells.
    static QString reasonFor(Fault fault);

private:
    // Counts attributes and namespace declarations of the characters the
    // parser will read; false (with the fault set) beyond a bound.
    template <class Char>
    bool scanMarkup(const Char* text, qint64 size);
    // The streaming read, building document when one is given.
    template <class Source>
    void read(const Source& source, QDomDocument* document, Watch* watch);
    void setMalformed(const QString& message, qint64 line, qint64 column);

    Fault m_fault = Fault::None;
    QString m_parserMessage;
    qint64 m_line = 0;
    qint64 m_column = 0;
};
