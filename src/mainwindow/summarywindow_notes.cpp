// The open ledger's notes (the file "<ledger>Notes" in the data folder)
// and WindowData, the main window's content-area position and size written
// on close.
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

namespace {
QString notesPath(const QString& ledger)
{
    if (!LedgerFiles::nameUsable(ledger))
        return QString();
    return LedgerFiles::filePath(ListboxManager::ProgramDataFolder, LedgerFiles::notesFile(ledger));
}
} // namespace

void SummaryWindow::getNotes()
{
    if (theLedger.isEmpty() || ListboxManager::ProgramDataFolder.isEmpty())
        return;
    // A ledger without notes, or whose notes cannot be read, shows none.
    QByteArray bytes;
    const QString path = notesPath(theLedger);
    if (!path.isEmpty() && TextFile::readAll(path, bytes))
        notesfld->setPlainText(TextFile::decode(bytes));
    else
        notesfld->setPlainText(QString());
}

void SummaryWindow::saveNotes()
{
    // theLedger can still hold the name of a ledger that is no longer open
    // (its row deselected or deleted): notes are written for an open ledger only.
    if (theLedger.isEmpty() || !ledgerSelected() || ListboxManager::ProgramDataFolder.isEmpty())
        return;
    const QString path = notesPath(theLedger);
    if (!path.isEmpty())
        TextFile::writeAtomic(path, TextFile::encode(notesfld->toPlainText()));
}

void SummaryWindow::saveWindowData()
{
    if (ListboxManager::ProgramDataFolder.isEmpty())
        return;
    // The content area's bounds, below the menu bar and the toolbar: the
    // area every other figure of the window (design and minimum size, the
    // notes pane) is given in.
    const QRect g(m_content->mapToGlobal(QPoint(0, 0)), m_content->size());
    const QString text = QString::number(g.top()) + QLatin1Char('\n') + QString::number(g.left()) + QLatin1Char('\n')
        + QString::number(g.width()) + QLatin1Char('\n') + QString::number(g.height()) + QLatin1Char('\n');
    TextFile::writeAtomic(ListboxManager::ProgramDataFolder + QStringLiteral("/WindowData"), text.toUtf8());
}
