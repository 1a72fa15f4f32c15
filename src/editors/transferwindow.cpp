#include "editors/transferwindow.h"

#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/amounts.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "platform/textcase.h"
#include "widgets/pictures.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A field whose text is replaced by what is typed once it takes the focus,
// whether by Tab or by a click: the click that gives it the focus selects
// its whole text instead of placing the cursor; a later click, or a drag
// that selects part of the text, works as in any field.
class SelectedOnFocus : public QObject {
public:
    explicit SelectedOnFocus(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_field)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
            // Tab and Backtab select it as any field does.
            m_clicked = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            m_clicked = false;
            break;
        case QEvent::MouseButtonRelease:
            if (m_clicked && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                m_clicked = false;
                if (!m_field->hasSelectedText())
                    m_field->selectAll();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit* m_field;
    bool m_clicked = false;
};

const QString kInsufficient = QStringLiteral(
    "The selected account does not have a sufficient funds from which to transfer the amount entered.");
const QString kSameAccount = QStringLiteral("Source and destination accounts cannot be the same account.");
const QString kBaseAccount = QStringLiteral(
    "Funds cannot be transferred from or to the base account. Choose two other accounts.");

// The amount a text books: a plain number taken to the cent, as the
// editor will be given it; 0 for anything else.
double bookedAmount(const QString& text)
{
    if (!Amounts::isPlainNumber(text))
        return 0;
    return Amounts::leadingNumber(Amounts::formatUnsigned(Amounts::leadingNumber(text)));
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(r);
    return l;
}
} // namespace

QPointer<transferWindow> transferWindow::s_instance;

transferWindow* transferWindow::instance()
{
    if (!s_instance) {
        s_instance = new transferWindow();
        s_instance->show();
    }
    return s_instance;
}

bool transferWindow::exists()
{
    return !s_instance.isNull();
}

transferWindow::transferWindow()
    : QDialog(SummaryWindow::exists() ? SummaryWindow::instance() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Transfer Funds Between Accounts"));
    setFixedSize(635, 300);
    ScreenFit::placeOnFirstShow(this);
    CreateControls();
}

