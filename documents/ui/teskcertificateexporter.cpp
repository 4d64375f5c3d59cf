/*
 * Lets the user choose where a competition's certificate data are saved and passes that path to
 * the certificate writer. The save dialog opens in the user data folder and proposes a ".txt" file
 * named after the competition.
 */
#include "documents/ui/teskcertificateexporter.h"
#include "db/userdatafolder.h"

#include "widgets/dateidialog.h"
#include "competition/teskcompetition.h"
#include "documents/teskcertificateexport.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

const QString suffix = QStringLiteral(".txt");

} // namespace

QString TeskCertificateExporter::proposedFileName(const TeskCompetition& competition)
{
    // Translated with the writer's texts.
    const QString prefix = QCoreApplication::translate("TeskCertificateExport", "Urkunden");
    // The prefix is translated, so the proposed name follows the interface language. For a
    // competition "Cup A" the name is built from "Urkunden_Cup A" after correctFileName, then
    // ".txt" is added.
    return DateiDialog::correctFileName(prefix + QLatin1Char('_') + competition.name, false)
           + suffix;
}

bool TeskCertificateExporter::exportCertificates(const TeskCompetition& competition)
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // With this option off, the dialog asks before an existing file is overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Where the user's exports go.
    dialog.setDirectory(userDataFolder());
    dialog.selectFile(proposedFileName(competition));
    dialog.setNameFilter(QStringLiteral("*") + suffix);
    // A cancelled dialog or an empty selection returns false before anything is written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Only the first selected path is used. The writer's result becomes this method's result.
    return TeskCertificateExport::writeCertificates(competition, dialog.selectedFiles().first());
}
