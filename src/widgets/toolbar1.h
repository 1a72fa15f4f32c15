#pragma once
// The main window's toolbar: eleven items in a fixed order, each with its
// item name, caption, help tag and icon. Pressing an item emits
// action(itemName); choosing from the Print item's drop-down menu emits
// dropDownMenuAction(entryText). The owner attaches that menu with
// setDropDownMenu().
#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    // The items, named as the item names the owner dispatches on.
    QAction* Ledger = nullptr;
    QAction* Graphs = nullptr;
    QAction* Notes = nullptr;
    QAction* ToolItem9 = nullptr; // flexible space
    QAction* Add = nullptr;
    QAction* Delete = nullptr;
    QAction* Edit = nullptr;
    QAction* Transfer = nullptr;
    QAction* Transactions = nullptr;
    QAction* ToolItem1 = nullptr; // separator
    QAction* Print = nullptr;     // drop-down button

    // Every item in toolbar order.
    QList<QAction*> items() const;
    // The item of that name (exact), or nullptr.
    QAction* item(const QString& name) const;
    // The item's help tag; empty when it has none.
    static QString helpTag(const QAction* item);
    // "push button", "flexible space", "separator" or "drop-down button".
    static QString kind(const QAction* item);

    // Makes `menu` the drop-down menu of a drop-down item (Print).
    void setDropDownMenu(QAction* item, QMenu* menu);
    QMenu* dropDownMenu(QAction* item) const;

Q_SIGNALS:
    void action(const QString& itemName);
    void dropDownMenuAction(const QString& entryText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(const QString& name, const QString& kind, const QString& caption, const QString& helpTag,
                     const QString& icon);
    QList<QAction*> m_items;
};
