/*
 * Builds the application object and hands control to the start-up run.
 */
#include "app/app.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    App app(argc, argv);
    return Startup::run(app);
}
