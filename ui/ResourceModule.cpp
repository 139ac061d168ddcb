#include "ResourceModule.h"

#include <QDir>
#include <QString>

QPixmap CResourceModule::LoadBitmap(int id) const
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.bmp").arg(id), "BMP");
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
