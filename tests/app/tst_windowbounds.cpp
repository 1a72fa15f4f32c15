// Remembered window bounds that do not fit the screens (a damaged record,
// another monitor, another desktop) are kept within reach: the size no
// larger than the available area, the title bar on it, before the window
// is first drawn. Bounds that fit are restored as recorded.
#include "mainwindow/summarywindow.h"
#include "platform/gui/screenfit.h"
#include "store/listboxmanager.h"
#include "store/windowspecs.h"
#include "testsupport.h"

#include <QScreen>

namespace {
const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};

// Whether `g` (content area) with `frame` around it fits `area` and its
// title bar can be grabbed there.
bool withinReach(const QRect& g, const QMargins& frame, const QRect& area)
{
    const QRect outer = g.marginsAdded(frame);
    const int across = std::min(outer.right(), area.right()) - std::max(outer.left(), area.left()) + 1;
    return outer.width() <= area.width() && outer.height() <= area.height() && outer.top() >= area.top()
        && outer.top() < area.bottom() - 10 && across >= std::min(40, outer.width());
}
} // namespace

class TestWindowBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void recordsAreKeptWithinReach_data()
    {
        QTest::addColumn<QList<qint64>>("record");
        QTest::addColumn<QRect>("expected"); // an empty rect: only "within reach" is asserted
        const QRect current(100, 100, 990, 712);
        QTest::newRow("fits: unchanged") << QList<qint64>{10, 40, 990, 712} << QRect(10, 40, 990, 712);
        QTest::newRow("on the second screen: unchanged") << QList<qint64>{2000, 100, 800, 600} << QRect(2000, 100, 800, 600);
        QTest::newRow("partly off the right edge: unchanged") << QList<qint64>{1500, 100, 800, 600} << QRect(1500, 100, 800, 600);
        QTest::newRow("32768 square") << QList<qint64>{0, 0, 32768, 32768} << QRect();
        QTest::newRow("100000 square") << QList<qint64>{0, 0, 100000, 100000} << QRect();
        QTest::newRow("largest 32-bit") << QList<qint64>{2147483647, 2147483647, 2147483647, 2147483647} << QRect();
        QTest::newRow("smallest 32-bit") << QList<qint64>{-2147483648LL, -2147483648LL, -2147483648LL, -2147483648LL}
                                         << QRect(4, 30, 990, 712);
        QTest::newRow("20000 square") << QList<qint64>{0, 0, 20000, 20000} << QRect();
        QTest::newRow("left and top -32767") << QList<qint64>{-32767, -32767, 990, 712} << QRect(4, 30, 990, 712);
        QTest::newRow("title bar above the screen") << QList<qint64>{300, 5, 990, 712} << QRect(300, 30, 990, 712);
        QTest::newRow("below every screen") << QList<qint64>{300, 5000, 990, 712} << QRect();
        QTest::newRow("zero size takes the window's own") << QList<qint64>{10, 40, 0, 0} << QRect(10, 40, 990, 712);
        QTest::newRow("negative size takes the window's own") << QList<qint64>{10, 40, -5, -1} << QRect(10, 40, 990, 712);
        QTest::newRow("all zero") << QList<qint64>{0, 0, 0, 0} << QRect(0, 30, 990, 712);
    }
    void recordsAreKeptWithinReach()
    {
        QFETCH(QList<qint64>, record);
        QFETCH(QRect, expected);
        const QMargins frame(4, 30, 4, 4);
        const QRect g = ScreenFit::fitted(record[0], record[1], record[2], record[3], QRect(100, 100, 990, 712), frame,
                                          kTwoScreens);
        if (!expected.isEmpty())
            QCOMPARE(g, expected);
        QVERIFY2(withinReach(g, frame, kTwoScreens[0]) || withinReach(g, frame, kTwoScreens[1]),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    }

    // The main window and the real screen: a record far beyond the screen
    // once crashed the window's first paint and took gigabytes.
    void mainWindowOpensWithinTheScreen_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("32768 square") << QByteArray("Coinwheel;0;0;32768;32768");
        QTest::newRow("largest 32-bit") << QByteArray("Coinwheel;0;0;2147483647;2147483647");
        QTest::newRow("20000 square") << QByteArray("Coinwheel;0;0;20000;20000");
        QTest::newRow("off to the top left") << QByteArray("Coinwheel;-32767;-32767;990;712");
        QTest::newRow("zero") << QByteArray("Coinwheel;0;0;0;0");
    }
    void mainWindowOpensWithinTheScreen()
    {
        QFETCH(QByteArray, line);
        smartWindowsGlobals::windowSpecs() = smartWindowsGlobals::parse(line);
        QPointer<SummaryWindow> m = SummaryWindow::instance();
        QVERIFY(m->isVisible());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(withinReach(m->geometry(), QMargins(), area),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(m->x()).arg(m->y()).arg(m->width()).arg(m->height())));
        QVERIFY(!m->grab().isNull()); // the whole window paints
        m->deleteLater();
        QTRY_VERIFY(!m);
    }
};

CW_TEST_MAIN(TestWindowBounds)
#include "tst_windowbounds.moc"
