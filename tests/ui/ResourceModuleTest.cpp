#include <QtTest>
#include <set>

#include "BmpFile.h"
#include "LanguageTable.h"
#include "ResourceModule.h"

// The pictures as the module hands them out, against the bitmap files read byte by byte.
class ResourceModuleTest : public QObject {
    Q_OBJECT

private slots:
    void bitmapHasTheFilesPixels_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("id");
        for (const LanguageRow& row : LanguageTable::Rows()) {
            const auto set = QString::fromLatin1(row.pictureSet.data(), static_cast<qsizetype>(row.pictureSet.size()));
            const QString language = QString::fromLatin1(row.code.data(), static_cast<qsizetype>(row.code.size()));
            QTest::addRow("%s: no key pressed", qPrintable(language)) << set << 101;
            for (int id = 200; id <= 212; ++id)
                QTest::addRow("%s: key %d pressed", qPrintable(language), id - 200) << set << id;
        }
    }
    void bitmapHasTheFilesPixels()
    {
        QFETCH(QString, set);
        QFETCH(int, id);
        const std::string folder = set.isEmpty() ? VELMORA_BITMAP_DIR : VELMORA_BITMAP_DIR "/" + set.toStdString();
        const BmpFile file(folder + "/" + std::to_string(id) + ".bmp");
        QVERIFY(!file.Bytes().empty());
        const std::string pictureSet = set.toStdString();
        for (int load = 0; load < 2; ++load) {
            const QImage image = ResourceModule(pictureSet).LoadBitmap(id).toImage();
            QCOMPARE(image.size(), QSize(file.Width(), file.Height()));
            int differing = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const auto expected = file.Pixel(x, y);
                    differing += image.pixel(x, y) != qRgb(expected.r, expected.g, expected.b);
                }
            }
            QCOMPARE(differing, 0);
        }
    }

    void unknownNumbersGiveNothing()
    {
        QVERIFY(ResourceModule().LoadBitmap(102).isNull());
        QVERIFY(ResourceModule().LoadBitmap(213).isNull());
        QVERIFY(ResourceModule().LoadIcon(101).isNull());
    }

    void iconHasItsFiveSizes()
    {
        const QIcon icon = ResourceModule().LoadIcon(128);
        std::set<int> sides;
        for (const QSize size : icon.availableSizes()) {
            QCOMPARE(size.width(), size.height());
            sides.insert(size.width());
        }
        QCOMPARE(sides, (std::set<int>{16, 32, 48, 64, 256}));
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    }
};

QTEST_MAIN(ResourceModuleTest)
#include "ResourceModuleTest.moc"
