#pragma once
// Identifiers unique across the computers that exchange competitions:
// host name, ".", milliseconds since 1970 in upper-case hexadecimal. Within
// one program run the time part strictly increases, so ids made in the same
// millisecond differ without any waiting.

#include <QString>

class UniqueId
{
public:
    explicit UniqueId(const QString& text);
    static QString create();
    const QString& toString() const { return m_text; }

private:
    QString m_text;
};
