#pragma once
// The program's settings store on this computer (organisation "Dufa_Olvin",
// application name): the few choices that must outlive a database switch,
// such as the alternative database and the language. A write is checked
// down to the file, so a store that cannot be written (a read-only folder,
// a folder in place of the file) is noticed and can be told to the user
// instead of losing the choice at the next start.

#include <QCoreApplication>
#include <QString>
#include <QVariant>

class QWidget;

class SettingsStore
{
    Q_DECLARE_TR_FUNCTIONS(SettingsStore)
public:
    // Writes the value and flushes it to the file; false when the store
    // cannot keep it.
    static bool write(const QString& key, const QVariant& value);
    static QVariant read(const QString& key);
    // The store's file, as shown to the user.
    static QString fileName();

    // Tells the user that a choice could not be stored; consequence says
    // what that means for him (rich text, outside text already escaped).
    static void reportWriteFailure(QWidget* parent, const QString& consequence);
};
