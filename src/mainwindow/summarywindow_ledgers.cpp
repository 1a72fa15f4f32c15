// The ledger list: filling it from BookList, switching ledgers, renaming a
// ledger in place and the buttons that create and delete a ledger.
#include "mainwindow/summarywindow.h"

#include "ledger/ledgerfiles.h"
#include "ledger/ledgerrename.h"
#include "platform/clock.h"
#include "platform/gui/dialogs.h"
#include "store/listboxmanager.h"
#include "app/menubar1.h"
#include "widgets/autobutton.h"

#include <QFileInfo>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>

namespace {
const QColor kLedgerRowFill(223, 228, 234);

QString unusableNameMessage(const QString& ledger)
{
    return QStringLiteral("The ledger \"%1\" cannot be opened: its name cannot be used as a file name.")
        .arg(ledger.trimmed());
}

QString unreadableMessage(const QString& ledger, const QString& problem)
{
    return QStringLiteral("The ledger \"%1\" could not be read: %2. Nothing was changed.").arg(ledger.trimmed(), problem);
}

QString notRenamedMessage(const QString& ledger, const QString& problem)
{
    return QStringLiteral("The ledger \"%1\" could not be renamed: %2. It keeps its name.").arg(ledger.trimmed(), problem);
}

// What an action left under way is, in the user's words.
QString actionText(const LedgerFiles::Unfinished& left)
{
    return left.pending.action.isEmpty() ? QStringLiteral("an earlier change to the ledger files")
                                         : QStringLiteral("an earlier change (%1)").arg(left.pending.action);
}

QString ledgerNames(const QStringList& ledgers)
{
    QStringList shown;
    for (const QString& l : ledgers)
        shown.append(QStringLiteral("\"%1\"").arg(l.trimmed()));
    const QString last = shown.isEmpty() ? QString() : shown.takeLast();
    return shown.isEmpty() ? last : shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Told once the window stands, when an action the program left under way
// when it last ran cannot be finished now either.
QString unfinishedAtStartMessage(const LedgerFiles::Unfinished& left)
{
    const QString which = left.ledgers.isEmpty()
        ? QStringLiteral("no ledger can be saved")
        : QStringLiteral("%1 cannot be opened, and no ledger can be saved").arg(
              left.ledgers.size() == 1 ? QStringLiteral("the ledger ") + ledgerNames(left.ledgers)
                                       : QStringLiteral("the ledgers ") + ledgerNames(left.ledgers));
    return QStringLiteral("Coinwheel could not finish %1, which was under way when it last stopped: %2. Until it is "
                          "finished, %3. Coinwheel tries again at each save and when it next starts.")
        .arg(actionText(left), left.pending.problem, which);
}

// Asked once, at start, when an action left under way can never be
// finished as its record stands.
QString unfinishableMessage(const LedgerFiles::Unfinished& left)
{
    QString text = QStringLiteral("Coinwheel cannot finish %1, which was under way when it last stopped: %2.")
                       .arg(actionText(left), left.pending.problem);
    if (!left.pending.problem.startsWith(left.pending.record))
        text += QStringLiteral(" Its record is \"%1\".").arg(left.pending.record);
    return text;
}

QString setAsideExplanation(const LedgerFiles::Unfinished& left)
{
    const QString blocked = left.pending.state == TextFile::PendingChanges::Unknown || left.ledgers.isEmpty()
        ? QStringLiteral("no ledger can be saved")
        : QStringLiteral("no ledger can be saved, and %1 cannot be opened").arg(
              (left.ledgers.size() == 1 ? QStringLiteral("the ledger ") : QStringLiteral("the ledgers "))
              + ledgerNames(left.ledgers));
    return QStringLiteral("Keep it, and Coinwheel tries again at each save and when it next starts; until it is "
                          "finished, %1. Set it aside, and its record and new files are moved into a folder of their "
                          "own in the data folder, with copies of the ledger files it names: nothing is removed, and "
                          "every ledger then opens as its files stand.")
        .arg(blocked);
}

QString quotedNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& p : paths)
        names << QLatin1Char('"') + QFileInfo(p).fileName() + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// Says what the folder holds, and which copies could not be made.
QString setAsideMessage(const TextFile::SetAside& aside)
{
    QString text = QStringLiteral("The earlier change was set aside in the folder \"%1\", which holds its record")
                       .arg(aside.folder);
    if (!aside.moved.isEmpty())
        text += QStringLiteral(", its new files (%1)").arg(quotedNames(aside.moved));
    if (!aside.copied.isEmpty())
        text += QStringLiteral(" and copies of the ledger files %1").arg(quotedNames(aside.copied));
    text += QLatin1Char('.');
    for (const auto& [file, why] : aside.notCopied)
        text += QStringLiteral(" No copy of \"%1\" could be made (%2).").arg(QFileInfo(file).fileName(), why);
    return text + QStringLiteral(" Nothing was removed; every ledger opens as its files stand.");
}

// Told when the user picks a ledger that such an action concerns.
QString unfinishedOpenMessage(const QString& ledger, const LedgerFiles::Unfinished& left)
{
    return QStringLiteral("The ledger \"%1\" cannot be opened until %2 is finished: %3. Nothing was changed; "
                          "Coinwheel tries again when you choose the ledger, at each save and when it next starts.")
        .arg(ledger.trimmed(), actionText(left), left.pending.problem);
}
} // namespace

