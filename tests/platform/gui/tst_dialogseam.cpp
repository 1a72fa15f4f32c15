#include "platform/gui/dialogs.h"
#include "testsupport.h"

#include <QDialog>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
// A child of this test with the production seam once nobody answers (a
// quit by a signal has begun): every dialog of the seam is asked for in
// turn, with a window up to own it. Prints each answer, and how many
// dialogs were shown; a dialog that waited would hang it.
int askNobody(int argc, char** argv)
{
    QApplication app(argc, argv);
    int shown = 0;
    struct Counter : QObject {
        int* shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o))
                ++*shown;
            return false;
        }
    } counter;
    counter.shown = &shown;
    app.installEventFilter(&counter);
    QWidget window;
    window.show();
    Dialogs::nobodyAnswers();
    Dialogs& d = Dialogs::get();
    d.message(QStringLiteral("a message nobody reads"), &window);
    std::printf("delete: %s\n", qPrintable(d.ask(QStringLiteral("Delete?"), QStringLiteral("This action cannot be undone."),
                                                 {QStringLiteral("Delete"), QStringLiteral("Cancel")}, &window, 0)));
    std::printf("confirmDelete: %d\n", int(Dialogs::confirmDelete(QStringLiteral("Delete?"), &window)));
    std::printf("open: [%s]\n", qPrintable(d.openFile(QStringLiteral("Open"), QString(), &window)));
    std::printf("save: [%s]\n", qPrintable(d.saveFile(QStringLiteral("Save"), QStringLiteral("untitled"), &window)));
    QPrinter printer;
    QPageLayout layout;
    std::printf("print: %d, page setup: %d\n", int(d.print(printer, &window)), int(d.pageSetup(layout, &window)));
    std::printf("shown: %d\n", shown);
    std::fflush(stdout);
    return 0;
}
} // namespace

// The production seam, where a message waits on a window that a timer
// closes meanwhile (the splash window going while the version check's
// message is up), and once nobody answers.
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

    // Once nobody answers, the production seam shows nothing and waits for
    // nothing: a message goes to standard error, a question gets what
    // Escape gives (never the Delete a default would press), and every
    // file, print and page-setup dialog is cancelled.
    void onceNobodyAnswersNothingIsShownNorWaitedFor()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--nobody-answers")});
        QVERIFY(child.waitForFinished(60000)); // only a dialog that waits takes this long
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(out, QByteArray("delete: Cancel\nconfirmDelete: 0\nopen: []\nsave: []\nprint: 0, page setup: 0\n"
                                 "shown: 0\n"));
        QVERIFY2(err.contains("Coinwheel: a message nobody reads\n") && err.contains("Coinwheel: Delete?\n"),
                 err.constData());
    }
};

CW_TEST_MAIN_WITH_CHILD(TestDialogSeam, "--nobody-answers", 2, askNobody)
#include "tst_dialogseam.moc"
