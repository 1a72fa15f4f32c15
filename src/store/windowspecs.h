#pragma once
// Window geometry memory: one record per window title, kept in memory for
// the run and in the file "AppName_WindowData" in the user's Preferences
// folder, one line per record: title;left;top;width;height (UTF-8, LF).
#include <QByteArray>
#include <QList>
#include <QString>

struct windowSpecsClass {
    QString theName;
    qint32 theLeft = 0;
    qint32 theTop = 0;
    qint32 theWidth = 0;
    qint32 theHeight = 0;
};

namespace smartWindowsGlobals {

// The records, in file order and then in order of creation. Several may
// bear one title; only the first of them (any letter case) is ever used.
QList<windowSpecsClass>& windowSpecs();

// "AppName_WindowData" in the Preferences folder.
QString filePath();

// Reads the file and appends its records (once, at start-up). A missing
// or unreadable file reads nothing.
void getWindowSpecs();
// Writes every record with a title to the file; never over a file that
// could not be read, nor over what is not a regular file.
void saveWindowSpecs();

// The first record whose title equals `title` without regard to case.
windowSpecsClass* find(const QString& title);

// The file's text form, both ways. Empty lines are skipped; a missing or
// non-numeric number reads as 0; fields past the fifth are ignored.
QList<windowSpecsClass> parse(const QByteArray& bytes);
QByteArray serialize(const QList<windowSpecsClass>& specs);

} // namespace smartWindowsGlobals
