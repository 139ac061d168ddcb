// The committed keyboard pictures 101.bmp and 200.bmp to 212.bmp of every language's set
// (res/bitmaps for Japanese, res/bitmaps/en …): file format, drawing, labels and their fit on their
// keys, the red rule, and agreement with the hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "BmpFile.h"
#include "KeyboardGeometry.h"
#include "LanguageTable.h"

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

// Where any language's label of a key may lie: within the margins the Japanese labels keep, 4
// pixels from a white key's sides in rows 80 to 111, 1 pixel from a black key's sides in rows 26
// to 39.
Label LabelArea(int key)
{
    for (const auto& black : KeyboardGeometry::BLACK_KEYS) {
        if (black.key == key)
            return {key, black.left + 1, black.right - 1, 26, 39, true};
    }
    int left = 1;
    for (const auto& white : KeyboardGeometry::WHITE_KEYS) {
        if (white.key == key)
            return {key, left + 4, white.rightEdge - 5, 80, 111, false};
        left = white.rightEdge + 1;
    }
    return {};
}

std::vector<std::string> Sets()
{
    std::vector<std::string> sets;
    for (const LanguageRow& row : LanguageTable::Rows())
        sets.emplace_back(row.pictureSet);
    return sets;
}

std::string SetName(const std::string& set)
{
    return set.empty() ? "ja" : set;
}

// One key's label in one picture set.
struct SetKey {
    std::string set;
    int key;
};

void PrintTo(const SetKey& p, std::ostream* os)
{
    *os << SetName(p.set) << " label of key " << p.key;
}

std::vector<SetKey> AllSetKeys()
{
    std::vector<SetKey> all;
    for (const auto& set : Sets()) {
        for (int key = 0; key < 13; ++key)
            all.push_back({set, key});
    }
    return all;
}

std::string SetKeyName(const testing::TestParamInfo<SetKey>& info)
{
    return SetName(info.param.set) + "Key" + std::to_string(info.param.key);
}

