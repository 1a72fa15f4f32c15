#include "mainwindow/summarywindow.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/labels.h"
#include "app/app.h"
#include "app/smartwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "ledger/repeats.h"
#include "platform/clock.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include "platform/gui/locklayout.h"
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <limits>

QPointer<SummaryWindow> SummaryWindow::s_instance;

SummaryWindow* SummaryWindow::instance()
{
    if (!s_instance) {
        s_instance = new SummaryWindow();
        s_instance->show();
    }
    return s_instance;
}

bool SummaryWindow::exists()
{
    return !s_instance.isNull();
}

SummaryWindow::SummaryWindow()
{
    s_ending = false; // a main window of its own: nothing ends yet
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    Labels::letClicksThrough(this);
    bindHandlers();
    LedgerList_Open();
    AddMenuHandlers();
    // The design size is the content area's; the menu bar and the toolbar come on top.
    if (QLayout* l = layout())
        l->activate();
    resize(size() + (QSize(kDesignWidth, kDesignHeight) - m_content->size()));
    if (QLayout* l = layout())
        l->activate();
    LockLayout::relayout(m_content);
    // Bounds come back from the geometry record when the window opens and are
    // recorded when it closes, before the window's own closing work. With
    // nothing remembered it opens centred on the main screen.
    auto* smart = new smartWindow(this, ScreenFit::Start::MainScreenCentre);
    connect(smart, &smartWindow::Open, this, &SummaryWindow::Event_Open);
    connect(smart, &smartWindow::Close, this, &SummaryWindow::Event_Close);
    // The window's own filter, installed after the geometry's, sees a close
    // first: one the user takes back (to keep a change that could not be
    // saved) goes no further.
    installEventFilter(this);
    // Whatever ends the program, the open ledger is saved first (once).
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SummaryWindow::Event_Close);
}

SummaryWindow::~SummaryWindow() = default;

int SummaryWindow::contentHeight() const
{
    return m_content->height();
}

void SummaryWindow::setContentHeight(int h)
{
    h = std::max(h, kMinHeight);
    const int extra = height() - m_content->height();
    resize(width(), h + extra);
    // Lay the content out now rather than at the next turn of the event loop.
    if (QLayout* l = layout())
        l->activate();
    if (m_content->height() != h)
        m_content->resize(m_content->width(), h);
    LockLayout::relayout(m_content);
}

void SummaryWindow::calcAll(bool change)
{
    if (LedgerList->listIndex() < 0)
        return;
    Balances::Totals totals{taxText->text(), balText->text()};
    if (m_openBookings == 0) {
        TextFile::Outcome where = TextFile::Outcome::Done;
        QList<TextFile::Failure> failures;
        bool ok = false;
        {
            TextFile::HeldFailures held;
            ok = Balances::calcAndSave(*accountsBox->list(), *transBox->list(), !RadioButton1->isChecked(), theLedger,
                                       totals, m_unlisted, &where);
            failures = held.failures;
        }
        saved(ok, where, change, failures);
    } else if (accountsBox->rowCount() > 0 && !theLedger.isEmpty()) {
        // Saved, and given its display spaces, when the booking ends.
        Balances::compute(*accountsBox->list(), *transBox->list(), !RadioButton1->isChecked(), totals);
        m_bookingComputed = true;
    }
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
}

SummaryWindow::OneSave::OneSave(SummaryWindow* w)
    : m_window(w)
{
    if (w)
        ++w->m_openBookings;
}

SummaryWindow::OneSave::~OneSave()
{
    SummaryWindow* w = m_window;
    if (!w || --w->m_openBookings > 0 || !w->m_bookingComputed)
        return;
    w->m_bookingComputed = false;
    // As calcAll saves: the lists as computed, before the display spaces.
    w->saveLedgerFiles();
    w->addSpaces();
}

void SummaryWindow::calcAllUnsaved()
{
    if (LedgerList->listIndex() < 0 || accountsBox->rowCount() == 0 || theLedger.isEmpty())
        return;
    Balances::Totals totals{taxText->text(), balText->text()};
    Balances::compute(*accountsBox->list(), *transBox->list(), !RadioButton1->isChecked(), totals);
    Balances::addSpaces(*accountsBox->list(), *transBox->list());
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
}

