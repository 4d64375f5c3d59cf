#pragma once
// The live link of one running match group with the cycle-ball results
// service. The group editor makes it when its results-service switch goes
// on and deletes it when the switch goes off. The user chooses the mode at
// the start:
// - upload: every match of the group is sent once, waiting for each answer,
//   then every result the editor forwards is sent without waiting;
// - download: the service's results for the group's match day are handed
//   to the editor at once and then at every poll. The poll is no wait of
//   the user's: it holds nothing and its answer comes as an event.
//
// The link knows no window: it asks through UserPrompt and the results-
// service client's frontend (the PIN, typed hidden).
//
// No result is lost without a word: in upload mode the link keeps, per
// match number, the latest match forwarded and what became of it (on its
// way, sent, or not sent with the reason). unsentMatches() lists what did
// not arrive, each marked where it may have arrived all the same (its
// request reached the service and the answer was lost), resendUnsent()
// sends those again, sendStateChanged() tells the editor after every
// change.
//
// The PIN lives in memory only and is never written to the debug log.

#include "competition/teskmatch.h"
#include "competition/teskmatchgroup.h"
#include "online/cycleballeu.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class CycleballLive : public QObject
{
    Q_OBJECT

public:
    enum class Mode { None, Upload, Download };

    // A match whose latest forwarded result is not known to be on the
    // service: not sent, or (mayHaveArrived) sent without the service's
    // answer coming back, so that it may be there.
    struct UnsentMatch
    {
        int number = 0;
        QString reason;
        bool mayHaveArrived = false;
    };
    // Which of them a resend takes.
    enum class Resend { All, NotSent, MayHaveArrived };

    // The connection report of the network diagnosis; true when the
    // connection works. It runs on a thread of its own, and only when no
    // answer came without a proxy. Tests replace it, so that no real host
    // is asked.
    using Diagnosis = std::function<bool(QString& report)>;

    // owner: the group editor, over whose window the user is asked.
    explicit CycleballLive(QObject* owner);
    ~CycleballLive() override;

    // Connects the group with its match day on the service and lets the user
    // choose the mode; true when the link runs.
    bool start(const TeskMatchGroup& group);

    Mode mode() const { return m_mode; }
    // The group's running number over all groups of the competition, which
    // is its match-day number on the service; -1 until found.
    int matchdayIndex() const { return m_index; }

    // Pairs the service's games with the group's matches by team names:
    // upload gives match number -> game number, download game number ->
    // row. Empty unless every match pairs with exactly one game.
    static QHash<int, int> mapMatches(const CycleballEU::Matchday& matchday,
                                      const TeskMatchGroup& group, bool upload);

    // The matches whose latest result is not on the service, by number.
    QList<UnsentMatch> unsentMatches() const;
    // Sends the latest forwarded version of every unsent match of that
    // kind again, without waiting.
    void resendUnsent(Resend which = Resend::All);

    // Whether a match day's results are being handed on: the receivers
    // may leave their recount to resultsHandedOn.
    bool isHandingOn() const { return m_handingOn; }

    static void setDiagnosis(Diagnosis diagnosis);
    // 60000 ms unless a test shortens it.
    static int pollIntervalMs();
    static void setPollIntervalMs(int ms);

signals:
    void resultReceived(int row, const QString& text, TeskMatch::resultType type);
    void bothLost(int row);
    // A send failed: the client's error text.
    void sendFailed(const QString& error);
    // What unsentMatches() lists may have changed.
    void sendStateChanged();
    // A match day's results have all been handed on.
    void resultsHandedOn();

public slots:
    // Sends the match's result; silent does not wait for the answer. false
    // when nothing went out (not in upload mode, no game on the service, a
    // refusal) or, waiting, when the service did not take it.
    bool sendResult(const TeskMatch& data, bool silent);
    bool sendResult(const TeskMatch& data);
    // Asks for the match day without waiting; its answer hands the
    // results on and re-arms the timer. Nothing while a poll is out.
    void pollCycleball();

private:
    enum class SendState { Sending, Sent, NotSent };

    struct Track
    {
        TeskMatch match;
        SendState state = SendState::Sending;
        QString reason;
        bool mayHaveArrived = false;
        quint64 generation = 0;  // of the send that owns the state
    };

    void startUpload(const CycleballEU::Matchday& matchday, const TeskMatchGroup& group);
    void startDownload(const CycleballEU::Matchday& matchday, const TeskMatchGroup& group);
    void dataFromCycleball(const CycleballEU::Matchday& matchday);
    CycleballEU::Game gameOf(const TeskMatch& data) const;
    // Starts a send of data: the track now belongs to it. Its generation.
    quint64 beginTrack(const TeskMatch& data);
    void finishTrack(int number, quint64 generation, bool ok, const QString& reason,
                     bool mayHaveArrived);
    void matchSent(quint64 ticket, bool ok, const QString& text, bool mayHaveArrived);
    // The answer to the poll's read.
    void matchdayPolled(int number, bool ok, const CycleballEU::Matchday& matchday,
                        const QString& error);
    bool askPin();
    void stopMode();
    // What the user reads when the match day brought no games: the
    // service's own answer, or without one the reason and, without a proxy
    // in the way, the connection report. Waits for that report.
    QString unreadMatchdayText() const;

    QObject* m_owner = nullptr;  // not owned
    std::unique_ptr<CycleballEU> m_client;
    Mode m_mode = Mode::None;
    bool m_enabled = false;
    int m_index = -1;
    QString m_pin;
    QHash<int, int> m_mapping;

    QTimer m_pollTimer;
    // A poll's read is out.
    bool m_polling = false;
    // dataFromCycleball is handing on a match day.
    bool m_handingOn = false;

    QMap<int, Track> m_tracks;
    // A silent send's ticket -> (match number, generation).
    QHash<quint64, QPair<int, quint64>> m_tickets;
    quint64 m_lastGeneration = 0;
    // Results forwarded before a mode was chosen, sent once upload runs.
    QMap<int, TeskMatch> m_heldBack;
};
