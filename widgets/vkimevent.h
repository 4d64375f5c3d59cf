#pragma once
// Events the program hands to the virtual keyboard's input method.

#include <QEvent>
#include <QString>

class VkImEvent : public QEvent
{
public:
    enum Kind {
        TouchInputOn = 1000,   // touch input switched on; empty text
        LanguageChange = 1001  // text: the interface language code
    };

    VkImEvent(Kind kind, const QString& text)
        : QEvent(QEvent::Type(kind))
        , m_text(text)
    {
    }

    const QString& text() const { return m_text; }

private:
    QString m_text;
};