void SummaryWindow::formatAllAmounts()
{
    Balances::Totals totals{taxText->text(), balText->text()};
    Balances::formatAllAmounts(*accountsBox->list(), *transBox->list(), totals);
    taxText->setText(totals.taxText);
    balText->setText(totals.balText);
}

void SummaryWindow::addSpaces()
{
    Balances::addSpaces(*accountsBox->list(), *transBox->list());
}

void SummaryWindow::doCheckboxes()
{
    Balances::doCheckboxes(*transBox->list());
}

TextFile::ReadResult SummaryWindow::openABook()
{
    const int sel = LedgerList->listIndex();
    if (sel < 0)
        return {TextFile::ReadResult::Absent, QString()};
    const QString name = LedgerList->cell(sel, 0);
    accountsBox->deleteAllRows();
    transBox->deleteAllRows();
    // A file that exists but cannot be read whole leaves the ledger unopened:
    // part of it must never pass for all of it.
    TextFile::ReadResult read = ListboxManager::loadListBox(*accountsBox->list(), LedgerFiles::accountFile(name));
    if (!read.failed())
        read = ListboxManager::loadListBox(*transBox->list(), LedgerFiles::transFile(name));
    if (read.failed()) {
        accountsBox->deleteAllRows();
        transBox->deleteAllRows();
        return read;
    }
    return {};
}

bool SummaryWindow::saveBooks()
{
    QStringList names;
    for (int r = 0; r < LedgerList->rowCount(); ++r)
        names.append(LedgerList->cell(r, 0));
    return writeLedgerList(names);
}

bool SummaryWindow::writeLedgerList(const QStringList& names)
{
    // A BookList that could not be read is never written over: it would
    // drop every ledger it lists.
    if (!m_bookListProblem.isEmpty())
        return false;
    if (!LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, names))
        return false;
    m_unlisted = {}; // every ledger shown is listed now
    return true;
}

bool SummaryWindow::bookListWritable()
{
    if (m_bookListProblem.isEmpty())
        return true;
    MsgBox(QStringLiteral("The list of ledgers could not be read when Coinwheel started (%1), so it cannot be "
                          "changed now. Nothing was changed.")
               .arg(m_bookListProblem),
           this);
    return false;
}

bool SummaryWindow::CheckRepeats()
{
    // Occurrences booked here count at once: the totals shown and stored
    // include every row the list shows.
    if (Repeats::checkRepeats(*transBox->list(), Clock::today()) == 0)
        return false;
    calcAll();
    return true;
}

bool SummaryWindow::saveLists(bool change)
{
    if (theLedger.isEmpty() || !ledgerSelected())
        return true;
    return saveLedgerFiles(LedgerFiles::SaveLists::Both, change);
}

bool SummaryWindow::saveLedgerFiles(LedgerFiles::SaveLists what, bool change)
{
    TextFile::Outcome where = TextFile::Outcome::Done;
    QList<TextFile::Failure> failures;
    bool ok = false;
    {
        TextFile::HeldFailures held;
        ok = LedgerFiles::saveLedger(theLedger, *accountsBox->list(), *transBox->list(), what, m_unlisted, &where);
        failures = held.failures;
    }
    return saved(ok, where, change, failures);
}

bool SummaryWindow::carriesChange(bool fresh) const
{
    return fresh || m_unsaved || (!theLedger.isEmpty() && m_unlisted.ledger == theLedger);
}

bool SummaryWindow::saved(bool ok, TextFile::Outcome where, bool change, const QList<TextFile::Failure>& failures)
{
    const bool carried = carriesChange(change);
    // The open ledger's save listed it, when it was the one waiting.
    if (ok && !theLedger.isEmpty() && m_unlisted.ledger == theLedger)
        m_unlisted = {};
    // The files hold the lists, or will once the action is finished; else
    // a change the save carried stays in the window alone.
    m_unsaved = where == TextFile::Outcome::Unchanged && carried;
    // Only now is a failure told: whatever runs while its message waits
    // (a quit, another ledger chosen) finds the ledger's state as it is.
    for (const TextFile::Failure& f : failures)
        tellLedgerFailure(f, carried ? App::LedgerChange::KeptInWindow : App::LedgerChange::TotalsOnly);
    return ok;
}

