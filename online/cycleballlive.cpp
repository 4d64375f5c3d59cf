#include "online/cycleballlive.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "db/userprompt.h"
#include "online/diagnosisrun.h"
#include "online/ifmanager.h"

#include <QDebug>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

// Each step of the connection report waits at most this long; the whole
// report (a lookup and two connections, each with its lookup) is waited
// for no longer than the second figure.
const int diagnosisLimitMs = 5000;
const int diagnosisWaitMs = 5 * diagnosisLimitMs + 1000;
int s_pollIntervalMs = 60000;

CycleballLive::Diagnosis& diagnosisHook()
{
    static CycleballLive::Diagnosis hook;
    return hook;
}

CycleballLive::Diagnosis connectionReport()
{
    if (diagnosisHook())
        return diagnosisHook();
    return [](QString& report) {
        IfManager manager;
        return manager.connectionReport(report, diagnosisLimitMs, &DiagnosisRun::stopRequested);
    };
}

// Whether the user set a proxy: behind it the computer's own lookups and
// connections say nothing about the way to the service.
bool proxyConfigured()
{
    for (const char* name : { "https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY" }) {
        if (!qgetenv(name).trimmed().isEmpty())
            return true;
    }
    return false;
}

bool isProxyError(int code)
{
    return code >= QNetworkReply::ProxyConnectionRefusedError
        && code <= QNetworkReply::UnknownProxyError;
}

// The local name up to the club in brackets: the text from the character
// before the last "(" on goes.
QString localTeamName(const QString& name)
{
    QString text = name;
    const int bracket = text.lastIndexOf(QLatin1Char('('));
    if (bracket >= 1)
        text = text.left(bracket - 1);
    return text.simplified();
}

// The service's name without the out-of-competition mark.
QString serviceTeamName(const QString& name)
{
    QString text = name;
    text.remove(QStringLiteral(" a.K."), Qt::CaseSensitive);
    return text.simplified();
}

// A condition that loses the match; 0 is none and 3 a red card, which the
// match survives.
bool losing(int condition)
{
    return condition != 0 && condition != 3;
}

// The refusals a wrong PIN gets: the service answers "not permitted", and a
// plain "forbidden" or "unauthorized" means the same here.
bool pinRefused(int code)
{
    return code == QNetworkReply::ContentOperationNotPermittedError
        || code == QNetworkReply::ContentAccessDenied
        || code == QNetworkReply::AuthenticationRequiredError;
}

} // namespace

CycleballLive::CycleballLive(QObject* owner)
    : m_owner(owner)
{
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &CycleballLive::pollCycleball);
}

CycleballLive::~CycleballLive() = default;

void CycleballLive::setDiagnosis(Diagnosis diagnosis)
{
    diagnosisHook() = std::move(diagnosis);
}

int CycleballLive::pollIntervalMs()
{
    return s_pollIntervalMs;
}

void CycleballLive::setPollIntervalMs(int ms)
{
    s_pollIntervalMs = ms;
}

