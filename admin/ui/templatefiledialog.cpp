/*
 * Builds and runs a modal open dialog for tournament-definition files, starting in the templates
 * folder under the current working directory and filtering by extension.
 */
#include "admin/ui/templatefiledialog.h"

#include <QDir>
#include <QFileDialog>

namespace templatefiledialog {

// Where the shipped tournament definitions live, beside the program.
const char* const templateFolder = "TESK_Templates";

} // namespace templatefiledialog

QString TemplateFileDialog::filter()
{
    return QStringLiteral("%1 (*.csv *.lig *.tesk)").arg(tr("alle Vorlagen"))
        + QStringLiteral(";;%1 (*.csv)").arg(tr("Turniersysteme"))
        + QStringLiteral(";;%1 (*.lig)").arg(tr("Ligasysteme"))
        + QStringLiteral(";;%1 (*.tesk)").arg(tr("Vor- und Finalrunde"));
}

QString TemplateFileDialog::choose(QWidget* parent)
{
    QFileDialog dialog(parent, tr("Vorlagen Import"),
                       QDir::current().absoluteFilePath(QLatin1String(templatefiledialog::templateFolder)),
                       filter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Anything but accepting, such as cancelling, yields an empty path.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) returns an empty string if the list is empty.
    return dialog.selectedFiles().value(0);
}
