/*
 * Builds and reads the drag payload of match numbers. encode writes a 32-bit count and then each
 * number. decode reads that layout back, and numbers() takes the payload from any QMimeData. The
 * constructor collects the numbers of the given matches, keeps the match copies and the source,
 * and stores the encoded bytes under the format.
 */
#include "competition/teskmatchmimedata.h"

#include <QDataStream>
#include <QDebug>

const char* const TeskMatchMimeData::format = "application/TeskMatchList";

QByteArray TeskMatchMimeData::encode(const QList<int>& numbers)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << static_cast<quint32>(numbers.size());
    for (int number : numbers)
        stream << static_cast<qint32>(number);
    return bytes;
}

// A count of 3 followed by only two numbers gives those two with ok true. A number cut off inside
// the bytes fails the read and gives an empty list with ok false.
QList<int> TeskMatchMimeData::decode(const QByteArray& bytes, bool* ok)
{
    QList<int> out;
    QDataStream stream(bytes);
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok) {
        qDebug("streaming seqnums failed %d", static_cast<int>(stream.status()));
        if (ok)
            *ok = false;
        return out;
    }
    // The count comes from outside: it bounds the loop, the bytes end it.
    for (quint32 i = 0; i < count && !stream.atEnd(); ++i) {
        qint32 number = 0;
        stream >> number;
        if (stream.status() != QDataStream::Ok) {
            qDebug("streaming seqnums failed %d", static_cast<int>(stream.status()));
            if (ok)
                *ok = false;
            return QList<int>();
        }
        out.append(number);
    }
    if (ok)
        *ok = true;
    return out;
}

QList<int> TeskMatchMimeData::numbers(const QMimeData* data)
{
    if (!data || !data->hasFormat(QLatin1String(format)))
        return QList<int>();
    return decode(data->data(QLatin1String(format)));
}

TeskMatchMimeData::TeskMatchMimeData(const QList<TeskMatch>& matches, QObject* source)
    : m_matches(matches)
    , m_source(source)
{
    QList<int> list;
    for (const TeskMatch& match : matches)
        list.append(match.m_number);
    qDebug() << "selected matches" << list;
    setData(QLatin1String(format), encode(list));
}
