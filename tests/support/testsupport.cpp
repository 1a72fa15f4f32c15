/*
 * Gives each test process its own temporary home with XDG folders and a screen of the offscreen
 * platform, a dialog seam that records what it shows and answers from queues, and small helpers
 * that wait, send wheel events, read PDFs and check painted texts. isolate() and useScreen()
 * change the environment, so they must run before the application object exists, as CW_TEST_RUN
 * calls them. The temporary folder is made on first use by dir() and shared by home(),
 * dataFolder() and screenConfig().
 */
#include "testsupport.h"

#include <QElapsedTimer>

#include "platform/gui/pagesurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <QPrinter>
#include <QProcess>

namespace TestEnv {
namespace {
// Makes the temporary folder on the first call and keeps it for the process; its owner removes it
// when static objects are destroyed at exit.
QTemporaryDir*& dir()
{
    static std::unique_ptr<QTemporaryDir> owner;
    static QTemporaryDir* d = nullptr;
    if (!d) {
        owner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cwtest-XXXXXX"));
        d = owner.get();
    }
    return d;
}
} // namespace

void isolate()
{
    const QString h = dir()->path();
    QDir().mkpath(h + QStringLiteral("/.local/share"));
    QDir().mkpath(h + QStringLiteral("/.config"));
    QDir().mkpath(h + QStringLiteral("/tmp"));
    // The runtime folder is open only to its owner, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(h + QStringLiteral("/tmp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", h.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/tmp")).toLocal8Bit());
    qputenv("TMPDIR", (h + QStringLiteral("/tmp")).toLocal8Bit());
}

QString home()
{
    return dir() ? dir()->path() : QString();
}

QString dataFolder()
{
    const QString d = home() + QStringLiteral("/.local/share/Application Support/Coinwheel/Books");
    QDir().mkpath(d);
    return d;
}

QString dataRoot(const QString& home)
{
    return home + QStringLiteral("/.local/share/Application Support/Coinwheel");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncating lets a shorter content replace a longer one fully; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    // Polls every 50 ms while events run; after the deadline the condition is checked once more,
    // so one that turns true just then still counts.
    while (!condition()) {
        if (t.elapsed() > ms)
            return condition();
        QTest::qWait(50);
    }
    return true;
}
QString screenConfig(const QSize& size, bool frames)
{
    // Size and frames are in the name, e.g. "screen-1920x1080-framed.json", so different screens
    // do not overwrite one another.
    const QString path = home() + QStringLiteral("/screen-%1x%2%3.json").arg(size.width()).arg(size.height())
                                      .arg(frames ? QStringLiteral("-framed") : QString());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral(R"({"windowFrameMargins": %1, "screens": [{"name": "S", "x": 0, "y": 0, "width": %2, )"
                           R"("height": %3, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(frames ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    return path;
}

void useScreen(const QSize& size)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfig(size).toLocal8Bit());
}
} // namespace TestEnv

namespace TestSeam {
ScriptedDialogs& seam()
{
    static ScriptedDialogs s;
    return s;
}
} // namespace TestSeam

void ScriptedDialogs::message(const QString& text, QWidget*)
{
    shown.append(text);
    messages.append(text);
    if (onMessage)
        onMessage(text);
}

QString ScriptedDialogs::ask(const QString& text, const QString& informative, const QStringList& buttons, QWidget*,
                             int defaultButton)
{
    shown.append(text);
    details.append(informative);
    // A scripted answer wins; otherwise the default button's text, e.g. "Cancel" for buttons Save,
    // Cancel with defaultButton 1, or an empty text when the index is out of range.
    if (!askAnswers.isEmpty())
        return askAnswers.dequeue();
    return buttons.value(defaultButton); // Return pressed
}

void ScriptedDialogs::beep()
{
    shown.append(QStringLiteral("beep"));
    ++beeps;
}

QString ScriptedDialogs::openFile(const QString& title, const QString&, QWidget*)
{
    shown.append(title);
    return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString&, QWidget*)
{
    shown.append(title);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

bool ScriptedDialogs::print(QPrinter& printer, QWidget*)
{
    // Nothing is recorded; with a PDF path set, the caller's printing goes to that file.
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    return true;
}

bool ScriptedDialogs::pageSetup(QPageLayout& layout, QWidget*)
{
    return pageSetupAnswer ? pageSetupAnswer(layout) : false;
}

bool ScriptedDialogs::openUrl(const QUrl& url)
{
    shown.append(QStringLiteral("url:") + url.toString());
    urls.append(url);
    return openUrlResult;
}

int ScriptedDialogs::bringToFront()
{
    ++fronts;
    return bringToFrontResult;
}

QMessageBox* visibleMessageBox(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text() == text)
            return box;
    }
    return nullptr;
}

bool turnWheelOver(QWidget* control, int angle)
{
    QWidget* window = control->window();
    const QPoint inWindow = control->mapTo(window, control->rect().center());
    // The deepest widget at the centre; a child of control lying there makes the result false too.
    QWidget* under = window->childAt(inWindow);
    QWheelEvent e(inWindow, control->mapToGlobal(control->rect().center()), QPoint(), QPoint(0, angle), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Spontaneous and sent to the QWindow, the event takes the path real input takes, through the
    // widget under the pointer and its parents.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(window->windowHandle(), &e);
    return under == control;
}

QString pdfText(const QString& pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    // Output is empty when pdftotext is missing or fails; it waits up to 30 seconds.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList textsPaintedOver(const RecordingSurface& surface)
{
    QStringList covered;
    const auto& ops = surface.ops;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const auto& t = ops[i];
        if (t.verb != QLatin1String("text"))
            continue;
        // Recording metrics: ascent 0.8, line 1.2 and a character 0.5 of the size.
        const QRectF glyphs(t.x, t.y - 0.8 * t.size, 0.5 * t.size * t.text.size(), 1.2 * t.size);
        // Only rectangles drawn later on the same page count, and a text is listed once even when
        // several cover it.
        for (qsizetype j = i + 1; j < ops.size(); ++j) {
            const auto& r = ops[j];
            if (r.page == t.page && r.verb == QLatin1String("rect") && QRectF(r.x, r.y, r.w, r.h).intersects(glyphs)) {
                covered.append(t.text);
                break;
            }
        }
    }
    return covered;
}

QString TestEnv::rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

const QStringList& TestEnv::desktopFamilies()
{
    static const QStringList families{
        QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),       QStringLiteral("Cantarell"),
        QStringLiteral("Inter"),       QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
        QStringLiteral("Open Sans"),   QStringLiteral("Roboto"),          QStringLiteral("FreeSans")};
    return families;
}

TestEnv::DesktopFont::DesktopFont(const QString& family, int points)
    : m_before(QApplication::font())
{
    QFont f(family);
    // Points of 0 or less keep the size the application font had.
    f.setPointSizeF(points > 0 ? points : m_before.pointSizeF());
    QApplication::setFont(f);
}

TestEnv::DesktopFont::~DesktopFont()
{
    // Restores the font saved on construction.
    QApplication::setFont(m_before);
}
