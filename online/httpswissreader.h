#pragma once
// The Swiss federation's calendar: one HTML page per year; a table row is a
// cycle-ball competition when its second column names "KR" before its last
// "|", after which the title follows.

#include "online/httpcompetitionreader.h"

#include <QList>

class QNetworkReply;

class HttpSwissReader : public HttpCompetitionReader
{
    Q_OBJECT
public:
    static const char* const addressKey;
    static const char* const defaultAddress;
    // The site's address, without final "/".
    static QString baseAddress();

    HttpSwissReader();

    QString siteName() const override;
    void request(const QDate& from, const QDate& to) override;

    // Process-wide, never emptied by the program: the entries read and the
    // years whose page was answered.
    static QList<HttpCompetition>& cache();
    static QList<int>& answeredYears();

    int pendingReplies = 0;

public slots:
    void kalendarFromHttp(QNetworkReply* reply);

private:
    // False when the page is beyond what may be read (nothing taken).
    bool readPage(const QString& html);
};
