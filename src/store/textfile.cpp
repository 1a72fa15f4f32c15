#include "store/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace TextFile {

namespace {
FailureHandler& handler()
{
    static FailureHandler h;
    return h;
}

void syncFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool write(const QString& path, const ChunkSource& next, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        reportFailure(path);
        return false;
    }
    if (ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray chunk;
    bool more = true;
    while (more) {
        chunk.resize(0);
        more = next(chunk);
        if (f.write(chunk) != chunk.size()) {
            f.cancelWriting();
            reportFailure(path);
            return false;
        }
    }
    if (!f.commit()) {
        reportFailure(path);
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool write(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    return write(path, [&bytes](QByteArray& chunk) {
        chunk = bytes;
        return false;
    }, ownerOnly);
}
} // namespace

bool writeAtomic(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, false);
}

bool writeAtomicChunks(const QString& path, const ChunkSource& next)
{
    return write(path, next, false);
}

bool writeAtomicPrivate(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, true);
}

bool readAll(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

void setFailureHandler(FailureHandler h)
{
    handler() = std::move(h);
}

void reportFailure(const QString& path)
{
    if (handler())
        handler()(path);
}

} // namespace TextFile
