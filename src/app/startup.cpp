#include "app/startup.h"

#include "app/app.h"
#include "platform/folders.h"
#include "platform/gui/desktopevents.h"
#include "platform/gui/dialogs.h"
#include "store/textfile.h"

#include <QFileInfo>

#include <QTimer>

#include <cstdio>

namespace Startup {

void tidyAfterCrash(const QString& dataFolder)
{
    const TextFile::PendingChanges left = TextFile::finishPendingChanges(dataFolder);
    if (left.standing)
        std::fprintf(stderr, "Coinwheel: an unfinished change in \"%s\" could not be finished: %s\n",
                     qPrintable(dataFolder), qPrintable(left.problem));
    // The folders the program saves into: the data folder, the one that
    // holds BookList, and the preferences folder. What a record still
    // needs is nobody's leftover; while the record cannot even be read,
    // nothing is removed from the folders it may name.
    const QString above = QFileInfo(dataFolder).absolutePath();
    for (const QString& f : {dataFolder, above, Folders::preferences()}) {
        if (left.unreadable && f != Folders::preferences())
            continue;
        TextFile::removeLeftovers(f, left.needed);
    }
}

int run(App& app)
{
    // From here on SIGTERM and SIGINT end the program cleanly: a quit that
    // comes before the event loop is handled when it starts.
    DesktopEvents desktop;
    desktop.watchSignals();
    // A second launch hands "rapp" to the running program and ends here.
    if (!desktop.claimSingleInstance(DesktopEvents::defaultKey()))
        return 0;
    // A copy started elsewhere (another login, a remote shell) on the same
    // data is not reached that way; the lock in the data folder stops it
    // before it reads or writes anything.
    const QString folder = Folders::dataFolderPath();
    switch (desktop.lockFolder(folder)) {
    case DesktopEvents::FolderLock::Locked:
        break;
    case DesktopEvents::FolderLock::HeldByAnother: {
        const QString text = QStringLiteral("Coinwheel is already running with this data folder.");
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            MsgBox(text); // no screen, nobody to read a message box
        return 1;
    }
    case DesktopEvents::FolderLock::Unavailable:
        // Nothing holds the data, and nothing can: run as a lone copy.
        std::fprintf(stderr, "Coinwheel: the data folder \"%s\" cannot be locked (%s).\n", qPrintable(folder),
                     qPrintable(desktop.folderLockError()));
        break;
    }
    // Before anything is read: an action that a killed copy left half done
    // is finished, and the temporary files of its killed saves go.
    tidyAfterCrash(folder);
    QObject::connect(&desktop, &DesktopEvents::appleEvent, &app,
                     [&app](const QString& eventClass, const QString& eventID) {
                         app.Event_HandleAppleEvent(eventClass, eventID);
                     });
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}

} // namespace Startup