// The selected-row gradient shared by the ledger and accounts lists.
void paintSelectedGradient(QPainter* p, const QRect& r)
{
    const QColor start(170, 180, 194);
    const QColor end(130, 143, 160);
    // One line per pixel line of the row, its last line included and none
    // below it: the row beneath keeps its own background.
    const int h = r.height();
    for (int y = 0; y < h; ++y) {
        const auto mix = [&](int s, int e) { return h == 0 ? s : (y * e + (h - y) * s) / h; };
        p->setPen(QColor(mix(start.red(), end.red()), mix(start.green(), end.green()), mix(start.blue(), end.blue())));
        p->drawLine(r.left(), r.top() + y, r.right(), r.top() + y);
    }
    p->setPen(QColor(153, 163, 176));
    p->drawLine(r.left(), r.top(), r.right(), r.top());
}

void SummaryWindow::LedgerList_Open()
{
    // An action left under way is tried first; while it stands, the ledgers
    // are listed as it leaves them, so nothing the window writes later
    // drops what it lists.
    const LedgerFiles::Unfinished left = LedgerFiles::finishUnfinished(ListboxManager::ProgramDataFolder);
    // One that can never be finished as it stands is offered to be set
    // aside; any other is told. (One whose record cannot be read leaves
    // BookList unread, which is told below.)
    if (left.pending.mayBeSetAside()) {
        QTimer::singleShot(0, this, [this, left] { offerToSetAside(left); });
    } else if (left.standing() && left.pending.state != TextFile::PendingChanges::Unknown) {
        const QString text = unfinishedAtStartMessage(left);
        QTimer::singleShot(0, this, [this, text] { MsgBox(text, this); });
    }
    fillLedgerList(left);
    LedgerList->setEditableColumn(0);
    LedgerList->paintCellBackground = [](QPainter* p, int, int, const QRect& r, bool isSelected) {
        p->fillRect(r, kLedgerRowFill);
        if (!isSelected)
            return false;
        paintSelectedGradient(p, r);
        return true;
    };
    // The user's in-place edit is checked before anything is written.
    LedgerList->list()->editFilter = [this](int row, int, const QString& text) {
        // Finished on the next turn of the event loop, once the editor has closed,
        // so that a refusal's message never runs inside the editor's commit.
        QTimer::singleShot(0, this, [this, row, text] { LedgerList_CellLostFocus(row, text); });
        return false;
    };
}

void SummaryWindow::fillLedgerList(const LedgerFiles::Unfinished& left)
{
    LedgerList->deleteAllRows();
    m_bookListProblem.clear();
    QStringList names;
    const TextFile::ReadResult read = LedgerFiles::readBookList(ListboxManager::ProgramDataFolder, names, left);
    if (read.failed()) {
        // No ledger is listed, and BookList is never written in this run.
        // Told once the window stands (with the offer, when that is why).
        m_bookListProblem = read.problem;
        if (!left.pending.mayBeSetAside()) {
            QTimer::singleShot(0, this, [this] {
                MsgBox(QStringLiteral("The list of ledgers could not be read: %1. Nothing was changed.").arg(m_bookListProblem),
                       this);
            });
        }
    }
    for (const QString& name : names) {
        LedgerList->addRow(name);
        LedgerList->setRowPicture(LedgerList->lastIndex(), QStringLiteral("Book_Icon32"));
    }
}

