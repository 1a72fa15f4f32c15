#pragma once
// Which files of a folder have been opened, by this process or any other,
// since the watch began (the kernel's inotify): a sign that a program
// running apart has reached the step that reads a given file.
#include <QSet>
#include <QString>

class FileOpens {
public:
    explicit FileOpens(const QString& folder);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Whether the file of that name in the folder has been opened; takes
    // in what the kernel has reported so far, without waiting.
    bool opened(const QString& name);

private:
    int m_fd = -1;
    QSet<QString> m_seen;
};
