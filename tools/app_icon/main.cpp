// Writes the application icon's images, 128-<size>.png, into the folder given as argument.
#include "AppIconPainter.h"
#include "IndexedPngWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int size : {256, 64, 48, 32, 16}) {
        const QString path = folder.filePath(QStringLiteral("128-%1.png").arg(size));
        QFile file(path);
        const QByteArray png = IndexedPngWriter::Encode(AppIconPainter::Paint(size));
        if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