void SummaryWindow::offerToSetAside(const LedgerFiles::Unfinished& left)
{
    const QString folder = ListboxManager::ProgramDataFolder;
    // Keep changes nothing: it is the default, and what Escape and the
    // close box give.
    const QString answer = Dialogs::get().ask(unfinishableMessage(left), setAsideExplanation(left),
                                              {QStringLiteral("Set Aside"), QStringLiteral("Keep")}, this, 1);
    if (answer != QLatin1String("Set Aside"))
        return;
    const TextFile::SetAside aside = TextFile::setAsidePendingChanges(folder, Clock::now());
    if (!aside.done) {
        MsgBox(QStringLiteral("The earlier change could not be set aside: %1. Nothing was removed, and it stays "
                              "where it was; Coinwheel offers it again when it next starts.")
                   .arg(aside.problem),
               this);
        return;
    }
    if (theLedger.isEmpty())
        fillLedgerList({}); // nothing stands now
    MsgBox(setAsideMessage(aside), this);
}

void SummaryWindow::LedgerList_Change()
{
    if (m_switching)
        return;
    m_switching = true;
    // 1-2. The ledger open until now is left in Regular mode and saved. One
    // whose change could not be saved stays open and selected.
    if (!leaveForAnother()) {
        m_switching = false;
        return;
    }
    int sel = LedgerList->listIndex();
    if (sel >= 0 && !LedgerFiles::nameUsable(LedgerList->cell(sel, 0))) {
        // A name from BookList that would lead out of the data folder: the
        // row stays listed (and BookList untouched) but is never opened.
        const QString refused = LedgerList->cell(sel, 0);
        {
            const QSignalBlocker block(LedgerList);
            LedgerList->setListIndex(-1);
        }
        sel = -1;
        MsgBox(unusableNameMessage(refused), this);
    }
    if (sel >= 0) {
        // An action left under way on its files is finished first; while
        // it cannot be, the ledger is not opened (its files may stand
        // between two versions).
        const QString name = LedgerList->cell(sel, 0);
        const LedgerFiles::Unfinished left = LedgerFiles::finishUnfinished(ListboxManager::ProgramDataFolder);
        if (left.concerns(name)) {
            {
                const QSignalBlocker block(LedgerList);
                LedgerList->setListIndex(-1);
            }
            sel = -1;
            MsgBox(unfinishedOpenMessage(name, left), this);
        }
    }
    if (sel >= 0) {
        // 3. The selected ledger is opened as it was stored (its totals are
        // computed once the switch is done). One whose files cannot be read
        // whole is not opened, so nothing of it is ever saved over what
        // could not be read.
        const QString name = LedgerList->cell(sel, 0);
        const TextFile::ReadResult read = openABook();
        if (read.failed()) {
            {
                const QSignalBlocker block(LedgerList);
                LedgerList->setListIndex(-1);
            }
            sel = -1;
            MsgBox(unreadableMessage(name, read.problem), this);
        }
    }
    if (sel >= 0) {
        theLedger = LedgerList->cell(sel, 0);
        if (notesOpen)
            getNotes();
        setDeleteLedgerEnabled(true);
        doCheckboxes();
    } else {
        // 4. No ledger: the notes pane closes and the lists empty.
        if (notesOpen)
            closeNotesPane();
        accountsBox->deleteAllRows();
        transBox->deleteAllRows();
        setDeleteLedgerEnabled(false);
        theLedger.clear();
    }
    // 5. Both lists show their first rows with nothing selected.
    for (ListView* l : {transBox, accountsBox}) {
        if (l->rowCount() > 0) {
            l->setListIndex(0);
            l->scrollToTop();
            l->setListIndex(-1);
        }
    }
    redrawShadows();
    // A ledger that books due occurrences is computed and saved with them;
    // any other is computed here, once, and saved only when its stored
    // totals were not those of its transactions (a crash between its two
    // files, or the totals Reconcile mode saves).
    if (!CheckRepeats() && sel >= 0)
        settleOpenedTotals();
    if (isActiveWindow())
        MenuBar1::instance().refreshEnabling(this);
    m_switching = false;
}

