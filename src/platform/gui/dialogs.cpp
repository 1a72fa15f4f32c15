#include "platform/gui/dialogs.h"

#include "platform/gui/screenfit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace {

bool& nobody()
{
    static bool n = false;
    return n;
}

// Where nobody can answer, what would have been shown goes to standard
// error; true when it went there.
bool toStandardError(const QString& text)
{
    if (!nobody())
        return false;
    std::fprintf(stderr, "Coinwheel: %s\n", qPrintable(text));
    std::fflush(stderr);
    return true;
}

// The dialogs waiting for their answer, innermost last: each waits in a
// loop of its own inside the code that opened it.
QList<QPointer<QDialog>>& waiting()
{
    static QList<QPointer<QDialog>> list;
    return list;
}

// Registers `dialog` as waiting while `wait` runs.
template<class Wait>
void whileWaiting(QDialog* dialog, Wait wait)
{
    // The loops nest, so the list is a stack: it is left as it was found.
    const qsizetype depth = waiting().size();
    waiting().append(dialog);
    wait();
    waiting().resize(depth);
}

// Runs `dialog` modally; Rejected when it went with its window meanwhile.
int runModal(QDialog* dialog)
{
    QPointer<QDialog> guard = dialog;
    int result = QDialog::Rejected;
    whileWaiting(dialog, [&] { result = dialog->exec(); });
    return guard ? result : int(QDialog::Rejected);
}

// Shows a message box modally and waits until the user answers it, the box
// goes with its window, or the application quits. Unlike exec(), the wait
// survives the box being hidden and shown again, as it is when the window
// it sits on hands it to another before closing.
void waitForAnswer(QMessageBox* box)
{
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    whileWaiting(box, [&] { loop.exec(QEventLoop::DialogExec); });
}

// The file a file dialog on the heap was left with; empty when cancelled
// or gone with its window.
QString chosenFile(QPointer<QFileDialog>& dlg)
{
    const bool ok = runModal(dlg) == QDialog::Accepted;
    const QString file = ok && dlg ? dlg->selectedFiles().value(0) : QString();
    delete dlg;
    return file;
}

// The window a dialog is made for: the caller's, else the one the user
// works in, which issued the command.
using ScreenFit::ownerFor;

// A dialog of the seam, made with the window it belongs to as parent from
// the start, opens centred over it on its screen (an owner not shown, as
// an editor booking unseen, lends its place to the shown window it
// belongs to).
template<class Dialog>
Dialog* overOwner(Dialog* dialog)
{
    ScreenFit::placeOverOwner(dialog);
    return dialog;
}

class QtDialogs final : public Dialogs {
public:
    void message(const QString& text, QWidget* parent) override
    {
        if (toStandardError(text))
            return;
        // On the heap: the window it sits on may go while the box waits
        // (a timer closing it), and takes its children with it.
        QPointer<QMessageBox> box = overOwner(new QMessageBox(ownerFor(parent)));
        box->setTextFormat(Qt::PlainText);
        box->setText(text);
        // What a message names (a file, an address) can be copied.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        waitForAnswer(box);
        delete box;
    }

    QString ask(const QString& text, const QString& explanation, const QStringList& buttons, QWidget* parent,
                int defaultButton) override
    {
        // As a dismissal: what nobody chose is never the answer that
        // removes or loses.
        if (toStandardError(text))
            return buttons.isEmpty() ? QString() : buttons.last();
        QPointer<QMessageBox> box = overOwner(new QMessageBox(ownerFor(parent)));
        box->setTextFormat(Qt::PlainText);
        box->setIcon(QMessageBox::Warning);
        box->setText(text);
        box->setInformativeText(explanation);
        QList<QAbstractButton*> made;
        for (int i = 0; i < buttons.size(); ++i) {
            const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
            made.append(box->addButton(buttons[i], role));
        }
        if (!made.isEmpty())
            box->setEscapeButton(made.last());
        if (defaultButton >= 0 && defaultButton < made.size())
            box->setDefaultButton(qobject_cast<QPushButton*>(made[defaultButton]));
        waitForAnswer(box);
        // A box that went with its window counts as dismissed.
        QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
        QString answer = buttons.isEmpty() ? QString() : buttons.last();
        for (int i = 0; i < made.size(); ++i) {
            if (clicked && made[i] == clicked)
                answer = buttons[i];
        }
        delete box;
        return answer;
    }

    void beep() override { QApplication::beep(); }

    QString openFile(const QString& title, const QString& filter, QWidget* parent) override
    {
        if (nobody())
            return QString();
        QPointer<QFileDialog> dlg = overOwner(new QFileDialog(ownerFor(parent), title, QString(), filter));
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
        return chosenFile(dlg);
    }

    QString saveFile(const QString& title, const QString& suggestedName, QWidget* parent) override
    {
        if (nobody())
            return QString();
        QPointer<QFileDialog> dlg = overOwner(new QFileDialog(ownerFor(parent), title, suggestedName));
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        // Overwriting is confirmed by the caller, which knows the final name.
        dlg->setOption(QFileDialog::DontConfirmOverwrite);
        return chosenFile(dlg);
    }

    bool print(QPrinter& printer, QWidget* parent) override
    {
        if (nobody())
            return false;
        QPointer<QPrintDialog> dlg = overOwner(new QPrintDialog(&printer, ownerFor(parent)));
        const bool ok = runModal(dlg) == QDialog::Accepted;
        delete dlg;
        return ok;
    }

    bool pageSetup(QPageLayout& layout, QWidget* parent) override
    {
        if (nobody())
            return false;
        QPrinter printer;
        printer.setPageLayout(layout);
        QPointer<QPageSetupDialog> dlg = overOwner(new QPageSetupDialog(&printer, ownerFor(parent)));
        const bool ok = runModal(dlg) == QDialog::Accepted;
        delete dlg;
        if (ok)
            layout = printer.pageLayout();
        return ok;
    }

    bool dismissOpen() override
    {
        const QList<QPointer<QDialog>> open = waiting();
        for (auto it = open.crbegin(); it != open.crend(); ++it) {
            if (*it && (*it)->isVisible())
                (*it)->reject();
        }
        return !open.isEmpty();
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    int bringToFront() override
    {
        QWidget* w = QApplication::activeWindow();
        if (!w) {
            const auto tops = QApplication::topLevelWidgets();
            for (QWidget* t : tops) {
                if (t->isVisible()) {
                    w = t;
                    break;
                }
            }
        }
        if (w) {
            w->raise();
            w->activateWindow();
        }
        return 0;
    }
};

QtDialogs& production()
{
    static QtDialogs d;
    return d;
}

Dialogs*& current()
{
    static Dialogs* c = nullptr;
    return c;
}

} // namespace

Dialogs& Dialogs::get()
{
    return current() ? *current() : production();
}

void Dialogs::install(Dialogs* seam)
{
    current() = seam;
}

void Dialogs::nobodyAnswers()
{
    nobody() = true;
}

bool Dialogs::nobodyAnswering()
{
    return nobody();
}

bool Dialogs::confirmDelete(const QString& text, QWidget* parent)
{
    // Delete is the action button, and so the default; Escape cancels.
    return get().ask(text, QStringLiteral("This action cannot be undone."),
                     {QStringLiteral("Delete"), QStringLiteral("Cancel")}, parent, 0)
        == QLatin1String("Delete");
}
