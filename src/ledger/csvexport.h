#pragma once
// The transactions as a CSV file: a header line (with one extra carriage
// return before its line end), then one line per transaction in list order:
// account, DEBIT/CREDIT, date as YYYYMMDD, signed total, description.
#include <QByteArray>
#include <QString>
#include <QStringView>

class ListModel;

namespace CsvExport {

inline constexpr QLatin1StringView kHeader{"Account,Transaction Type,Date Posted,Transaction Amount,Description"};

// A field as written: unchanged, or in double quotes (inner quotes
// doubled) when it holds a comma, a double quote or a line end.
QString field(QStringView text);

// The date field: YYYYMMDD when the date text reads as a date, otherwise
// the text unchanged.
QString dateField(QStringView dateText);

// The whole file, UTF-8 with LF line ends.
QByteArray build(const ListModel& trans);

// The file name the export is written to: the chosen name, with ".csv"
// added when it does not already end so (any case).
QString finalPath(const QString& chosen);

} // namespace CsvExport
