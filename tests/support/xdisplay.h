#pragma once
// An X server of the test's own (Xvfb) with a window manager of the test's
// choice (openbox, fluxbox, icewm, KWin, or none) running on it, for what only a
// real window manager does to the windows: frames that become known once a
// window is mapped, stacking, focus, a work area. It takes a display number
// no other server uses; the server and the window manager end with it. The
// one screen can be cut into monitors (RandR monitors, which the toolkit
// takes for screens), and a monitor removed while a program runs.
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

class XDisplay {
public:
    enum class WindowManager { Openbox, Fluxbox, Icewm, Kwin, None };
    static QString nameOf(WindowManager wm);
    // The window manager's executable.
    static QString executableOf(WindowManager wm);

    // Whether Xvfb and the window manager (and the X clients the class
    // runs) are installed.
    static bool installed(WindowManager wm = WindowManager::Openbox);

    // One screen of `size` device pixels.
    explicit XDisplay(const QSize& size, WindowManager wm = WindowManager::Openbox);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server and the window manager and waits until the window
    // manager runs. False (and why in error()) when either does not start.
    bool start();
    QString error() const { return m_error; }
    QString name() const { return m_name; } // ":N"
    WindowManager windowManager() const { return m_wm; }

    // Cuts the screen into monitors at these bounds (device pixels), the
    // first the main one. Before the program starts.
    bool setMonitors(const QList<QRect>& monitors);
    // Removes monitor `index` (of those set) while programs run.
    bool removeMonitor(int index);
    // Gives monitor `index` (of those set) new bounds while programs run.
    bool setMonitor(int index, const QRect& bounds);

    // The area windows are kept to on the screen: the window manager's work
    // area, else the whole screen.
    QRect workArea() const;

    // A mapped top-level window of a program, as the X server has it.
    struct Window {
        QString id;    // the program's own window, "0x..."
        QString title;
        bool dialog = false;
        QRect frame;   // the whole frame, title bar included, device pixels
        QRect content; // the window's own area within it
        int stacking = -1; // higher is above
    };
    // The mapped top-level windows of the program of this window class (its
    // executable's name; empty for any), bottom to top.
    QList<Window> windowsOf(const QString& windowClass) const;

    // The whole frame, title bar included, of the mapped top-level window
    // with this title that is no dialog, in device pixels from the screen's
    // top left: the window's own area with the frame the window manager
    // gives it around it. Invalid while there is no such window with a
    // frame.
    QRect frameOf(const QString& title) const;

    // Moves a program's window (its id, "0x...") so that its own area
    // starts at `to`, as a user's drag does: under a window manager by a
    // request to it.
    bool moveWindow(const QString& id, const QPoint& to) const;

    // The window that has the keyboard focus, "0x...".
    QString focus() const;
    // Types keys as a user does, into the window that has the focus
    // (xdotool's names: "Return", "ctrl+q").
    bool key(const QString& keys) const;

private:
    // Runs an X client (xprop, xwininfo) on the display; whether it ran
    // and succeeded, and what it wrote.
    bool client(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;
    // The frame around a mapped client window (none under no window
    // manager); false when the window is not mapped.
    bool frameAround(const QString& id, Window* window) const;

    QSize m_size;
    WindowManager m_wm;
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_home; // the window manager's settings
    QString m_name;
    QString m_error;
    QStringList m_monitors;
    int m_monitorsMade = 0;
};
