#pragma once
// The program's English catalogue of the build, installed for the object's
// life where asked for (German, the program's own language, otherwise):
// rows that read the user's texts in both languages share it.

#include "testpaths.h"

#include <QCoreApplication>
#include <QTranslator>

namespace testsupport {

class Language
{
public:
    explicit Language(bool english)
        : m_ready(!english
                  || (m_translator.load(programDir() + QStringLiteral("/EN/Dufa.qm"))
                      && QCoreApplication::installTranslator(&m_translator)))
    {
    }
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    bool isReady() const { return m_ready; }

private:
    QTranslator m_translator;
    bool m_ready;
};

} // namespace testsupport
