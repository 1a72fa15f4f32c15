/*
 * Runs a virtual X server, and optionally a window manager on it, as child processes and drives
 * them with command-line X clients: xrandr for monitors, xprop and xwininfo for windows, xdotool
 * for focus, keys and moves. start() must succeed first, since it sets the display name that every
 * client() call passes as DISPLAY. Monitors are kept by the names given to xrandr in m_monitors,
 * so a monitor can later be replaced or removed by index. The destructor stops the window manager
 * before the server.
 */
#include "xdisplay.h"

#include "testsupport.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

QString XDisplay::nameOf(WindowManager wm)
{
    switch (wm) {
    case WindowManager::Openbox:
        return QStringLiteral("openbox");
    case WindowManager::Fluxbox:
        return QStringLiteral("fluxbox");
    case WindowManager::Icewm:
        return QStringLiteral("icewm");
    case WindowManager::Kwin:
        return QStringLiteral("kwin");
    case WindowManager::None:
        break;
    }
    // None, and any value outside the cases, give "none".
    return QStringLiteral("none");
}

QString XDisplay::executableOf(WindowManager wm)
{
    return wm == WindowManager::Kwin ? QStringLiteral("kwin_x11") : nameOf(wm);
}

bool XDisplay::installed(WindowManager wm)
{
    // True only when every tool here, plus the window manager's executable, is found on PATH.
    QStringList needed = {QStringLiteral("Xvfb"), QStringLiteral("xprop"), QStringLiteral("xwininfo"),
                          QStringLiteral("xrandr"), QStringLiteral("xdotool")};
    if (wm != WindowManager::None)
        needed << executableOf(wm);
    return std::all_of(needed.cbegin(), needed.cend(),
                       [](const QString& p) { return !QStandardPaths::findExecutable(p).isEmpty(); });
}

// Nothing runs until start().
XDisplay::XDisplay(const QSize& size, WindowManager wm)
    : m_size(size)
    , m_wm(wm)
{
}

XDisplay::~XDisplay()
{
    // Manager first, then server; each gets 10 seconds to end on its own before it is killed.
    for (QProcess* p : {&m_manager, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
}

bool XDisplay::start()
{
    // The server takes the first free display number and writes it out.
    // Without -noreset it would start afresh whenever its last client
    // leaves, and refuse those that come meanwhile.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(m_size.width()).arg(m_size.height())});
    // Waits up to 60 seconds for the number line; a server that exits without writing one fails
    // here.
    if (!TestEnv::waitFor([&] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; }, 60000)
        || !m_server.canReadLine()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    bool number = false;
    // E.g. "99" gives the name ":99".
    const int display = m_server.readLine().trimmed().toInt(&number);
    if (!number) {
        m_error = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_name = QLatin1Char(':') + QString::number(display);

    if (m_wm == WindowManager::None)
        return true;

    // The window manager keeps its settings in a home of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    // KWin without its compositor, which would draw every frame in
    // software here; it runs without a session bus.
    env.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::MergedChannels);
    // Openbox alone is started with --sm-disable; output of both channels is kept for the error
    // text.
    m_manager.start(executableOf(m_wm),
                    m_wm == WindowManager::Openbox ? QStringList{QStringLiteral("--sm-disable")} : QStringList());
    // A window manager that runs names itself on the root window.
    QByteArray check;
    // Fails when the manager exits or the property has not appeared within 60 seconds; the
    // manager's output goes into the error.
    if (!TestEnv::waitFor(
            [&] {
                return m_manager.state() == QProcess::NotRunning
                    || (client(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                               &check)
                        && check.contains("window id"));
            },
            60000)
        || m_manager.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("%1 did not start on %2: %3")
                      .arg(nameOf(m_wm), m_name, QString::fromLocal8Bit(m_manager.readAll()));
        return false;
    }
    return true;
}

bool XDisplay::client(const QString& program, const QStringList& arguments, QByteArray* output) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, arguments);
    // False on a 30-second timeout, a crash or a non-zero exit; output is filled only on success,
    // and error output is dropped.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

bool XDisplay::setMonitors(const QList<QRect>& monitors)
{
    // Stops at the first failure, leaving the monitors before it set.
    for (int i = 0; i < monitors.size(); ++i) {
        if (!setMonitor(i, monitors[i]))
            return false;
    }
    return true;
}

bool XDisplay::setMonitor(int index, const QRect& m)
{
    // An index may equal the count, to add a monitor at the end.
    if (index < 0 || index > m_monitors.size())
        return false;
    // The first monitor takes the screen's one output; the others have
    // none. Sizes in millimetres at 96 dots per inch.
    const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                 .arg(m.width())
                                 .arg(qRound(m.width() * 25.4 / 96))
                                 .arg(m.height())
                                 .arg(qRound(m.height() * 25.4 / 96))
                                 .arg(m.x())
                                 .arg(m.y());
    // A monitor given new bounds is put in its place under a name of its
    // own, in one request: as when a screen's resolution changes, there is
    // no moment without it, and the program sees the monitor it had go and
    // the new one come, however it takes the two together.
    const QString name = QStringLiteral("M%1-%2").arg(index).arg(++m_monitorsMade);
    // E.g. 1920x1080 at 0,0 gives "1920/508x1080/286+0+0": 1920 × 25.4 / 96 is 508, and 1080 gives
    // 285.75, rounded to 286.
    QStringList arguments;
    // Setting monitor 0 a second time names it M0-2 and deletes M0-1 in the same xrandr call.
    if (index < m_monitors.size())
        arguments << QStringLiteral("--delmonitor") << m_monitors[index];
    arguments << QStringLiteral("--setmonitor") << name << geometry
              << (index == 0 ? QStringLiteral("screen") : QStringLiteral("none"));
    if (!client(QStringLiteral("xrandr"), arguments)) {
        m_error = QStringLiteral("xrandr could not set monitor %1").arg(geometry);
        return false;
    }
    // The list changes only after xrandr succeeds.
    if (index < m_monitors.size())
        m_monitors[index] = name;
    else
        m_monitors << name;
    return true;
}

bool XDisplay::removeMonitor(int index)
{
    // Only the index of a monitor set before; xrandr deletes it under its recorded name.
    return index >= 0 && index < m_monitors.size()
        && client(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), m_monitors[index]});
}

