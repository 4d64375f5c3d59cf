#pragma once
// Closing the editor windows that belong to an administration dialog.
// Editors are top-level windows of their own, bound to their administration
// only by their class names.

#include <QStringList>

namespace EditorWindows {

// Closes every open window that inherits one of the classes (tested in
// order) and holds no unsaved data. False when one of them holds unsaved
// data, which is left open without a question, or refused to close; the
// others are closed all the same.
bool closeUnmodified(const QStringList& classNames);

} // namespace EditorWindows
