/*
 * Builds a fixed toolbar whose items are QActions made by addItem and kept in m_items in toolbar
 * order. Pressing a button item emits action with the item's name. Each item's help tag and kind
 * are stored as dynamic properties, so the static helpTag and kind getters can read them from any
 * action. The tool buttons Qt makes for the items are filtered so that an item with no help tag
 * shows no tooltip. setDropDownMenu later gives an item's button a menu whose chosen entries are
 * forwarded by their text.
 */
#include "widgets/toolbar1.h"

#include "widgets/pictures.h"

#include <QEvent>
#include <QSizePolicy>
#include <QToolButton>

namespace {
// Dynamic property names under which addItem stores each item's help tag and kind.
const char* kHelpTag = "cwHelpTag";
const char* kKind = "cwKind";
// addItem compares kinds only with the space and separator strings; every other kind, the
// drop-down one included, builds a button.
const QString kPush = QStringLiteral("push button");
const QString kSpace = QStringLiteral("flexible space");
const QString kSeparator = QStringLiteral("separator");
const QString kDropDown = QStringLiteral("drop-down button");
} // namespace

Toolbar1::Toolbar1(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar11"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setContextMenuPolicy(Qt::PreventContextMenu);

    Ledger = addItem(QStringLiteral("Ledger"), kPush, QStringLiteral("Summary"), QStringLiteral("Show Ledger Summary"),
                     QStringLiteral("ledgerbook"));
    Graphs = addItem(QStringLiteral("Graphs"), kPush, QStringLiteral("Charts"), QString(), QStringLiteral("chartBig"));
    Notes = addItem(QStringLiteral("Notes"), kPush, QStringLiteral("Notes"), QStringLiteral("Toggle notes drawer"),
                    QStringLiteral("Notes2"));
    // An expanding spacer takes the spare width, pushing the items after it toward the far end.
    ToolItem9 = addItem(QStringLiteral("ToolItem9"), kSpace, QStringLiteral("Untitled"), QString(), QString());
    Add = addItem(QStringLiteral("Add"), kPush, QStringLiteral("Add"), QStringLiteral("Add account"),
                  QStringLiteral("AccountPlus"));
    Delete = addItem(QStringLiteral("Delete"), kPush, QStringLiteral("Delete"), QStringLiteral("Delete selected account"),
                     QStringLiteral("AccountMinus"));
    Edit = addItem(QStringLiteral("Edit"), kPush, QStringLiteral("Edit"), QStringLiteral("Edit selected account"),
                   QStringLiteral("AccountEdit1"));
    Transfer = addItem(QStringLiteral("Transfer"), kPush, QStringLiteral("Transfer"),
                       QStringLiteral("Tranfer funds between accounts"), QStringLiteral("TransferAct2"));
    Transactions = addItem(QStringLiteral("Transactions"), kPush, QStringLiteral("Transactions"),
                           QStringLiteral("Show selected account transactions"), QStringLiteral("LedgerBtn"));
    ToolItem1 = addItem(QStringLiteral("ToolItem1"), kSeparator, QStringLiteral("Untitled"), QString(), QString());
    // Built like a push button; its menu arrow appears only once setDropDownMenu is called.
    Print = addItem(QStringLiteral("Print"), kDropDown, QStringLiteral("Print"),
                    QStringLiteral("Print Accounts/Transactions"), QStringLiteral("PrintCenter"));
}

QAction* Toolbar1::addItem(const QString& name, const QString& kind, const QString& caption, const QString& helpTag,
                           const QString& icon)
{
    QAction* a = nullptr;
    if (kind == kSpace) {
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        a = addWidget(spacer);
    } else if (kind == kSeparator) {
        a = addSeparator();
    } else {
        a = new QAction(this);
        if (!icon.isEmpty())
            a->setIcon(QIcon(Pictures::get(icon)));
        addAction(a);
        // widgetForAction finds the tool button only after addAction has made it, so the filter is
        // installed here.
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(a)))
            button->installEventFilter(this);
        // name is captured by value, so the emitted name stays the one given here even if the
        // action is later renamed.
        connect(a, &QAction::triggered, this, [this, name] { Q_EMIT action(name); });
    }
    // Set for every kind, so the spacer and separator also carry a name and tags and can be found
    // by item().
    a->setObjectName(name);
    a->setText(caption);
    a->setToolTip(helpTag);
    a->setEnabled(true);
    a->setProperty(kHelpTag, helpTag);
    a->setProperty(kKind, kind);
    m_items << a;
    return a;
}

QList<QAction*> Toolbar1::items() const
{
    return m_items;
}

QAction* Toolbar1::item(const QString& name) const
{
    for (QAction* a : m_items)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString Toolbar1::helpTag(const QAction* item)
{
    return item ? item->property(kHelpTag).toString() : QString();
}

QString Toolbar1::kind(const QAction* item)
{
    return item ? item->property(kKind).toString() : QString();
}

void Toolbar1::setDropDownMenu(QAction* item, QMenu* menu)
{
    auto* button = qobject_cast<QToolButton*>(widgetForAction(item));
    // Nothing happens for an item without a tool button (the spacer, the separator, or an action
    // not on this bar) or for a null menu.
    if (!button || !menu)
        return;
    button->setMenu(menu);
    // The button's main part still triggers the action; only the arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(menu, &QMenu::triggered, this, [this](QAction* entry) { Q_EMIT dropDownMenuAction(entry->text()); });
}

QMenu* Toolbar1::dropDownMenu(QAction* item) const
{
    auto* button = qobject_cast<QToolButton*>(widgetForAction(item));
    return button ? button->menu() : nullptr;
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event)
{
    // Items without a help tag show none (Qt would fall back to the caption).
    if (event->type() == QEvent::ToolTip) {
        // Returning true swallows the ToolTip event; items with a help tag fall through and show
        // the tooltip set in addItem.
        if (auto* button = qobject_cast<QToolButton*>(watched))
            if (button->defaultAction() && helpTag(button->defaultAction()).isEmpty())
                return true;
    }
    return QToolBar::eventFilter(watched, event);
}
