/*
 * Loads named project pictures lazily from a folder, the built-in resources by default, and keeps
 * each decoded pixmap in a run-long cache keyed by name, so repeated get calls hand out the same
 * pixmap. kPictures maps each name to its file and says whether pure white is cleared at load.
 * transparentKeys holds the cache keys of pixmaps already keyed, which lets makeWhiteTransparent
 * return those unchanged and put a keyed copy into the cache for any other. setFolder and clear
 * drop both sets together.
 */
#include "widgets/pictures.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>

// Kept at file scope, since Q_INIT_RESOURCE cannot be used inside a namespace.
static void initPictureResources()
{
    // The compiled-in pictures live in a static library: make sure they
    // are registered before the first lookup.
    Q_INIT_RESOURCE(resources);
}

namespace {

struct Entry {
    const char16_t* name;
    const char16_t* file;
    // When set, pure white pixels are cleared as the picture is loaded.
    bool transparent;
};

constexpr Entry kPictures[] = {
    {u"accountPlus9", u"accountPlus9.tif", true},
    {u"accountMinus9", u"accountMinus9.tif", true},
    {u"stopSearch", u"stopSearch.tiff", false},
    {u"searchMe3", u"searchMe3.tif", false},
    {u"printItem3", u"printItem3.tif", true},
    {u"transEdit", u"transEdit.tiff", true},
    {u"TransDel", u"TransDel.tiff", true},
    {u"transAdd", u"transAdd.tiff", true},
    {u"moneyfaceLrg2", u"moneyfaceLrg2.tiff", true},
    {u"AccountTrans", u"AccountTrans.tiff", true},
    {u"reset", u"reset.png", true},
    {u"AccountEdit1", u"AccountEdit.png", false},
    {u"AccountMinus", u"AccountMinus.png", false},
    {u"AccountPlus", u"AccountPlus.png", false},
    {u"Notes2", u"Notes2.png", false},
    {u"PrintCenter", u"Print Center.png", false},
    {u"TransferAct2", u"TransferAct2.png", false},
    {u"LedgerBtn", u"LedgerBtn.png", false},
    {u"AddGroup", u"AddGroup.tif", false},
    {u"adddelbar", u"adddelbar.tif", false},
    {u"DeleteGroup", u"DeleteGroup.tif", false},
    {u"listboxHeader", u"listboxHeader.tif", false},
    {u"CWIcon", u"CWIcon.png", false},
    {u"CWIcon64", u"CWIcon64.png", true},
    {u"CWIcon128", u"CWIcon1.png", false},
    {u"CWIcon242", u"CWIcon242.png", false},
    {u"Book_Icon32", u"Book_Icon32.png", false},
    {u"ledgerbook", u"ledgerbook.png", false},
    {u"bottomLeopard2", u"bottomLeopard2.png", false},
    {u"btnShad2", u"btnShad2.png", false},
    {u"woodgrain3", u"woodgrain3.jpg", false},
    {u"actionMenuButton", u"actionMenuButton.tif", false},
    {u"AddButton", u"AddButton.tif", false},
    {u"DeleteButton", u"DeleteButton.tiff", false},
    {u"HelpButton", u"HelpButton.tif", false},
    {u"RemoveButton", u"RemoveButton.tif", false},
    {u"chartBig", u"chartBig.png", false},
    {u"checkbox1", u"checkbox.png", false},
};

// A linear scan that is exact and case-sensitive; it gives nullptr for an unknown name.
const Entry* find(const QString& name)
{
    for (const Entry& e : kPictures)
        if (name == QStringView(e.name))
            return &e;
    return nullptr;
}

// Kept for the whole run; never destroyed, so no pixmap outlives the
// application object's teardown in a destructor.
QHash<QString, QPixmap>& cache()
{
    static auto* c = new QHash<QString, QPixmap>;
    return *c;
}

// The pictures whose white is already keyed out.
QSet<qint64>& transparentKeys()
{
    // Copies of a pixmap share its cache key, so every copy of a keyed picture is recognized.
    static auto* k = new QSet<qint64>;
    return *k;
}

QString& folderRef()
{
    static auto* f = new QString(QStringLiteral(":/pictures"));
    return *f;
}

} // namespace

QPixmap Pictures::get(const QString& name)
{
    // Registration runs once, on the first get, through the function-local static's one-time
    // initialization.
    static const bool resourcesReady = (initPictureResources(), true);
    Q_UNUSED(resourcesReady);

    auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return it.value();
    const Entry* e = find(name);
    // Unknown names are not cached, so each call searches again.
    if (!e)
        return QPixmap();
    // Files keep their own names whatever their format; the reader goes by content.
    QImageReader reader(folderRef() + QLatin1Char('/') + QString::fromUtf16(e->file));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap(); // tried again at the next call
    if (e->transparent)
        image = whiteTransparentImage(image);
    QPixmap pm = QPixmap::fromImage(std::move(image));
    // The key is taken after the conversion, so makeWhiteTransparent later returns this pixmap as
    // is instead of keying it a second time.
    if (e->transparent)
        transparentKeys().insert(pm.cacheKey());
    cache().insert(name, pm);
    return pm;
}

QStringList Pictures::names()
{
    QStringList out;
    for (const Entry& e : kPictures)
        out << QString::fromUtf16(e.name);
    return out;
}

QString Pictures::fileName(const QString& name)
{
    const Entry* e = find(name);
    return e ? QString::fromUtf16(e->file) : QString();
}

bool Pictures::isWhiteTransparent(const QString& name)
{
    const Entry* e = find(name);
    return e && e->transparent;
}

QImage Pictures::whiteTransparentImage(const QImage& image)
{
    // ARGB32 gives one QRgb per pixel; for example, 0xFFFFFFFF becomes 0, while 0xFFFEFFFF, one
    // step off white, is kept.
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0; // pure white: not drawn
        }
    }
    return img;
}

QPixmap Pictures::makeWhiteTransparent(const QPixmap& picture)
{
    // Null pictures and already keyed ones come back unchanged.
    if (picture.isNull() || transparentKeys().contains(picture.cacheKey()))
        return picture;
    QPixmap out = QPixmap::fromImage(whiteTransparentImage(picture.toImage()));
    transparentKeys().insert(out.cacheKey());
    // The cached entry holding this very pixmap is replaced, so later get calls return the keyed
    // one; copies that callers already hold keep their white.
    for (auto it = cache().begin(); it != cache().end(); ++it) {
        if (it.value().cacheKey() == picture.cacheKey()) {
            it.value() = out;
            break;
        }
    }
    return out;
}

void Pictures::setFolder(const QString& folder)
{
    folderRef() = folder;
    // Drops pictures read from the old folder so the next get reads from the new one.
    clear();
}

QString Pictures::folder()
{
    return folderRef();
}

void Pictures::clear()
{
    cache().clear();
    transparentKeys().clear();
}
