// File > Import Transactions...: the custom import sheet, and the import
// of the file it names.
#include "mainwindow/summarywindow.h"
#include "ledger/textimport.h"
#include "reports/customimportwindow.h"
#include "store/textfile.h"

#include <QFileInfo>

void SummaryWindow::showImport()
{
    CustomImportWindow::instance();
}

// Returns the text to show the user. Every path that stops early ends with " Nothing was
// imported.", and a finished import returns the report's own message.
QString SummaryWindow::importTransactions(const QString& path, const TextImport::Settings& settings)
{
    const QString name = QFileInfo(path).fileName();
    const QString nothing = QStringLiteral(" Nothing was imported.");
    const QString unreadable = QStringLiteral("The file \"%1\" could not be read.").arg(name) + nothing;
    TextFile::InputFile file;
    const TextFile::ReadResult opened = file.open(path);
    // Anything short of a whole read stops here. The kind of path picks the wording, so a folder,
    // pipe, device or socket is named as such.
    if (opened.status != TextFile::ReadResult::Whole) {
        switch (opened.kind) {
        case TextFile::ReadResult::Folder:
            return QStringLiteral("\"%1\" is a folder, not an ordinary file.").arg(name) + nothing;
        case TextFile::ReadResult::Pipe:
            return QStringLiteral("\"%1\" is a pipe, not an ordinary file.").arg(name) + nothing;
        case TextFile::ReadResult::Device:
            return QStringLiteral("\"%1\" is a device, not an ordinary file.").arg(name) + nothing;
        case TextFile::ReadResult::Socket:
            return QStringLiteral("\"%1\" is a socket, not an ordinary file.").arg(name) + nothing;
        case TextFile::ReadResult::OtherKind:
            return QStringLiteral("\"%1\" is not an ordinary file.").arg(name) + nothing;
        // An ordinary file that still could not be read whole gets the general unreadable message.
        case TextFile::ReadResult::RegularFile:
            return unreadable;
        }
    }
    // The size is checked after the file opens and before importFrom runs, so an oversized file
    // adds no rows.
    if (file.size() > TextImport::kMaxFileBytes)
        return QStringLiteral("The file \"%1\" is larger than 1 GB, too large for a file of transactions.").arg(name)
            + nothing;
    const std::optional<TextImport::Report> report =
        TextImport::importFrom(*transBox->list(), *accountsBox->list(), file, settings);
    // No report means the file could not be read, and that gets the same unreadable text as a
    // failed open.
    if (!report)
        return unreadable;
    // Totals are recomputed only when at least one row came in; an import that added nothing
    // leaves them as they were.
    if (report->imported > 0)
        calcAll();
    return report->message();
}
