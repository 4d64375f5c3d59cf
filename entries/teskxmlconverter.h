#pragma once
// Writers and readers of the XML entry and competition file (root element
// "cycleball_notification"): a club's entry for a league season or a
// tournament, or a whole competition with its match data.
//
// The file holds no database ids. Persons name their club, players are
// nested in their team, venues in their club; the readers rebuild the links
// from names and from the provisional ids of their own lists. Writers append
// the element they create to the given parent and return it, or a null
// element when they write nothing. The competition-data part is written and
// read by TeskXmlCompetitionData: the converter's operations of the same
// names (writeCompetitionData ... readMatches) forward to it.

#include "entries/logorule.h"
#include "entries/xmlconverter.h"
#include "pictures/picturereader.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

#include "competition/teskcompetitionheader.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"

#include <QList>
#include <QVariant>
#include <QVector>

class TeskCompetition;
class TeskMatchGroup;

// Element and attribute names of the file.
extern const char* const KEY_ROOT;
extern const char* const KEY_VERSION;
extern const char* const KEY_SAISON;
extern const char* const KEY_COMPETITION;
extern const char* const KEY_NAME;
extern const char* const KEY_DATE;
extern const char* const KEY_LOCATION;
extern const char* const KEY_UUID;
extern const char* const KEY_TYPE;
extern const char* const KEY_STATE;
extern const char* const KEY_RESPONSIBLE;
extern const char* const KEY_ATHLETE;
extern const char* const KEY_SUBSTITUTE;
extern const char* const KEY_FIRSTNAME;
extern const char* const KEY_FAMILYNAME;
extern const char* const KEY_BIRTHDAY;
extern const char* const KEY_GENDER;
extern const char* const KEY_CITY;
extern const char* const KEY_POSTCODE;
extern const char* const KEY_STREET;
extern const char* const KEY_FAX;
extern const char* const KEY_PHONE;
extern const char* const KEY_EMAIL;
extern const char* const KEY_NATION;
extern const char* const KEY_LANGUAGE;
extern const char* const KEY_EMERGENCY_CONTACT;
extern const char* const KEY_EMERGENCY_PHONE;
extern const char* const KEY_UCI_ID;
extern const char* const KEY_ATTRIBUTES;
extern const char* const KEY_CLUB;
extern const char* const KEY_CLUBS;
extern const char* const KEY_TEAM;
extern const char* const KEY_DISCIPLINE;
extern const char* const KEY_LEAGUE;
extern const char* const KEY_FEDERATION;
extern const char* const KEY_ICON;
extern const char* const KEY_VENUE;
extern const char* const KEY_COMPETITION_DATA;
extern const char* const KEY_OPTIONS;
extern const char* const KEY_OPTION_DATA;
extern const char* const KEY_IDX;
extern const char* const KEY_MATCHES;
extern const char* const KEY_MATCH_DATA;
extern const char* const KEY_SEQNUM;
extern const char* const KEY_VALUE;
extern const char* const KEY_T1;
extern const char* const KEY_T2;
extern const char* const KEY_CARD;
extern const char* const KEY_PERSON;
extern const char* const KEY_REASON;
extern const char* const KEY_MATCH_DAY;
extern const char* const KEY_MATCH_GROUP;

// One row of the category table: age class 0 matches any age class when
// writing.
struct XmlCategory
{
    int ageClass;
    int discipline;
    const char* label;
};

class TeskXmlConverter : public XmlConverter
{
    Q_OBJECT

public:
    // Limits on what a file may make the reader decode or allocate: the
    // logos the import keeps (LogoRule).
    static const int maxLogoBytes = int(LogoRule::maxBytes);
    static const int maxLogoSide = LogoRule::maxSide;

    TeskXmlConverter();
    ~TeskXmlConverter() override;

