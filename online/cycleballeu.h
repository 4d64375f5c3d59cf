#pragma once
// Client of the cycle-ball results service. It reads leagues, teams, clubs
// with their venues and match days from a federation's host and sends game
// results; every caller makes one client for one task and deletes it. The
// reads the user starts wait for their answer in a nested event loop and
// return the data directly; a read nobody started (requestMatchday) waits
// for nothing and answers through a signal. It also offers the checks
// around a competition's service parameters, which need no connection: the
// homepage export calls them statically. The competition's own state check
// uses TeamNameCheck, where the rules live. The team-name check, the upload
// and the texts of the upload files keep their names on the client and
// forward to TeamNameCheck, CycleballExport and CycleballUploadFiles, which
// do the work.
//
// Safety: a federation host is the service domain or a host under it,
// built from a subdomain that must be a DNS label; league keys and numbers
// are percent-encoded path segments, and a league key that could step out
// of its path ("/", "..", "?" ...) is refused. The PIN travels only in the
// x-pin header, which the HTTP engine keeps out of the debug log; the client
// never logs it. Each request has a receiver of its own that dies with the
// wait (or with the client), so an answer that comes after its wait gave
// up is dropped instead of being read as the data of a later request.

#include "competition/clubvenue.h"
#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/person.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QEventLoop;
class QNetworkReply;
class QNetworkRequest;
class TeskDB;
enum class CycleballStray;

// The domain under which the results service's federation hosts live.
extern const QString cycleballDomain;

class CycleballEU : public QObject
{
    Q_OBJECT

public:
    // The service's name in window titles and messages.
    static const QString displayName;

    explicit CycleballEU(QObject* parent = nullptr);
    ~CycleballEU() override;

    // All three parameters are set; otherwise false, with a notice through
    // the user prompt unless silent. The notice goes over the active window;
    // context is kept for older callers and not used.
    static bool paramsComplete(const TeskCompetition::ServiceParams& params, QObject* context,
                               bool silent);
    // The league's page on the service; empty while a parameter is missing.
    static QString leagueUrl(const TeskCompetition::ServiceParams& params);
    // The service's naming convention for every team of the competition.
    static bool checkTeamNames(const TeskCompetition& competition, QString& message,
                               QString& details);

    // A venue as the service lists it with the clubs.
    using Gym = ClubVenue;

    // One league or tournament of a federation.
    struct League
    {
        QString longName;
        QString shortName;
        QString season;
        Person manager;
        QStringList rules;
        QDateTime lastImport;
    };

    // A team as the service lists it. name is without the out-of-competition
    // mark " a.K."; club is the name without a trailing team number.
    struct Team
    {
        QString name;
        QString club;
        bool nonCompetitive = false;
        GemoDBList<Athlete> players;  // only the names are filled
    };

    // One game of a match day. A goal count of -1 means none. number is the
    // game's key on the service, -1 when the service gave none; such a game
    // cannot be sent.
    struct Game
    {
        int number = -1;
        QString teamA;
        QString teamB;
        int goalsAHalf = -1;
        int goalsBHalf = -1;
        int goalsA = -1;
        int goalsB = -1;
        bool bothLost = false;
    };

    struct Matchday
    {
        QDateTime start;
        QList<Game> games;  // in the service's order
    };

    // What the client needs from the windows layer: a wait window and the
    // user's choice of a federation or a league. The program installs one;
    // without it waits show nothing and every choice ends as if cancelled.
    class Frontend
    {
    public:
        virtual ~Frontend() = default;
        virtual void setWaiting(CycleballEU& client, bool waiting) = 0;
        // The address of the chosen federation's host; empty when cancelled.
        virtual QString chooseFederation(CycleballEU& client) = 0;
        // The short name of the chosen league; empty when cancelled.
        virtual QString chooseLeague(CycleballEU& client) = 0;
        // The PIN for result uploads, typed hidden, over owner's window;
        // empty when the user cancelled. Without a frontend: cancelled.
        virtual QString askPin(QObject* owner, const QString& label)
        {
            Q_UNUSED(owner) Q_UNUSED(label) return QString();
        }
        // The folder for the upload files, the dialog opened in startFolder
        // with preselect chosen; empty when cancelled.
        virtual QString chooseUploadFolder(const QString& startFolder, const QString& preselect)
        {
            Q_UNUSED(startFolder) Q_UNUSED(preselect) return QString();
        }
        // Opens the address with the desktop's web browser.
        virtual void openInBrowser(const QUrl& address) { Q_UNUSED(address) }
    };
    // The installed frontend, or null.
    static Frontend* frontend();
    // Makes frontend the process-wide one (not owned) and returns the one
    // installed before.
    static Frontend* installFrontend(Frontend* frontend);

