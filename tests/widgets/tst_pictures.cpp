/*
 * Checks the Pictures cache: that each listed name loads, how names map to files, that loaded
 * pictures are cached and shared while misses are tried again, and how pure white becomes
 * transparent. Pictures reads from one global folder, which most tests point at a temporary
 * directory holding the small fixture. The order of setFolder and the file writes therefore
 * matters, and cleanup puts the folder back after every test.
 */
#include "testsupport.h"
#include "widgets/pictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {
// A 4x1 picture: pure white, red, near white, white.
QImage fixture()
{
    // RGB32 makes every pixel start opaque, so any alpha of 0 seen later comes from keying.
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(200, 0, 0));
    // One step off pure white; it must survive keying.
    img.setPixel(2, 0, qRgb(254, 255, 255));
    img.setPixel(3, 0, qRgb(255, 255, 255));
    return img;
}
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, since setFolder changes state that every later call shares.
    void cleanup() { Pictures::setFolder(QStringLiteral(":/pictures")); }

    void everyNamedPictureShipsAndDecodes()
    {
        const QStringList names = Pictures::names();
        // Each name must load from the default folder, and an unknown name gives a null pixmap
        // rather than an error.
        QCOMPARE(names.size(), 38);
        for (const QString& n : names)
            QVERIFY2(!Pictures::get(n).isNull(), qPrintable(n));
        QVERIFY(Pictures::get(QStringLiteral("noSuchPicture")).isNull());
    }

    void namesThatDifferFromTheirFilesReadTheRightFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("CWIcon128") << "CWIcon128" << "CWIcon1.png";
        QTest::newRow("AccountEdit1") << "AccountEdit1" << "AccountEdit.png";
        QTest::newRow("PrintCenter") << "PrintCenter" << "Print Center.png";
        QTest::newRow("checkbox1") << "checkbox1" << "checkbox.png";
        QTest::newRow("tiff") << "transAdd" << "transAdd.tiff";
        QTest::newRow("tif") << "AddGroup" << "AddGroup.tif";
        QTest::newRow("jpeg") << "woodgrain3" << "woodgrain3.jpg";
    }
    void namesThatDifferFromTheirFilesReadTheRightFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(Pictures::fileName(name), file);
        // The folder holds nothing at first, so the picture must be missing until its file is
        // written under the mapped name.
        QTemporaryDir dir;
        Pictures::setFolder(dir.path());
        QVERIFY(Pictures::get(name).isNull());
        QVERIFY(fixture().save(dir.filePath(file), "PNG")); // any format, read by content
        QCOMPARE(Pictures::get(name).size(), QSize(4, 1));
    }

    void aPictureIsReadOnceAndSharedButAMissingOneIsTriedAgain()
    {
        QTemporaryDir dir;
        Pictures::setFolder(dir.path());
        const QString path = dir.filePath(QStringLiteral("reset.png"));
        // Asked twice while the file is absent; the read after the file is written still succeeds,
        // so a miss is not remembered.
        QVERIFY(Pictures::get(QStringLiteral("reset")).isNull());
        QVERIFY(Pictures::get(QStringLiteral("reset")).isNull());
        QVERIFY(fixture().save(path, "PNG"));
        const QPixmap first = Pictures::get(QStringLiteral("reset"));
        QVERIFY(!first.isNull());
        QVERIFY(QFile::remove(path)); // the file is not touched again
        const QPixmap second = Pictures::get(QStringLiteral("reset"));
        // An equal cacheKey shows the second get returned the cached pixmap, not a fresh read of
        // the now deleted file.
        QCOMPARE(second.cacheKey(), first.cacheKey());
    }

    void onlyTransparentPicturesDropPureWhite()
    {
        QTemporaryDir dir;
        Pictures::setFolder(dir.path());
        QVERIFY(fixture().save(dir.filePath(QStringLiteral("transAdd.tiff")), "PNG"));
        QVERIFY(fixture().save(dir.filePath(QStringLiteral("AddGroup.tif")), "PNG"));
        // Both files hold the same fixture, so whether white is keyed depends on the name alone.
        QVERIFY(Pictures::isWhiteTransparent(QStringLiteral("transAdd")));
        QVERIFY(!Pictures::isWhiteTransparent(QStringLiteral("AddGroup")));

        const QImage keyed = Pictures::get(QStringLiteral("transAdd")).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
        QCOMPARE(keyed.pixel(1, 0), qRgba(200, 0, 0, 255));
        QCOMPARE(keyed.pixel(2, 0), qRgba(254, 255, 255, 255)); // only pure white goes

        const QPixmap opaque = Pictures::get(QStringLiteral("AddGroup"));
        QCOMPARE(opaque.toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), qRgba(255, 255, 255, 255));
        // Keying a shared picture changes it for every later user.
        const QPixmap keyedShared = Pictures::makeWhiteTransparent(opaque);
        // The keyed result replaces the cached entry, so get now returns it; pixel 3,0 was pure
        // white and is now transparent.
        QCOMPARE(Pictures::get(QStringLiteral("AddGroup")).cacheKey(), keyedShared.cacheKey());
        QCOMPARE(qAlpha(Pictures::get(QStringLiteral("AddGroup")).toImage().pixel(3, 0)), 0);
        // Keying it again gives the same picture back.
        QCOMPARE(Pictures::makeWhiteTransparent(keyedShared).cacheKey(), keyedShared.cacheKey());
    }
};

CW_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
