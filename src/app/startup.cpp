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

QString unlockedMessage(const QString& folder, const QString& why)
{
    return QStringLiteral("The data folder \"%1\" cannot be locked (%2), so another copy of Coinwheel may be using "
                          "it. Coinwheel finishes no earlier change and removes no file there while it runs.")
        .arg(folder, why);
}

void tidyAfterCrash(const QString& dataFolder)
{
    const TextFile::PendingChanges left = TextFile::finishPendingChanges(dataFolder);
    if (left.standing())
        std::fprintf(stderr, "Coinwheel: an unfinished change in \"%s\" could not be finished: %s\n",
                     qPrintable(dataFolder), qPrintable(left.problem));
    // The folders the program saves into: the data folder, the one that
    // holds BookList, and the preferences folder. What a record may still
    // need is nobody's leftover.
    const QString above = QFileInfo(dataFolder).absolutePath();
    for (const QString& f : {dataFolder, above, Folders::preferences()})
        TextFile::removeLeftovers(f, left);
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
    const DesktopEvents::FolderLock lock = desktop.lockFolder(folder);
    switch (lock) {
    case DesktopEvents::FolderLock::Locked:
        break;
    case DesktopEvents::FolderLock::HeldByAnother: {
        const QString text = QStringLiteral("Coinwheel is already running with this data folder.");
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            MsgBox(text); // no screen, nobody to read a message box
        return 1;
    }
    case DesktopEvents::FolderLock::Unavailable: {
        // Another copy may be at work on the same data unseen: nothing it
        // may need is finished or swept, here or at a later save.
        const QString text = unlockedMessage(folder, desktop.folderLockError());
        std::fprintf(stderr, "Coinwheel: %s\n", qPrintable(text));
        TextFile::setMayFinishPendingChanges(false);
        QTimer::singleShot(0, &app, [text] { MsgBox(text); });
        break;
    }
    }
    // Before anything is read: an action that a killed copy left half done
    // is finished, and the temporary files of its killed saves go (unless
    // the lock could not be had: see above).
    tidyAfterCrash(folder);
    QObject::connect(&desktop, &DesktopEvents::appleEvent, &app,
                     [&app](const QString& eventClass, const QString& eventID) {
                         app.Event_HandleAppleEvent(eventClass, eventID);
                     });
    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    return app.exec();
}

} // namespace Startup
