#include "platform/folders.h"

#include "platform/bytetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {
void syncParent(const QByteArray& folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    const QByteArray parent = slash > 0 ? folder.left(slash) : QByteArray("/");
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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
        if (!part.isEmpty() && ::mkdir(part.constData(), 0777) != 0) {
            if (errno != EEXIST)
                return false;
        } else if (!part.isEmpty()) {
            // A folder made is on the disk only once its parent is synced:
            // else a power cut may take it, and all later put in it.
            syncParent(part);
        }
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