bool CycleballLive::start(const TeskMatchGroup& group)
{
    // Every box of the start speaks for the group's window, also after the
    // wait for the service left another window active.
    const UserPrompt::SpeakingFor speaking(m_owner);
    m_enabled = false;
    CycleballEU::Matchday matchday;

    const TeskCompetition* competition = group.competition();
    if (!competition)
        return false;
    const TeskCompetition::ServiceParams params = competition->serviceParams;
    m_enabled = CycleballEU::paramsComplete(params, m_owner, false);

    m_index = -1;
    int counter = 0;
    for (const TeskMatchDay& day : competition->m_matchDays) {
        for (const TeskMatchGroup& candidate : day.m_groups) {
            ++counter;
            if (candidate == group)
                m_index = counter;
        }
        if (m_index != -1)
            break;
    }
    qDebug("m_index=%d", m_index);

    if (m_index == -1) {
        UserPrompt::current()->inform(
            UserPrompt::Information, QString(),
            tr("Die Spielgruppe konnte nicht gefunden werden.<p>Evtl. haben sie bereits Änderungen "
               "vorgenommen, aber nocht nicht gespeichert."),
            Qt::RichText);
        m_enabled = false;
    }
    if (!m_enabled)
        return false;

    if (!m_client) {
        m_client = std::make_unique<CycleballEU>();
        m_client->setOwner(m_owner);
        connect(m_client.get(), &CycleballEU::matchSent, this, &CycleballLive::matchSent);
        connect(m_client.get(), &CycleballEU::matchdayRead, this, &CycleballLive::matchdayPolled);
    }
    QString message;
    if (!m_client->setFederation(params.subdomain)) {
        m_enabled = false;
        message = m_client->errorText().toHtmlEscaped();
    } else {
        m_client->setSelectedLeague(params.oid);
        const QPointer<CycleballLive> self(this);
        // The link (and its client) may be deleted during the wait: the
        // client's match day is copied only when both are still there.
        const CycleballEU::Matchday& read = m_client->getMatchday(m_index, false);
        if (!self)
            return false;
        matchday = read;
        // After a failed read the client still holds an older match day.
        if (!m_client->errorText().isEmpty())
            matchday = CycleballEU::Matchday();
    }

    UserPrompt::Level level = UserPrompt::Critical;
    if (m_enabled && matchday.games.isEmpty() && m_client->wasCancelled()) {
        // The user's Cancel (or a close request) ended the read: nothing
        // failed, and no report of the connection is asked for.
        m_enabled = false;
        level = UserPrompt::Information;
        message = QStringLiteral("<b>")
            + tr("Der Spieltag wurde nicht von %1 gelesen; die Spielgruppe bleibt ohne Verbindung "
                 "zu %1.")
                  .arg(CycleballEU::displayName)
            + QStringLiteral("</b><p>") + m_client->errorText().toHtmlEscaped();
    } else if (m_enabled && matchday.games.isEmpty()) {
        m_enabled = false;
        // The link may be deleted while the connection report is waited for.
        const QPointer<CycleballLive> alive(this);
        message = unreadMatchdayText();
        if (!alive)
            return false;
    } else if (m_enabled && mapMatches(matchday, group, true).isEmpty()) {
        m_enabled = false;
        message = tr("Der aktuelle Wettbewerb stimmt nicht mit den Daten auf %1 überein.")
                      .arg(CycleballEU::displayName);
    }

    if (!m_enabled) {
        UserPrompt::current()->inform(level, QString(), message, Qt::RichText);
        return false;
    }

    enum Choice { Cancel, Upload, Download };
    // Cancel is the standard Abort button.
    const int choice = UserPrompt::current()->askChoiceOrAbort(
        QString(),
        tr("Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 bereitstellen (upload) oder die "
           "Ergebnisse von %1 übernehmen (download)?")
            .arg(CycleballEU::displayName),
        { tr("Abbrechen"), QStringLiteral("upload"), QStringLiteral("download") }, Cancel);
    const QPointer<CycleballLive> self(this);
    if (choice == Upload)
        startUpload(matchday, group);
    else if (choice == Download)
        startDownload(matchday, group);
    else
        m_enabled = false;
    if (!self)
        return false;
    if (!m_enabled)
        stopMode();
    return m_enabled;
}

QString CycleballLive::unreadMatchdayText() const
{
    // The service's answer decides: it has no such match day, or one
    // without games.
    const int status = m_client->httpStatus();
    if (status == 404 || (status >= 200 && status < 300 && m_client->errorText().isEmpty()))
        return tr("Auf %1 gibt es unter den angegebenen Parametern keinen Wettbewerb. "
                  "<b>Bitte prüfen Sie die Optionen des Wettbewerbs.</b>")
            .arg(CycleballEU::displayName);
    // Another answer (cut, too large, in a coding not asked for, a
    // redirect) names its own reason and what to do, under a headline.
    if (status != 0)
        return QStringLiteral("<b>")
            + tr("Der Spieltag konnte nicht von %1 gelesen werden.").arg(CycleballEU::displayName)
            + QStringLiteral("</b><p>") + m_client->errorText().toHtmlEscaped();
    QString text = QStringLiteral("<b>") + tr("Die Verbindung zum Server ist fehlgeschlagen.")
        + QStringLiteral("</b><p>") + m_client->errorText().toHtmlEscaped();
    if (proxyConfigured() || isProxyError(m_client->errorCode()))
        return text;
    const DiagnosisRun::Outcome outcome =
        DiagnosisRun::run(connectionReport(), CycleballEU::displayName,
                          tr("Die Internetverbindung wird geprüft ..."), diagnosisWaitMs);
    if (outcome.finished && !outcome.connected)
        text += QStringLiteral("<p>") + outcome.report;
    else if (outcome.cancelled)
        text += QStringLiteral("<p>") + tr("Die Prüfung der Internetverbindung wurde abgebrochen.");
    return text;
}

