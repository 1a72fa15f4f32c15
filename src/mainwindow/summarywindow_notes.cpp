// The open ledger's notes (the file "<ledger>Notes" in the data folder)
// and WindowData, the main window's content-area position and size written
// on close.
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QTextDocument>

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
    // Notes that could not be saved are the open ledger's, and newer than
    // its file: the field keeps them.
    if (m_notesUnsaved)
        return;
    // A ledger without notes shows none. Notes that exist but cannot be read
    // whole are not shown, and the field is never saved over them.
    QByteArray bytes;
    const QString path = notesPath(theLedger);
    const TextFile::ReadResult read = path.isEmpty() ? TextFile::ReadResult{TextFile::ReadResult::Absent, QString()}
                                                     : TextFile::readWhole(path, bytes);
    m_notesUnreadable = read.failed();
    notesfld->setReadOnly(m_notesUnreadable);
    notesfld->setPlainText(read.status == TextFile::ReadResult::Whole ? TextFile::decode(bytes) : QString());
    notesfld->document()->setModified(false);
    if (m_notesUnreadable)
        MsgBox(QStringLiteral("The notes of the ledger \"%1\" could not be read: %2. They are not shown, and "
                              "nothing was changed.")
                   .arg(theLedger.trimmed(), read.problem),
               this);
}

bool SummaryWindow::saveNotes()
{
    // theLedger can still hold the name of a ledger that is no longer open
    // (its row deselected or deleted): notes are written for an open ledger
    // only, and never over notes that could not be read.
    if (theLedger.isEmpty() || !ledgerSelected() || ListboxManager::ProgramDataFolder.isEmpty()
        || m_notesUnreadable)
        return true;
    const QString path = notesPath(theLedger);
    if (path.isEmpty())
        return true;
    // Typed characters standing for bytes are kept only where they read back.
    QString text = notesfld->toPlainText();
    ByteText::keepApart(text);
    m_notesUnsaved = !TextFile::writeAtomic(path, TextFile::encode(text));
    if (!m_notesUnsaved)
        notesfld->document()->setModified(false);
    return !m_notesUnsaved;
}

bool SummaryWindow::notesTyped() const
{
    return m_notesUnsaved || (notesOpen && notesfld->document()->isModified());
}

bool SummaryWindow::saveTypedNotes(TextFile::Failure* failure)
{
    if (!notesTyped())
        return true;
    TextFile::HeldFailures held;
    if (saveNotes())
        return true;
    if (failure && !held.failures.isEmpty())
        *failure = held.failures.first();
    return false;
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
    // Like the other window positions, passed over quietly where it cannot
    // be saved.
    TextFile::writeAtomicUntold(ListboxManager::ProgramDataFolder + QStringLiteral("/WindowData"), text.toUtf8());
}
