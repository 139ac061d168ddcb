/*
 * Checks with tables which key HitTestKeyboard finds under a picture point, and which bitmap
 * number PictureOfHit gives for a hit. Four tables of points feed one parameterised test, where an
 * expected key left empty means that the point hits nothing. A second test works backwards: it
 * takes the centre KeyCentre gives for a key and sends that point and four neighbours through
 * HitTestKeyboard. The printing functions only shape failure messages and test names, so they have
 * no say in whether a test passes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "KeyboardGeometry.h"

// GoogleTest finds PrintTo by the type of its argument, so this one stands outside the unnamed
// namespace below. In there, the lookup for a KeyHit would miss it and failures would not read
// "key 3" or "none".
void PrintTo(const KeyHit& hit, std::ostream* os)
{
    if (hit.key)
        *os << "key " << *hit.key;
    else
        *os << "none";
}

namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

struct Point {
    std::int32_t x;
    std::int32_t y;
    std::optional<int> key;
};

std::ostream& operator<<(std::ostream& os, const Point& p)
{
    os << "(" << p.x << ", " << p.y << ") -> ";
    if (p.key)
        return os << "key " << *p.key;
    return os << "none";
}

// "X40Y65", "XMinus1Y64"
std::string PointName(const testing::TestParamInfo<Point>& info)
{
    const auto coordinate = [](std::int32_t v) {
        // The value is widened to 64 bits before std::abs, since the magnitude of MIN does not fit
        // in 32 bits: it becomes "Minus2147483648". The sign is spelled out because a GoogleTest
        // name may not contain "-".
        return (v < 0 ? "Minus" : "") + std::to_string(std::abs(std::int64_t{v}));
    };
    return "X" + coordinate(info.param.x) + "Y" + coordinate(info.param.y);
}

class HitTestKeyboardTest : public testing::TestWithParam<Point> {};

TEST_P(HitTestKeyboardTest, FindsTheKeyUnderThePoint)
{
    const auto& p = GetParam();
    EXPECT_EQ(HitTestKeyboard(p.x, p.y), KeyHit{p.key});
}

// The points the game's rules name.
INSTANTIATE_TEST_SUITE_P(NamedPoints, HitTestKeyboardTest,
                         testing::Values(Point{40, 65, 0}, Point{41, 65, 2}, Point{40, 64, 1}, Point{27, 64, {}},
                                         Point{53, 10, {}}, Point{28, 0, 1}, Point{52, 64, 1}, Point{320, 127, 12},
                                         Point{0, 127, 0}, Point{10, 30, {}}, Point{130, 50, {}}, Point{315, 30, {}}),
                         PointName);

// Each separator line belongs to the key on its left; right of the frame is nothing.
INSTANTIATE_TEST_SUITE_P(WhiteKeyEdges, HitTestKeyboardTest,
                         testing::Values(Point{80, 100, 2}, Point{81, 100, 4}, Point{120, 100, 4}, Point{121, 100, 5},
                                         Point{160, 100, 5}, Point{161, 100, 7}, Point{200, 100, 7}, Point{201, 100, 9},
                                         Point{240, 100, 9}, Point{241, 100, 11}, Point{280, 100, 11},
                                         Point{281, 100, 12}, Point{321, 100, {}}, Point{-1, 65, 0},
                                         Point{150, 1000, 5}),
                         PointName);

// The five black columns, inclusive, and the white gaps and cut-off key around them.
INSTANTIATE_TEST_SUITE_P(BlackKeyEdges, HitTestKeyboardTest,
                         testing::Values(Point{67, 0, {}}, Point{68, 0, 3}, Point{92, 64, 3}, Point{93, 64, {}},
                                         Point{147, 30, {}}, Point{148, 30, 6}, Point{172, 30, 6}, Point{173, 30, {}},
                                         Point{187, 30, {}}, Point{188, 30, 8}, Point{212, 30, 8}, Point{213, 30, {}},
                                         Point{227, 30, {}}, Point{228, 30, 10}, Point{252, 30, 10}, Point{253, 30, {}},
                                         Point{120, 30, {}}, Point{308, 0, {}}, Point{320, 64, {}}, Point{-1, 64, {}},
                                         Point{40, -1, 1}),
                         PointName);

// The white band has no left or lower bound, the black band no upper one; a negative x hits
// no black key.
INSTANTIATE_TEST_SUITE_P(Int32Extremes, HitTestKeyboardTest,
                         testing::Values(Point{MIN, MAX, 0}, Point{MAX, MAX, {}}, Point{MIN, MIN, {}},
                                         Point{MAX, MIN, {}}, Point{MIN, 65, 0}, Point{MAX, 65, {}}, Point{MIN, 64, {}},
                                         Point{MAX, 64, {}}, Point{40, MIN, 1}, Point{250, MIN, 10}, Point{40, MAX, 0},
                                         Point{300, MAX, 12}, Point{0, MIN, {}}, Point{320, MIN, {}}),
                         PointName);

// Each key's centre, as the tests and the Python harness press it, lies on that key, at least
// 10 pixels away from the hit test's changing to another key or to none.
class KeyCentreTest : public testing::TestWithParam<int> {};

TEST_P(KeyCentreTest, LiesWellInsideItsKey)
{
    const int key = GetParam();
    const KeyboardGeometry::Point c = KeyboardGeometry::KeyCentre(key);
    // The first pair names its type so that the list's element type can be deduced; the bare
    // braces after it convert to that type. Each key is tried at its centre and ten pixels to the
    // left, right, top and bottom.
    for (const auto& [dx, dy] : {std::pair{0, 0}, {-10, 0}, {10, 0}, {0, -10}, {0, 10}})
        EXPECT_EQ(HitTestKeyboard(c.x + dx, c.y + dy), KeyHit::Key(key)) << "(" << c.x + dx << ", " << c.y + dy << ")";
}

// Range leaves out its end, so this runs keys 0 to 12.
INSTANTIATE_TEST_SUITE_P(AllKeys, KeyCentreTest, testing::Range(0, 13), testing::PrintToStringParamName());

struct PictureCase {
    KeyHit hit;
    int picture;
};

void PrintTo(const PictureCase& c, std::ostream* os)
{
    // The overload being defined hides the global PrintTo from ordinary lookup. The call still
    // reaches it through the type of c.hit.
    PrintTo(c.hit, os);
    *os << " -> " << c.picture;
}

class PictureOfHitTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureOfHitTest, NamesTheBitmap)
{
    // A key's bitmap is 200 plus its number, so key 6 gives 206; no key gives 101.
    EXPECT_EQ(PictureOfHit(GetParam().hit), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(AllHits, PictureOfHitTest,
                         testing::Values(PictureCase{KeyHit::None(), 101}, PictureCase{KeyHit::Key(0), 200},
                                         PictureCase{KeyHit::Key(1), 201}, PictureCase{KeyHit::Key(6), 206},
                                         PictureCase{KeyHit::Key(12), 212}),
                         [](const auto& info) { return "Picture" + std::to_string(info.param.picture); });

}  // namespace
