/*
 * Reads the language code stored in the settings store and, when one is set, installs the
 * toolkit's and the program's catalogues from that folder, removing both again when the object is
 * destroyed.
 */
#include "app/chosenlanguage.h"

#include "widgets/settingsstore.h"

#include <QCoreApplication>
#include <QDir>

ChosenLanguage::ChosenLanguage()
    : m_code(SettingsStore::read(QStringLiteral("LANGUAGE")).toString())
{
    // None chosen yet: the texts of the sources.
    if (m_code.isEmpty())
        return;
    const QDir folder(m_code);
    // A catalogue that fails to load is not installed, so its texts stay as the sources have them.
    if (m_qt.load(folder.filePath(QStringLiteral("qtbase.qm"))))
        QCoreApplication::installTranslator(&m_qt);
    if (m_program.load(folder.filePath(QStringLiteral("Dufa.qm"))))
        QCoreApplication::installTranslator(&m_program);
}

ChosenLanguage::~ChosenLanguage()
{
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_qt);
}
