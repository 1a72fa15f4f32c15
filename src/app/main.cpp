#include "app/app.h"
#include "platform/gui/desktopevents.h"

#include <QTimer>

int main(int argc, char** argv)
{
    App app(argc, argv);
    // A second launch hands "rapp" to the running program and ends here.
    DesktopEvents desktop;
    if (!desktop.claimSingleInstance(DesktopEvents::defaultKey()))
        return 0;
    desktop.watchSignals();
    QObject::connect(&desktop, &DesktopEvents::appleEvent, &app,
                     [&app](const QString& eventClass, const QString& eventID) {
                         app.Event_HandleAppleEvent(eventClass, eventID);
                     });
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}
