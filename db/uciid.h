#pragma once
// A person's UCI id: eleven decimal digits.

#include <QRegExp>
#include <QString>

class UciId
{
public:
    UciId() = default;

    // Stores the text as read from the database, unchanged.
    UciId& operator=(const QString& text)
    {
        m_text = text;
        return *this;
    }
    // Stores typed input: simplified, every blank removed, so digits typed
    // in groups become one run.
    void set(const QString& text);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool isValid() const { return isValid(m_text); }
    static bool isValid(const QString& text);

    bool operator==(const UciId& other) const { return m_text == other.m_text; }
    bool operator!=(const UciId& other) const { return m_text != other.m_text; }

    // The one shared eleven-digit expression (also used by UCIValidator).
    static QRegExp& pattern();

private:
    QString m_text;
};
