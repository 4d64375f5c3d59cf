#pragma once
// Reads the match pairings that a cycle-ball results site publishes on the
// page of a competition, as rows of a tournament definition
// (TeskDefinitionImport::parseDefinition): match day, group, match number,
// first team, second team.
//
// The page carries each pairing as two consecutive lines, one per team, of
// the form m, "a" or "b", a number, one character, a number, one character,
// "=" and a number ("ma1[2]=3"): the first number steers the group, the
// second is the match day, the third the team. A pair whose first team is 0
// gives no match: it switches to the second group, until a pair whose first
// number is 1 switches back.
//
// Made on the caller's stack for one import. Only http and https addresses
// are fetched; anything else, a local path or a link typed without scheme
// among them, is refused before any request. An answer that does not come
// within the wait limit is a failure, and its late arrival is ignored.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;
class QNetworkReply;

class TeskHttpImport : public QObject
{
    Q_OBJECT
public:
    // Tells the user that a page is being fetched; the widgets layer shows
    // it without blocking, and closes it when the fetch ends.
    class Notice
    {
    public:
        virtual ~Notice() = default;
        // richText: the caller has escaped everything that came from outside.
        virtual void show(const QString& title, const QString& richText) = 0;
        virtual void close() = 0;
    };

    TeskHttpImport();
    ~TeskHttpImport() override;

    // Fetches the page at url and waits for it. On success rows receives
    // the page's pairing rows (possibly none); on failure it stays as it was
    // and errorText() says why.
    bool fetch(const QString& url, QList<QStringList>& rows);
    // Fills rows() from the text of a page.
    void parsePage(const QString& page);

    const QList<QStringList>& rows() const { return m_rows; }
    // Empty after success.
    QString errorText() const { return m_errorText; }

    // Ends the wait of a fetch now running, as the user's Cancel: the fetch
    // fails and says so.
    void cancel();

    // The notice shown during fetch (not owned); null: none.
    void setNotice(Notice* notice) { m_notice = notice; }

    // How long fetch waits for the answer; 40000 ms unless a test shortens it.
    static int waitLimitMs();
    static void setWaitLimitMs(int ms);

public slots:
    // The engine's answer to the request of fetch.
    void dataFromHttp(QNetworkReply* reply);

private:
    QList<QStringList> m_rows;
    QString m_errorText;
    bool m_done = false;
    // Answers of fetches that gave up waiting; they come first, in order.
    int m_staleAnswers = 0;
    QEventLoop* m_waitLoop = nullptr;
    bool m_cancelled = false;
    Notice* m_notice = nullptr;
};
