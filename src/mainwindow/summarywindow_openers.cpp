// Openers of the windows and commands that other parts of the program
// build. Each body is replaced by the code that builds its window; until
// then the command does nothing.
#include "mainwindow/summarywindow.h"
