#include "widgets/settingsstore.h"

#include <QDir>
#include <QMessageBox>
#include <QSettings>

bool SettingsStore::write(const QString& key, const QVariant& value)
{
    QSettings settings;
    // setValue() itself never fails: a store that cannot be written would
    // keep the value in memory for this run only.
    if (!settings.isWritable())
        return false;
    settings.setValue(key, value);
    settings.sync();
    // A damaged old file reports a format error but is written anew with
    // the value; only an access error means the value did not arrive.
    return settings.status() != QSettings::AccessError;
}

QVariant SettingsStore::read(const QString& key)
{
    return QSettings().value(key);
}

QString SettingsStore::fileName()
{
    return QDir::toNativeSeparators(QSettings().fileName());
}

void SettingsStore::reportWriteFailure(QWidget* parent, const QString& consequence)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    tr("Die Einstellung konnte <b>nicht gespeichert</b> werden: die "
                       "Einstellungsdatei<br>'%1'<br>ist nicht beschreibbar.<p>%2")
                        .arg(fileName().toHtmlEscaped(), consequence),
                    QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
