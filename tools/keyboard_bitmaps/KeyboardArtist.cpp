#include "KeyboardArtist.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "KeyboardGeometry.h"
#include "LanguageTable.h"

using namespace KeyboardGeometry;

namespace {

constexpr int SUPERSAMPLING = 16;
// The faces are read as outlines at this size and scaled to the label boxes.
constexpr int OUTLINE_PIXEL_SIZE = 256;
// The narrowest and the widest gap between two characters of a label, in ems.
constexpr double MIN_GAP = 0.04;
constexpr double MAX_GAP = 0.12;

struct LabelSpec {
    int key;
    int left, right, top, bottom;  // the Japanese label's bounding box, inclusive
};

constexpr std::array<LabelSpec, 13> LABELS{{
    {0, 8, 29, 81, 111},
    {1, 30, 50, 26, 38},
    {2, 47, 74, 82, 110},
    {3, 69, 90, 26, 38},
    {4, 89, 112, 82, 110},
    {5, 125, 155, 83, 109},
    {6, 149, 171, 27, 38},
    {7, 167, 194, 82, 110},
    {8, 190, 211, 27, 39},
    {9, 207, 234, 80, 109},
    {10, 229, 250, 26, 38},
    {11, 246, 274, 80, 108},
    {12, 288, 309, 81, 111},
}};

// The high C's label is the low C's drawing moved by seven white keys.
constexpr int HIGH_C = 12;
constexpr int LOW_C = 0;
constexpr int OCTAVE_SHIFT = 280;
static_assert(LABELS[HIGH_C].left == LABELS[LOW_C].left + OCTAVE_SHIFT &&
              LABELS[HIGH_C].right == LABELS[LOW_C].right + OCTAVE_SHIFT && LABELS[HIGH_C].top == LABELS[LOW_C].top &&
              LABELS[HIGH_C].bottom == LABELS[LOW_C].bottom);

bool IsBlackKey(int key)
{
    return std::any_of(BLACK_KEYS.begin(), BLACK_KEYS.end(), [key](const BlackKey& b) { return b.key == key; });
}

std::size_t Index(int x, int y)
{
    return static_cast<std::size_t>(y * PICTURE_WIDTH + x);
}

void FillRect(std::vector<double>& ideal, int left, int top, int right, int bottom, double grey)
{
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            ideal[Index(x, y)] = grey;
    }
}

bool FaceMatches(const QFont& font)
{
    const QFontInfo info(font);
    return info.family() == font.family() && info.weight() == font.weight();
}

// The share of every pixel of the label's box (grown by one pixel on each side) that the
// label's outline covers, 0.0 to 1.0.
struct Coverage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<double> share;
};

// The label's characters on one baseline. The gaps between their ink are chosen so that the whole
// label fills its box at the scale its height asks for; where the gap would have to be narrower
// or wider than allowed, the fit squeezes or stretches the characters instead.
QPainterPath LabelOutline(std::u16string_view name, const QFont& font, const QRectF& box)
{
    const auto text = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
    std::vector<QPainterPath> glyphs;
    QRectF ink;
    double inkWidths = 0.0;
    for (const QChar ch : text) {
        QPainterPath glyph;
        glyph.addText(0, 0, font, QString(ch));
        ink = ink.united(glyph.boundingRect());
        inkWidths += glyph.boundingRect().width();
        glyphs.push_back(glyph);
    }
    double gap = 0.0;
    if (glyphs.size() > 1) {
        const double scale = box.height() / ink.height();
        gap = (box.width() / scale - inkWidths) / static_cast<double>(glyphs.size() - 1);
        gap = std::clamp(gap, MIN_GAP * font.pixelSize(), MAX_GAP * font.pixelSize());
    }
    QPainterPath outline;
    double x = 0.0;
    for (const auto& glyph : glyphs) {
        const QRectF r = glyph.boundingRect();
        outline.addPath(glyph.translated(x - r.left(), 0));
        x += r.width() + gap;
    }
    return outline;
}

