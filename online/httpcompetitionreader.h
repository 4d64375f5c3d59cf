#pragma once
// The frame of a competition-calendar reader: one search of one site for a
// period, answered by competitionsReceived with the entries of the reader's
// cache that lie in the period. A search whose requests did not all
// succeed still delivers what was read, and tells the user once per search
// that the data are incomplete, until the user asks not to be told again.

#include "online/httpcompetition.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;
class QPainter;
class QTextTable;

class HttpCompetitionReader : public QObject
{
    Q_OBJECT
public:
    // How the incomplete-data notice reaches the user; the windows layer
    // gives one to its readers. Without it the notice goes through the
    // current UserPrompt and cannot be silenced.
    class Notice
    {
    public:
        virtual ~Notice() = default;
        // Shows text with a check box labelled checkBoxText; true when the
        // user ticked it.
        virtual bool showIncomplete(const QString& title, const QString& text,
                                    const QString& checkBoxText) = 0;
    };

    // The most entries one page may give: far above any real calendar, and
    // few enough for the window to list them at once (it makes a row of
    // widgets per entry; tens of thousands overflowed the toolkit's stack).
    static constexpr int maxPageEntries = 500;

    HttpCompetitionReader();
    ~HttpCompetitionReader() override;

    // Not owned; null: the UserPrompt.
    void setNotice(Notice* notice) { m_notice = notice; }

    virtual QString siteName() const = 0;
    // Starts one search of the site for the period; an invalid bound is
    // completed by the reader.
    virtual void request(const QDate& from, const QDate& to) = 0;

    bool inPeriod(const HttpCompetition& entry) const;

    QDate from;
    QDate to;
    QPixmap flag;
    bool incomplete = false;
    bool dontReportAgain = false;

signals:
    void competitionsReceived(QList<HttpCompetition>& result);

protected:
    // Ends a search: the notice when incomplete, then the entries of cache
    // in the period, in cache order.
    void deliver(QList<HttpCompetition>& cache);
    // False, with the reason kept for the notice, when html is beyond what
    // may be read into a document (see pageRefusal).
    bool pageReadable(const QString& html);
    // Reads the page html (when it is readable) into a document that loads
    // nothing, and passes its tables in document order to readTable until
    // that returns false: the page has given all the entries it may. False
    // when the page was not readable.
    bool readTables(const QString& html, const std::function<bool(QTextTable* table)>& readTable);
    // Reads the rows of table whose cell (row, dateColumn) holds a day (in
    // year; -1: no year known): entryOf fills in the rest of such a row's
    // entry, or returns false when the row names no competition to list.
    // Each entry is appended to cache; false once the page has given all
    // the entries it may.
    bool readDatedRows(QTextTable* table, int dateColumn, int year,
                       const std::function<bool(int row, HttpCompetition& entry)>& entryOf,
                       QList<HttpCompetition>& cache);
    // The text of a cell: its fragments' texts joined by blanks.
    static QString cellText(QTextTable* table, int row, int column);
    // True for an answer without error; otherwise the search is incomplete.
    bool replyReadable(QNetworkReply* reply);
    // Starts counting the entries of a page about to be read.
    void beginPage() { m_pageEntries = 0; }
    // True, counting it, when the page may give one more entry; false once
    // it has given maxPageEntries: the rest of the page is not taken, and
    // the notice says why.
    bool roomForEntry();
    // Stores the period as asked and starts a new search state.
    void beginSearch(const QDate& askedFrom, const QDate& askedTo);
public:
    // The site's address: the setting "Online/" + key, else fallback; with
    // or without one final "/".
    static QString siteAddress(const QString& key, const QString& fallback, bool finalSlash);

protected:
    // A flag picture of size painted by paint on the colour ground.
    static QPixmap paintedFlag(const QSize& size, const QColor& ground,
                               const std::function<void(QPainter& painter)>& paint);
    // An anchor of the page as an address: a relative one after prefix, an
    // absolute one unchanged; empty unless it is a web address.
    static QString resolvedLink(const QString& prefix, const QString& anchor);

private:
    Notice* m_notice = nullptr;
    QString m_refusal;  // why a page of this search was not (wholly) read
    int m_pageEntries = 0;
};
