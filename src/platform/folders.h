#pragma once
// Special folders. Linux stand-ins for the Mac folders the program expects:
//   Library      -> $XDG_DATA_HOME (default ~/.local/share)
//   Preferences  -> $XDG_CONFIG_HOME (default ~/.config)
// On macOS the real ~/Library and ~/Library/Preferences.
// Tests redirect them by pointing HOME / XDG_* at temporary folders.
#include <QString>

namespace Folders {

QString library();
QString preferences();
QString temporary();
// The folder that holds the executable, and "Resources" beside it
// (inside the parent of the executable's folder).
QString applicationFolder();
QString resources();

// Library/Application Support/Coinwheel/Books
QString dataFolderPath();

} // namespace Folders