bool SummaryWindow::leaveLedger(TextFile::Failure* failure)
{
    // Regular without the button's own handling: that computes only while a
    // ledger row is selected, and the row may already be deselected here.
    if (!RadioButton1->isChecked()) {
        const QSignalBlocker block(RadioButton1);
        RadioButton1->setChecked(true);
    }
    if (theLedger.isEmpty()) {
        // None open (a deleted ledger's change goes with it).
        m_unsaved = false;
        m_notesUnsaved = false;
        notesfld->document()->setModified(false);
        return true;
    }
    // Computed over every transaction, so the files never keep reconciled-only
    // totals, nor miss a booked repeat; then saved as the rows stand. A list
    // without rows is not saved: its file keeps what it holds. Every change
    // is saved when it is made: this save adds only totals to what the files
    // hold, unless it carries a change (carriesChange).
    Balances::Totals totals{taxText->text(), balText->text()};
    Balances::compute(*accountsBox->list(), *transBox->list(), false, totals);
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
    TextFile::HeldFailures held;
    TextFile::Outcome where = TextFile::Outcome::Done;
    const bool ok = LedgerFiles::saveLedger(theLedger, *accountsBox->list(), *transBox->list(),
                                            LedgerFiles::SaveLists::BothWithRows, m_unlisted, &where);
    saved(ok, where, false, {}); // its failures are held above
    // Notes typed and not saved yet (the cursor may still be in the field),
    // or that could not be saved, are saved with the lists; while they
    // cannot be, the ledger is not left either.
    TextFile::Failure notesFailure;
    const bool notesSaved = saveTypedNotes(&notesFailure);
    if (m_unsaved) {
        if (failure && !held.failures.isEmpty())
            *failure = held.failures.first();
        return false;
    }
    if (!notesSaved) {
        if (failure)
            *failure = notesFailure;
        return false;
    }
    for (const TextFile::Failure& f : held.failures)
        tellLedgerFailure(f, App::LedgerChange::TotalsOnly);
    return true;
}

bool SummaryWindow::leaveForAnother(QWidget* over)
{
    TextFile::Failure failure;
    if (leaveLedger(&failure))
        return true;
    // The list shows the open ledger selected again, without opening it anew.
    for (int r = 0; r < LedgerList->rowCount(); ++r) {
        if (LedgerList->cell(r, 0) == theLedger) {
            const QSignalBlocker block(LedgerList);
            LedgerList->setListIndex(r);
            break;
        }
    }
    const QString stays = m_unlisted.ledger == theLedger
        ? QStringLiteral(" The new ledger \"%1\" is not made yet, and stays open: leaving it now would lose it.")
        : QStringLiteral(" The ledger \"%1\" stays open with its change, which leaving it would lose.");
    MsgBox(App::saveFailureMessage(failure, App::LedgerChange::SaidApart) + stays.arg(theLedger.trimmed())
               + (failure.earlierUnfinishable
                      ? QString()
                      : QStringLiteral(" Free space on the disk (or mend what keeps the file from being saved), then "
                                       "try again.")),
           over ? over : this);
    return false;
}

void SummaryWindow::settleOpenedTotals()
{
    if (theLedger.isEmpty())
        return;
    Balances::Totals totals{taxText->text(), balText->text()};
    const bool agreed = Balances::computeOpened(*accountsBox->list(), *transBox->list(), totals);
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
    if (!agreed)
        saveLedgerFiles(LedgerFiles::SaveLists::BothWithRows, false);
}

