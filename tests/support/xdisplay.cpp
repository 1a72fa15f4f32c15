#include "xdisplay.h"

#include "testsupport.h"

#include <QRegularExpression>
#include <QStandardPaths>

bool XDisplay::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

XDisplay::XDisplay(const QSize& size)
    : m_size(size)
{
}

XDisplay::~XDisplay()
{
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
    if (!TestEnv::waitFor([&] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; }, 60000)
        || !m_server.canReadLine()) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    bool number = false;
    const int display = m_server.readLine().trimmed().toInt(&number);
    if (!number) {
        m_error = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_name = QLatin1Char(':') + QString::number(display);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::MergedChannels);
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // A window manager that runs names itself on the root window.
    QByteArray check;
    if (!TestEnv::waitFor(
            [&] {
                return m_manager.state() == QProcess::NotRunning
                    || (client(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                               &check)
                        && check.contains("window id"));
            },
            60000)
        || m_manager.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("openbox did not start on %1: %2").arg(m_name, QString::fromLocal8Bit(m_manager.readAll()));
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
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

QRect XDisplay::frameOf(const QString& title) const
{
    // The program's windows with this title, found in the window tree:
    // "0x400015 "Title": ("name" "Class")  990x743+1+20  +188+20".
    QByteArray tree;
    if (!client(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, &tree))
        return QRect();
    const QRegularExpression line(QStringLiteral(R"(^\s*(0x[0-9a-f]+) "%1": \(")").arg(QRegularExpression::escape(title)),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromUtf8(tree)); it.hasNext();) {
        const QString id = it.next().captured(1);
        QByteArray info, props;
        if (!client(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}, &info) || !info.contains("IsViewable"))
            continue;
        const auto value = [&](const char* label) {
            const QRegularExpression re(QRegularExpression::escape(QLatin1String(label)) + QStringLiteral(R"(:\s*(-?\d+))"));
            return re.match(QString::fromUtf8(info)).captured(1).toInt();
        };
        const QRect content(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        if (!client(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_FRAME_EXTENTS")},
                    &props)
            || props.contains("_NET_WM_WINDOW_TYPE_DIALOG"))
            continue;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+))"))
                .match(QString::fromUtf8(props));
        if (!m.hasMatch())
            continue;
        return content.marginsAdded(
            QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt()));
    }
    return QRect();
}
