#include "platform/gui/dialogs.h"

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

namespace {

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
    loop.exec(QEventLoop::DialogExec);
}

class QtDialogs final : public Dialogs {
public:
    void message(const QString& text, QWidget* parent) override
    {
        // On the heap: the window it sits on may go while the box waits
        // (a timer closing it), and takes its children with it.
        QPointer<QMessageBox> box = new QMessageBox(parent ? parent : QApplication::activeWindow());
        box->setTextFormat(Qt::PlainText);
        box->setText(text);
        // What a message names (a file, an address) can be copied.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        waitForAnswer(box);
        delete box;
    }

    QString ask(const QString& text, const QString& explanation, const QStringList& buttons,
                QWidget* parent) override
    {
        QPointer<QMessageBox> box = new QMessageBox(parent ? parent : QApplication::activeWindow());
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
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }

    QString saveFile(const QString& title, const QString& suggestedName, QWidget* parent) override
    {
        // Overwriting is confirmed by the caller, which knows the final name.
        return QFileDialog::getSaveFileName(parent, title, suggestedName, QString(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }

    bool print(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dlg(&printer, parent);
        return dlg.exec() == QDialog::Accepted;
    }

    bool pageSetup(QPageLayout& layout, QWidget* parent) override
    {
        QPrinter printer;
        printer.setPageLayout(layout);
        QPageSetupDialog dlg(&printer, parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        layout = printer.pageLayout();
        return true;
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

bool Dialogs::confirmDelete(const QString& text, QWidget* parent)
{
    return get().ask(text, QStringLiteral("This action cannot be undone."),
                     {QStringLiteral("Delete"), QStringLiteral("Cancel")}, parent)
        == QLatin1String("Delete");
}
