#include "ResourceModule.h"

#include <QDir>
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
    const QDir dir(QStringLiteral(":/icons"));
    const auto prefix = QString::number(id) + QLatin1Char('-');
    for (const auto& file : dir.entryList({prefix + QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(dir.filePath(file));
    return icon;
}
