#include "widgets/exportfiledialog.h"

#include "db/userdatafolder.h"
#include "widgets/dateidialog.h"
#include "widgets/iconprovider.h"

#include <QFileDialog>

QString ExportFileDialog::proposedName(const QString& name, const QString& suffix)
{
    QString proposed = DateiDialog::correctFileName(name, false);
    if (!proposed.isEmpty() && !proposed.endsWith(suffix))
        proposed += QLatin1Char('.') + suffix;
    return proposed;
}

QString ExportFileDialog::choose(const QString& name, const QString& suffix)
{
    // Declared first: the dialog uses it until it is destroyed.
    IconProvider icons;
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The exporter asks before replacing, once the suffix is settled.
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::List);
    dialog.setIconProvider(&icons);
    dialog.setNameFilter(QStringLiteral("*.") + suffix);
    // Where the user's files are, not where the last file dialog was.
    dialog.setDirectory(userDataFolder());
    dialog.selectFile(proposedName(name, suffix));
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ExportFileDialog::Chooser ExportFileDialog::chooser()
{
    return &ExportFileDialog::choose;
}
