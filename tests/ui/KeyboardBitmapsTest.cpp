// The committed keyboard pictures res/bitmaps/101.bmp and 200.bmp to 212.bmp: file format,
// drawing, labels, the red rule, and agreement with the hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "BmpFile.h"
#include "KeyboardGeometry.h"

namespace {

constexpr int WIDTH = 321;
constexpr int HEIGHT = 128;
constexpr int UNPRESSED = 101;

struct Label {
    int key;
    int left, right, top, bottom;
    bool onBlackKey;
};

constexpr std::array<Label, 13> LABELS{{
    {0, 8, 29, 81, 111, false},
    {1, 30, 50, 26, 38, true},
    {2, 47, 74, 82, 110, false},
    {3, 69, 90, 26, 38, true},
    {4, 89, 112, 82, 110, false},
    {5, 125, 155, 83, 109, false},
    {6, 149, 171, 27, 38, true},
    {7, 167, 194, 82, 110, false},
    {8, 190, 211, 27, 39, true},
    {9, 207, 234, 80, 109, false},
    {10, 229, 250, 26, 38, true},
    {11, 246, 274, 80, 108, false},
    {12, 288, 309, 81, 111, false},
}};

void PrintTo(const Label& label, std::ostream* os)
{
    *os << "label of key " << label.key;
}

std::string LabelName(const testing::TestParamInfo<Label>& info)
{
    return "Key" + std::to_string(info.param.key);
}

// The black keys as drawn, the cut-off one at the right edge included.
constexpr std::array<std::array<int, 2>, 6> BLACK_COLUMNS{{
    {28, 52},
    {68, 92},
    {148, 172},
    {188, 212},
    {228, 252},
    {308, 320},
}};

bool InBox(const Label& label, int x, int y)
{
    return x >= label.left && x <= label.right && y >= label.top && y <= label.bottom;
}

bool InAnyLabelBox(int x, int y)
{
    return std::any_of(LABELS.begin(), LABELS.end(), [&](const Label& l) { return InBox(l, x, y); });
}

bool OnBlackKey(int x, int y)
{
    return y <= 64 && std::any_of(BLACK_COLUMNS.begin(), BLACK_COLUMNS.end(),
                                  [x](const auto& c) { return x >= c[0] && x <= c[1]; });
}

// The frame and the separator lines; in the black band only the lines at 120 and 280 show.
bool OnLine(int x, int y)
{
    if (x == 0 || x == WIDTH - 1 || y == 0 || y == HEIGHT - 1)
        return true;
    return x % 40 == 0 && (y > 64 || x == 120 || x == 280);
}

int ExpectedBareGrey(int x, int y)
{
    return OnLine(x, y) || OnBlackKey(x, y) ? 0 : 255;
}

const BmpFile& Picture(int number)
{
    static std::map<int, BmpFile> files;
    auto it = files.find(number);
    if (it == files.end())
        it = files.emplace(number, BmpFile(VELMORA_BITMAP_DIR "/" + std::to_string(number) + ".bmp")).first;
    return it->second;
}

int Grey(int number, int x, int y)
{
    return Picture(number).Pixel(x, y).g;
}

std::vector<int> AllNumbers()
{
    std::vector<int> numbers{UNPRESSED};
    for (int k = 0; k < 13; ++k)
        numbers.push_back(200 + k);
    return numbers;
}

class BitmapFileTest : public testing::TestWithParam<int> {};

TEST_P(BitmapFileTest, HeadersFollowTheFormat)
{
    const auto& bmp = Picture(GetParam());
    ASSERT_GE(bmp.Bytes().size(), 54u) << "missing or truncated";
    const bool indexed = GetParam() == UNPRESSED;
    const std::uint32_t colours = indexed ? 250 : 0;
    const std::uint32_t imageSize = (indexed ? 324u : 964u) * HEIGHT;

    EXPECT_EQ(bmp.Bytes()[0], 'B');
    EXPECT_EQ(bmp.Bytes()[1], 'M');
    EXPECT_EQ(bmp.U32(2), bmp.Bytes().size());
    EXPECT_EQ(bmp.U16(6), 0);
    EXPECT_EQ(bmp.U16(8), 0);
    EXPECT_EQ(bmp.PixelOffset(), 14u + 40u + 4u * colours);
    EXPECT_EQ(bmp.U32(14), 40u);
    EXPECT_EQ(bmp.Width(), WIDTH);
    EXPECT_EQ(bmp.Height(), HEIGHT) << "a positive height stores the rows bottom-up";
    EXPECT_EQ(bmp.U16(26), 1);
    EXPECT_EQ(bmp.BitsPerPixel(), indexed ? 8 : 24);
    EXPECT_EQ(bmp.U32(30), 0u) << "uncompressed";
    EXPECT_EQ(bmp.U32(34), imageSize);
    EXPECT_EQ(bmp.I32(38), 3780);
    EXPECT_EQ(bmp.I32(42), 3780);
    EXPECT_EQ(bmp.U32(46), colours);
    EXPECT_EQ(bmp.Bytes().size(), bmp.PixelOffset() + imageSize);
    const auto padding = bmp.PaddingBytes();
    EXPECT_TRUE(std::all_of(padding.begin(), padding.end(), [](auto b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(AllFourteen, BitmapFileTest, testing::ValuesIn(AllNumbers()),
                         testing::PrintToStringParamName());

TEST(UnpressedKeyboard, PaletteHas250DifferentGreysAllUsedBlackAndWhiteFirst)
{
    const auto& bmp = Picture(UNPRESSED);
    const auto& palette = bmp.Palette();
    ASSERT_EQ(palette.size(), 250u);
    EXPECT_EQ(palette[0], (BmpFile::Colour{0, 0, 0}));
    EXPECT_EQ(palette[1], (BmpFile::Colour{255, 255, 255}));
    std::set<int> levels;
    for (const auto& c : palette) {
        EXPECT_TRUE(c.r == c.g && c.g == c.b);
        levels.insert(c.g);
    }
    EXPECT_EQ(levels.size(), 250u);
    const auto reserved = bmp.PaletteReservedBytes();
    EXPECT_TRUE(std::all_of(reserved.begin(), reserved.end(), [](auto b) { return b == 0; }));

    std::vector<int> uses(256, 0);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x)
            ++uses[bmp.Index(x, y)];
    }
    for (int entry = 0; entry < 250; ++entry)
        EXPECT_GT(uses[static_cast<std::size_t>(entry)], 0) << "entry " << entry << " unused";
    for (int entry = 250; entry < 256; ++entry)
        EXPECT_EQ(uses[static_cast<std::size_t>(entry)], 0) << "index " << entry << " beyond the palette";
}

TEST(UnpressedKeyboard, FrameKeysAndLinesAreExactOutsideTheLabels)
{
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (InAnyLabelBox(x, y))
                continue;
            const auto c = Picture(UNPRESSED).Pixel(x, y);
            const int g = ExpectedBareGrey(x, y);
            ASSERT_EQ(c, (BmpFile::Colour{static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(g)}))
                << "at (" << x << ", " << y << ")";
        }
    }
}

class LabelTest : public testing::TestWithParam<Label> {};

// The label is measured where it may lie: on the bare part of its own key.
TEST_P(LabelTest, InkFillsTheBoxWithinAPixelAndIsAntiAliased)
{
    const auto& label = GetParam();
    const int bare = label.onBlackKey ? 0 : 255;
    int left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
    std::set<int> greys;
    for (int y = 1; y < HEIGHT - 1; ++y) {
        for (int x = 1; x < WIDTH - 1; ++x) {
            if (ExpectedBareGrey(x, y) != bare || HitTestKeyboard(x, y) != KeyHit::Key(label.key))
                continue;
            const int g = Grey(UNPRESSED, x, y);
            if (g == bare)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            greys.insert(g);
        }
    }
    EXPECT_LE(std::abs(left - label.left), 1) << left;
    EXPECT_LE(std::abs(right - label.right), 1) << right;
    EXPECT_LE(std::abs(top - label.top), 1) << top;
    EXPECT_LE(std::abs(bottom - label.bottom), 1) << bottom;
    EXPECT_GE(greys.size(), 20u) << "edges should be anti-aliased";
}

INSTANTIATE_TEST_SUITE_P(AllKeys, LabelTest, testing::ValuesIn(LABELS), LabelName);

TEST(UnpressedKeyboard, BothCsAreTheSameDrawingSevenKeysApart)
{
    for (int y = 65; y < HEIGHT - 1; ++y) {
        for (int x = 1; x < 40; ++x)
            ASSERT_EQ(Grey(UNPRESSED, x, y), Grey(UNPRESSED, x + 280, y)) << "at (" << x << ", " << y << ")";
    }
}

class PressedKeyboardTest : public testing::TestWithParam<Label> {};

// Key k's label turns red with its anti-aliasing kept; every other pixel stays the grey of 101.
TEST_P(PressedKeyboardTest, OnlyTheKeysLabelIsRed)
{
    const auto& label = GetParam();
    const int number = 200 + label.key;
    int redPixels = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto c = Picture(number).Pixel(x, y);
            const int g = Grey(UNPRESSED, x, y);
            SCOPED_TRACE(testing::Message() << "at (" << x << ", " << y << ")");
            if (!InBox(label, x, y)) {
                ASSERT_TRUE(c.r == c.g && c.g == c.b);
                ASSERT_LE(std::abs(c.g - g), 2);
                continue;
            }
            const int level = label.onBlackKey ? c.r : c.g;
            ASSERT_LE(std::abs(level - g), 2);
            if (label.onBlackKey)
                ASSERT_TRUE(c.g == 0 && c.b == 0);
            else
                ASSERT_TRUE(c.r == 255 && c.b == c.g);
            redPixels += c.r != c.g;
        }
    }
    EXPECT_GT(redPixels, 100);
}

