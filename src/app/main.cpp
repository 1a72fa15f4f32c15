#include "app/app.h"
#include "platform/folders.h"
#include "platform/gui/desktopevents.h"
#include "platform/gui/dialogs.h"

#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    App app(argc, argv);
    // A second launch hands "rapp" to the running program and ends here.
    DesktopEvents desktop;
    if (!desktop.claimSingleInstance(DesktopEvents::defaultKey()))
        return 0;
    // A copy started elsewhere (another login, a remote shell) on the same
    // data is not reached that way; the lock beside BookList and the data
    // folder stops it before it reads or writes anything.
    if (!desktop.lockFolder(QFileInfo(Folders::dataFolderPath()).absolutePath())) {
        const QString text = QStringLiteral("Coinwheel is already running with this data folder.");
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            MsgBox(text); // no screen, nobody to read a message box
        return 1;
    }
    desktop.watchSignals();
    QObject::connect(&desktop, &DesktopEvents::appleEvent, &app,
                     [&app](const QString& eventClass, const QString& eventID) {
                         app.Event_HandleAppleEvent(eventClass, eventID);
                     });
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}