    // The most match days getMatchdays reads of one league.
    static constexpr int maxMatchdays = 100;
    // The most games a match day holds; a page with more is no match day.
    // A match day of the service is one match group: a group of n teams
    // plays n(n-1)/2 games, twice that home and away, and the largest real
    // groups have about a dozen teams (132 games home and away). A
    // thousand holds a double round robin of 32 teams (992 games) or a
    // single one of 45 (990), far beyond any group, and is read in a blink.
    static constexpr int maxMatchdayGames = 1000;
    // Every game names two teams: the most teams a match day lists.
    static constexpr int maxMatchdayTeams = 2 * maxMatchdayGames;

    // How long a read waits for its answer; 10000 ms unless a test shortens it.
    static int waitLimitMs();
    static void setWaitLimitMs(int ms);
    // For tests only: every accepted service address is sent to root's
    // scheme, host and port instead (a server on 127.0.0.1); the address is
    // checked against the real service domain first all the same. An empty
    // URL restores the real service.
    static void setServiceRootForTests(const QUrl& root);

    // A subdomain the service can have: one DNS label (letters, digits and
    // inner hyphens, 1 to 63 characters).
    static bool isValidSubdomain(const QString& subdomain);
    // A league key that stays one path segment: letters, digits, "-", "_",
    // "." and "~", not "." or "..".
    static bool isValidLeagueKey(const QString& key);

    // The base address: the federation's host, ending in "/". A text
    // without scheme gets "https://". Only https addresses whose host is
    // the service domain or ends in "." + domain are taken; otherwise false,
    // the base stays as it was and the error text says why.
    bool setBaseUrl(const QString& address);
    // The federation with that subdomain: https://subdomain.domain/.
    bool setFederation(const QString& subdomain);
    const QUrl& baseUrl() const { return m_baseUrl; }

    QString selectedLeague() const { return m_selectedLeague; }
    void setSelectedLeague(const QString& key) { m_selectedLeague = key; }
    // Written into every club read; "GER" at first.
    QString defaultNation() const { return m_defaultNation; }
    void setDefaultNation(const QString& nation) { m_defaultNation = nation; }
    // The object the client works for (a window or a part of one), not
    // owned: the frontend shows the client's waiting over its window.
    // Without one, the client's parent stands for it.
    void setOwner(QObject* owner) { m_owner = owner; }
    QObject* owner() const { return m_owner ? m_owner.data() : parent(); }

    // The last error: the network's error text, a refusal, a reading error
    // or the time-out; empty when none. The code is the network's error
    // code of the last answer, 0 when it carried none.
    QString errorText() const { return m_errorText; }
    int errorCode() const { return m_errorCode; }
    // The HTTP status of the last answer; 0 when no answer came.
    int httpStatus() const { return m_httpStatus; }
    // The last waited result upload failed after its request went out
    // into a standing connection and its answer never came: the service
    // may have taken it. False when it was not sent at all (no
    // connection, no TLS handshake, a proxy that stopped every attempt)
    // or the service answered.
    bool mayHaveArrived() const { return m_mayHaveArrived; }

    // What the last reads left.
    const QList<League>& leagues() const { return m_leagues; }
    const QList<Team>& teams() const { return m_teams; }
    const GemoDBList<Club>& clubs() const { return m_clubs; }
    const QList<Gym>& gyms() const { return m_gyms; }
    const Matchday& currentMatchday() const { return m_matchday; }
    const QList<Matchday>& matchdays() const { return m_matchdays; }

