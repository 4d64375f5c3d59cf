#pragma once
// The language the user chose last on this computer (the settings store,
// key "LANGUAGE"), for what the program says before its first window (the
// question at a second start): its catalogues, from the language's folder
// of the program folder (the current folder), installed while the object
// lives. The first window installs its own from then on.

#include <QString>
#include <QTranslator>

class ChosenLanguage
{
public:
    ChosenLanguage();
    ~ChosenLanguage();
    ChosenLanguage(const ChosenLanguage&) = delete;
    ChosenLanguage& operator=(const ChosenLanguage&) = delete;

    // The language's folder name; empty when none was chosen yet.
    const QString& code() const { return m_code; }

private:
    QString m_code;
    QTranslator m_qt;
    QTranslator m_program;
};
