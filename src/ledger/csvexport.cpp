/*
 * Writes the transactions list as CSV text. build walks the rows in order and takes each row's
 * direction from the sign of its total. It passes every text through field for quoting and the
 * date through dateField. finalPath picks the file name.
 */
#include "ledger/csvexport.h"

#include "ledger/cells.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "store/textfile.h"

namespace CsvExport {

QString field(QStringView text)
{
    // One scan decides whether quoting is needed; a text with no comma, quote or line end comes
    // back as it is.
    bool quote = false;
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text.toString();
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    for (QChar c : text) {
        // Each inner quote is written twice, so a"b becomes "a""b" inside the outer quotes.
        if (c == u'"')
            out.append(u'"');
        out.append(c);
    }
    out.append(u'"');
    return out;
}

QString dateField(QStringView dateText)
{
    const std::optional<QDate> d = Dates::parse(dateText);
    if (!d)
        return dateText.toString();
    // Month and day are zero-padded to two digits, so month 3 and day 5 follow the year as 0305.
    return QString::number(d->year()) + QStringLiteral("%1%2").arg(d->month(), 2, 10, QLatin1Char('0')).arg(d->day(), 2, 10, QLatin1Char('0'));
}

QByteArray build(const ListModel& trans)
{
    QString out;
    out.reserve(64 + trans.rowCount() * 64);
    // Only the header line ends with CR LF; each transaction line below ends with LF alone.
    out.append(kHeader);
    out.append(u"\r\n");
    for (int r = 0; r < trans.rowCount(); ++r) {
        const QStringView total = trans.cellView(r, Trans::Total);
        // A total starting with "-" is written as DEBIT; anything else, including an empty total,
        // is written as CREDIT.
        const bool debit = total.startsWith(u'-');
        out.append(field(trans.cellView(r, Trans::Account)));
        out.append(u',');
        out.append(debit ? QLatin1StringView("DEBIT") : QLatin1StringView("CREDIT"));
        out.append(u',');
        out.append(field(dateField(trans.cellView(r, Trans::Date))));
        out.append(u',');
        out.append(field(total.trimmed()));
        out.append(u',');
        out.append(field(trans.cellView(r, Trans::Description)));
        out.append(u'\n');
    }
    return TextFile::encode(out); // bytes read from the ledger go out unchanged
}

QString finalPath(const QString& chosen)
{
    // The size check keeps right(4) from being taken on a shorter name. "report.CSV" is kept as
    // chosen, and "report" becomes "report.csv".
    if (chosen.size() >= 4 && ci::equals(QStringView(chosen).right(4), u".csv"))
        return chosen;
    return chosen + QStringLiteral(".csv");
}

} // namespace CsvExport
