#pragma once
// The on-line version check: once per run, at the splash window's opening,
// the version file is fetched from the maker's web server into a private
// temporary file; when it names a newer version than the running one, the
// update is offered in the new-version window. The check runs on the
// event loop and never holds up start-up. A failure (no answer, an HTTP
// error status, a reply too big or too slow) shows one message.
#include <QDialog>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

class QFile;
class QNetworkReply;
class QTemporaryFile;

class VersionCheckSocket : public QObject {
    Q_OBJECT
public:
    explicit VersionCheckSocket(QObject* parent = nullptr);
    ~VersionCheckSocket() override;

    // Starts the download; returns at once.
    void get(const QUrl& address);

    // The downloaded version file, positioned at its start.
    void Event_DownloadComplete(QFile& file);
    // Any failure: the message, nothing else.
    void Event_Error(int code);

Q_SIGNALS:
    void finished(); // after either handler has run

private:
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTemporaryFile* m_file = nullptr;
    QTimer m_deadline;
    qint64 m_received = 0;
    bool m_tooBig = false;
    bool m_timedOut = false;
};

namespace VersionCheck {

// The version this program is.
inline constexpr const char16_t* kRunningVersion = u"" COINWHEEL_VERSION;
// Limits of one download.
inline constexpr qint64 kMaxBytes = 8 * 1024;

// The two lines of the version file last read ("" before that).
QString theAppName();
QString theVersionString();
void setLastRead(const QString& appName, const QString& version);

// The version file's address on the maker's web server.
QUrl versionFileAddress();
// Starts a check of `address` and returns its socket (which deletes
// itself when done).
VersionCheckSocket* doVersionCheck(const QUrl& address);
// The check running now, if any.
VersionCheckSocket* socket();

// How long a download may take, in milliseconds (tests shorten it).
int timeoutMs();
void setTimeoutMs(int ms);

// The offer's text for a program name.
QString offerText(const QString& appName);

} // namespace VersionCheck

// The offer of a newer version: "Download Now" asks the browser for the
// update archive, "Download Later" just closes.
class newVersionWindow : public QDialog {
    Q_OBJECT
public:
    static newVersionWindow* instance();
    static bool exists();

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // Download Now
    QPushButton* PushButton2 = nullptr; // Download Later
    QLabel* Canvas1 = nullptr;

    void PushButton1_Action();
    void PushButton2_Action();

    void setVisible(bool visible) override;

private:
    newVersionWindow();
    // Grows the label to its text (and the window with it where needed).
    void fitText();
    // The least space between the text and the buttons below it.
    static constexpr int kTextGap = 2;
};
