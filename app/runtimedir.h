#pragma once
// A folder that only this user can write, for things another user of the
// machine must neither plant nor take over: the single-instance socket.
// Folders are judged with lstat, so a symbolic link never passes, whoever
// made it and wherever it points.

#include <QString>

namespace runtimedir {

enum class FolderState {
    Private,      // a real folder of this user with mode exactly 0700
    Missing,
    Link,
    NotAFolder,
    ForeignOwner,
    WrongMode,
    Unreachable   // lstat failed for another reason
};

FolderState check(const QString& path);
// Creates the folder with mode 0700 when it is missing, then checks it. An
// existing folder is never changed: a wrong mode may mean others have already
// put something inside.
FolderState ensure(const QString& path);
// For the log.
QString describe(FolderState state);

// Whether a local socket called name inside folder fits a socket address,
// together with the temporary name the toolkit binds first beside it.
bool socketFits(const QString& folder, const QString& name);

// The private folder for this user's local sockets: the runtime folder
// ($XDG_RUNTIME_DIR) when it is private, else <temp>/tesk-<uid>, else
// /tmp/tesk-<uid> (both created when missing), the first that is private and
// short enough for name. Empty when there is none. *why lists what was wrong
// with each candidate passed over.
QString socketFolder(const QString& name, QString* why = nullptr);

} // namespace runtimedir