QRect XDisplay::workArea() const
{
    // "_NET_WORKAREA(CARDINAL) = 0, 0, 1024, 574, ..." (one per desktop)
    QByteArray props;
    // Only the first desktop's area is read; with no window manager or no match, the whole screen.
    if (m_wm != WindowManager::None
        && client(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}, &props)) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(= (\d+), (\d+), (\d+), (\d+))")).match(QString::fromUtf8(props));
        if (m.hasMatch())
            return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    }
    return QRect(QPoint(0, 0), m_size);
}

bool XDisplay::frameAround(const QString& id, Window* window) const
{
    QByteArray info, props;
    // Only windows whose map state reads IsViewable go on.
    if (!client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &info) || !info.contains("IsViewable"))
        return false;
    // Reads the number after "label:" in xwininfo's output, negative ones too; 0 when the label is
    // absent.
    const auto value = [&](const char* label) {
        const QRegularExpression re(QRegularExpression::escape(QLatin1String(label)) + QStringLiteral(R"(:\s*(-?\d+))"));
        return re.match(QString::fromUtf8(info)).captured(1).toInt();
    };
    const QRect content(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    if (!client(QStringLiteral("xprop"),
                {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_FRAME_EXTENTS")},
                &props))
        return false;
    window->dialog = props.contains("_NET_WM_WINDOW_TYPE_DIALOG");
    window->content = content;
    // Without a window manager nothing frames the window, so frame and content are one.
    if (m_wm == WindowManager::None) {
        window->frame = content;
        return true;
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+))"))
            .match(QString::fromUtf8(props));
    if (!m.hasMatch())
        return false; // not framed yet
    // Extents come as left, right, top, bottom, while QMargins takes left, top, right, bottom.
    // E.g. extents 1, 1, 20, 1 around 100,120 800x600 give a frame of 99,100 802x621.
    window->frame = content.marginsAdded(
        QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()));
    return true;
}

QList<XDisplay::Window> XDisplay::windowsOf(const QString& windowClass) const
{
    // The window tree, each root child in stacking order (top first) on a
    // line indented five blanks, what lies in it indented further:
    // "     0x400015 "Title": ("name" "Class")  990x743+1+20  +188+20".
    QByteArray tree;
    QList<Window> found;
    if (!client(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, &tree))
        return found;
    // Indent, id, quoted title or no name, then the class; an empty class matches any.
    const QRegularExpression line(QStringLiteral(R"re(^( *)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \(".*" "%1"\))re")
                                      .arg(windowClass.isEmpty() ? QStringLiteral("[^\"]*") : QRegularExpression::escape(windowClass)));
    int stacking = 0;
    for (const QString& l : QString::fromUtf8(tree).split(QLatin1Char('\n'))) {
        // Each root child lowers the count, so the topmost has -1 and those below it less; windows
        // nested in a root child share its value.
        if (l.startsWith(QLatin1String("     0x")))
            --stacking;
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch() || m.captured(1).size() < 5)
            continue;
        Window w;
        w.id = m.captured(2);
        w.title = m.captured(3);
        w.stacking = stacking;
        // Prepending turns the top-first tree into a bottom-first list, e.g. A over B over C come
        // back as C, B, A with stacking -3, -2, -1; windows not yet framed are left out.
        if (frameAround(w.id, &w))
            found.prepend(w);
    }
    return found;
}

QRect XDisplay::frameOf(const QString& title) const
{
    // The first match in that bottom-first order, dialogs skipped; an empty rectangle when none.
    for (const Window& w : windowsOf(QString())) {
        if (w.title == title && !w.dialog)
            return w.frame;
    }
    return QRect();
}

QString XDisplay::focus() const
{
    QByteArray out;
    if (!client(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &out))
        return QString();
    // xdotool prints the id in decimal; this gives it in xwininfo's form, e.g. 4194325 becomes
    // "0x400015".
    return QStringLiteral("0x") + QString::number(out.trimmed().toULongLong(), 16);
}

bool XDisplay::key(const QString& keys) const
{
    // True when xdotool exits normally with code 0.
    return client(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

bool XDisplay::moveWindow(const QString& id, const QPoint& to) const
{
    // to is the window's new top-left in the root window's coordinates.
    return client(QStringLiteral("xdotool"),
                  {QStringLiteral("windowmove"), id, QString::number(to.x()), QString::number(to.y())});
}
