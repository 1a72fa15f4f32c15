#pragma once
// The program's run, from the application object to the end of its event
// loop: the single-copy hand-over, the data folder's lock, the signals,
// start-up and the event loop. main() is this and nothing more.
class App;
class QString;

namespace Startup {

// Returns the program's exit status.
int run(App& app);

// Before anything is read: finishes an action on several files that a
// killed copy left under way, and removes the temporary files of killed
// saves from the folders the program saves into (nothing else). Without
// the data folder's lock it does neither (TextFile::setMayFinishPendingChanges).
void tidyAfterCrash(const QString& dataFolder);
// What the user is told when the data folder's lock cannot be had.
QString unlockedMessage(const QString& folder, const QString& why);

} // namespace Startup
