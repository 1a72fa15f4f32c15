/*
 * Builds the shared File, Edit and Help menus from the item table and sends each triggered item to
 * choose by its name. build records every action with its automatic-enabling flag. refreshEnabling
 * resets each action to that flag and then runs the front window's enabler. It is queued after
 * focus changes and runs directly when a menu is about to show. choose tries the front window's
 * handler, then the application's, then fallbacks for quit and the editing commands. Window hooks
 * are kept per window and dropped once their window is gone.
 */
#include "app/menubar1.h"

#include "app/app.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>
#include <QTextEdit>

namespace {
// The caption that marks an item as a separator; build compares each item's text with it.
QString sep() { return QStringLiteral("-"); }
} // namespace

const QList<MenuBar1::Item>& MenuBar1::items()
{
    // Built once, on the first call. The order here is the order within each menu. The last field
    // is automatic enabling: items with false stay disabled until a window's enabler turns them
    // on.
    static const QList<Item> list = {
        {QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"), true},
        {QStringLiteral("FileMenu"), QStringLiteral("FileNewAccount"), QStringLiteral("New Account..."), QStringLiteral("Ctrl+1"), false},
        {QStringLiteral("FileMenu"), QStringLiteral("FileNewTransaction"), QStringLiteral("New Transaction..."), QStringLiteral("Ctrl+2"), false},
        {QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator0"), sep(), QString(), true},
        {QStringLiteral("FileMenu"), QStringLiteral("FileImportData"), QStringLiteral("Import Transactions..."), QString(), false},
        {QStringLiteral("FileMenu"), QStringLiteral("FileExportData"), QStringLiteral("Export Transactions (CSV)..."), QString(), false},
        {QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator1"), sep(), QString(), true},
        {QStringLiteral("FileMenu"), QStringLiteral("FilePageSetup"), QStringLiteral("Page Setup..."), QStringLiteral("Ctrl+Shift+P"), true},
        {QStringLiteral("FileMenu"), QStringLiteral("FilePrint"), QStringLiteral("Print..."), QStringLiteral("Ctrl+P"), false},
        {QStringLiteral("FileMenu"), QStringLiteral("FileAboutCoinwheel"), QStringLiteral("About Coinwheel"), QString(), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"), true},
        {QStringLiteral("EditMenu"), QStringLiteral("UntitledMenu1"), sep(), QString(), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString(), true},
        {QStringLiteral("EditMenu"), QStringLiteral("UntitledMenu0"), sep(), QString(), true},
        {QStringLiteral("EditMenu"), QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"), true},
        // How the user reaches the Preferences window.
        {QStringLiteral("EditMenu"), QStringLiteral("filePreferences"), QStringLiteral("Preferences..."), QString(), true},
        {QStringLiteral("HelpMenu"), QStringLiteral("HelpUsersGuide"), QStringLiteral("User's Guide"), QString(), true},
        {QStringLiteral("HelpMenu"), QStringLiteral("HelpSupport"), QStringLiteral("Support"), QString(), true},
    };
    return list;
}

MenuBar1& MenuBar1::instance()
{
    // Lives until the process ends; never destroyed after the application object.
    static MenuBar1* bar = new MenuBar1;
    return *bar;
}

QAction* MenuBar1::FilePrint()
{
    return instance().action(QStringLiteral("FilePrint"));
}

// The actions are built at once; the focus signals are hooked only when an application object
// already exists.
MenuBar1::MenuBar1()
{
    build();
    if (qApp) {
        // Queued: the focus also moves while a window is being destroyed,
        // and its enabler must not run then.
        auto queueRefresh = [this] {
            // Several focus changes in one event-loop turn queue a single pass; the flag clears
            // just before that pass runs, so later changes can queue again.
            if (m_refreshQueued)
                return;
            m_refreshQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_refreshQueued = false;
                refreshEnabling();
            }, Qt::QueuedConnection);
        };
        connect(qApp, &QApplication::focusChanged, this, queueRefresh);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, queueRefresh);
    }
}

void MenuBar1::addMenu(const QString& name, const QString& text)
{
    // The menu's own action is stored under the menu's name with automatic enabling on, so every
    // pass enables it again.
    auto* m = new QMenu(text);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m_menus << m;
    m_actions.insert(name, m->menuAction());
    m_autoEnable.insert(name, true);
    // Runs the pass at once, so the items are current when the menu opens.
    connect(m, &QMenu::aboutToShow, this, [this] { refreshEnabling(); });
}

void MenuBar1::build()
{
    addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    addMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    for (const Item& it : items()) {
        QMenu* m = menu(it.menu);
        QAction* a = nullptr;
        // Separators get no triggered connection, so choosing one does nothing, but they are still
        // recorded by name.
        if (it.text == sep()) {
            a = m->addSeparator();
        } else {
            a = m->addAction(it.text);
            if (!it.shortcut.isEmpty())
                a->setShortcut(QKeySequence(it.shortcut));
            const QString name = it.name;
            connect(a, &QAction::triggered, this, [this, name] { choose(name); });
        }
        a->setObjectName(it.name);
        // Sets the starting state from the flag. For example, FilePrint starts disabled.
        a->setEnabled(it.autoEnable);
        m_actions.insert(it.name, a);
        m_autoEnable.insert(it.name, it.autoEnable);
    }
    // These roles let the platform move quit, about and preferences to its standard places.
    action(QStringLiteral("FileQuit"))->setMenuRole(QAction::QuitRole);
    action(QStringLiteral("FileAboutCoinwheel"))->setMenuRole(QAction::AboutRole);
    action(QStringLiteral("filePreferences"))->setMenuRole(QAction::PreferencesRole);
    // Every other action loses the default text-based role, so no item is moved only because its
    // caption looks like a standard command.
    for (QAction* a : std::as_const(m_actions))
        if (a->menuRole() == QAction::TextHeuristicRole)
            a->setMenuRole(QAction::NoRole);
}

QAction* MenuBar1::action(const QString& name) const
{
    // Gives nullptr for an unknown name; build dereferences the result only for names in the item
    // table.
    return m_actions.value(name, nullptr);
}

QMenu* MenuBar1::menu(const QString& name) const
{
    for (QMenu* m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

bool MenuBar1::autoEnable(const QString& name) const
{
    // A name with no record counts as enabled automatically.
    return m_autoEnable.value(name, true);
}

QMenuBar* MenuBar1::createMenuBar(QWidget* parent)
{
    // The same QMenu objects go into every bar, so enabling changes show in all main windows at
    // once.
    auto* bar = new QMenuBar(parent);
    for (QMenu* m : std::as_const(m_menus))
        bar->addMenu(m);
    return bar;
}

void MenuBar1::attachShortcuts(QWidget* window)
{
    // Only items with a shortcut are added; adding an action to the window lets its shortcut fire
    // while that window is active.
    for (const Item& it : items())
        if (!it.shortcut.isEmpty())
            window->addAction(action(it.name));
}

MenuBar1::WindowHooks* MenuBar1::hooksFor(QWidget* window, bool create)
{
    // Forget windows that are gone.
    m_windows.removeIf([](const WindowHooks& h) { return h.window.isNull(); });
    for (WindowHooks& h : m_windows)
        if (h.window == window)
            return &h;
    // refreshEnabling and choose pass false here, so a window that has only taken focus never gets
    // an entry.
    if (!create || !window)
        return nullptr;
    m_windows.append(WindowHooks{window, {}, {}});
    return &m_windows.last();
}

void MenuBar1::addHandler(const QString& itemName, Handler handler)
{
    m_appHandlers.insert(itemName, std::move(handler));
}

void MenuBar1::addWindowHandler(QWidget* window, const QString& itemName, Handler handler)
{
    if (WindowHooks* h = hooksFor(window, true))
        h->handlers.insert(itemName, std::move(handler));
}

void MenuBar1::setEnabler(QWidget* window, std::function<void()> enabler)
{
    if (WindowHooks* h = hooksFor(window, true))
        h->enabler = std::move(enabler);
}

QWidget* MenuBar1::frontWindow(QWidget* front) const
{
    QWidget* w = front ? front : QApplication::activeWindow();
    // A child widget maps to its top-level window, which is the key the hooks are stored under.
    // With no active window the result is nullptr, and only the application handlers apply.
    return w ? w->window() : nullptr;
}

void MenuBar1::refreshEnabling(QWidget* front)
{
    // Resetting first means an earlier window's enabler leaves nothing turned on. For example,
    // once another window is in front, FilePrint goes back to disabled unless that window's
    // enabler enables it again.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_autoEnable.value(it.key(), true));
    QWidget* w = frontWindow(front);
    if (WindowHooks* h = w ? hooksFor(w, false) : nullptr)
        if (h->enabler)
            h->enabler();
}

bool MenuBar1::choose(const QString& itemName, QWidget* front)
{
    // A found handler counts as handled whatever it returns.
    QWidget* w = frontWindow(front);
    if (WindowHooks* h = w ? hooksFor(w, false) : nullptr) {
        auto it = h->handlers.constFind(itemName);
        if (it != h->handlers.constEnd() && it.value()) {
            const Handler handler = it.value(); // the window may go while it runs
            handler();
            return true;
        }
    }
    auto it = m_appHandlers.constFind(itemName);
    if (it != m_appHandlers.constEnd() && it.value()) {
        const Handler handler = it.value();
        handler();
        return true;
    }
    // Quit still works when no handler claims it, through quitApplication when the App exists.
    if (itemName == QLatin1String("FileQuit")) {
        // The framework's own quit.
        if (App* app = App::instance())
            app->quitApplication();
        else
            QCoreApplication::quit();
        return true;
    }
    // Any remaining name beginning with Edit counts as handled, even when no editable widget has
    // focus.
    if (itemName.startsWith(QLatin1String("Edit"))) {
        editCommand(itemName);
        return true;
    }
    return false;
}

void MenuBar1::editCommand(const QString& name)
{
    // The standard editing commands act on the focused text field.
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return;
    // An editable combo box is served through its line edit.
    if (auto* combo = qobject_cast<QComboBox*>(f); combo && combo->lineEdit())
        f = combo->lineEdit();
    // Delete acts only on a selection, because del() with none removes the character after the
    // cursor.
    if (auto* e = qobject_cast<QLineEdit*>(f)) {
        if (name == QLatin1String("EditUndo")) e->undo();
        else if (name == QLatin1String("EditCut")) e->cut();
        else if (name == QLatin1String("EditCopy")) e->copy();
        else if (name == QLatin1String("EditPaste")) e->paste();
        else if (name == QLatin1String("EditClear")) { if (e->hasSelectedText()) e->del(); }
        else if (name == QLatin1String("EditSelectAll")) e->selectAll();
        return;
    }
    // The lambda is generic, so one body serves QPlainTextEdit and QTextEdit, which use the same
    // member names. Delete is skipped on read-only text and removes only the selection.
    auto textCommand = [&name](auto* e) {
        if (name == QLatin1String("EditUndo")) e->undo();
        else if (name == QLatin1String("EditCut")) e->cut();
        else if (name == QLatin1String("EditCopy")) e->copy();
        else if (name == QLatin1String("EditPaste")) e->paste();
        else if (name == QLatin1String("EditClear")) { if (!e->isReadOnly()) e->textCursor().removeSelectedText(); }
        else if (name == QLatin1String("EditSelectAll")) e->selectAll();
    };
    if (auto* e = qobject_cast<QPlainTextEdit*>(f)) {
        textCommand(e);
        return;
    }
    if (auto* e = qobject_cast<QTextEdit*>(f)) {
        textCommand(e);
        return;
    }
    // Other widgets get only Select All. An item view gets it only in multi, extended or
    // contiguous selection mode, the modes above SingleSelection.
    if (name == QLatin1String("EditSelectAll")) {
        if (auto* s = qobject_cast<QAbstractSpinBox*>(f))
            s->selectAll();
        else if (auto* v = qobject_cast<QAbstractItemView*>(f); v && v->selectionMode() > QAbstractItemView::SingleSelection)
            v->selectAll();
    }
}
