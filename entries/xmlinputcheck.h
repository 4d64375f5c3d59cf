#pragma once
// Reads an outside XML file once with the streaming parser before any
// document is built from it, and refuses what could cost without bound:
// a document type (its entities would be expanded by the document
// builder, and an unknown encoding must not hide it) and elements nested
// deeper than any exchange file needs (the document builder and the tree
// it makes recurse once per level). The whole file is read, so a file
// that passes is also well-formed in the parser's own reading.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class XmlInputCheck
{
    Q_DECLARE_TR_FUNCTIONS(XmlInputCheck)

public:
    enum class Fault { None, Malformed, DocumentType, TooDeep };

    // Element levels a file may have, the root element being the first.
    static constexpr int maxDepth = 64;

    explicit XmlInputCheck(const QByteArray& content);

    bool passed() const { return m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    // Why the file was refused, as plain text; empty when it passed.
    QString reason() const;

private:
    Fault m_fault = Fault::None;
    QString m_parserMessage;
    qint64 m_line = 0;
    qint64 m_column = 0;
};
