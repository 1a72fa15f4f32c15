#pragma once
// The project pictures: icons, button faces, row icons and backdrops, each
// known by its picture name and read from its file the first time it is
// asked for. A picture that loaded is kept for the whole run and every
// caller gets the same one (QPixmap::cacheKey is equal); a picture whose
// file is missing or unreadable gives a null pixmap, and the next call
// tries the file again.
#include <QPixmap>
#include <QString>
#include <QStringList>

class Pictures {
public:
    // The picture of that name, or a null pixmap.
    static QPixmap get(const QString& name);

    // Every picture name, in the declared order.
    static QStringList names();
    // The file a picture is read from ("CWIcon128" -> "CWIcon1.png");
    // empty for an unknown name.
    static QString fileName(const QString& name);
    // True for the pictures whose pure white pixels are not drawn.
    static bool isWhiteTransparent(const QString& name);

    // Returns the picture with its pure white pixels made fully transparent.
    // When `picture` is one of the kept project pictures, the kept one is
    // replaced too, so every later user of that picture sees the change.
    static QPixmap makeWhiteTransparent(const QPixmap& picture);
    // The same on an image, without touching the kept pictures.
    static QImage whiteTransparentImage(const QImage& image);

    // Where the picture files are read from; by default the pictures built
    // into the program. Tests point it at a folder of their own.
    static void setFolder(const QString& folder);
    static QString folder();
    // Forgets every loaded picture (tests).
    static void clear();
};
