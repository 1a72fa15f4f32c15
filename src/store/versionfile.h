#pragma once
// The version file the maker's web server publishes: line 1 the program's
// name as the update offer shows it, line 2 the published version, numbers
// separated by "." ("2.1.10"). Further lines are ignored.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace VersionFile {

struct Contents {
    QString appName; // line 1 without its line end ("" when missing)
    QString version; // line 2 without its line end ("" when missing)
};

// Reads the two lines (UTF-8; LF, CR LF or CR line ends).
Contents parse(const QByteArray& bytes);

// True when the text, trimmed, is a version: numbers separated by single
// dots ("2", "2.1.10"); nothing else.
bool isVersion(QStringView text);

// Compares two versions number by number, missing numbers counting as 0
// (2.1 == 2.1.0 < 2.1.8 < 2.1.10 < 2.10 < 10.0); any length of digits.
// Returns <0, 0 or >0. Texts that are not versions compare as equal.
int compare(QStringView a, QStringView b);

// True when `published` (trimmed) is a version newer than `running`.
bool isNewer(QStringView published, QStringView running);

} // namespace VersionFile