// The share of every pixel of `c`'s rectangle that `outline` covers, `place` taking it to pixels of
// that rectangle.
void Rasterize(const QPainterPath& outline, const QTransform& place, Coverage& c)
{
    QImage fine(c.width * SUPERSAMPLING, c.height * SUPERSAMPLING, QImage::Format_Grayscale8);
    fine.fill(0);
    {
        QPainter painter(&fine);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath((place * QTransform::fromScale(SUPERSAMPLING, SUPERSAMPLING)).map(outline), Qt::white);
    }
    c.share.assign(static_cast<std::size_t>(c.width * c.height), 0.0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            int sum = 0;
            for (int fy = 0; fy < SUPERSAMPLING; ++fy) {
                const uchar* row = fine.constScanLine(y * SUPERSAMPLING + fy);
                for (int fx = 0; fx < SUPERSAMPLING; ++fx)
                    sum += row[x * SUPERSAMPLING + fx];
            }
            c.share[static_cast<std::size_t>(y * c.width + x)] = sum / (255.0 * SUPERSAMPLING * SUPERSAMPLING);
        }
    }
}

Coverage LabelCoverage(const LabelSpec& spec, std::u16string_view name, const QFont& font)
{
    const QRectF box(spec.left, spec.top, spec.right - spec.left + 1, spec.bottom - spec.top + 1);
    const QPainterPath outline = LabelOutline(name, font, box);
    const QRectF ink = outline.boundingRect();

    Coverage c;
    c.left = spec.left - 1;
    c.top = spec.top - 1;
    c.width = spec.right - spec.left + 3;
    c.height = spec.bottom - spec.top + 3;
    const QTransform fit = QTransform::fromTranslate(-ink.left(), -ink.top()) *
                           QTransform::fromScale(box.width() / ink.width(), box.height() / ink.height()) *
                           QTransform::fromTranslate(box.left() - c.left, box.top() - c.top);
    Rasterize(outline, fit, c);
    return c;
}

// Where a label of another language than Japanese may lie on its key: the margins the Japanese
// labels keep (4 pixels from a white key's sides and rows 80 to 111; 1 pixel from a black key's
// sides and rows 26 to 39).
QRect LabelArea(int key)
{
    for (const auto& black : BLACK_KEYS) {
        if (black.key == key)
            return QRect(QPoint(black.left + 1, 26), QPoint(black.right - 1, 39));
    }
    int left = 1;
    for (const auto& white : WHITE_KEYS) {
        if (white.key == key)
            return QRect(QPoint(left + 4, 80), QPoint(white.rightEdge - 5, 111));
        left = white.rightEdge + 1;
    }
    throw std::runtime_error("no key " + std::to_string(key));
}

// The height the ink of a kind of key's labels takes, in pixels: about the Japanese labels' size.
constexpr double WHITE_INK_HEIGHT = 24.0;
constexpr double BLACK_INK_HEIGHT = 12.0;
// How far a label that is too wide for its key at the common size may be narrowed, before all of
// that kind's labels are made smaller.
constexpr double NARROWEST = 0.7;

// One kind of key's labels (white or black) in a language written in letters: every label at one
// size, on one baseline, centred on its key; a label too wide is narrowed, and where that is not
// enough, the size of all of them goes down.
std::vector<std::pair<int, Coverage>> LetterLabels(const std::vector<int>& keys, const LanguageRow& language,
                                                   const QFont& font)
{
    std::vector<QPainterPath> outlines;
    QRectF inkUnion;
    for (const int key : keys) {
        QPainterPath outline;
        const auto name = language.keyNames[static_cast<std::size_t>(key)];
        outline.addText(0, 0, font, QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
        inkUnion = inkUnion.united(outline.boundingRect());
        outlines.push_back(outline);
    }
    const double wanted = !keys.empty() && IsBlackKey(keys.front()) ? BLACK_INK_HEIGHT : WHITE_INK_HEIGHT;
    double scale = wanted / inkUnion.height();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRect area = LabelArea(keys[i]);
        scale = std::min({scale, area.height() / inkUnion.height(),
                          area.width() / (outlines[i].boundingRect().width() * NARROWEST)});
    }
    std::vector<std::pair<int, Coverage>> labels;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRect area = LabelArea(keys[i]);
        const QRectF ink = outlines[i].boundingRect();
        const double narrowing = std::min(1.0, area.width() / (ink.width() * scale));
        Coverage c;
        c.left = area.left() - 1;
        c.top = area.top() - 1;
        c.width = area.width() + 2;
        c.height = area.height() + 2;
        // Centred: the label's own ink across, the kind's common ink block up and down.
        const double x = (area.left() + area.right() + 1) / 2.0 - ink.width() * scale * narrowing / 2.0;
        const double y = (area.top() + area.bottom() + 1) / 2.0 - inkUnion.height() * scale / 2.0;
        const QTransform place = QTransform::fromTranslate(-ink.left(), -inkUnion.top()) *
                                 QTransform::fromScale(scale * narrowing, scale) *
                                 QTransform::fromTranslate(x - c.left, y - c.top);
        Rasterize(outlines[i], place, c);
        labels.emplace_back(keys[i], c);
    }
    return labels;
}

