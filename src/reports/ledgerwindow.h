#pragma once
// The ledger summary window: every account with its opening amount, its
// transactions and its balance, for all transactions, one month or one
// year, with the totals; shown in colour bands and printed through the
// list printer.
#include "platform/gui/listview.h"
#include "platform/gui/popupmenu.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class QMenuBar;

class AutoButton;
class UpDownArrows;

class ledgerWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, created and shown when none is open.
    static ledgerWindow* instance();
    static bool exists();

    // The year last produced by the arrows.
    qint32 theYear = 0;

    ListView* ledgerbox = nullptr; // seven columns; an eighth cell holds the type
    QPushButton* PushButton1 = nullptr; // OK
    AutoButton* Canvas1 = nullptr; // print
    QWidget* Canvas2 = nullptr;         // keeps presses off the headings
    PopupMenu* PopupMenu1 = nullptr;    // All Transactions, January ... December
    QLabel* StaticText1 = nullptr;
    QLineEdit* TextField1 = nullptr;    // the year
    UpDownArrows* UpDownArrows1 = nullptr;
    QPushButton* PushButton2 = nullptr; // "Show Year" / "Show All"
    QLabel* StaticText2 = nullptr;      // "No transactions found"

    // Rebuilds the rows for the pop-up's selection.
    void loadLedger();

    // Handlers.
    void PushButton1_Action();
    void Canvas1_Action();
    void PopupMenu1_Change();
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void PushButton2_Action();
    bool _FilePrint_Action();
    void Event_EnableMenuItems();

    // The text colour of a row; invalid when the list's own colour stays.
    QColor rowTextColor(int row) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ledgerWindow();
    ~ledgerWindow() override;
    void CreateControls();
    void AddMenuHandlers();
    // Builds the rows for the month pop-up or for the year field; returns
    // whether a transaction was found.
    bool build(bool byYear);
    void stepYear(int delta);
    void forget();
    int menuBarHeight() const;

    // The application's menus, shown in this window: while it is in front it
    // holds every other window, the main window's menu bar included.
    QMenuBar* m_menuBar = nullptr;

    static QPointer<ledgerWindow> s_instance;
};
