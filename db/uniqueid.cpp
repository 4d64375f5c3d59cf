#include "db/uniqueid.h"

#include <QDateTime>
#include <QSysInfo>

#include <atomic>

namespace {

// The time part of the last identifier made in this process.
std::atomic<qint64> g_lastMs { 0 };

} // namespace

UniqueId::UniqueId(const QString& text)
    : m_text(text.length() >= 10 ? text : create())
{
}

QString UniqueId::create()
{
    // Several identifiers within one millisecond take the next ones: the
    // time part counts on instead of waiting for the clock, so it never
    // repeats in this process and runs ahead of the clock only while ids
    // are made faster than one per millisecond.
    const qint64 now = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    qint64 last = g_lastMs.load();
    qint64 ms = 0;
    do {
        ms = std::max(now, last + 1);
    } while (!g_lastMs.compare_exchange_weak(last, ms));
    return QSysInfo::machineHostName() + QLatin1Char('.')
        + QString::number(quint64(ms), 16).toUpper();
}
