#include "realprogram.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <csignal>

RealProgram::Folders RealProgram::under(const QString& home)
{
    return {home, home + QStringLiteral("/.local/share"), home + QStringLiteral("/.config"), home + QStringLiteral("/run"),
            home + QStringLiteral("/run")};
}

RealProgram::RealProgram(const Folders& folders)
    : m_executable(qEnvironmentVariable("CW_EXECUTABLE"))
{
    m_proxy.listen(QHostAddress::LocalHost);
    connect(&m_proxy, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_proxy.nextPendingConnection()) {
            ++connections;
            s->close();
        }
    });
    for (const QString& d : {folders.home, folders.data, folders.config, folders.runtime, folders.tmp})
        QDir().mkpath(d);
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

void RealProgram::start(const QStringList& arguments)
{
    process.start(m_executable, arguments);
    started.start();
}

void RealProgram::signal(int sig)
{
    ::kill(pid_t(process.processId()), sig);
}
