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

class QUrl;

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
    // Starts counting the entries of a page about to be read.
    void beginPage() { m_pageEntries = 0; }
    // True, counting it, when the page may give one more entry; false once
    // it has given maxPageEntries: the rest of the page is not taken, and
    // the notice says why.
    bool roomForEntry();
    // Stores the period as asked and starts a new search state.
    void beginSearch(const QDate& askedFrom, const QDate& askedTo);
    // Fills missing bounds with whole years: from 1 January of to's year (or
    // of this year), to 31 December of from's year.
    static void completeYearBounds(QDate& start, QDate& end);
    // Starts a search of a site with one page per year: asks for the page
    // (address of the year) of every year of the period that has no answer
    // yet, each answered to member; returns how many were asked. With none
    // to ask, the cache is delivered at once.
    int requestMissingYears(const QDate& askedFrom, const QDate& askedTo,
                            const QList<int>& answeredYears,
                            const std::function<QUrl(int year)>& address, const char* member,
                            QList<HttpCompetition>& cache);
    // The site's address: the setting "Online/" + key, else fallback; with
    // or without one final "/".
    static QString siteAddress(const QString& key, const QString& fallback, bool finalSlash);
    // An anchor of the page as an address: a relative one after prefix, an
    // absolute one unchanged; empty unless it is a web address.
    static QString resolvedLink(const QString& prefix, const QString& anchor);
    // The first year 20xx in the path and query of url, else 0. The host
    // and port are left out: a port such as 42019 names no year.
    static int yearOfAddress(const QUrl& url);

private:
    Notice* m_notice = nullptr;
    QString m_refusal;  // why a page of this search was not (wholly) read
    int m_pageEntries = 0;
};
