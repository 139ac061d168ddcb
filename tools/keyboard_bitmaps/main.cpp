// Draws the keyboard pictures 101 (no key pressed) and 200 to 212 (key 0 to 12 pressed) of every
// language of the game's table and writes them as bitmap files: the Japanese ones into the given
// folder, normally res/bitmaps, the others into its subfolder of their picture set (en, de, fr …).
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "BmpEncoder.h"
#include "GreyQuantizer.h"
#include "KeyboardArtist.h"
#include "KeyboardGeometry.h"
#include "LanguageTable.h"
#include "PictureSet.h"

namespace {

constexpr int PALETTE_LEVELS = 250;
// How far a pixel's grey may end up from the drawing's own value.
constexpr double LARGEST_GREY_ERROR = 2.0;

void Write(const QDir& folder, int number, const std::vector<std::uint8_t>& bytes)
{
    const auto path = folder.filePath(QStringLiteral("%1.bmp").arg(number)).toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// The extent of the pixels a label changed from the bare key, to compare with its box.
void ReportLabelBox(const KeyboardArt::Label& label, const std::vector<std::uint8_t>& levels)
{
    const std::uint8_t bare = label.onBlackKey ? 0 : 255;
    int left = KeyboardGeometry::PICTURE_WIDTH, right = -1, top = KeyboardGeometry::PICTURE_HEIGHT, bottom = -1;
    for (const auto i : label.pixels) {
        if (levels[i] == bare)
            continue;
        const int x = static_cast<int>(i) % KeyboardGeometry::PICTURE_WIDTH;
        const int y = static_cast<int>(i) / KeyboardGeometry::PICTURE_WIDTH;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    std::printf("label %2d: x %3d-%3d, y %3d-%3d\n", label.key, left, right, top, bottom);
}

void DrawLanguage(const KeyboardArtist& artist, const LanguageRow& language, QDir folder, const QString& preview)
{
    const auto code = QString::fromLatin1(language.code.data(), static_cast<qsizetype>(language.code.size()));
    const auto set =
        QString::fromLatin1(language.pictureSet.data(), static_cast<qsizetype>(language.pictureSet.size()));
    if (!set.isEmpty() && !(folder.mkpath(set) && folder.cd(set)))
        throw std::runtime_error("cannot make the folder " + folder.filePath(set).toStdString());
    const auto art = artist.Draw(language);

    GreyQuantizer quantizer(art.ideal);
    const int rounded = quantizer.DistinctLevels();
    if (!quantizer.ReduceTo(PALETTE_LEVELS, LARGEST_GREY_ERROR))
        throw std::runtime_error("cannot reduce the greys of " + code.toStdString() + " to the palette");
    std::printf("%s: grey levels: %d after rounding, %d in the palette, largest error %.3f\n", qPrintable(code),
                rounded, quantizer.DistinctLevels(), quantizer.LargestError());
    for (const auto& label : art.labels)
        ReportLabelBox(label, quantizer.Levels());

    const PictureSet pictures(art, quantizer.Levels(), quantizer.Palette());
    Write(folder, PICTURE_NO_KEY, BmpEncoder::Indexed(pictures.Unpressed(), pictures.Palette()));
    for (const auto& label : art.labels)
        Write(folder, PICTURE_FIRST_KEY + label.key, BmpEncoder::TrueColour(pictures.Pressed(label.key)));
    if (!preview.isEmpty() && !pictures.Preview(3).save(QDir(preview).filePath("keyboard-" + code + ".png")))
        throw std::runtime_error("cannot write the preview of " + code.toStdString());
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the keyboard bitmaps 101 and 200-212 of every language."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("where the .bmp files go"));
    const QCommandLineOption preview(QStringLiteral("preview"),
                                     QStringLiteral("also write each language's pictures, enlarged, to "
                                                    "FOLDER/keyboard-CODE.png"),
                                     QStringLiteral("FOLDER"));
    parser.addOption(preview);
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QDir folder(parser.positionalArguments().front());

    try {
        KeyboardArtist artist;
        QString problem;
        if (!artist.FindFaces(problem))
            throw std::runtime_error(problem.toStdString());
        for (const LanguageRow& language : LanguageTable::Rows())
            DrawLanguage(artist, language, folder, parser.isSet(preview) ? parser.value(preview) : QString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "keyboard_bitmaps: %s\n", e.what());
        return 1;
    }
    return 0;
}
