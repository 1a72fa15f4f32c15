#pragma once
// The program's run, from the application object to the end of its event
// loop: the single-copy hand-over, the data folder's lock, the signals,
// start-up and the event loop. main() is this and nothing more.
class App;

namespace Startup {

// Returns the program's exit status.
int run(App& app);

} // namespace Startup
