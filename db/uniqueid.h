#pragma once
// Identifiers unique across the computers that exchange competitions:
// host name, ".", milliseconds since 1970 in upper-case hexadecimal.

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
