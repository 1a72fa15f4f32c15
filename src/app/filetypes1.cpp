/*
 * Turns a file type into the filter text an open dialog takes and checks file names against its
 * extensions without regard to case. The two known types are built on first use and then shared.
 */
#include "app/filetypes1.h"

QString FileType::filter() const
{
    QStringList globs;
    for (const QString& e : extensions)
        globs << QStringLiteral("*.") + e;
    // For Text() this gives "text (*.txt *.csv)".
    return name + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool FileType::matches(const QString& fileName) const
{
    // The dot is part of the test, so "report.CSV" matches but "mycsv" does not.
    for (const QString& e : extensions)
        if (fileName.endsWith(QLatin1Char('.') + e, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace FileTypes1 {

const FileType& Text()
{
    static const FileType t{QStringLiteral("text"), {QStringLiteral("txt"), QStringLiteral("csv")},
                            QStringLiteral("TEXT"), QStringLiteral("????")};
    return t;
}

const FileType& CommaSeparatedValues()
{
    // It has the same extensions as Text() in the other order, so its filter lists *.csv first.
    static const FileType t{QStringLiteral("comma-separated-values"), {QStringLiteral("csv"), QStringLiteral("txt")},
                            QStringLiteral("????"), QStringLiteral("????")};
    return t;
}

} // namespace FileTypes1
