/*
 * Records the names of files opened in one folder, using inotify: the constructor starts the
 * watch, opened() drains pending events into a set that only grows for the object's life, and the
 * destructor closes the descriptor.
 */
#include "fileopens.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

FileOpens::FileOpens(const QString& folder)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0)
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
}

FileOpens::~FileOpens()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileOpens::opened(const QString& name)
{
    // Events arrive packed, each header followed by its own name of e->len bytes; the alignment
    // lets each header be read in place.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = m_fd >= 0 ? ::read(m_fd, buffer, sizeof buffer) : -1;
        // The descriptor is non-blocking, so read fails once no event is pending and the drain
        // ends; a failed inotify_init1 ends it the same way.
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0)
                m_seen.insert(QFile::decodeName(e->name));
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    return m_seen.contains(name);
}
