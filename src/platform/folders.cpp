#include "platform/folders.h"

#include "platform/bytetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace Folders {

namespace {
// A folder named in the environment, its bytes kept as file names keep
// them (a byte that is not UTF-8 names that very byte, not U+FFFD); empty
// when unset, empty or not absolute.
QString envFolder(const char* name)
{
    const QByteArray v = qgetenv(name);
    if (v.isEmpty())
        return QString();
    const QString path = ByteText::decode(v);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

QString envOr(const char* name, const QString& fallback)
{
    const QString v = envFolder(name);
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString home()
{
    return envOr("HOME", QDir::homePath());
}

bool makePath(const QString& path)
{
    const QByteArray native = ByteText::nativePath(path);
    if (native.isEmpty())
        return false;
    for (qsizetype at = native.indexOf('/', 1); ; at = native.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? native : native.left(at);
        if (!part.isEmpty() && ::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (at < 0)
            break;
    }
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString realPath(const QString& path)
{
    const QByteArray native = ByteText::nativePath(path);
    if (native.isEmpty())
        return path;
    char* real = ::realpath(native.constData(), nullptr);
    if (!real)
        return path;
    const QString resolved = ByteText::decode(QByteArrayView(real));
    std::free(real);
    return resolved;
}

QString library()
{
#ifdef Q_OS_MACOS
    return home() + QStringLiteral("/Library");
#else
    return envOr("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
#endif
}

QString preferences()
{
#ifdef Q_OS_MACOS
    return home() + QStringLiteral("/Library/Preferences");
#else
    return envOr("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"));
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