std::string SetParamName(const testing::TestParamInfo<std::string>& info)
{
    return SetName(info.param);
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

bool InAnyLabelArea(int x, int y)
{
    for (int key = 0; key < 13; ++key) {
        if (InBox(LabelArea(key), x, y))
            return true;
    }
    return false;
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

const BmpFile& Picture(const std::string& set, int number)
{
    static std::map<std::pair<std::string, int>, BmpFile> files;
    const auto name = std::pair{set, number};
    auto it = files.find(name);
    if (it == files.end()) {
        const std::string folder = set.empty() ? VELMORA_BITMAP_DIR : VELMORA_BITMAP_DIR "/" + set;
        it = files.emplace(name, BmpFile(folder + "/" + std::to_string(number) + ".bmp")).first;
    }
    return it->second;
}

int Grey(const std::string& set, int number, int x, int y)
{
    return Picture(set, number).Pixel(x, y).g;
}

int Grey(int number, int x, int y)
{
    return Grey({}, number, x, y);
}

// Every picture of every set, by the key pressed (-1 for none).
std::vector<SetKey> AllPictures()
{
    std::vector<SetKey> all;
    for (const auto& set : Sets()) {
        for (int key = -1; key < 13; ++key)
            all.push_back({set, key});
    }
    return all;
}

std::string PictureName(const testing::TestParamInfo<SetKey>& info)
{
    return SetName(info.param.set) + "_" + std::to_string(info.param.key < 0 ? UNPRESSED : 200 + info.param.key);
}

class BitmapFileTest : public testing::TestWithParam<SetKey> {};

TEST_P(BitmapFileTest, HeadersFollowTheFormat)
{
    const bool indexed = GetParam().key < 0;
    const auto& bmp = Picture(GetParam().set, indexed ? UNPRESSED : 200 + GetParam().key);
    ASSERT_GE(bmp.Bytes().size(), 54u) << "missing or truncated";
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

INSTANTIATE_TEST_SUITE_P(AllFourteenOfEverySet, BitmapFileTest, testing::ValuesIn(AllPictures()), PictureName);

class UnpressedKeyboard : public testing::TestWithParam<std::string> {};

TEST_P(UnpressedKeyboard, PaletteHas250DifferentGreysAllUsedBlackAndWhiteFirst)
{
    const auto& bmp = Picture(GetParam(), UNPRESSED);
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

TEST_P(UnpressedKeyboard, FrameKeysAndLinesAreExactOutsideTheLabels)
{
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (InAnyLabelArea(x, y))
                continue;
            const auto c = Picture(GetParam(), UNPRESSED).Pixel(x, y);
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

class LabelFitTest : public testing::TestWithParam<SetKey> {};

// Every set's label is drawn, anti-aliased, and its ink's bounding box lies on its own key within
// the Japanese labels' margins.
TEST_P(LabelFitTest, InkLiesOnItsKeyWithinTheMargins)
{
    const Label area = LabelArea(GetParam().key);
    const int bare = area.onBlackKey ? 0 : 255;
    int left = WIDTH, right = -1, top = HEIGHT, bottom = -1;
    std::set<int> greys;
    for (int y = 1; y < HEIGHT - 1; ++y) {
        for (int x = 1; x < WIDTH - 1; ++x) {
            if (ExpectedBareGrey(x, y) != bare || HitTestKeyboard(x, y) != KeyHit::Key(area.key))
                continue;
            const int g = Grey(GetParam().set, UNPRESSED, x, y);
            if (g == bare)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            greys.insert(g);
        }
    }
    EXPECT_GE(left, area.left);
    EXPECT_LE(right, area.right);
    EXPECT_GE(top, area.top);
    EXPECT_LE(bottom, area.bottom);
    // At least half the room across or down, so no label is shrunk out of sight.
    EXPECT_TRUE(2 * (right - left + 1) >= area.right - area.left + 1 ||
                2 * (bottom - top + 1) >= area.bottom - area.top + 1)
        << "x " << left << "-" << right << ", y " << top << "-" << bottom;
    EXPECT_GE(greys.size(), 20u) << "edges should be anti-aliased";
}

INSTANTIATE_TEST_SUITE_P(EverySet, LabelFitTest, testing::ValuesIn(AllSetKeys()), SetKeyName);

// Exactly in the Japanese set. In the others within two greys: where a drawing has fewer greys than
// the palette, the generator gives the missing ones to single pixels, one C's or the other's.
TEST_P(UnpressedKeyboard, BothCsAreTheSameDrawingSevenKeysApart)
{
    const int tolerance = GetParam().empty() ? 0 : 2;
    for (int y = 65; y < HEIGHT - 1; ++y) {
        for (int x = 1; x < 40; ++x) {
            ASSERT_LE(std::abs(Grey(GetParam(), UNPRESSED, x, y) - Grey(GetParam(), UNPRESSED, x + 280, y)), tolerance)
                << "at (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySet, UnpressedKeyboard, testing::ValuesIn(Sets()), SetParamName);

class PressedKeyboardTest : public testing::TestWithParam<SetKey> {};

// Key k's label turns red with its anti-aliasing kept; every other pixel stays the grey of 101.
TEST_P(PressedKeyboardTest, OnlyTheKeysLabelIsRed)
{
    const auto& set = GetParam().set;
    const Label label = LabelArea(GetParam().key);
    const int number = 200 + label.key;
    int redPixels = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto c = Picture(set, number).Pixel(x, y);
            const int g = Grey(set, UNPRESSED, x, y);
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
    // The smallest label, a black key's in letters, has some 100 pixels of ink.
    EXPECT_GT(redPixels, 60);
}

INSTANTIATE_TEST_SUITE_P(EverySet, PressedKeyboardTest, testing::ValuesIn(AllSetKeys()), SetKeyName);

class PicturesAndHitTest : public testing::TestWithParam<std::string> {};

TEST_P(PicturesAndHitTest, BlackBandPointsOfABlackKeyAreBlackApartFromItsLabel)
{
    for (int y = 0; y <= 64; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto hit = HitTestKeyboard(x, y);
            if (hit.IsNone())
                continue;
            const Label label = LabelArea(*hit.key);
            ASSERT_TRUE(label.onBlackKey);
            if (!InBox(label, x, y)) {
                ASSERT_EQ(Grey(GetParam(), UNPRESSED, x, y), 0) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_P(PicturesAndHitTest, BlackBandPointsOfNoKeyAreWhiteGapsLinesOrTheCutOffKey)
{
    for (int y = 1; y <= 64; ++y) {
        for (int x = 1; x < WIDTH - 1; ++x) {
            if (!HitTestKeyboard(x, y).IsNone())
                continue;
            const bool drawnBlack = x == 120 || x == 280 || x >= 308;
            ASSERT_EQ(Grey(GetParam(), UNPRESSED, x, y), drawnBlack ? 0 : 255) << "at (" << x << ", " << y << ")";
        }
    }
}

// A label lies wholly inside the region that picks its key.
TEST_P(PicturesAndHitTest, EveryLabelPixelHitsItsOwnKey)
{
    for (int key = 0; key < 13; ++key) {
        const Label label = LabelArea(key);
        const int bare = label.onBlackKey ? 0 : 255;
        for (int y = label.top - 1; y <= label.bottom + 1; ++y) {
            for (int x = label.left - 1; x <= label.right + 1; ++x) {
                if (Grey(GetParam(), UNPRESSED, x, y) != bare && ExpectedBareGrey(x, y) == bare) {
                    ASSERT_EQ(HitTestKeyboard(x, y), KeyHit::Key(label.key)) << "at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySet, PicturesAndHitTest, testing::ValuesIn(Sets()), SetParamName);

class RedLabelHitTest : public testing::TestWithParam<SetKey> {};

// Pressing any red pixel of picture 200 + k picks key k, whose picture is that same file.
TEST_P(RedLabelHitTest, RedPixelsPickTheKeyWhosePictureTheyAreIn)
{
    const int number = 200 + GetParam().key;
    int redPixels = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const auto c = Picture(GetParam().set, number).Pixel(x, y);
            if (c.r == c.g)
                continue;
            ++redPixels;
            ASSERT_EQ(PictureOfHit(HitTestKeyboard(x, y)), number) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(redPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySet, RedLabelHitTest, testing::ValuesIn(AllSetKeys()), SetKeyName);

}  // namespace