// Lays a label's coverage onto the picture in its ink colour: black on a white key, white on a
// black key. Every covered pixel must lie on the bare key.
void Ink(KeyboardArt& art, KeyboardArt::Label& label, const Coverage& c, int shiftX)
{
    const double background = label.onBlackKey ? 0.0 : 255.0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const double share = c.share[static_cast<std::size_t>(y * c.width + x)];
            if (share <= 0.0)
                continue;
            const auto i = Index(c.left + shiftX + x, c.top + y);
            if (art.ideal[i] != background)
                throw std::runtime_error("label of key " + std::to_string(label.key) + " runs off its key");
            art.ideal[i] = label.onBlackKey ? 255.0 * share : 255.0 * (1.0 - share);
            label.pixels.push_back(i);
        }
    }
}

}  // namespace

bool KeyboardArtist::FindFaces(QString& problem)
{
    m_heavy = QFont(QStringLiteral("Noto Serif CJK JP"));
    m_heavy.setWeight(QFont::Bold);
    m_heavy.setPixelSize(OUTLINE_PIXEL_SIZE);
    m_plain = QFont(QStringLiteral("Noto Sans CJK JP"));
    m_plain.setWeight(QFont::Normal);
    m_plain.setPixelSize(OUTLINE_PIXEL_SIZE);
    for (const auto* font : {&m_heavy, &m_plain}) {
        if (!FaceMatches(*font)) {
            problem = QStringLiteral("font \"%1\" (weight %2) is not installed; install fonts-noto-cjk")
                          .arg(font->family())
                          .arg(font->weight());
            return false;
        }
    }
    return true;
}

KeyboardArt KeyboardArtist::Draw(const LanguageRow& language) const
{
    KeyboardArt art;
    art.width = PICTURE_WIDTH;
    art.height = PICTURE_HEIGHT;
    art.ideal.assign(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT), 255.0);

    const int right = PICTURE_WIDTH - 1;
    const int bottom = PICTURE_HEIGHT - 1;
    FillRect(art.ideal, 0, 0, right, 0, 0.0);
    FillRect(art.ideal, 0, bottom, right, bottom, 0.0);
    FillRect(art.ideal, 0, 0, 0, bottom, 0.0);
    FillRect(art.ideal, right, 0, right, bottom, 0.0);
    for (const auto& white : WHITE_KEYS)
        FillRect(art.ideal, white.rightEdge, 0, white.rightEdge, bottom, 0.0);
    for (const auto& black : BLACK_KEYS)
        FillRect(art.ideal, black.left, 0, black.right, BLACK_BAND_LAST_ROW, 0.0);
    FillRect(art.ideal, CUT_OFF_KEY_LEFT, 0, right, BLACK_BAND_LAST_ROW, 0.0);

    for (int key = 0; key < static_cast<int>(art.labels.size()); ++key) {
        auto& label = art.labels[static_cast<std::size_t>(key)];
        label.key = key;
        label.onBlackKey = IsBlackKey(key);
    }
    if (language.pictureSet.empty()) {
        DrawJapaneseLabels(art, language);
        return art;
    }
    std::vector<int> whiteKeys, blackKeys;
    for (const auto& label : art.labels)
        (label.onBlackKey ? blackKeys : whiteKeys).push_back(label.key);
    for (const auto& [keys, font] : {std::pair{whiteKeys, m_heavy}, std::pair{blackKeys, m_plain}}) {
        for (const auto& [key, coverage] : LetterLabels(keys, language, font))
            Ink(art, art.labels[static_cast<std::size_t>(key)], coverage, 0);
    }
    return art;
}

void KeyboardArtist::DrawJapaneseLabels(KeyboardArt& art, const LanguageRow& japanese) const
{
    Coverage lowC;
    for (const auto& spec : LABELS) {
        auto& label = art.labels[static_cast<std::size_t>(spec.key)];
        if (spec.key == HIGH_C) {
            Ink(art, label, lowC, OCTAVE_SHIFT);
            continue;
        }
        const auto coverage = LabelCoverage(spec, japanese.keyNames[static_cast<std::size_t>(spec.key)],
                                            label.onBlackKey ? m_plain : m_heavy);
        Ink(art, label, coverage, 0);
        if (spec.key == LOW_C)
            lowC = coverage;
    }
}
