#pragma once
// The file dialog of the XML entry and competition export: a save dialog
// with the proposed name made safe as a file name, the suffix's filter and
// the program's file icons. The question before replacing an existing file
// is the exporter's, which knows the final name.

#include "entries/teskmeldeexport.h"

#include <QString>

class TeskMeldeExportFileDialog
{
public:
    // The name made safe as a file name, with "." and the suffix appended
    // unless it ends with the suffix already (letter case counts); an empty
    // name stays empty.
    static QString proposedName(const QString& name, const QString& suffix);
    // Shows the modal dialog; the first selected file, or an empty text.
    static QString choose(const QString& name, const QString& suffix);
    // choose() as the exporter's chooser.
    static TeskMeldeExport::FileChooser chooser();
};
