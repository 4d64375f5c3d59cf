#pragma once
// Reads an outside XML file and checks and parses it (XmlInputCheck) on a
// thread of its own, so that the calling thread stays free: a window's
// thread turns its window meanwhile and can stop the reading. The calling
// thread waits for the end; the document is handed over only then, so
// that one thread at a time touches it.

#include "entries/xmlinputcheck.h"

#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

class XmlFileReading
{
public:
    enum class Outcome { Read, NotOpened, Stopped };

    // waiting(done, total) is called every few hundredths of a second
    // until the file is read and parsed (total 0: of unknown length); once
    // it returns false the reading stops and the outcome is Stopped. At
    // most XmlInputCheck::maxFileBytes + 1 bytes are read: one beyond
    // tells a file that is too large, also one that never ends.
    XmlFileReading(const QString& fileName, const std::function<bool(int, int)>& waiting);
    ~XmlFileReading();

    Outcome outcome() const { return m_outcome; }
    // The check of the content read; only for Read.
    const XmlInputCheck& check() const { return *m_check; }
    // The document built; null unless the check passed.
    const QDomDocument& document() const { return m_document; }

private:
    // The reading and parsing itself, on whichever thread runs it.
    void read(const QString& fileName);

    Outcome m_outcome = Outcome::Read;
    std::unique_ptr<XmlInputCheck> m_check;
    QDomDocument m_document;
    XmlInputCheck::Watch m_watch;
    // The bytes read so far.
    std::atomic<qint64> m_read { 0 };
};
