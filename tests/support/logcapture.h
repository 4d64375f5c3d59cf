#pragma once
// Collects the debug output of a test section, so a test can check what the
// code under test logged. The previous handler is put back at the end.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines;

    QStringList containing(const QString& part) const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.contains(part))
                found << line;
        return found;
    }
    bool contains(const QString& part) const { return !containing(part).isEmpty(); }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_current)
            s_current->lines << message;
    }

    inline static LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};
