#include "app/prefswindow.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "store/preferences.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {
QPointer<PrefsWindow>& slot()
{
    static QPointer<PrefsWindow> w;
    return w;
}
} // namespace

PrefsWindow* PrefsWindow::instance(QWidget* owner)
{
    if (!slot())
        slot() = new PrefsWindow(ScreenFit::ownerFor(owner));
    return slot();
}

bool PrefsWindow::exists()
{
    return !slot().isNull();
}

PrefsWindow::PrefsWindow(QWidget* owner)
    : QDialog(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(349, 113);
    ScreenFit::placeOverOwner(this);

    EditField1 = new QLineEdit(this);
    EditField1->setGeometry(20, 39, 309, 22);
    StaticText1 = new QLabel(QStringLiteral("Bank Card/Account Number:"), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setGeometry(18, 14, 213, 20);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(249, 73, 80, 20);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(151, 73, 80, 20);
    PushButton2->setAutoDefault(false);
    // Tab order: field, label, OK, Cancel (the label takes no focus).
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(PushButton1, &QPushButton::clicked, this, &PrefsWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &PrefsWindow::PushButton2_Action);
    TextFit::fitAll(this);
    // OK, Cancel, Escape and the close box all end here.
    connect(this, &QDialog::finished, this, &PrefsWindow::Event_Close);
    EditField1_Open();
}

void PrefsWindow::EditField1_Open()
{
    EditField1->setText(prefsDictionary::accountNumber());
    // The number in a file that could not be read is not known: it is not
    // shown, cannot be replaced and is never saved over in this run.
    const QString problem = prefsDictionary::readProblem();
    EditField1->setReadOnly(!problem.isEmpty());
    if (!problem.isEmpty()) {
        QTimer::singleShot(0, this, [this, problem] {
            MsgBox(QStringLiteral("The preferences could not be read: %1. Nothing was changed.").arg(problem), this);
        });
    }
}

void PrefsWindow::PushButton1_Action()
{
    prefsDictionary::setAccountNumber(EditField1->text());
    accept();
}

void PrefsWindow::PushButton2_Action()
{
    reject();
}

PrefsWindow::~PrefsWindow()
{
    // Gone with the window it belongs to, before it was closed.
    if (slot() == this)
        Event_Close();
}

void PrefsWindow::Event_Close()
{
    if (slot() == this)
        slot() = nullptr; // the next reference makes a fresh window
    prefsDictionary::savePreferences();
}
