/*
 * Runs the on-line version check. doVersionCheck makes a VersionCheckSocket, records it as the
 * current check, and has it delete itself once it emits finished. The socket streams the reply
 * into a temporary file, within a byte limit and a deadline. It then either parses the file and,
 * when the version named there is newer than the running one, fills and shows the single
 * new-version window, or it reports one failure message. File-scope statics hold the last name and
 * version read, the timeout and the current socket; the offer window lives in its own slot, which
 * is emptied when the dialog finishes.
 */
#include "app/versioncheck.h"

#include "app/app.h"
#include "app/splashwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/folders.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "store/versionfile.h"
#include "widgets/pictures.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace VersionCheck {

namespace {
// Function-local statics keep the last values read; both stay empty until setLastRead is first
// called.
QString& lastName()
{
    static QString s;
    return s;
}
QString& lastVersion()
{
    static QString s;
    return s;
}
// Used both as the network transfer timeout and as the socket's own deadline timer, so one setting
// governs both limits.
int& timeout()
{
    static int ms = 15000;
    return ms;
}
// A QPointer, so socket() gives null once the finished socket has been deleted by deleteLater.
QPointer<VersionCheckSocket>& current()
{
    static QPointer<VersionCheckSocket> s;
    return s;
}
} // namespace

QString theAppName() { return lastName(); }
QString theVersionString() { return lastVersion(); }
void setLastRead(const QString& appName, const QString& version)
{
    lastName() = appName;
    lastVersion() = version;
}

QUrl versionFileAddress()
{
    return App::webAddress(QStringLiteral("/VersionInfo/Coinwheel.txt"));
}

VersionCheckSocket* doVersionCheck(const QUrl& address)
{
    auto* s = new VersionCheckSocket;
    // A new check replaces the recorded one; an earlier socket still runs and deletes itself on
    // its own.
    current() = s;
    // Deletion waits for the event loop, so the handlers that emit finished can still complete
    // before the object goes.
    QObject::connect(s, &VersionCheckSocket::finished, s, &QObject::deleteLater);
    s->get(address);
    return s;
}

VersionCheckSocket* socket()
{
    return current();
}

int timeoutMs() { return timeout(); }
void setTimeoutMs(int ms) { timeout() = ms; }

QString offerText(const QString& appName)
{
    return QStringLiteral("There is a newer version of ") + appName
        + QStringLiteral(" available. Would you like to download it now?");
}

} // namespace VersionCheck

// --- the download ------------------------------------------------------------

