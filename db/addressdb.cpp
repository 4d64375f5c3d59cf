#include "db/addressdb.h"

#include <QCoreApplication>

AddressDB::AddressDB()
{
    m_expectedMagic = 940829;
}

AddressDB::~AddressDB() = default;

QString AddressDB::text(int id)
{
    static const char* const labels[] = {
        QT_TRANSLATE_NOOP("AddressDB", "Anprechpartner:"),
        QT_TRANSLATE_NOOP("AddressDB", "Fachwart:"),
        QT_TRANSLATE_NOOP("AddressDB", "Str.:"),
        QT_TRANSLATE_NOOP("AddressDB", "PLZ:"),
        QT_TRANSLATE_NOOP("AddressDB", "Ort:"),
        QT_TRANSLATE_NOOP("AddressDB", "Tel.:"),
        QT_TRANSLATE_NOOP("AddressDB", "Fax.:"),
        QT_TRANSLATE_NOOP("AddressDB", "Email:"),
        QT_TRANSLATE_NOOP("AddressDB", "Starter"),
        QT_TRANSLATE_NOOP("AddressDB", "Nachname:"),
        QT_TRANSLATE_NOOP("AddressDB", "Vorname:"),
        QT_TRANSLATE_NOOP("AddressDB", "geboren:"),
        QT_TRANSLATE_NOOP("AddressDB", "m"),
        QT_TRANSLATE_NOOP("AddressDB", "w"),
        QT_TRANSLATE_NOOP("AddressDB", "Sportler"),
        QT_TRANSLATE_NOOP("AddressDB", "Jahrgang"),
        QT_TRANSLATE_NOOP("AddressDB", "Name"),
        QT_TRANSLATE_NOOP("AddressDB", "Nation"),
    };
    if (id < 0 || id >= int(sizeof labels / sizeof labels[0]))
        return QStringLiteral("???");
    return QCoreApplication::translate("AddressDB", labels[id]);
}