INSTANTIATE_TEST_SUITE_P(AllKeys, PressedKeyboardTest, testing::ValuesIn(LABELS), LabelName);

TEST(PicturesAndHitTest, BlackBandPointsOfABlackKeyAreBlackApartFromItsLabel)
{
    for (int y = 0; y <= 64; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto hit = HitTestKeyboard(x, y);
            if (hit.IsNone())
                continue;
            const auto& label = LABELS[static_cast<std::size_t>(*hit.key)];
            ASSERT_TRUE(label.onBlackKey);
            if (!InBox(label, x, y)) {
                ASSERT_EQ(Grey(UNPRESSED, x, y), 0) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(PicturesAndHitTest, BlackBandPointsOfNoKeyAreWhiteGapsLinesOrTheCutOffKey)
{
    for (int y = 1; y <= 64; ++y) {
        for (int x = 1; x < WIDTH - 1; ++x) {
            if (!HitTestKeyboard(x, y).IsNone())
                continue;
            const bool drawnBlack = x == 120 || x == 280 || x >= 308;
            ASSERT_EQ(Grey(UNPRESSED, x, y), drawnBlack ? 0 : 255) << "at (" << x << ", " << y << ")";
        }
    }
}

// A label lies wholly inside the region that picks its key.
TEST(PicturesAndHitTest, EveryLabelPixelHitsItsOwnKey)
{
    for (const auto& label : LABELS) {
        const int bare = label.onBlackKey ? 0 : 255;
        for (int y = label.top - 1; y <= label.bottom + 1; ++y) {
            for (int x = label.left - 1; x <= label.right + 1; ++x) {
                if (Grey(UNPRESSED, x, y) != bare && ExpectedBareGrey(x, y) == bare) {
                    ASSERT_EQ(HitTestKeyboard(x, y), KeyHit::Key(label.key)) << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

class RedLabelHitTest : public testing::TestWithParam<Label> {};

// Pressing any red pixel of picture 200 + k picks key k, whose picture is that same file.
TEST_P(RedLabelHitTest, RedPixelsPickTheKeyWhosePictureTheyAreIn)
{
    const int number = 200 + GetParam().key;
    int redPixels = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto c = Picture(number).Pixel(x, y);
            if (c.r == c.g)
                continue;
            ++redPixels;
            ASSERT_EQ(PictureOfHit(HitTestKeyboard(x, y)), number) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(redPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(AllKeys, RedLabelHitTest, testing::ValuesIn(LABELS), LabelName);

}  // namespace