    // The base address; when there is none the user picks a federation.
    const QUrl& federationUrl();
    // The user picks a league, which becomes the selected league.
    bool selectCompetition();

    // All leagues of the federation ("api/leagues").
    const QList<League>& getLeagues();
    // The teams of the selected league, or of the whole federation when no
    // league is selected.
    QList<Team> getTeams();
    // All clubs of the federation; their venues go to gyms when it is set.
    GemoDBList<Club>& getClubs(QList<Gym>* gyms);
    // Match day number (from 1) of the selected league; with hideWait the
    // wait window stays hidden. After a failure the previous match day is
    // returned and the error text says why.
    const Matchday& getMatchday(int number, bool hideWait);
    // Match day number of the selected league for a caller the user did
    // not start (the live link's poll): nothing waits for it - no wait
    // window, no hold on the user's input, no loop of its own. The answer
    // comes through matchdayRead, after waitLimitMs() at the latest, with
    // the texts of getMatchday's failures. Every request the user starts
    // goes ahead of it: one that comes while it is out ends it, and it
    // answers as a failed read (a background request of the HttpEngine).
    // It needs the base address and the league set and never asks for
    // them; without them, with an unusable league key or a number below 1
    // it returns false at once, without a request and without a signal,
    // and the error text says why. Otherwise it leaves the client's
    // last-read state (errorText(), currentMatchday(), teams() ...) as it
    // is. A client deleted first drops the answer.
    bool requestMatchday(int number);
    // Match days 1, 2, ... up to the first failing read, at most
    // maxMatchdays; the teams of every match day read are collected in
    // teams(). Reaching the bound sets the error text.
    const QList<Matchday>& getMatchdays(bool hideWait);
    // Rows "day, group, match, position of team A, position of team B" (all
    // from 1) of every game of the selected league, for a new competition.
    // false with the error text when no match day could be read, a team
    // cannot be resolved or the league has too many match days.
    bool scheduleFromMatchdays(QList<QStringList>& rows);
    // Sends the game's result to match day matchday of the selected league
    // with the PIN. silent sends without waiting (a failure comes through
    // error()); otherwise the result tells whether the service took it:
    // only a whole answer with a 2xx status counts, silent or not.
    // false at once, without a request, for a game without number, a match
    // day below 1, a missing base address or an unusable league key.
    // A silent send answers later through matchSent with the ticket given
    // here (when ticket is set): a number of its own for every send.
    bool sendMatch(const Game& game, int matchday, const QString& pin, bool silent,
                   quint64* ticket = nullptr);

    // The upload (CycleballExport): the files of the competitions with
    // these ids in a folder the user chooses; true when at least one
    // competition was written.
    bool exportCompetitions(TeskDB* db, const QList<int>& ids);
    // exportCompetitions for the saved competition alone; false without a
    // database.
    bool exportCompetition(const TeskCompetition& competition);
    bool mergeClubsAndVenues(TeskDB* db, const QList<int>& clubIds,
                             const GemoDBList<TeskLocationData>& venues, int existing,
                             int created);

    // Ends the wait for the request in flight at once, as the user's
    // Cancel does: its request ends with it (no answer, no further
    // attempt). A read fails with "manuell abgebrochen"; an upload is told
    // as the transfer stands then: maybe arrived (mayHaveArrived()) once
    // its request may have reached the service, not arrived where an
    // attempt failed before it could, "manuell abgebrochen" where it never
    // left. Nothing happens while the client waits for nothing.
    void cancelWait();
    // The last read or choice was ended by the user's Cancel (or a close
    // request taken as it): the error text is "manuell abgebrochen".
    bool wasCancelled() const;

    // The federation choice (cycleballeufederations.cpp). An absolute https address whose host is the service domain or lies
    // under it; a link that merely mentions the domain elsewhere is refused.
    static bool isFederationAddress(const QUrl& address);
    // The service's development host, offered to developers only.
    static QString developmentUrl();
    // Reads the start page and returns its federation choices; after a
    // failure none, with the error text. The wait window stays hidden: the
    // choice dialog shows its own waiting text.
    QStringList getFederations();

