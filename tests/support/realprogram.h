#pragma once
// The program itself (its path comes in CW_EXECUTABLE), started on the
// offscreen platform in folders of the test's own. Its web traffic goes to
// a loopback proxy that drops every connection, so the version check fails
// at once, as on a machine without internet, and nothing leaves the machine.
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

class RealProgram : public QObject {
public:
    struct Folders {
        QString home, data, config, runtime, tmp;
    };
    // The usual folders below one home: ~/.local/share, ~/.config, ~/run.
    static Folders under(const QString& home);

    explicit RealProgram(const Folders& folders);
    ~RealProgram() override; // kills a program still running

    bool available() const { return !m_executable.isEmpty(); }
    // Another build of the program (a copy in another folder), or another
    // executable run in the program's place.
    void setExecutable(const QString& path) { m_executable = path; }
    // Runs the program on the X server `display` (":N") instead of the
    // offscreen platform, at `scale` (the framework's QT_SCALE_FACTOR;
    // empty for none). Before start().
    void onDisplay(const QString& display, const QByteArray& scale = {});
    void start(const QStringList& arguments = {});
    void signal(int sig);
    // Loads the failing disk (tests/faultshim/iofaultshim.cpp) into the
    // program, before start(): the nth `op` (open, read, write, sync or
    // rename) on `watched` fails with `errnoName` (EIO, ENOSPC or EACCES).
    // `watched` is a path, or a folder ending in '/' for all below it; its
    // links need not be resolved. False when the shim is not built.
    bool failFileOperation(const QString& watched, const QString& op, const QString& errnoName, int n = 1);

    QProcess process;
    QElapsedTimer started;
    int connections = 0; // to the proxy: the version check's

private:
    QString m_executable;
    QTcpServer m_proxy;
};
