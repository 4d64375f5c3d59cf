#pragma once
// The drag data of the match tables, "application/TeskMatchList": the match
// numbers as a QDataStream list of 32-bit integers (big endian). Inside the
// program the data object also carries copies of the dragged matches as they
// are in memory, so a move keeps results typed but not yet saved, and the
// table they came from.

#include "competition/teskmatch.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QPointer>

class TeskMatchMimeData : public QMimeData
{
    Q_OBJECT

public:
    static const char* const format;

    // The format's bytes of a list of numbers.
    static QByteArray encode(const QList<int>& numbers);
    // The numbers of bytes in the format; empty (and ok false) when the
    // stream breaks off before its count is read. Entries are read until the
    // count is reached or the bytes end.
    static QList<int> decode(const QByteArray& bytes, bool* ok = nullptr);
    // The numbers of any data object; empty for null data or data without
    // the format.
    static QList<int> numbers(const QMimeData* data);

    // Stores the numbers of the matches in the format and keeps the copies.
    TeskMatchMimeData(const QList<TeskMatch>& matches, QObject* source);

    const QList<TeskMatch>& matches() const { return m_matches; }
    // The object the drag started from; null once it is gone.
    QObject* source() const { return m_source.data(); }

private:
    QList<TeskMatch> m_matches;
    QPointer<QObject> m_source;
};