    // The eleven rows in file order.
    static const QList<XmlCategory>& categoryTable();
    // The label of a team's discipline and age class, "???" when no row
    // fits.
    static QString categoryLabel(int discipline, int ageClass);
    // Discipline and age class of a label (both 0 for an unknown label). The
    // five-player row stands for Elite, the only class of that discipline.
    static void categoryOf(const QString& label, int* discipline, int* ageClass);
    // The text of a gender code and the code of a text: 1 "male", 2
    // "female", anything else an empty text, which reads back as 0.
    static QString genderText(int gender);
    static int genderFromText(const QString& text);
    // The logo of a file's club as it is stored: PNG of at most
    // Club::logoSize(); an empty result for data that is no readable image
    // or one LogoRule does not keep, and then in notTaken why (plain text;
    // a picture not read this time, or without its decoding program, says
    // so: no fault of the file's).
    // The picture is read at the size it is kept: the decoding program
    // scales it down.
    static QByteArray logoFromBase64(const QString& text, QString* notTaken = nullptr);
    // Why the reader gave no logo of the picture (plain text).
    static QString logoNotReadReason(const PictureReader::Picture& picture);
    // The clubs the readers took hold their logo as the file's picture
    // (judged by LogoRule, not yet read): readLogos reads them all, side
    // by side and away from the calling thread, and leaves each club the
    // logo as it is stored (see logoFromBase64), or none, noting why.
    // waiting(done, total) is called every few hundredths of a second
    // until all are read; once it returns false the reading stops and
    // false comes back, the clubs as they were.
    bool readLogos(GemoDBList<Club>& clubs, const std::function<bool(int, int)>& waiting);

    // Writers.
    QDomElement createRoot(QDomDocument* document);
    QDomElement writeSeason(QDomNode& parent, int season);
    QDomElement writeTournament(QDomNode& parent, const Competition& event);
    QDomElement writeCompetitionHeader(QDomNode& parent, const TeskCompetitionHeader& header);
    // The club's contact person as the responsible person; nothing when
    // his first or last name or e-mail has fewer than three characters (the
    // findings go to m_message, each followed by "<br>") or when m_message
    // held something before.
    QDomElement writeResponsible(QDomNode& parent, const Club& club);
    // What keeps the contact from standing as the responsible person, each
    // finding followed by "<br>"; empty when nothing does.
    static QString responsibleProblems(const Athlete& contact);
    // Nothing (and m_message set) when clubs does not hold the person's club.
    QDomElement writePerson(QDomNode& parent, const GemoDBList<Club>& clubs, const Athlete& person,
                            bool responsible);
    // The number of teams, or -1 at the first team that could not be written
    // (the later ones are not written either).
    int writeTeams(QDomNode& parent, const GemoDBList<Club>& clubs,
                   const GemoDBList<Athlete>& athletes, const GemoDBList<TeskTeamData>& teams);
    // Players whose club or record is missing are left out; a substitute
    // that cannot be written drops the team (null result).
    QDomElement writeTeam(QDomNode& parent, const GemoDBList<Club>& clubs,
                          const GemoDBList<Athlete>& athletes, const TeskTeamData& team);
    // The "clubs" element with every club and the venues it owns; the
    // number of clubs. A club's "icon" is written for a logo held as its
    // picture's bytes; a stored logo is left to the exporter, which writes
    // it in pieces.
    int writeClubs(QDomNode& parent, const GemoDBList<Club>& clubs,
                   const GemoDBList<TeskLocationData>& venues);
    QDomElement writeClub(QDomNode& parent, const Club& club,
                          const GemoDBList<TeskLocationData>& venues);
    QDomElement writeVenue(QDomNode& parent, const TeskLocationData& venue);