void transferWindow::CreateControls()
{
    auto makeList = [this](const QRect& r) {
        auto* l = new ListView(2, this);
        l->setGeometry(r);
        l->list()->setHeadings({QStringLiteral("Account"), QStringLiteral("Balance")});
        l->setColumnWidths(QStringLiteral("60%,40%"));
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        l->header()->setSectionResizeMode(QHeaderView::Fixed);
        l->paintCellBackground = [](QPainter* p, int row, int, const QRect& rect, bool) {
            p->fillRect(rect, row % 2 == 0 ? QColor(0xD9, 0xE9, 0xFF) : QColor(Qt::white));
            return false; // the list still draws its selection and text
        };
        return l;
    };

    ListBox1 = makeList({20, 36, 260, 212});
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    PushButton1 = new QPushButton(QStringLiteral("Done"), this);
    PushButton1->setGeometry(538, 259, 80, 24);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(false);
    ListBox2 = makeList({299, 36, 260, 214});
    StaticText1 = label(this, QStringLiteral("Transfer From:"), {20, 14, 112, 20});
    StaticText2 = label(this, QStringLiteral("Transfer To:"), {299, 14, 112, 20});
    for (QLabel* l : {StaticText1, StaticText2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    StaticText3 = label(this, QStringLiteral("Amount to Transfer:"), {299, 259, 139, 20});
    EditField1 = new QLineEdit(QStringLiteral("0.00"), this);
    EditField1->setGeometry(432, 258, 94, 22);
    EditField1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditField1->setEnabled(false);
    new SelectedOnFocus(EditField1);
    resetBtn = new AutoButton(this);
    resetBtn->setBackdrop(Pictures::get(QStringLiteral("reset")));
    resetBtn->setGeometry(577, 58, 33, 38);
    QFont small(QStringLiteral("Verdana"));
    small.setPointSize(10);
    // The two captions are widened about their buttons where the fonts here
    // would clip them.
    StaticText4 = label(this, QStringLiteral("Reset"), {563, 96, 64, 16});
    Timer2 = new QTimer(this);
    Timer2->setInterval(150);
    StaticText5 = label(this, QStringLiteral("Execute\nTransfer"), {563, 160, 64, 34});
    for (QLabel* l : {StaticText4, StaticText5}) {
        l->setFont(small);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    transBtn = new AutoButton(this);
    transBtn->setBackdrop(Pictures::get(QStringLiteral("AccountTrans")));
    transBtn->setGeometry(579, 122, 33, 38);
    resetBtn->disableMe();
    transBtn->disableMe();

    setTabOrder(ListBox1, PushButton1);
    setTabOrder(PushButton1, ListBox2);
    setTabOrder(ListBox2, EditField1);

    connect(ListBox1, &ListView::change, this, &transferWindow::ListBox1_Change);
    connect(ListBox1, &ListView::headerPressed, this, &transferWindow::ListBox1_HeaderPressed);
    connect(Timer1, &QTimer::timeout, this, &transferWindow::Timer1_Action);
    connect(PushButton1, &QPushButton::clicked, this, &transferWindow::PushButton1_Action);
    connect(ListBox2, &ListView::change, this, &transferWindow::ListBox2_Change);
    connect(ListBox2, &ListView::headerPressed, this, &transferWindow::ListBox2_HeaderPressed);
    connect(EditField1, &QLineEdit::textChanged, this, &transferWindow::EditField1_TextChange);
    connect(resetBtn, &AutoButton::Action, this, &transferWindow::resetBtn_Action);
    connect(Timer2, &QTimer::timeout, this, &transferWindow::Timer2_Action);
    connect(transBtn, &AutoButton::Action, this, &transferWindow::transBtn_Action);

    TextFit::fitAll(this);
    ListBox1_Open();
    ListBox2_Open();
    Timer1->start();
}

// --- lists ---------------------------------------------------------------------

void transferWindow::ListBox1_Open()
{
    ListBox1->setColumnAlignment(1, Qt::AlignRight);
    ListBox1->setAmountColumns({1});
}

void transferWindow::ListBox2_Open()
{
    ListBox2->setColumnAlignment(1, Qt::AlignRight);
    ListBox2->setAmountColumns({1});
}

bool transferWindow::ListBox1_HeaderPressed(int)
{
    return true; // the rows keep their order
}

bool transferWindow::ListBox2_HeaderPressed(int)
{
    return true;
}

void transferWindow::Timer1_Action()
{
    if (!myParent)
        return;
    const ListView* accounts = myParent->accountsBox;
    for (int i = 0; i < accounts->rowCount(); ++i) {
        for (ListView* l : {ListBox1, ListBox2}) {
            l->list()->addRowCells({accounts->cell(i, Acc::Name), accounts->cell(i, Acc::Balance)});
        }
    }
}

void transferWindow::listChange(ListView* list, double& amount, int& row, double& orig)
{
    // Execute books only what the lists show: a preview belongs to the rows
    // it was made for, so another row puts the previewed balances back, and
    // Execute waits for the amount to be entered again.
    undoPreview();
    transBtn->disableMe();
    const int sel = list->listIndex();
    if (sel >= 0) {
        amount = Amounts::leadingNumber(list->list()->cellView(sel, 1));
        row = sel;
        orig = amount;
    }
    EditField1->setEnabled(ListBox1->listIndex() >= 0 && ListBox2->listIndex() >= 0);
    // The base account is never a party to a transfer: that is told when
    // it is chosen, once the click or key that chose it is done, and never
    // in the middle of typing the amount.
    if (sel == 0) {
        QMetaObject::invokeMethod(
            this,
            [this, list = QPointer<ListView>(list)] {
                if (list && list->listIndex() == 0 && isVisible())
                    MsgBox(kBaseAccount, this);
            },
            Qt::QueuedConnection);
    }
}

void transferWindow::ListBox1_Change()
{
    listChange(ListBox1, sourceAmount, sourceRow, origSourceAmount);
}

void transferWindow::ListBox2_Change()
{
    listChange(ListBox2, destAmount, destRow, origDestAmount);
}

// --- the amount --------------------------------------------------------------------

bool transferWindow::amountPasses(bool showMessages)
{
    const QString text = EditField1->text();
    const int s = ListBox1->listIndex();
    const int d = ListBox2->listIndex();
    // Only a plain amount above zero between two selected rows is booked;
    // anything else waits silently for the user to finish typing.
    if (s < 0 || d < 0)
        return false;
    if (s == 0 || d == 0)
        return false; // the editor books no leg on the base account; told when it was chosen
    const double amount = bookedAmount(text);
    if (amount <= 0)
        return false;
    QString problem;
    if (!Amounts::holdsExactly(amount))
        problem = Amounts::tooLargeMessage(u"amount");
    else if (sourceAmount < amount)
        problem = kInsufficient;
    else if (s == d)
        problem = kSameAccount;
    if (problem.isEmpty())
        return true;
    if (showMessages)
        MsgBox(problem, this);
    return false;
}

void transferWindow::preview(double amount)
{
    const int s = ListBox1->listIndex();
    const int d = ListBox2->listIndex();
    if (s < 0 || d < 0)
        return;
    const QString newDest = Amounts::formatLong(destAmount + amount);
    const QString newSource = Amounts::formatLong(sourceAmount - amount);
    undoPreview();
    const std::pair<ListView*, int> cells[] = {{ListBox2, d}, {ListBox1, s}, {ListBox1, d}, {ListBox2, s}};
    for (const auto& [list, row] : cells)
        m_previewed.append({list, row, list->cell(row, 1)});
    ListBox2->setCell(d, 1, newDest);
    ListBox1->setCell(s, 1, newSource);
    ListBox1->setCell(d, 1, newDest);
    ListBox2->setCell(s, 1, newSource);
}

void transferWindow::undoPreview()
{
    // Last written first, so a row written twice gets its first text back.
    for (auto it = m_previewed.crbegin(); it != m_previewed.crend(); ++it)
        it->list->setCell(it->row, 1, it->text);
    m_previewed.clear();
}

void transferWindow::showLedgerBalances()
{
    m_previewed.clear();
    if (!myParent)
        return;
    const ListView* accounts = myParent->accountsBox;
    for (ListView* l : {ListBox1, ListBox2}) {
        const int rows = std::min(l->rowCount(), accounts->rowCount());
        for (int i = 0; i < rows; ++i)
            l->setCell(i, 1, accounts->cell(i, Acc::Balance));
    }
}

void transferWindow::EditField1_TextChange()
{
    const QString text = EditField1->text();
    const double amount = Amounts::leadingNumber(text);
    const bool bothSelected = ListBox1->listIndex() >= 0 && ListBox2->listIndex() >= 0;
    if (amount > 0 && bothSelected)
        resetBtn->enableMe();
    else
        resetBtn->disableMe();
    transferAmount = amount;

    const double booked = bookedAmount(text);
    if (booked <= 0) {
        // Nothing to move: the selected rows show their balances unchanged.
        preview(0);
        transBtn->disableMe();
        return;
    }
    if (!amountPasses(true)) {
        // The lists keep the last preview; nothing refused can be booked.
        transBtn->disableMe();
        return;
    }
    preview(booked);
    transBtn->enableMe();
}

// --- buttons -------------------------------------------------------------------------

void transferWindow::resetBtn_Action()
{
    resetAccounts();
}

void transferWindow::resetAccounts()
{
    undoPreview();
    const int s = ListBox1->listIndex();
    if (s >= 0) {
        const QString t = Amounts::formatLong(origSourceAmount);
        ListBox2->setCell(s, 1, t);
        ListBox1->setCell(s, 1, t);
    }
    const int d = ListBox2->listIndex();
    if (d >= 0) {
        const QString t = Amounts::formatLong(origDestAmount);
        ListBox2->setCell(d, 1, t);
        ListBox1->setCell(d, 1, t);
    }
    EditField1->setText(QStringLiteral("0.00"));
    ListBox1->setListIndex(-1);
    ListBox2->setListIndex(-1);
    transBtn->disableMe();
}

void transferWindow::transBtn_Action()
{
    if (!amountPasses(false)) {
        transBtn->disableMe();
        return;
    }
    doTransferFromTo();
    Timer2->setSingleShot(true);
    Timer2->start();
    transBtn->disableMe();
    resetBtn->disableMe();
    // The lists show what the ledger holds now, and the selected rows'
    // balances are taken afresh from them.
    showLedgerBalances();
    ListBox1_Change();
    ListBox2_Change();
    EditField1->setFocus();
}

void transferWindow::Timer2_Action()
{
    ListBox1->setListIndex(-1);
    ListBox2->setListIndex(-1);
}

void transferWindow::doTransferFromTo()
{
    const int s = ListBox1->listIndex();
    const int d = ListBox2->listIndex();
    if (s < 0 || d < 0)
        return;
    const QString from = ListBox1->cell(s, 0);
    const QString to = ListBox2->cell(d, 0);
    const QString amount = Amounts::formatUnsigned(Amounts::leadingNumber(EditField1->text()));

    // Both legs need an account of the editor's menu (the accounts after
    // the base account); a transfer is never booked halfway.
    if (!myParent)
        return;
    auto isAccount = [this](const QString& name) {
        const ListView* accounts = myParent->accountsBox;
        for (int i = 1; i < accounts->rowCount(); ++i) {
            if (ci::equals(accounts->list()->cellView(i, Acc::Name), name))
                return true;
        }
        return false;
    };
    if (!isAccount(from) || !isAccount(to)) {
        MsgBox(kBaseAccount, this);
        return;
    }

    // Each leg on a fresh, hidden editor, whose OK is pressed as the user
    // would press it; booking closes it.
    auto leg = [&](const QString& account, const QString& description, bool deposit) {
        QPointer<TransactionWindow> editor = TransactionWindow::instance(this, false);
        editor->hide();
        editor->whichWindow = myParent.data();
        editor->chooseAccount(account);
        editor->EditField3->setText(description);
        editor->EditField1->setText(amount);
        (deposit ? editor->RadioButton1 : editor->RadioButton2)->setChecked(true);
        editor->PushButton1->setEnabled(true);
        editor->PushButton1->click();
        const bool booked = !TransactionWindow::exists();
        if (!booked && editor)
            editor->done(QDialog::Rejected);
        return booked;
    };
    // Both rows first, then one save: a transfer is in the files whole.
    SummaryWindow::OneSave once(myParent.data());
    if (leg(from, QStringLiteral("Transfer to ") + to, false))
        leg(to, QStringLiteral("Transfer from ") + from, true);
}

// --- closing -------------------------------------------------------------------------

void transferWindow::PushButton1_Action()
{
    close();
}

void transferWindow::Event_Close()
{
    if (SummaryWindow::exists())
        SummaryWindow::instance()->CheckRepeats();
}

void transferWindow::finish()
{
    if (s_instance == this)
        s_instance.clear();
    if (m_closed)
        return;
    m_closed = true;
    Timer1->stop();
    Timer2->stop();
    Event_Close();
}

void transferWindow::done(int r)
{
    finish();
    QDialog::done(r);
    deleteLater();
}

void transferWindow::closeEvent(QCloseEvent* e)
{
    finish();
    QDialog::closeEvent(e);
}

void transferWindow::keyPressEvent(QKeyEvent* e)
{
    // Return presses no button here; Escape is "Done".
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