VersionCheckSocket::VersionCheckSocket(QObject* parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    // The flag set here is what turns the aborted reply into a failure in onFinished; the abort
    // itself leads to the reply's finished signal.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

VersionCheckSocket::~VersionCheckSocket()
{
    // Null once onFinished has run; it is still set only when get failed to open the file or the
    // socket dies mid-download.
    delete m_file; // removes the private file
}

void VersionCheckSocket::get(const QUrl& address)
{
    // A private file of a fresh name, readable by the user alone.
    m_file = new QTemporaryFile(Folders::temporary() + QStringLiteral("/Temporary Version File.XXXXXX"));
    // On failure to open, the error and finished are queued rather than emitted now, so a caller
    // connecting to finished after get returns still receives it.
    if (!m_file->open()) {
        QMetaObject::invokeMethod(this, [this] {
            Event_Error(-1);
            Q_EMIT finished();
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(VersionCheck::timeoutMs());
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &VersionCheckSocket::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &VersionCheckSocket::onFinished);
    // The deadline starts only after the request is sent; each successful path through onFinished
    // stops it.
    m_deadline.start(VersionCheck::timeoutMs());
}

void VersionCheckSocket::onReadyRead()
{
    // After the size limit is hit, or once the reply is gone, later chunks are dropped unread.
    if (!m_reply || m_tooBig)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // The limit is checked on the running total before writing, so no chunk that crosses 8 KiB
    // reaches the file.
    if (m_received > VersionCheck::kMaxBytes) {
        m_tooBig = true; // not a version file
        m_reply->abort();
        return;
    }
    m_file->write(chunk);
}

void VersionCheckSocket::onFinished()
{
    m_deadline.stop();
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Drains any bytes still buffered in the reply that no readyRead delivered, and applies the
    // size check to them too.
    onReadyRead();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Success needs all of: no oversize, no deadline hit, no network error and a 2xx status. A 304
    // or a 404 therefore counts as a failure.
    const bool ok = !m_tooBig && !m_timedOut && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    // A network error wins over the HTTP status as the reported code; with no error the status is
    // passed, even when it is not 2xx.
    const int code = reply->error() != QNetworkReply::NoError ? int(reply->error()) : status;
    reply->deleteLater();
    m_reply = nullptr;
    // Flush and seek must both succeed before parsing, so the parser reads from the file's start
    // everything written so far.
    if (ok && m_file->flush() && m_file->seek(0))
        Event_DownloadComplete(*m_file);
    else
        Event_Error(code);
    // The file goes whatever happened.
    delete m_file;
    m_file = nullptr;
    Q_EMIT finished();
}

void VersionCheckSocket::Event_DownloadComplete(QFile& file)
{
    // Reads at most the byte limit, which the download never exceeds.
    const VersionFile::Contents c = VersionFile::parse(file.read(VersionCheck::kMaxBytes));
    VersionCheck::setLastRead(c.appName, c.version);
    file.remove();
    // The last-read name and version are stored even when nothing newer is offered.
    if (!VersionFile::isNewer(c.version, VersionCheck::kRunningVersion))
        return;
    newVersionWindow* w = newVersionWindow::instance();
    w->StaticText1->setText(VersionCheck::offerText(c.appName));
    w->show();
    w->raise();
    w->activateWindow();
}

void VersionCheckSocket::Event_Error(int)
{
    // The text is the same for every failure; the code passed in does not change it.
    const QString text = QStringLiteral("Could not connect to server for version check.");
    // While the splash is up the message waits for the main window.
    if (SplashWindow::exists())
        SplashWindow::instance()->holdMessage(text);
    else
        MsgBox(text, SummaryWindow::exists() ? SummaryWindow::instance() : nullptr);
}

// --- the offer -----------------------------------------------------------------

namespace {
QPointer<newVersionWindow>& offerSlot()
{
    static QPointer<newVersionWindow> w;
    return w;
}

QFont verdana(QWidget* w)
{
    QFont f(QStringLiteral("Verdana"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(12);
    Q_UNUSED(w);
    return f;
}
} // namespace

newVersionWindow* newVersionWindow::instance()
{
    // Creates the window only when the slot is empty, so repeated offers reuse one window until it
    // is closed.
    if (!offerSlot())
        offerSlot() = new newVersionWindow;
    return offerSlot();
}

bool newVersionWindow::exists()
{
    return !offerSlot().isNull();
}

newVersionWindow::newVersionWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint)
{
    // Closing deletes the window; the QPointer slot then reads null, so the next instance() builds
    // a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to every other window of the program while the offer is open.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    setFixedSize(476, 161);

    StaticText1 = new QLabel(this);
    StaticText1->setTextFormat(Qt::PlainText); // the name comes from the network
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setGeometry(164, 38, 286, 47);
    StaticText1->setFont(verdana(this));
    PushButton1 = new QPushButton(QStringLiteral("Download Now"), this);
    PushButton1->setGeometry(310, 97, 140, 20);
    PushButton1->setFont(verdana(this));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Download Later"), this);
    PushButton2->setGeometry(164, 97, 140, 20);
    PushButton2->setFont(verdana(this));
    PushButton2->setAutoDefault(false);
    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(15, 14, 137, 138);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setPixmap(Pictures::get(QStringLiteral("moneyfaceLrg2")));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    // Buttons taller than the design where this system's fonts need it.
    for (QPushButton* b : {PushButton1, PushButton2})
        b->resize(b->width(), std::max(b->height(), b->sizeHint().height()));
    TextFit::fitAll(this);

    connect(PushButton1, &QPushButton::clicked, this, &newVersionWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &newVersionWindow::PushButton2_Action);
    // Empties the slot as soon as the dialog is accepted or rejected, before the deferred
    // deletion, and only if the slot still holds this window.
    connect(this, &QDialog::finished, this, [this] {
        if (offerSlot() == this)
            offerSlot() = nullptr;
    });
    // Centring happens on the first show, after setVisible has let fitText settle the final size.
    ScreenFit::placeOnFirstShow(this, ScreenFit::Start::MainScreenCentre);
}

void newVersionWindow::setVisible(bool visible)
{
    // The text is fitted before the window is placed at its final size.
    if (visible)
        fitText();
    // The size change from fitText happens before the base class shows the window.
    QDialog::setVisible(visible);
}

void newVersionWindow::fitText()
{
    // The offer's text is shown whole: where this system's fonts need more
    // lines than the design, the label grows downwards, and when it would
    // reach the buttons they and the window's bottom edge move down too.
    QLabel* text = StaticText1;
    // The height the wrapped text needs at the label's fixed width of 286.
    const int need = text->heightForWidth(text->width());
    if (need <= text->height())
        return;
    text->resize(text->width(), need);
    // With the label at y 38 and the buttons at 97: a need of 60 gives 38 + 60 + 2 − 97 = 3, so
    // the buttons and the bottom edge move down 3; a need of 55 gives −2, and only the label
    // grows.
    const int shift = text->y() + need + kTextGap - PushButton1->y();
    if (shift <= 0)
        return;
    for (QPushButton* b : {PushButton1, PushButton2})
        b->move(b->x(), b->y() + shift);
    // The window's size is fixed, so it is set again rather than resized.
    setFixedSize(width(), height() + shift);
}

void newVersionWindow::PushButton1_Action()
{
    App::openWebPage(QStringLiteral("/coinwheel.zip"));
    // The page is opened before the dialog closes; accept then triggers the slot clearing and
    // deletion on close.
    accept();
}

void newVersionWindow::PushButton2_Action()
{
    reject();
}
