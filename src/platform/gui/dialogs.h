#pragma once
// The one seam for everything that waits for the user or leaves the
// process: message boxes, the Delete/Cancel confirmation, beep, file
// dialogs, print and page-setup dialogs, the browser, bringing the process
// to the front. Production uses Qt's dialogs; tests install a scripted seam
// that answers and records every text shown.
//
// Every dialog is made with the window it belongs to as parent: `parent`'s
// window, or the active one where a caller names none. It opens centred
// over that window, wholly on the screen the window lies on.
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;
class QPrinter;
class QPageLayout;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with a fixed text (always plain text).
    virtual void message(const QString& text, QWidget* parent = nullptr) = 0;
    // A question with an explanation and buttons; returns the caption of
    // the pressed button. Return presses the button at `defaultButton`,
    // which every caller names; Escape and the close box give the last
    // button. A question the program asks of its own puts the answer that
    // keeps last and names it the default, so no key or dismissal loses
    // anything.
    virtual QString ask(const QString& text, const QString& explanation, const QStringList& buttons,
                        QWidget* parent, int defaultButton) = 0;
    virtual void beep() = 0;
    // Open dialog; `filter` as QFileDialog takes it. Empty text = cancelled.
    virtual QString openFile(const QString& title, const QString& filter, QWidget* parent = nullptr) = 0;
    // Save dialog; empty text = cancelled.
    virtual QString saveFile(const QString& title, const QString& suggestedName, QWidget* parent = nullptr) = 0;
    // Print dialog over a printer set up by the caller; false = cancelled.
    virtual bool print(QPrinter& printer, QWidget* parent = nullptr) = 0;
    // Page-setup dialog; false = cancelled, `layout` unchanged.
    virtual bool pageSetup(QPageLayout& layout, QWidget* parent = nullptr) = 0;
    // Asks the system's browser to open an address.
    virtual bool openUrl(const QUrl& url) = 0;
    // Makes this process the front one; a negative result is an error code.
    virtual int bringToFront() = 0;
    // Cancels every dialog of the seam that waits for an answer (innermost
    // first), so that the code that opened it goes on as after a cancel.
    // True when one was waiting: its opener has yet to go on.
    virtual bool dismissOpen() { return false; }

    // The installed seam (production by default).
    static Dialogs& get();
    // Installs a seam; the caller keeps ownership. nullptr restores production.
    static void install(Dialogs* seam);

    // From now on nobody is there to answer (a quit by a signal or the
    // session's end): the production seam shows nothing and waits for
    // nothing; a message goes to standard error, a question gets the
    // answer Escape gives, a file or print dialog is cancelled. The one
    // place the program keeps that nobody answers.
    static void nobodyAnswers();
    static bool nobodyAnswering();

    // Convenience: the Delete/Cancel confirmation of destructive actions.
    static bool confirmDelete(const QString& text, QWidget* parent = nullptr);
};

// Shows a message box through the installed seam.
inline void MsgBox(const QString& text, QWidget* parent = nullptr)
{
    Dialogs::get().message(text, parent);
}