void SummaryWindow::LedgerList_CellLostFocus(int row, const QString& typed)
{
    if (row < 0 || row >= LedgerList->rowCount())
        return;
    if (!bookListWritable())
        return;
    const QString old = LedgerList->cell(row, 0);
    if (!LedgerFiles::nameUsable(old)) {
        // Its BookList line stays exactly as it is.
        MsgBox(unusableNameMessage(old), this);
        return;
    }
    QStringList names;
    for (int r = 0; r < LedgerList->rowCount(); ++r)
        names.append(LedgerList->cell(r, 0));
    QString problem = LedgerFiles::ledgerNameProblem(typed, names, old);
    const QString name = LedgerFiles::withPrefix(typed);
    if (problem.isEmpty() && !LedgerRename::fileInTheWay(ListboxManager::ProgramDataFolder, old, name).isEmpty())
        problem = QStringLiteral("A ledger of that name already exists. Please enter a different name.");
    if (!problem.isEmpty()) {
        // The ledger keeps its name; nothing is written.
        MsgBox(problem, this);
        return;
    }
    if (name == old)
        return; // the same name: nothing to do
    const bool isOpen = row == LedgerList->listIndex() && old == theLedger;
    // The open ledger's notes reach their file first, under the name they
    // have; its lists are written under the new name in the step below.
    if (isOpen && notesOpen && !saveNotes()) {
        MsgBox(notRenamedMessage(old, QStringLiteral("its files could not be saved")), this);
        return;
    }
    // The files and BookList change in one step: all of it or none of it,
    // whenever the program may die; a step that fails leaves the old name.
    names[row] = name;
    const LedgerFiles::ListChange renamed
        = LedgerFiles::renameLedger(ListboxManager::ProgramDataFolder, old, name, names,
                                    isOpen ? accountsBox->list() : nullptr, isOpen ? transBox->list() : nullptr);
    if (!renamed.done()) {
        MsgBox(notRenamedMessage(old, renamed.problem), this);
        return;
    }
    // BookList lists every ledger shown now, or will once the rename is
    // finished; the open ledger's lists are in its files, or in the record.
    m_unlisted = {};
    if (isOpen)
        m_unsaved = false;
    if (renamed.outcome == TextFile::Outcome::Finishing) {
        // Under way but not finished: the next save or start finishes it.
        // Until then the ledger is not open, nor opened: its files stand
        // between the two names.
        LedgerList->setCell(row, 0, name);
        if (isOpen) {
            theLedger.clear();
            LedgerList->setListIndex(-1);
        }
        MsgBox(QStringLiteral("The ledger \"%1\" is being renamed \"%2\", but a step failed (%3). Coinwheel finishes "
                              "the rename at the next save or when it next starts; until then the ledger cannot be "
                              "opened.")
                   .arg(old.trimmed(), name.trimmed(), renamed.problem),
               this);
        return;
    }
    LedgerList->setCell(row, 0, name);
    if (isOpen)
        theLedger = name;
    if (!renamed.problem.isEmpty())
        MsgBox(QStringLiteral("The ledger \"%1\" was renamed, but the disk did not confirm it (%2).")
                   .arg(name.trimmed(), renamed.problem),
               this);
}

void SummaryWindow::addgroupbutton_Action()
{
    showNewLedgerSheet();
}

void SummaryWindow::deletegroupbutton_Action()
{
    const int sel = LedgerList->listIndex();
    if (sel < 0)
        return;
    if (!bookListWritable())
        return;
    const QString answer = Dialogs::get().ask(
        QStringLiteral("Are you sure you want to delete the Ledger and all of it's accounts and transactions?"),
        QStringLiteral("This action cannot be undone."), {QStringLiteral("Delete"), QStringLiteral("Cancel")}, this,
        0); // Delete is the action button, and so the default
    if (answer != QLatin1String("Delete"))
        return;
    const QString doomed = LedgerList->cell(sel, 0);
    // BookList first: when it cannot be written the ledger stays listed,
    // open and whole.
    QStringList names;
    bool shared = false; // another entry opens the same files
    for (int r = 0; r < LedgerList->rowCount(); ++r) {
        if (r == sel)
            continue;
        const QString other = LedgerList->cell(r, 0);
        names.append(other);
        shared = shared || LedgerRename::sameLedgerFiles(ListboxManager::ProgramDataFolder, other, doomed);
    }
    // BookList and the files change in one step: when it fails the ledger
    // stays listed, open and whole.
    const LedgerFiles::ListChange deleted = LedgerFiles::deleteLedger(ListboxManager::ProgramDataFolder, doomed, names, shared);
    if (!deleted.done()) {
        MsgBox(QStringLiteral("The ledger \"%1\" could not be deleted: %2. Nothing was changed.")
                   .arg(doomed.trimmed(), deleted.problem),
               this);
        return;
    }
    m_unlisted = {}; // BookList lists every ledger left, or will once the deletion is finished
    if (deleted.outcome == TextFile::Outcome::Finishing)
        MsgBox(QStringLiteral("The ledger \"%1\" is being deleted, but a step failed (%2). Coinwheel finishes the "
                              "deletion at the next save or when it next starts.")
                   .arg(doomed.trimmed(), deleted.problem),
               this);
    else if (!deleted.problem.isEmpty())
        MsgBox(QStringLiteral("The ledger \"%1\" was deleted, but the disk did not confirm it (%2).")
                   .arg(doomed.trimmed(), deleted.problem),
               this);
    // The deleted ledger is no longer open: the switch that follows saves nothing of it.
    if (theLedger == doomed)
        theLedger.clear();
    {
        const QSignalBlocker block(LedgerList);
        LedgerList->removeRow(sel);
        LedgerList->setListIndex(-1);
    }
    LedgerList_Change();
}

void SummaryWindow::setDeleteLedgerEnabled(bool on)
{
    if (on)
        deletegroupbutton->enableMe();
    else
        deletegroupbutton->disableMe();
}
