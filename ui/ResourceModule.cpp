#include "ResourceModule.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmapCache>
#include <QString>

namespace {

// The format is known: no image plug-in is loaded to guess it from the contents.
QPixmap ReadPicture(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

ResourceModule::ResourceModule(std::string_view pictureSet) : m_bitmaps(QStringLiteral(":/bitmaps/"))
{
    if (!pictureSet.empty())
        m_bitmaps +=
            QString::fromLatin1(pictureSet.data(), static_cast<qsizetype>(pictureSet.size())) + QLatin1Char('/');
}

QPixmap ResourceModule::LoadBitmap(int id) const
{
    const QString path = m_bitmaps + QString::number(id) + QStringLiteral(".bmp");
    QPixmap bitmap;
    if (QPixmapCache::find(path, &bitmap))
        return bitmap;
    bitmap = ReadPicture(path, "BMP");
    if (!bitmap.isNull())
        QPixmapCache::insert(path, bitmap);
    return bitmap;
}

QIcon ResourceModule::LoadIcon(int id) const
{
    QIcon icon;
    const auto prefix = QString::number(id) + QLatin1Char('-');
    // Matched by hand: a name filter is a wildcard pattern, which would bring the regular-expression
    // engine and its compiled code into the game for this one listing.
    QDirIterator files(QStringLiteral(":/icons"), QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!files.fileName().startsWith(prefix) || !path.endsWith(QStringLiteral(".png")))
            continue;
        const QPixmap picture = ReadPicture(path, "PNG");
        if (!picture.isNull())
            icon.addPixmap(picture);
    }
    return icon;
}
