/*
 * Drives an AutoButton inside a shown window with synthetic mouse events and checks three things:
 * which face it shows, which of its MouseDown, Action and MouseUp signals fire and in what order,
 * and how its disabled, pressed and toggled faces are derived from the one face it is given. Each
 * test builds its own window, so no state carries between tests. The face helper's red square and
 * dark pixel give the colour checks known inputs. A face is checked by pixmap identity, so a
 * shared copy of the right picture counts as shown, while a separately made pixmap with equal
 * pixels would not.
 */
#include "testsupport.h"
#include "widgets/autobutton.h"
#include "widgets/pictures.h"

#include <QLabel>
#include <QSignalSpy>

namespace {
// A 20x20 face: white ground, a red square in the middle, a dark pixel.
QPixmap face()
{
    // Format_RGB32 has no alpha, so every transparent pixel the tests later find comes from the
    // button's own keying of the white ground.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            img.setPixel(x, y, qRgb(200, 40, 40));
    // Its value is 30/255, about 0.12, which is below the 0.2 that the pressed face darkens by, so
    // this pixel tests the clamp to black.
    img.setPixel(1, 1, qRgb(30, 30, 30));
    return QPixmap::fromImage(img);
}

// The window lives on the stack and the button is its child, deleted with it; the enabled state is
// set before show() so the button opens with it already in place.
struct Host {
    QWidget window;
    AutoButton* button;
    Host(bool enabled = true)
    {
        window.resize(100, 100);
        button = new AutoButton(face(), &window);
        button->move(10, 10);
        button->setEnabled(enabled);
        window.show();
    }
};

// Compares cacheKey, so it asks whether the backdrop is that very pixmap or a shared copy of it,
// not whether the pixels match.
bool shows(const AutoButton* b, const QPixmap& face)
{
    return b->backdrop().cacheKey() == face.cacheKey();
}
} // namespace

class TestAutoButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressShowsPressedFaceAndReleaseInsideRaisesActionThenMouseUp()
    {
        Host h;
        QLabel caption(QStringLiteral("Add"), &h.window);
        // myText links the caption, so the press can make it bold and the release can make it
        // plain again.
        h.button->myText = &caption;
        QStringList events;
        connect(h.button, &AutoButton::Action, this, [&] { events << QStringLiteral("Action"); });
        connect(h.button, &AutoButton::MouseDown, this, [&] { events << QStringLiteral("MouseDown"); });
        connect(h.button, &AutoButton::MouseUp, this, [&] { events << QStringLiteral("MouseUp"); });
        QTest::mousePress(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(shows(h.button, h.button->pressedIcon));
        QVERIFY(caption.font().bold());
        QTest::mouseRelease(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        // Action comes before MouseUp on a release inside, so a MouseUp handler runs after the
        // action handler.
        QCOMPARE(events, (QStringList{"MouseDown", "Action", "MouseUp"}));
        QVERIFY(shows(h.button, h.button->enabledIcon));
        QVERIFY(!caption.font().bold());
    }

    // The press is always at 10,10, and each row gives the pointer moves, the release point and
    // the expected counts. A move to 20 does not count as leaving, yet a release on any border
    // gives MouseUp without Action. Leaving and releasing outside gives neither signal; leaving
    // and coming back to 1,1 gives both.
    void dragAndReleaseDecideActionAndMouseUp_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("mouseUps");
        QTest::newRow("dragged out, released outside") << QList<QPoint>{{-1, 10}} << QPoint(-1, 10) << 0 << 0;
        QTest::newRow("dragged out below") << QList<QPoint>{{10, 21}} << QPoint(10, 21) << 0 << 0;
        QTest::newRow("out and back to 1,1") << QList<QPoint>{{-1, 10}, {1, 1}} << QPoint(1, 1) << 1 << 1;
        QTest::newRow("released on the left border") << QList<QPoint>{} << QPoint(0, 10) << 0 << 1;
        QTest::newRow("released on the right border") << QList<QPoint>{} << QPoint(20, 10) << 0 << 1;
        QTest::newRow("released on the bottom border") << QList<QPoint>{} << QPoint(10, 20) << 0 << 1;
        QTest::newRow("border drag neither leaves nor returns") << QList<QPoint>{{20, 10}} << QPoint(5, 5) << 1 << 1;
    }
    void dragAndReleaseDecideActionAndMouseUp()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(QPoint, release);
        QFETCH(int, actions);
        QFETCH(int, mouseUps);
        Host h;
        QSignalSpy action(h.button, &AutoButton::Action);
        QSignalSpy up(h.button, &AutoButton::MouseUp);
        QTest::mousePress(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        for (const QPoint& p : moves) {
            QTest::mouseMove(h.button, p);
            const bool outside = p.x() < 0 || p.x() > 20 || p.y() < 0 || p.y() > 20;
            if (outside) // the normal face shows as soon as the pointer leaves
                QVERIFY(shows(h.button, h.button->enabledIcon));
        }
        QTest::mouseRelease(h.button, Qt::LeftButton, {}, release);
        QCOMPARE(action.count(), actions);
        QCOMPARE(up.count(), mouseUps);
        // Whatever path the drag took, the release clears the outside flag and restores the normal
        // face, so the next press starts clean.
        QVERIFY(!h.button->dragOutside());
        QVERIFY(shows(h.button, h.button->enabledIcon));
    }

    void disabledButtonIgnoresPressesAndSwitchesFaces()
    {
        Host h(false); // disabled by design: opens with the disabled face
        QVERIFY(shows(h.button, h.button->disabledIcon));
        QSignalSpy action(h.button, &AutoButton::Action);
        QSignalSpy down(h.button, &AutoButton::MouseDown);
        // A full click on a disabled button must raise neither MouseDown nor Action, and it must
        // not swap in another face.
        QTest::mouseClick(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(action.count() + down.count(), 0);
        QVERIFY(shows(h.button, h.button->disabledIcon));

        // enableMe and disableMe switch both the face and whether clicks count, as the clicks that
        // follow check.
        h.button->enableMe();
        QVERIFY(shows(h.button, h.button->enabledIcon));
        QTest::mouseClick(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(action.count(), 1);
        h.button->disableMe();
        QVERIFY(shows(h.button, h.button->disabledIcon));
        QTest::mouseClick(h.button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(action.count(), 1);
    }

    void openHandlerCanDisableTheFreshButton()
    {
        QWidget window;
        auto* b = new AutoButton(face(), &window);
        // The handler is connected before show(), so these checks hold only if opened has fired by
        // the time show() returns and the disabled face already exists then.
        connect(b, &AutoButton::opened, b, &AutoButton::disableMe);
        window.show();
        QVERIFY(!b->disabledIcon.isNull());
        QVERIFY(shows(b, b->disabledIcon));
        QVERIFY(!b->isEnabled());
    }

    void derivedFacesKeyWhiteOutAndFadeOrDarkenTheRest()
    {
        Host h;
        // Both derived faces are read as ARGB32 so their alpha can be compared; pixel 7,7 lies in
        // the red square and 0,0 in the white ground.
        const QImage disabled = h.button->disabledIcon.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage pressed = h.button->pressedIcon.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(disabled.size(), QSize(20, 20));
        QCOMPARE(qAlpha(disabled.pixel(0, 0)), 0);
        const QRgb faded = disabled.pixel(7, 7); // about half strength, colour kept
        // 130 of 255 is about half; the colour channels must stay at 200, 40, 40 within rounding.
        QCOMPARE(qAlpha(faded), 130);
        QVERIFY(qAbs(qRed(faded) - 200) <= 1 && qAbs(qGreen(faded) - 40) <= 1 && qAbs(qBlue(faded) - 40) <= 1);
        QCOMPARE(qAlpha(pressed.pixel(0, 0)), 0);
        const QColor before(200, 40, 40);
        const QColor after = QColor::fromRgba(pressed.pixel(7, 7));
        QCOMPARE(after.alpha(), 255);
        // Red 200,40,40 has hue 0 and saturation 0.8. Its value, 200/255 ≈ 0.78, must drop by 0.2
        // to about 0.58, roughly 149, while hue and saturation stay the same.
        QCOMPARE(after.hsvHue(), before.hsvHue());
        QVERIFY(qAbs(after.hsvSaturationF() - before.hsvSaturationF()) < 0.01);
        QVERIFY(qAbs(after.valueF() - (before.valueF() - 0.2)) < 0.01);
        // A value below 0.2 goes to black rather than wrapping.
        QCOMPARE(QColor::fromRgba(pressed.pixel(1, 1)).value(), 0);
        // The normal face no longer draws its white.
        QCOMPARE(qAlpha(h.button->enabledIcon.toImage().pixel(0, 0)), 0);
    }

    void toggleStaysPressedAndTurnsOffWithoutAction()
    {
        QWidget window;
        auto* b = new AutoButton(face(), &window);
        // Toggle is set before show(), so the button is in toggle mode from its first click.
        b->Toggle = true;
        window.show();
        QStringList events;
        connect(b, &AutoButton::Action, this, [&] { events << QStringLiteral("Action"); });
        connect(b, &AutoButton::MouseDown, this, [&] { events << QStringLiteral("MouseDown"); });
        connect(b, &AutoButton::MouseUp, this, [&] { events << QStringLiteral("MouseUp"); });
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(events, (QStringList{"MouseDown", "Action", "MouseUp"}));
        // After the first click the button stays on and keeps the pressed face even though the
        // mouse was released.
        QVERIFY(b->toggleOn);
        QVERIFY(shows(b, b->pressedIcon));
        events.clear();
        // The press that turns it off is refused; its release still arrives
        // and raises nothing.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(events, (QStringList{"MouseDown", "MouseUp"}));
        QVERIFY(!b->toggleOn);
        QVERIFY(shows(b, b->enabledIcon));
    }

    void standardFaceOnlyWhenTheWindowGivesNone()
    {
        QWidget window;
        auto* typed = new AutoButton(&window);
        typed->resize(24, 22);
        // With no face given, ButtonType 3 should take the standard picture; the button below with
        // the same type but its own face must keep that face.
        typed->ButtonType = 3;
        auto* given = new AutoButton(face(), &window);
        given->ButtonType = 3;
        auto* bare = new AutoButton(&window);
        bare->resize(16, 15);
        window.show();
        // An equal cacheKey means the button uses the Pictures cache's shared pixmap itself.
        QCOMPARE(typed->enabledIcon.cacheKey(), Pictures::get(QStringLiteral("actionMenuButton")).cacheKey());
        QCOMPARE(given->enabledIcon.size(), QSize(20, 20));
        QVERIFY(given->enabledIcon.cacheKey() != typed->enabledIcon.cacheKey());
        // Without any face the button is still a click area.
        QVERIFY(bare->enabledIcon.isNull());
        QSignalSpy action(bare, &AutoButton::Action);
        // 8,7 is the centre of the 16x15 button.
        QTest::mouseClick(bare, Qt::LeftButton, {}, QPoint(8, 7));
        QCOMPARE(action.count(), 1);
    }
};

CW_TEST_MAIN(TestAutoButton)
#include "tst_autobutton.moc"
