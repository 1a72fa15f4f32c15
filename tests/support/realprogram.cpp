/*
 * Builds the environment for a separate run of the program. The constructor points home, the XDG
 * folders and the temp folder at the test's folders, starts the loopback proxy and routes every
 * proxy variable to it. onDisplay and failFileOperation each add to that stored environment, so
 * they take effect only when called before start(), which launches the process and starts the
 * elapsed timer.
 */
#include "realprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#include <csignal>

RealProgram::Folders RealProgram::under(const QString& home)
{
    // The runtime and temp folders are the same folder, home/run.
    return {home, home + QStringLiteral("/.local/share"), home + QStringLiteral("/.config"), home + QStringLiteral("/run"),
            home + QStringLiteral("/run")};
}

RealProgram::RealProgram(const Folders& folders)
    : m_executable(qEnvironmentVariable("CW_EXECUTABLE"))
{
    m_proxy.listen(QHostAddress::LocalHost);
    // Each connection is counted, then closed at once, so any request through the proxy fails
    // straight away; connections tells a test how many tries reached it.
    connect(&m_proxy, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_proxy.nextPendingConnection()) {
            ++connections;
            s->close();
        }
    });
    for (const QString& d : {folders.home, folders.data, folders.config, folders.runtime, folders.tmp})
        QDir().mkpath(d);
    // The XDG base directory rules ask for a runtime folder that only its owner can use.
    QFile::setPermissions(folders.runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folders.home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), folders.data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.runtime);
    env.insert(QStringLiteral("TMPDIR"), folders.tmp);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString proxyUrl = QStringLiteral("http://127.0.0.1:%1").arg(m_proxy.serverPort());
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        env.insert(QString::fromLatin1(name), proxyUrl);
    // With no_proxy and NO_PROXY gone, no host is exempt from the proxy.
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(env);
}

RealProgram::~RealProgram()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void RealProgram::onDisplay(const QString& display, const QByteArray& scale)
{
    // Starts from the environment set so far, so the folders and proxy stay, and xcb replaces the
    // offscreen platform.
    QProcessEnvironment env = process.processEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    process.setProcessEnvironment(env);
}

void RealProgram::start(const QStringList& arguments)
{
    process.start(m_executable, arguments);
    // The timer starts right after the launch call, so started measures the time since start().
    started.start();
}

void RealProgram::signal(int sig)
{
    ::kill(pid_t(process.processId()), sig);
}

bool RealProgram::failFileOperation(const QString& watched, const QString& op, const QString& errnoName, int n)
{
    // Returns false and leaves the environment unchanged when CW_IOFAULT_SHIM is unset or names no
    // existing file.
    const QString shim = qEnvironmentVariable("CW_IOFAULT_SHIM");
    if (shim.isEmpty() || !QFileInfo::exists(shim))
        return false;
    // The shim compares paths as the program names them: as given, and with
    // the links of the folder that holds it resolved.
    const bool folder = watched.endsWith(QLatin1Char('/'));
    // For "/tmp/a/" this gives at "/tmp/a" and tail "/a/"; for "/tmp/x/f" it gives tail "/f". A
    // folder entry goes in as given, a file entry with a leading '='.
    const QFileInfo at(folder ? watched.chopped(1) : watched);
    const QString tail = QLatin1Char('/') + at.fileName() + (folder ? QStringLiteral("/") : QString());
    const QString realParent = QFileInfo(at.absolutePath()).canonicalFilePath();
    QStringList entries = {folder ? watched : QLatin1Char('=') + watched};
    // The resolved spelling is added only when it differs: if /tmp/x were a link to /srv/x,
    // "/tmp/x/f" would add "=/srv/x/f" as a second entry.
    if (!realParent.isEmpty() && realParent != at.absolutePath())
        entries.append((folder ? QString() : QStringLiteral("=")) + realParent + tail);
    QProcessEnvironment env = process.processEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), shim);
    // The shim comes before the sanitizer's runtime in a sanitizer build.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    // All entries travel in one variable, one per line.
    env.insert(QStringLiteral("CW_FAULT_PATHS"), entries.join(QLatin1Char('\n')));
    env.insert(QStringLiteral("CW_FAULT_OP"), op);
    env.insert(QStringLiteral("CW_FAULT_N"), QString::number(n));
    env.insert(QStringLiteral("CW_FAULT_ERRNO"), errnoName);
    process.setProcessEnvironment(env);
    return true;
}
