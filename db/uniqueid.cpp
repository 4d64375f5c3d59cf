#include "db/uniqueid.h"

#include <QDateTime>
#include <QSysInfo>

UniqueId::UniqueId(const QString& text)
    : m_text(text.length() >= 10 ? text : create())
{
}

QString UniqueId::create()
{
    const qint64 ms = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    return QSysInfo::machineHostName() + QLatin1Char('.')
        + QString::number(quint64(ms), 16).toUpper();
}