void CycleballLive::stopMode()
{
    m_mode = Mode::None;
    m_pin.clear();
    m_pollTimer.stop();
    m_heldBack.clear();
}

bool CycleballLive::askPin()
{
    CycleballEU::Frontend* frontend = CycleballEU::frontend();
    if (!frontend)
        return false;
    const QPointer<CycleballLive> self(this);
    const QString pin = frontend->askPin(m_owner, tr("Bitte geben Sie die PIN ein:"));
    if (!self)
        return false;
    m_pin = pin;
    return !m_pin.isEmpty();
}

void CycleballLive::startUpload(const CycleballEU::Matchday& matchday, const TeskMatchGroup& group)
{
    m_mapping = mapMatches(matchday, group, true);
    m_mode = Mode::Upload;
    m_pin.clear();
    const QPointer<CycleballLive> self(this);

    for (const TeskMatch& match : group.m_matchList) {
        for (;;) {
            if (m_pin.isEmpty() && !askPin()) {
                if (self)
                    m_enabled = false;
                return;
            }
            const bool sent = sendResult(match, false);
            if (!self)
                return;
            if (sent)
                break;
            UserPrompt::current()->inform(UserPrompt::Critical, QString(), m_client->errorText(),
                                          Qt::PlainText);
            // A refusal after an attempt that may have arrived says nothing
            // sure of the PIN: the user looks on the service first.
            if (m_client->mayHaveArrived() || !pinRefused(m_client->errorCode())) {
                m_enabled = false;
                return;
            }
            m_pin.clear();
        }
    }

    m_enabled = UserPrompt::current()->askYesNo(
        QString(),
        tr("Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 weiterhin online aktualisieren?")
            .arg(CycleballEU::displayName),
        UserPrompt::Answer::No);
    if (!m_enabled)
        return;
    // What the editor forwarded while the start still asked goes out now,
    // newer than what the first sending took from the group.
    const QList<TeskMatch> held = m_heldBack.values();
    m_heldBack.clear();
    for (const TeskMatch& match : held)
        sendResult(match, true);
}

void CycleballLive::startDownload(const CycleballEU::Matchday& matchday, const TeskMatchGroup& group)
{
    m_mapping = mapMatches(matchday, group, false);
    m_mode = Mode::Download;
    m_heldBack.clear();
    dataFromCycleball(matchday);
    m_enabled = UserPrompt::current()->askYesNo(
        QString(),
        tr("Wollen Sie die Ergebnisse dieser Spielgruppe auf %1 überwachen und regelmäßig "
           "übernehmen?")
            .arg(CycleballEU::displayName),
        UserPrompt::Answer::No);
    if (m_enabled)
        m_pollTimer.start(s_pollIntervalMs);
}

