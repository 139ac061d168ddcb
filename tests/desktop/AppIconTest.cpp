// The committed images of the application icon (res/icons/128-<size>.png): their PNG format,
// palette, ground and the place of each coloured note.
#include "AppIconPainter.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QtEndian>

#include <array>
#include <vector>

namespace {

constexpr QRgb WHITE = qRgb(255, 255, 255);
constexpr QRgb MAGENTA = qRgb(255, 0, 255);
constexpr QRgb CYAN = qRgb(0, 204, 255);
constexpr QRgb YELLOW = qRgb(255, 255, 0);

QString IconPath(int size)
{
    return QStringLiteral(VELMORA_ICON_DIR "/128-%1.png").arg(size);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The data of every chunk of a PNG file by type, read straight from its bytes.
QMap<QByteArray, QByteArray> Chunks(const QByteArray& png)
{
    QMap<QByteArray, QByteArray> chunks;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.insert(png.mid(at + 4, 4), png.mid(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// The image decoded by Qt's PNG reader, one ARGB value per pixel.
QImage Decoded(int size)
{
    return QImage(IconPath(size), "PNG").convertToFormat(QImage::Format_ARGB32);
}

// Every pixel of one colour, by position.
std::vector<QPoint> PixelsOf(const QImage& image, QRgb colour)
{
    std::vector<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

QRect Bounds(const std::vector<QPoint>& pixels)
{
    QRect bounds;
    for (const auto& p : pixels)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

// How many pieces the pixels form when pixels touching at a side or a corner belong together.
int PieceCount(const QImage& image, QRgb colour)
{
    std::vector<bool> seen(std::size_t(image.width() * image.height()), false);
    int pieces = 0;
    for (const auto& start : PixelsOf(image, colour)) {
        if (seen[std::size_t(start.y() * image.width() + start.x())])
            continue;
        ++pieces;
        std::vector<QPoint> open{start};
        seen[std::size_t(start.y() * image.width() + start.x())] = true;
        while (!open.empty()) {
            const QPoint p = open.back();
            open.pop_back();
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint q = p + QPoint(dx, dy);
                    if (!image.rect().contains(q) || image.pixel(q) != colour)
                        continue;
                    auto&& mark = seen[std::size_t(q.y() * image.width() + q.x())];
                    if (!mark) {
                        mark = true;
                        open.push_back(q);
                    }
                }
            }
        }
    }
    return pieces;
}

}  // namespace

class AppIconTest : public QObject {
    Q_OBJECT

private slots:
    void pngFormat_data() { Sizes(); }
    void pngFormat();
    void ground_data() { Sizes(); }
    void ground();
    void notePlaces_data() { Sizes(); }
    void notePlaces();
    void notesAreWhole_data() { Sizes(); }
    void notesAreWhole();
    void generatorMatchesCommittedImage_data() { Sizes(); }
    void generatorMatchesCommittedImage();
    void embeddedInResources_data() { Sizes(); }
    void embeddedInResources();

private:
    static void Sizes();
};

void AppIconTest::Sizes()
{
    QTest::addColumn<int>("size");
    for (const int size : {256, 64, 48, 32, 16})
        QTest::addRow("%d px", size) << size;
}

void AppIconTest::pngFormat()
{
    QFETCH(int, size);
    const QByteArray png = ReadFile(IconPath(size));
    QVERIFY2(png.startsWith("\x89PNG\r\n\x1a\n"), qPrintable(IconPath(size)));
    const auto chunks = Chunks(png);

    const QByteArray header = chunks.value("IHDR");
    QCOMPARE(header.size(), 13);
    QCOMPARE(qFromBigEndian<quint32>(header.constData()), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(header.constData() + 4), quint32(size));
    QCOMPARE(int(header[8]), 4);   // bit depth
    QCOMPARE(int(header[9]), 3);   // colour type: palette
    QCOMPARE(int(header[12]), 0);  // not interlaced

    // White, magenta, cyan, yellow, then one fully transparent entry (of any colour).
    const QByteArray palette = chunks.value("PLTE");
    QCOMPARE(palette.size(), 5 * 3);
    const std::array<QRgb, 4> opaque{WHITE, MAGENTA, CYAN, YELLOW};
    for (std::size_t i = 0; i < opaque.size(); ++i) {
        const QRgb entry = qRgb(uchar(palette[3 * i]), uchar(palette[3 * i + 1]), uchar(palette[3 * i + 2]));
        QCOMPARE(entry, opaque[i]);
    }
    const QByteArray alpha = chunks.value("tRNS");
    QCOMPARE(alpha.size(), 5);
    QCOMPARE(alpha, QByteArray("\xff\xff\xff\xff\x00", 5));

    QVERIFY(chunks.contains("IDAT"));
    QVERIFY(chunks.contains("IEND"));
}

void AppIconTest::ground()
{
    QFETCH(int, size);
    const QImage image = Decoded(size);
    QCOMPARE(image.size(), QSize(size, size));
    const QRgb expected = size == 256 ? WHITE : qRgba(0, 0, 0, 0);
    const QRgb absent = size == 256 ? qRgba(0, 0, 0, 0) : WHITE;
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(image.pixel(corner), expected);
    QVERIFY(PixelsOf(image, absent).empty());
    QVERIFY(PixelsOf(image, expected).size() > std::size_t(size * size / 2));
}

void AppIconTest::notePlaces()
{
    QFETCH(int, size);
    const QImage image = Decoded(size);
    const auto cyan = PixelsOf(image, CYAN);
    const auto magenta = PixelsOf(image, MAGENTA);
    const auto yellow = PixelsOf(image, YELLOW);

    // The large cyan note outweighs each small one and is centred on the image.
    QVERIFY2(
        cyan.size() > 2 * magenta.size() && cyan.size() > 2 * yellow.size(),
        qPrintable(
            QStringLiteral("cyan %1, magenta %2, yellow %3").arg(cyan.size()).arg(magenta.size()).arg(yellow.size())));
    const QPointF offset = QRectF(Bounds(cyan)).center() - QPointF(size / 2.0, size / 2.0);
    QVERIFY2(qAbs(offset.x()) <= size / 8.0 && qAbs(offset.y()) <= size / 8.0,
             qPrintable(QStringLiteral("cyan centre off by (%1, %2)").arg(offset.x()).arg(offset.y())));
    QVERIFY(Bounds(cyan).height() >= size * 3 / 4);

    // Each small note lies wholly in its quarter of the image.
    const int half = size / 2;
    QVERIFY(!magenta.empty());
    QVERIFY(QRect(0, 0, half, half).contains(Bounds(magenta)));
    QVERIFY(!yellow.empty());
    QVERIFY(QRect(half, half, half, half).contains(Bounds(yellow)));
}

void AppIconTest::notesAreWhole()
{
    QFETCH(int, size);
    const QImage image = Decoded(size);
    for (const QRgb colour : {MAGENTA, CYAN, YELLOW})
        QCOMPARE(PieceCount(image, colour), 1);
}

void AppIconTest::generatorMatchesCommittedImage()
{
    QFETCH(int, size);
    const QImage drawn = AppIconPainter::Paint(size).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(drawn == Decoded(size), "the committed image is not what tools/app_icon draws now");
}

void AppIconTest::embeddedInResources()
{
    QFETCH(int, size);
    const QByteArray committed = ReadFile(IconPath(size));
    QVERIFY(!committed.isEmpty());
    QCOMPARE(ReadFile(QStringLiteral(":/icons/128-%1.png").arg(size)), committed);
}

QTEST_GUILESS_MAIN(AppIconTest)
#include "AppIconTest.moc"
