#include "ResourceModule.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmapCache>
#include <QString>

QPixmap CResourceModule::LoadBitmap(int id) const
{
    const QString path = QStringLiteral(":/bitmaps/%1.bmp").arg(id);
    QPixmap bitmap;
    if (QPixmapCache::find(path, &bitmap))
        return bitmap;
    // The format is known: no image plug-in is loaded to guess it from the contents.
    QImageReader reader(path, "BMP");
    reader.setAutoDetectImageFormat(false);
    bitmap = QPixmap::fromImage(reader.read());
    if (!bitmap.isNull())
        QPixmapCache::insert(path, bitmap);
    return bitmap;
}

QIcon CResourceModule::LoadIcon(int id) const
{
    QIcon icon;
    const auto prefix = QString::number(id) + QLatin1Char('-');
    // Matched by hand: a name filter is a wildcard pattern, which would bring the regular-expression
    // engine and its compiled code into the game for this one listing. Read as PNG, as the bitmaps
    // are read as BMP: no image plug-in is loaded to guess the format.
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!files.fileName().startsWith(prefix) || !path.endsWith(QStringLiteral(".png")))
            continue;
        QImageReader reader(path, "PNG");
        reader.setAutoDetectImageFormat(false);
        const QPixmap picture = QPixmap::fromImage(reader.read());
        if (!picture.isNull())
            icon.addPixmap(picture);
    }
    return icon;
}