    // Readers; called with the parsed document (see XmlConverter).
    bool checkRoot(const QDomDocument& document) override;
    bool readWettkampf(const QDomNode& node, Competition& event) override;
    // True when the file names a competition with type and state.
    bool readCompetitionHeader(const QDomNode& node, TeskCompetitionHeader& header);
    bool readResponsible(const QDomNode& node, Club& club) override;
    bool isClub(const QDomNode& node) override;
    bool isAthlete(const QDomNode& node) override;
    bool isTeam(const QDomNode& node) override;
    bool readClub(const QDomNode& node, Club& club, GemoDBList<TeskLocationData>* venues) override;
    bool readAthlete(const QDomNode& node, const GemoDBList<Club>& clubs, Athlete& person) override;
    bool readTeam(const QDomNode& node, const GemoDBList<Club>& clubs, GemoDBList<Athlete>& athletes,
                  TeamDataBase& team) override;
    virtual bool readVenue(const QDomNode& node, TeskLocationData& venue);
    // Every venue element from first and its following siblings down.
    virtual void readVenues(const QDomNode& first, GemoDBList<TeskLocationData>* venues);

    // Competition data: options, match days, match groups and matches.
    int writeCompetitionData(QDomNode& parent, const TeskCompetition& competition);
    QDomElement writeOptions(QDomNode& parent, const QVector<QVariant>& options);
    QDomElement writeMatches(QDomNode& parent, const QList<TeskMatch>& matches);
    // Reads the competition of the document into a competition that carries
    // its database and holds no match days; false with the reason in
    // m_message. A competition whose identifier the database holds takes
    // that stored competition's id.
    bool readCompetition(const QDomNode& node, TeskCompetition& competition);
    // What the last readCompetition read but could not place in this
    // database (a slot's team, the responsible person, a group's venue or
    // substitution), one HTML-escaped line each; the competition keeps an
    // empty place there.
    QStringList m_unplaced;
    // Why the competition of the document could not be stored once read:
    // an incomplete header, no competition data, options or matches
    // without index or number, more days or groups than allowed, a match
    // number used twice (the rows of a match are keyed by it); empty when
    // nothing stands against it. Needs no database and asks nothing.
    QString competitionRefusal(const QDomNode& node);
    // The "options" element among the direct children of parent. An index
    // outside 0..TeskXmlCompetitionData::maxOptionIndex() is skipped.
    bool readOptions(const QDomNode& parent, QVector<QVariant>& options);
    // The "matches" element among the direct children of parent; matches
    // that are not valid (number or team references) are skipped.
    bool readMatches(const QDomNode& parent, QList<TeskMatch>& matches, TeskCompetition* competition);

    // The venues the readers left out because they miss a name, street or
    // city (the import could not place them), one HTML-escaped line each.
    // The readers only add to it.
    QStringList m_unreadable;
    // The clubs whose logo the readers did not take, and why, one
    // HTML-escaped line each (the club comes without it: a stored logo
    // stays), in the order of the logos in the file. The readers only add
    // to it.
    QStringList m_logosNotTaken;
    // Why the last readResponsible found no club name where the file has a
    // club element; empty otherwise.
    QString m_responsibleRefusal;

    // The element appended to parent, empty or holding text; shared with
    // the competition-data writer.
    static QDomElement appendElement(QDomNode& parent, const char* tag);
    static QDomElement appendText(QDomNode& parent, const char* tag, const QString& text);

private:
    // The picture's bytes of a club's logo text that LogoRule keeps; empty
    // (notTaken saying why) for one it does not.
    static QByteArray logoBytes(const QString& text, QString* notTaken);
    // The logo as stored of the picture data read as: data itself for a
    // PNG that fits, else the read picture as PNG; empty (notTaken saying
    // why) for none.
    static QByteArray keptLogo(const QByteArray& data, PictureReader::Picture read, QString* notTaken);
    void noteUnreadableVenue(const TeskLocationData& venue);
    void noteLogoNotTaken(const QString& club, const QString& reason);
    // The club whose venues readVenues reads.
    QString m_venueOwner;
    // The pictures the readers left to readLogos.
    QSet<QByteArray> m_unreadLogos;
    // The place in the file of each club's first logo, and of each line of
    // m_logosNotTaken: a logo refused before reading is noted at once, one
    // not read only once all are read.
    QHash<QString, int> m_logoPlaces;
    QHash<QString, int> m_notTakenPlaces;
};
