#pragma once
// An X server of the test's own (Xvfb) with a window manager (openbox)
// running on it, for what only a real window manager does to the windows:
// frames that become known once a window is mapped. It takes a display
// number no other server uses; the server and the window manager end with
// it.
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

class XDisplay {
public:
    // Whether Xvfb and openbox are installed.
    static bool installed();

    // One screen of `size` device pixels.
    explicit XDisplay(const QSize& size);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts the server and the window manager and waits until the window
    // manager runs. False (and why in error()) when either does not start.
    bool start();
    QString error() const { return m_error; }
    QString name() const { return m_name; } // ":N"

    // The whole frame, title bar included, of the mapped top-level window
    // with this title that is no dialog, in device pixels from the screen's
    // top left: the window's own area with the frame the window manager
    // gives it around it. Invalid while there is no such window with a
    // frame.
    QRect frameOf(const QString& title) const;

private:
    // Runs an X client (xprop, xwininfo) on the display; whether it ran
    // and succeeded, and what it wrote.
    bool client(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) const;

    QSize m_size;
    QProcess m_server;
    QProcess m_manager;
    QString m_name;
    QString m_error;
};