    // "*" (and any text beginning with it) from the service means empty.
    static QString emptyIfStar(const QString& text);

    // The upload files and the checks before an upload
    // (CycleballUploadFiles).
    static QString starIfEmpty(const QString& text);
    static QString padToWidth(const QString& text, int width);
    static QString competitionText(const TeskCompetition& competition);
    static QString matchPlanText(const TeskCompetition& competition, int group);
    static QString generateRBO_Verein(const GemoDBList<Club>& clubs);
    static QString generateRBO_Location(const QList<Gym>& gyms);
    static bool checkCompetitions(TeskDB* db, const QList<int>& ids);
    static void addClubIds(const TeskCompetition& competition, QList<int>& ids);
    static void addVenues(const TeskCompetition& competition,
                          GemoDBList<TeskLocationData>& venues);

signals:
    // A silent result upload failed: the error code, ": " and the text.
    void error(const QString& text);
    // The answer to the silent send with that ticket: ok, or the reason
    // as the user reads it (also when the send never got an answer), and
    // whether the result may have arrived all the same (see
    // mayHaveArrived()).
    void matchSent(quint64 ticket, bool ok, const QString& text, bool mayHaveArrived);
    // The answer to requestMatchday(number): ok with the match day, or
    // the reason as the user reads it.
    void matchdayRead(int number, bool ok, const CycleballEU::Matchday& matchday,
                      const QString& error);

private slots:
    // The answer to a silent result upload (called by the HTTP engine).
    void processSendMatchResponse(QNetworkReply* reply);

private:
    // The upload fills the club and gym lists of the shared files.
    friend class CycleballExport;

    using PageHandler = void (CycleballEU::*)();

    // Sends one request, waits for its answer and hands it to handler;
    // false after a time-out.
    bool exchange(const QNetworkRequest& request, const QByteArray* putBody,
                  PageHandler handler, bool hideWait);
    void takeReply(QNetworkReply* reply);
    // The URL of base address + the segments, each encoded as one path
    // segment; invalid (with the error text set) when there is no base.
    QUrl serviceUrl(const QStringList& segments);
    // The selected league as a path segment; false with the error text.
    bool checkLeague();
    bool acceptBase(const QUrl& url);
    // An address of the service: https on its domain, port 443, without
    // credentials (and, in tests, the test root's origin). Every address a
    // request of the client goes to must be one, redirects' targets too.
    static bool isServiceAddress(const QUrl& url);

    // What a read asked for, where the answer was something else.
    enum class Awaited { Matchday, Federations, Leagues, Teams, Clubs };
    // The error text for an answer (page, from host) that is not what was
    // awaited: what it is instead, and what to do.
    static QString notAwaitedText(Awaited awaited, const QString& page, const QString& host);
    // The same for a page whose kind is known already.
    static QString notAwaitedText(Awaited awaited, CycleballStray stray, const QString& host);
    void tellNotAwaited(Awaited awaited);
    // The answer to requestMatchday, and its read given up at the limit.
    void takeMatchdayAnswer(int number, QNetworkReply* reply);
    void giveUpMatchdayRead(int number, QObject* answer);

    void processCompetitionPage();
    void processTeamsPage();
    void processClubPage();
    void processMatchdayPage();

    QString m_errorText;
    int m_errorCode = 0;
    // The loop of the wait in flight; null while none runs.
    QEventLoop* m_wait = nullptr;
    bool m_waitCancelled = false;
    int m_httpStatus = 0;
    // The last answer was whole and said 2xx.
    bool m_resultTaken = false;
    bool m_mayHaveArrived = false;
    QUrl m_baseUrl;
    QString m_selectedLeague;
    QString m_replyText;
    // The host the last answer came from.
    QString m_replyHost;
    QList<Team> m_teams;
    QList<League> m_leagues;
    GemoDBList<Club> m_clubs;
    QList<Gym> m_gyms;
    QString m_defaultNation = QStringLiteral("GER");
    QPointer<QObject> m_owner;
    Matchday m_matchday;
    QList<Matchday> m_matchdays;
};
