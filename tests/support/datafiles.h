#pragma once
// Paths and contents of files in the program's data folder, for tests that
// check what the windows wrote there.
#include "store/listboxmanager.h"

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString dataPath(const QString& name)
{
    return ListboxManager::ProgramDataFolder + QLatin1Char('/') + name;
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& name)
{
    QFile f(dataPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
