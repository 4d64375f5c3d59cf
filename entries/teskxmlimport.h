#pragma once
// The importer of the XML entry and competition file. The file is read and
// parsed once, at construction, away from the calling thread; on the
// window's thread its progress shows meanwhile, and the user can stop it
// (errorText() says so, nothing is read). Every reading operation then
// works on the parsed document through the importer's own converter.
//
// A file that cannot be opened, is no regular file (a named pipe, a
// device, a folder: refused before anything is read), is not well-formed
// XML, fails the check of outside XML (XmlInputCheck) or has another root
// element is refused: errorText() says why, and every reading operation
// gives false with nothing read.

#include "entries/teskimport.h"
#include "entries/teskxmlconverter.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <memory>

class XmlInputCheck;

class TeskXmlImport : public TeskImport
{
public:
    explicit TeskXmlImport(const QString& fileName);
    ~TeskXmlImport() override;
    // An importer of a file's content that is in memory (the exporter reads
    // what it is about to write); it has no file name.
    static std::unique_ptr<TeskXmlImport> fromContent(const QByteArray& content);

    // The event (league season, tournament or the competition's name) and
    // the organiser with the responsible person as contact.
    bool importWettkampf(Competition& event, Club& organiser) override;
    // The file extends no master-data table.
    int masterDataFlags() override;
    // The whole competition of the file into a competition that carries its
    // database; afterwards errorText() holds the converter's messages.
    bool importCompetition(TeskCompetition& competition) override;
    // Why the file's competition could not be stored (see
    // TeskXmlConverter::competitionRefusal); empty when it could, or when
    // the file holds no competition. Touches no database.
    QString competitionRefusal();
    // What the file names but the import could not place, one HTML line
    // each: the venues left out by the last importClubs, then what the last
    // importCompetition could not place.
    QStringList unplaced() const { return m_converter.m_unreadable + m_converter.m_unplaced; }
    // The clubs of the last importClubs whose logo was not taken, and why,
    // one HTML line each: they come without it (a stored logo stays).
    QStringList logosNotTaken() const { return m_converter.m_logosNotTaken; }

    // False when the file was refused at construction.
    bool isReadable() const { return !m_document.isNull(); }

protected:
    bool importClubs() override;
    bool importAthletes() override;
    bool importTeams() override;

private:
    struct FromContent
    {
    };
    TeskXmlImport(FromContent, const QByteArray& content);
    // Checks and parses the content; refused, errorText() says why.
    void readContent(const QByteArray& content);
    // Keeps the document of a content that passed its check and has the
    // root of an entry file; refused, errorText() says why.
    void takeChecked(const XmlInputCheck& check, const QDomDocument& parsed);

    QDomDocument m_document;
    TeskXmlConverter m_converter;
};