QHash<int, int> CycleballLive::mapMatches(const CycleballEU::Matchday& matchday,
                                          const TeskMatchGroup& group, bool upload)
{
    QHash<int, int> mapping;
    QList<CycleballEU::Game> games = matchday.games;
    bool unpaired = false;
    for (int row = 0; row < group.m_matchList.size(); ++row) {
        const TeskMatch& match = group.m_matchList.at(row);
        const QString team1 = localTeamName(match.teamName1());
        const QString team2 = localTeamName(match.teamName2());
        qDebug().noquote() << "mapMatches:" << team1 + QLatin1Char(':') + team2;
        bool paired = false;
        for (int i = 0; i < games.size(); ++i) {
            const QString teamA = serviceTeamName(games.at(i).teamA);
            const QString teamB = serviceTeamName(games.at(i).teamB);
            // No line per game tried: on a day of hundreds of games that
            // would be hundreds of thousands of lines at each start.
            if (team1.compare(teamA, Qt::CaseInsensitive) != 0
                || team2.compare(teamB, Qt::CaseInsensitive) != 0)
                continue;
            const int key = upload ? match.m_number : games.at(i).number;
            const int value = upload ? games.at(i).number : row;
            mapping.insert(key, value);
            qDebug("found mapping: %d --> %d", key, value);
            games.removeAt(i);
            paired = true;
            break;
        }
        if (!paired)
            unpaired = true;
    }
    if (unpaired || !games.isEmpty())
        mapping.clear();
    return mapping;
}

CycleballEU::Game CycleballLive::gameOf(const TeskMatch& data) const
{
    CycleballEU::Game game;
    game.number = m_mapping.value(data.m_number, -1);
    game.goalsAHalf = data.goals1(TeskMatch::HalfTime, false);
    game.goalsBHalf = data.goals2(TeskMatch::HalfTime, false);
    game.goalsA = data.goals1(TeskMatch::EndRegular, false);
    game.goalsB = data.goals2(TeskMatch::EndRegular, false);
    const bool lost1 = losing(data.condition1());
    const bool lost2 = losing(data.condition2());
    if (lost1 || lost2 || (game.goalsA >= 0 && game.goalsB >= 0)) {
        game.goalsA = data.goals1(TeskMatch::Final, true);
        game.goalsB = data.goals2(TeskMatch::Final, true);
    }
    game.bothLost = lost1 && lost2;
    return game;
}

bool CycleballLive::sendResult(const TeskMatch& data)
{
    return sendResult(data, true);
}

bool CycleballLive::sendResult(const TeskMatch& data, bool silent)
{
    if (m_mode == Mode::Download) {
        qDebug("CycleballLive::sendResult  --- not in upload mode!!, ignored");
        return false;
    }
    if (m_mode == Mode::None) {
        // The start still asks; upload sends it once it runs.
        qDebug("CycleballLive::sendResult  --- no mode chosen yet, held back");
        m_heldBack.insert(data.m_number, data);
        return false;
    }

    const CycleballEU::Game game = gameOf(data);
    const quint64 generation = beginTrack(data);
    bool sent = false;
    bool mayHaveArrived = false;
    QString reason;
    if (game.number < 0) {
        reason = tr("Das Spiel ist auf %1 nicht bekannt: es kam nach dem Start der Verbindung "
                    "hinzu.")
                     .arg(CycleballEU::displayName);
    } else if (silent) {
        quint64 ticket = 0;
        sent = m_client->sendMatch(game, m_index, m_pin, true, &ticket);
        if (sent) {
            m_tickets.insert(ticket, qMakePair(data.m_number, generation));
            emit sendStateChanged();
            return true;
        }
        reason = m_client->errorText();
    } else {
        const QPointer<CycleballLive> self(this);
        sent = m_client->sendMatch(game, m_index, m_pin, false);
        if (!self)
            return sent;
        reason = m_client->errorText();
        mayHaveArrived = !sent && m_client->mayHaveArrived();
    }
    finishTrack(data.m_number, generation, sent, reason, mayHaveArrived);
    if (!sent) {
        qDebug().noquote() << "CycleballLive::sendResult failed:" << reason;
        emit sendFailed(reason);
    }
    return sent;
}

quint64 CycleballLive::beginTrack(const TeskMatch& data)
{
    Track& track = m_tracks[data.m_number];
    track.match = data;
    track.state = SendState::Sending;
    track.reason.clear();
    track.mayHaveArrived = false;
    track.generation = ++m_lastGeneration;
    return track.generation;
}

