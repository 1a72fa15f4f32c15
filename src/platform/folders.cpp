#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Folders {

namespace {
QString envOr(const char* name, const QString& fallback)
{
    const QByteArray v = qgetenv(name);
    if (!v.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(v)))
        return QDir::cleanPath(QString::fromLocal8Bit(v));
    return fallback;
}
} // namespace

QString library()
{
#ifdef Q_OS_MACOS
    return QDir::homePath() + QStringLiteral("/Library");
#else
    return envOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
#endif
}

QString preferences()
{
#ifdef Q_OS_MACOS
    return QDir::homePath() + QStringLiteral("/Library/Preferences");
#else
    return envOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
#endif
}

QString temporary()
{
    return QDir::tempPath();
}

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString resources()
{
    return QDir::cleanPath(applicationFolder() + QStringLiteral("/../Resources"));
}

QString dataFolderPath()
{
    return library() + QStringLiteral("/Application Support/Coinwheel/Books");
}

} // namespace Folders
