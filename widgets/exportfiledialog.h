#pragma once
// The save dialog of the file exports: the proposed name made safe as a
// file name, the suffix's filter and the program's file icons. The question
// before replacing an existing file is the exporter's, which knows the
// final name.

#include <QString>

#include <functional>

class ExportFileDialog
{
public:
    // What an exporter calls to ask for its file: the proposed name and the
    // suffix in, the chosen file (empty: cancelled) out.
    using Chooser = std::function<QString(const QString& proposedName, const QString& suffix)>;

    // The name made safe as a file name, with "." and the suffix appended
    // unless it ends with the suffix already (letter case counts); an empty
    // name stays empty.
    static QString proposedName(const QString& name, const QString& suffix);
    // Shows the modal dialog; the first selected file, or an empty text.
    static QString choose(const QString& name, const QString& suffix);
    // choose() as an exporter's chooser.
    static Chooser chooser();
};