void CycleballLive::finishTrack(int number, quint64 generation, bool ok, const QString& reason,
                                bool mayHaveArrived)
{
    const auto found = m_tracks.find(number);
    // A newer forward of the match owns its state now.
    if (found == m_tracks.end() || found->generation != generation)
        return;
    found->state = ok ? SendState::Sent : SendState::NotSent;
    found->reason = ok ? QString() : reason;
    found->mayHaveArrived = !ok && mayHaveArrived;
    emit sendStateChanged();
}

void CycleballLive::matchSent(quint64 ticket, bool ok, const QString& text, bool mayHaveArrived)
{
    const auto found = m_tickets.find(ticket);
    if (found == m_tickets.end())
        return;
    const QPair<int, quint64> owner = found.value();
    m_tickets.erase(found);
    if (!ok)
        qDebug().noquote() << "CycleballLive: result of match" << owner.first << "not sent:" << text;
    finishTrack(owner.first, owner.second, ok, text, mayHaveArrived);
}

QList<CycleballLive::UnsentMatch> CycleballLive::unsentMatches() const
{
    QList<UnsentMatch> unsent;
    for (auto it = m_tracks.cbegin(); it != m_tracks.cend(); ++it) {
        if (it->state == SendState::NotSent)
            unsent.append({ it.key(), it->reason, it->mayHaveArrived });
    }
    return unsent;
}

void CycleballLive::resendUnsent(Resend which)
{
    QList<TeskMatch> again;
    for (const Track& track : qAsConst(m_tracks)) {
        if (track.state != SendState::NotSent)
            continue;
        if ((which == Resend::NotSent && track.mayHaveArrived)
            || (which == Resend::MayHaveArrived && !track.mayHaveArrived))
            continue;
        again << track.match;
    }
    for (const TeskMatch& match : again)
        sendResult(match, true);
}

void CycleballLive::dataFromCycleball(const CycleballEU::Matchday& matchday)
{
    if (m_mode != Mode::Download) {
        qDebug("CycleballLive::dataFromCycleball  --- not in download mode!!, ignored");
        return;
    }
    const QPointer<CycleballLive> self(this);
    m_handingOn = true;
    for (const CycleballEU::Game& game : matchday.games) {
        const int row = m_mapping.value(game.number, -1);
        if (game.goalsAHalf >= 0 && game.goalsBHalf >= 0)
            emit resultReceived(row, QStringLiteral("%1 : %2").arg(game.goalsAHalf).arg(game.goalsBHalf),
                                TeskMatch::HalfTime);
        if (!self)
            return;
        if (game.goalsA >= 0 && game.goalsB >= 0)
            emit resultReceived(row, QStringLiteral("%1 : %2").arg(game.goalsA).arg(game.goalsB),
                                TeskMatch::EndRegular);
        if (!self)
            return;
        if (game.bothLost)
            emit bothLost(row);
        if (!self)
            return;
    }
    m_handingOn = false;
    emit resultsHandedOn();
}

void CycleballLive::pollCycleball()
{
    // The poll runs without the user asking: it waits for nothing, and its
    // answer comes through matchdayPolled, which re-arms the timer. One
    // poll at a time.
    if (m_polling || !m_client)
        return;
    m_pollTimer.stop();
    if (!m_client->requestMatchday(m_index)) {
        qDebug().noquote() << "CycleballLive::pollCycleball failed:" << m_client->errorText();
        if (m_mode == Mode::Download)
            m_pollTimer.start(s_pollIntervalMs);
        return;
    }
    m_polling = true;
}

void CycleballLive::matchdayPolled(int number, bool ok, const CycleballEU::Matchday& matchday,
                                   const QString& error)
{
    Q_UNUSED(number)
    if (!m_polling)
        return;
    m_polling = false;
    const QPointer<CycleballLive> self(this);
    // A failed read leaves the previous match day, whose results are in
    // already.
    if (ok)
        dataFromCycleball(matchday);
    else
        qDebug().noquote() << "CycleballLive::pollCycleball failed:" << error;
    if (self && m_mode == Mode::Download)
        m_pollTimer.start(s_pollIntervalMs);
}
