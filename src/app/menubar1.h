#pragma once
// The application's one menu bar: File, Edit and Help, every item a QAction
// named by its item name. The menus are built once and shared: each main
// window shows them through a QMenuBar of its own (createMenuBar), and any
// other window can take their shortcuts with attachShortcuts.
//
// Commands reach their handlers by item name. A window handler (for the
// window in front) runs first; otherwise the application handler runs.
// Items whose automatic enabling is off are disabled at each enabling pass
// unless the front window's enabler turns them on; the pass runs when a
// menu is about to show, when the focus moves between windows, and when
// refreshEnabling() is called (for example when the open ledger changes).
#include <QAction>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    // The single menu bar, built on first use.
    static MenuBar1& instance();
    static QAction* FilePrint();

    struct Item {
        QString menu;     // "FileMenu", "EditMenu", "HelpMenu"
        QString name;     // item name, unique in the bar
        QString text;     // caption; "-" for a separator
        QString shortcut; // Qt form ("Ctrl+Shift+P"), empty for none
        bool autoEnable = true;
    };
    // Every item in menu order (the menus themselves not included).
    static const QList<Item>& items();

    // The action of an item or a menu ("FileMenu"); nullptr when none.
    QAction* action(const QString& name) const;
    QList<QMenu*> menus() const { return m_menus; }
    QMenu* menu(const QString& name) const;
    bool autoEnable(const QString& name) const;

    // A menu bar showing the shared menus, for a main window.
    QMenuBar* createMenuBar(QWidget* parent = nullptr);
    // Makes the items' shortcuts work while `window` is in front.
    void attachShortcuts(QWidget* window);

    using Handler = std::function<bool()>;
    // The application's handler of an item.
    void addHandler(const QString& itemName, Handler handler);
    // A window's handler of an item; it runs while that window is in front.
    void addWindowHandler(QWidget* window, const QString& itemName, Handler handler);
    // The window's enabling handler: it enables the items it handles.
    void setEnabler(QWidget* window, std::function<void()> enabler);

    // Runs the enabling pass for `front` (default: the active window).
    void refreshEnabling(QWidget* front = nullptr);
    // Runs the item as if the user chose it, with `front` in front
    // (default: the active window). Returns false when nothing handled it.
    bool choose(const QString& itemName, QWidget* front = nullptr);

private:
    MenuBar1();
    void build();
    void addMenu(const QString& name, const QString& text);
    void editCommand(const QString& name);
    QWidget* frontWindow(QWidget* front) const;

    QList<QMenu*> m_menus;
    QHash<QString, QAction*> m_actions;
    QHash<QString, bool> m_autoEnable;
    QHash<QString, Handler> m_appHandlers;
    struct WindowHooks {
        QPointer<QWidget> window;
        QHash<QString, Handler> handlers;
        std::function<void()> enabler;
    };
    QList<WindowHooks> m_windows;
    bool m_refreshQueued = false;
    WindowHooks* hooksFor(QWidget* window, bool create);
};
