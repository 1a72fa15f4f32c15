#pragma once
// The two file types the program knows. The import's open dialog takes
// the comma-separated-values type's filter text.
#include <QString>
#include <QStringList>

struct FileType {
    QString name;           // "comma-separated-values"
    QStringList extensions; // {"csv", "txt"}
    QString macType;        // four characters
    QString macCreator;     // four characters

    // The extensions as one text, ", " between them: "csv, txt".
    QString extensionText() const { return extensions.join(QStringLiteral(", ")); }
    // The filter an open dialog takes: "comma-separated-values (*.csv *.txt)".
    QString filter() const;
    // True when the file name ends in one of the extensions (any case).
    bool matches(const QString& fileName) const;
};

namespace FileTypes1 {
const FileType& Text();
const FileType& CommaSeparatedValues();
} // namespace FileTypes1
