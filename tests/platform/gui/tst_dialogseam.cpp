#include "platform/gui/dialogs.h"
#include "testsupport.h"

#include <QTimer>
#include <QWidget>

// The production seam, where a message waits on a window that a timer
// closes meanwhile (the splash window going while the version check's
// message is up).
class TestDialogSeam : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Dialogs::install(nullptr); }
    void cleanup() { Dialogs::install(&TestSeam::seam()); }

    void boxOnAWindowThatGoesWhileItWaitsEndsCleanly()
    {
        auto* window = new QWidget;
        window->show();
        QApplication::setActiveWindow(window);
        QTimer::singleShot(50, this, [window] { delete window; });
        Dialogs::get().message(QStringLiteral("Could not connect to server for version check."), window);

        auto* other = new QWidget;
        other->show();
        QTimer::singleShot(50, this, [other] { delete other; });
        QCOMPARE(Dialogs::get().ask(QStringLiteral("Delete?"), QStringLiteral("This action cannot be undone."),
                                    {QStringLiteral("Delete"), QStringLiteral("Cancel")}, other, 0),
                 QStringLiteral("Cancel")); // gone with its window: dismissed
    }
};

CW_TEST_MAIN(TestDialogSeam)
#include "tst_dialogseam.moc"
