#pragma once
// The address database: persons, clubs, competition events and the name and
// icon tables of one database file. Every store and removal through it is
// announced by a signal, so that open windows refresh themselves.

#include "db/gemodb.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/nameicon.h"
#include "db/notifiedrecord.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Athlete;
struct ClubReferences;
enum class LogoPart;
struct StoredPictureText;
class Club;
class Competition;
class ExpandedAthlete;
class NameEntry;

class AddressDB : public GemoDB
{
    Q_OBJECT
public:
    AddressDB();
    ~AddressDB() override;

    // The shared field labels of the address data, translated.
    static QString text(int id);

    // Type check run by open(): sets up a new file, upgrades an older one
    // and locks a file of another kind.
    bool checkDB() override;

    // Clubs
    // The clubs; their logos (packed as stored) only for a caller that
    // shows them.
    bool getVereine(GemoDBList<Club>& out, const Club* filter, int order,
                    PictureColumn logos = PictureColumn::Skipped);
    // The club, with its logo where the caller shows or keeps it (a road
    // that wants the name reads no picture of megabytes).
    bool getVerein(Club& out, int id, PictureColumn logo = PictureColumn::Read);
    // What a store did to the logo of the club whose change signal goes
    // out: left it as it was, or wrote logo (empty: none). Unknown for
    // another club, a removal, a store inside a transaction whose row could
    // not be marked (GemoDB::markWrittenRow), or its row written to since.
    enum class StoredLogo { Unknown, Kept, Written };
    StoredLogo notifiedClubLogo(int id, RecordPicture& logo);
    // How many clubs there are (no club is read for it).
    int countVereine();
    // A part of a club's stored logo as the file holds it (see
    // readClubLogoPart): a listing reads a little at each turn and leaves
    // the unpacking to the picture loader's threads.
    LogoPart readVereinLogoPart(int id, int maxBytes, StoredPictureText& text);
    int insertVerein(Club& club);
    bool updateVerein(Club& club);
    // Refused, with the reason in lastError(), while persons or other
    // records name the club; a home club setting naming it becomes none.
    virtual bool removeVerein(int id);
    // What names the club besides its own row.
    virtual bool clubReferences(int id, ClubReferences& out);
    // Club from merged into club to: every record and setting that named
    // from names to, and from is removed; all or nothing. The reason of a
    // failure is in lastError().
    bool joinVerein(int from, int to);

    // Persons
    bool getAthletes(GemoDBList<Athlete>& out, const Athlete* filter, int order);
    bool getCommissaires(GemoDBList<Athlete>& out, const Athlete* filter, int order);
    bool getResponsibles(GemoDBList<Athlete>& out, const Athlete* filter, int order);
    bool getPersons(GemoDBList<Athlete>& out, const Athlete* filter, int order);
    bool getAthlete(Athlete& out, int id);
    // Another stored person holding that UCI id: its id, 0 for none, -1
    // when the persons cannot be read.
    int personWithUciId(const QString& uciId, int exceptId);
    bool getExpandedAthlete(ExpandedAthlete& out, int id);
    // A person (id > 0) or the contact person of club -id (id < 0).
    bool getPerson(Athlete& out, int id);
    int insertAthlete(Athlete& athlete);
    bool updateAthlete(Athlete& athlete);
    virtual bool removeSportler(int id);
    // Merges two person references; the higher id is removed, the lower
    // one returned (-1 when both are 0, or when the removal failed; the
    // reason is then in lastError()).
    virtual int joinSportler(int id1, int id2);

    // Competition events
    bool getCompetitions(QList<Competition>& out, const Competition* filter);
    bool getCompetition(Competition& out, int id);
    int insertCompetition(Competition& competition);
    bool updateCompetition(Competition& competition);
    virtual bool removeWettkampf(int id);

    // Leagues, federations and nations
    int insertNameIcon(NameIcon& item);
    bool updateNameIcon(NameIcon& item);
    bool removeNameIcon(NameIcon& item);

    // The plain name list
    int insertName(NameEntry& entry);
    bool updateName(NameEntry& entry);
    bool removeName(int id);
    bool getNamen(QList<NameEntry>& out);

    // Persons as text where competition data keep them so: "last, first|club",
    // or a club's name alone for its contact person. A comma inside a name
    // is written doubled, so that the one single comma parts the names; a
    // name holding "|" or "~" is written as an encoded word (PortableName).
    QString portablePerson(int id);
    int personFromPortable(const QString& text);
    // The name part of a person's portable text, and the (last, first) name
    // pairs it may stand for, the likeliest first: the written form, then,
    // for a text without doubled commas (files of earlier versions), every
    // other single comma as the parting one.
    static QString portableName(const QString& lastName, const QString& firstName);
    static QList<QPair<QString, QString>> namesFromPortable(const QString& text);

    virtual bool upgradeTables();

signals:
    void signalNameChanged(int ID);
    void signalVereinChanged(int ID);
    void signalSportlerChanged(int ID);
    void signalNameRemoved(int ID);
    void signalVereinRemoved(int ID);
    void signalSportlerRemoved(int ID);
    void signalWettkampfChanged(int ID);
    void signalWettkampfRemoved(int ID);
    void signalNameIconChanged(const NameIcon& item);
    void signalNameIconRemoved(const NameIcon& item);

protected:
    void describeOwnSchema(OwnSchema& schema) const override;
    // Moves what names club from to club to, inside the caller's
    // transaction: here the persons and the home club setting; the
    // application database adds its own tables.
    virtual bool moveClubReferences(int from, int to);

    // Set by joinSportler when the two references differ, so that one of
    // them is to be removed (whether or not the removal went through).
    bool m_joinRemoved = false;

private:
    // The person's row, for reads of persons by his id alone (with a club
    // or roles).
    // For a person just stored: the values written (the mark of the row
    // they went into tells whether the file still holds them).
    struct NotifiedPerson : NotifiedRecord<QStringList>
    {
        QVariantList written;
    };
    // Reads as ::getAthletes does.
    bool readPersons(GemoDBList<Athlete>& out, const Athlete* filter, int roles, int order);
    void announcePerson(int id, bool removed);
    // A person stored by insertAthlete or updateAthlete: the values written
    // go with the notification.
    void announceStoredPerson(const Athlete& person);
    // The person's row as the file holds it after the store, without
    // reading it; false where that is not known.
    bool storedPersonRow(const NotifiedPerson& notified, QStringList& row);

    NotifiedPerson m_notifiedPerson;

    // The club without its logo, as the listings and choice boxes read it;
    // for a club just stored, its logo as the store left it.
    struct NotifiedClub : NotifiedRecord<Club>
    {
        // What the store did to the logo; where it wrote the whole row,
        // the values it wrote.
        StoredLogo logo = StoredLogo::Unknown;
        QVariantList written;
    };
    // The notified club; false when it cannot be read, found false when it
    // is not there.
    bool readNotifiedClub(Club& out, bool& found);
    // A club removed: its listeners look for it once for all of them.
    void announceClubRemoved(int id);
    // A club stored by insertVerein or updateVerein: its logo goes with
    // the notification.
    void announceStoredClub(const Club& club);

    NotifiedClub m_notifiedClub;

    bool setUpNewFile();
    // The reason of a failed update: the refused id, or the engine's message.
    QString updateFailure(const char* prefix, int id, int recordError) const;
    // Why a club that is still named cannot go, a line a reason.
    static QString removalRefusal(const ClubReferences& references);
};
