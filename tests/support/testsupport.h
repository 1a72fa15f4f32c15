#pragma once
#include <QRect>
// Shared test support: a private HOME/XDG tree per test process and a
// scripted dialog seam that answers and records everything shown.
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QPageLayout>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

class QMessageBox;

namespace TestEnv {
// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR at a fresh
// temporary tree. Call before the application object is made.
void isolate();
QString home();
QString dataFolder(); // Library/Application Support/Coinwheel/Books (created)
// The folder that holds BookList and the data folder, below a home.
QString dataRoot(const QString& home);
// Writes a file whole, making its folder; false when it could not.
bool writeFile(const QString& path, const QByteArray& bytes);
// Runs the event loop until the condition holds or `ms` have passed;
// gives the condition's last value.
bool waitFor(const std::function<bool()>& condition, int ms = 30000);
// "x,y wxh", for a test's messages.
QString rectText(const QRect& r);
// One screen of the offscreen platform, `size` at 96 dpi, with window
// frames or without, as a file (in home()) for its "configfile" argument.
QString screenConfig(const QSize& size, bool frames = false);
// Gives the offscreen platform of this process that one screen. Call after
// isolate(), before the application object is made.
void useScreen(const QSize& size);

// The font families desktops use, DejaVu Sans (a fresh Debian's) first:
// Noto Sans (KDE), Cantarell (GNOME), Inter, Liberation Sans, Arimo, Open
// Sans, Roboto and FreeSans. Set-up installs them all.
const QStringList& desktopFamilies();

// The application's font while it lives: a family at a size in points
// (0: the size the application has).
class DesktopFont {
public:
    DesktopFont(const QString& family, int points);
    ~DesktopFont();
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;

private:
    QFont m_before;
};
} // namespace TestEnv

class ScriptedDialogs : public Dialogs {
public:
    // Everything shown, in order: messages as their text, questions as
    // their text, "beep" for a beep, "url:<address>" for the browser.
    QStringList shown;
    QStringList messages;
    QStringList details; // each question's informative text, in order
    QList<QUrl> urls;
    int beeps = 0;
    int fronts = 0;

    // Answers, taken in order; when empty, defaults apply (ask -> the
    // default button, as Return gives it; files -> empty text, print ->
    // printToPdf, page setup -> false).
    QQueue<QString> askAnswers;
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    // When set, a print dialog "prints" to this PDF file and returns true.
    QString printToPdf;
    std::function<bool(QPageLayout&)> pageSetupAnswer;
    int bringToFrontResult = 0;
    // What the browser answers (false: the page could not be opened).
    bool openUrlResult = true;
    // Called when a message is shown (for example to close a window).
    std::function<void(const QString&)> onMessage;

    void message(const QString& text, QWidget* parent) override;
    QString ask(const QString& text, const QString& explanation, const QStringList& buttons, QWidget* parent,
                int defaultButton) override;
    void beep() override;
    QString openFile(const QString& title, const QString& filter, QWidget* parent) override;
    QString saveFile(const QString& title, const QString& suggestedName, QWidget* parent) override;
    bool print(QPrinter& printer, QWidget* parent) override;
    bool pageSetup(QPageLayout& layout, QWidget* parent) override;
    bool openUrl(const QUrl& url) override;
    int bringToFront() override;
};

// The production seam's message box on show with this text, if any. It
// waits for its answer in a loop of its own, so a test reaches it from a
// timer.
QMessageBox* visibleMessageBox(const QString& text);

// Turns the mouse wheel one notch (`angle` -120 towards the user, as to
// scroll down; 120 away) with the pointer resting on the middle of `control`,
// given to its window as the window system gives it: the window passes it
// to the widget under the pointer, and on to its parents while none takes
// it. False when another widget lies there.
bool turnWheelOver(QWidget* control, int angle = 120);

// Reads the text of a PDF with pdftotext -layout.
QString pdfText(const QString& pdfPath);

class RecordingSurface;
// The texts (one line each, unwrapped) that a filled rectangle drawn after
// them covers in part, on the recording surface's fixed metrics: their
// letters from the ascent down to the descent.
QStringList textsPaintedOver(const RecordingSurface& surface);

// main() for a test class: isolates the environment, makes the
// application object on a desktop screen that holds every window's design,
// installs a scripted seam as ScriptedDialogs::current.
namespace TestSeam {
ScriptedDialogs& seam();
}

#define CW_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char** argv)                                                                              \
    {                                                                                                            \
        CW_TEST_RUN(TestObject);                                                                                 \
    }

// The same for a test whose child processes run the same binary: started
// with `flag` and `argCount` arguments in all, it runs `child` instead.
#define CW_TEST_MAIN_WITH_CHILD(TestObject, flag, argCount, child)                                               \
    int main(int argc, char** argv)                                                                              \
    {                                                                                                            \
        if (argc == (argCount) && qstrcmp(argv[1], flag) == 0)                                                   \
            return child(argc, argv);                                                                            \
        CW_TEST_RUN(TestObject);                                                                                 \
    }

#define CW_TEST_RUN(TestObject)                                                                                  \
    TestEnv::isolate();                                                                                          \
    TestEnv::useScreen(QSize(1920, 1080));                                                                       \
    QApplication app(argc, argv);                                                                                \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                                     \
    Dialogs::install(&TestSeam::seam());                                                                         \
    TestObject tc;                                                                                               \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                   \
    return QTest::qExec(&tc, argc, argv)
