#pragma once
// The folder where the program keeps the user's own files by default:
// exports, upload files and the like. Model and online code need it as
// much as the file dialogs, so it lives here, below the widgets.

#include <QString>

// Home + "/Zododore", created when missing, with a trailing "/".
QString userDataFolder();
