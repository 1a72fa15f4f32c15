#pragma once
// Special folders. Linux stand-ins for the Mac folders the program expects:
//   Library      -> $XDG_DATA_HOME (default ~/.local/share)
//   Preferences  -> $XDG_CONFIG_HOME (default ~/.config)
// On macOS the real ~/Library and ~/Library/Preferences.
// Tests redirect them by pointing HOME / XDG_* at temporary folders.
// Folders named in the environment keep their bytes (platform/bytetext.h):
// pass these paths to the program's own file functions (TextFile), or to
// makePath, never to Qt's, which would turn a byte that is not UTF-8 into
// another name.
#include <QString>

namespace Folders {

// The home folder: $HOME, or Qt's answer without it.
QString home();
QString library();
QString preferences();
QString temporary();
// The folder that holds the executable, and "Resources" beside it
// (inside the parent of the executable's folder).
QString applicationFolder();
QString resources();

// Library/Application Support/Coinwheel/Books
QString dataFolderPath();

// Makes a folder and the folders above it that are missing; true when it
// is there afterwards.
bool makePath(const QString& path);

// The path with every link in it resolved, or the path itself when it
// cannot be resolved (it does not exist, say).
QString realPath(const QString& path);

} // namespace Folders