void SummaryWindow::listOnFirstSave(const QString& ledger, const QStringList& names)
{
    m_unlisted = {ledger, names};
}

void SummaryWindow::closeEvent(QCloseEvent* e)
{
    // The close handling ran when the close began (readyToClose).
    Event_Close();
    e->accept();
    if (s_instance == this)
        s_instance = nullptr;
    // Closing the main window ends the application (a no-op without a running loop).
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void SummaryWindow::Event_Open()
{
    // From now on activating the application shows this window.
    if (App* app = App::instance())
        app->appOpening = false;
    redrawShadows();
}

void SummaryWindow::Event_Close()
{
    // Reached without the window's close (the application ending under
    // it): nobody is there to answer.
    if (s_ending)
        return;
    Dialogs::nobodyAnswers();
    readyToClose();
}

bool SummaryWindow::readyToClose()
{
    if (s_ending)
        return true;
    // The open ledger is left as any switch leaves it: Regular, computed,
    // saved, and notes typed saved with it. A change that could not be
    // saved is lost only when the user says so, or when nobody can be
    // asked. Meanwhile the notes field losing the focus to the question
    // saves nothing: the leave has just tried.
    const bool typed = notesTyped();
    const QScopedValueRollback<bool> closing(m_closing, true);
    TextFile::Failure failure;
    if (!leaveLedger(&failure)) {
        if (Dialogs::nobodyAnswering()) {
            std::fprintf(stderr, "Coinwheel: %s Coinwheel is quitting: %s\n",
                         qPrintable(App::saveFailureMessage(failure, App::LedgerChange::SaidApart)),
                         qPrintable(changeLost()));
        } else if (!askToQuit(failure)) {
            return false;
        }
    }
    s_ending = true;
    // Notes typed were saved above, or given up for lost. Notes shown and
    // not typed in are written as the window closes: the file holds them
    // already, and a failure says no more than that.
    if (notesOpen && !typed) {
        TextFile::HeldFailures held;
        saveNotes();
        for (const TextFile::Failure& f : held.failures)
            MsgBox(App::saveFailureMessage(f, App::LedgerChange::SaidApart), this);
    }
    saveWindowData();
    return true;
}

QString SummaryWindow::changeLost() const
{
    if (m_unlisted.ledger == theLedger)
        return QStringLiteral("the new ledger \"%1\" is not made: it and everything in it are lost.")
            .arg(theLedger.trimmed());
    if (!m_unsaved && m_notesUnsaved)
        return QStringLiteral("the notes typed for the ledger \"%1\" since they were last saved are lost.")
            .arg(theLedger.trimmed());
    return (m_notesUnsaved
                ? QStringLiteral("the changes made to the ledger \"%1\" and its notes since they were last saved are lost.")
                : QStringLiteral("the changes made to the ledger \"%1\" since it was last saved are lost."))
        .arg(theLedger.trimmed());
}

bool SummaryWindow::askToQuit(const TextFile::Failure& failure)
{
    const QString text = App::saveFailureMessage(failure, App::LedgerChange::SaidApart)
        + QStringLiteral(" If you quit now, ") + changeLost();
    // The safe answer is the last: Escape and the close box give it, and
    // it is the default.
    const QString stay = failure.earlierUnfinishable
        ? QStringLiteral("Stay keeps Coinwheel open with the change, but it cannot be saved in this run: the earlier "
                         "change is offered to be set aside only when Coinwheel next starts.")
        : QStringLiteral("Stay keeps Coinwheel open with the change: free space on the disk, then quit again.");
    const QString answer = Dialogs::get().ask(text, stay, {QStringLiteral("Quit"), QStringLiteral("Stay")}, this, 1);
    return answer == QLatin1String("Quit");
}

void SummaryWindow::tellLedgerFailure(const TextFile::Failure& failure, App::LedgerChange change)
{
    // Where nobody can answer, the dialogs say it on standard error.
    MsgBox(App::saveFailureMessage(failure, change), this);
}
