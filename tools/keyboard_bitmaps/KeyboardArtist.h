#pragma once

#include <QFont>
#include <QString>
#include <array>
#include <cstddef>
#include <vector>

// The keyboard with no key pressed, before its greys are reduced to the palette: one ideal grey
// value per pixel (0.0 black to 255.0 white), and for every key the pixels its label covers.
struct KeyboardArt {
    struct Label {
        int key = 0;
        bool onBlackKey = false;
        std::vector<std::size_t> pixels;  // indices into ideal, rows top-down
    };

    int width = 0;
    int height = 0;
    std::vector<double> ideal;
    std::array<Label, 13> labels;
};

struct LanguageRow;

// Draws the keyboard picture: the frame, the white keys and their separator lines, the black keys,
// the cut-off key at the right edge, and the thirteen labels of a language, anti-aliased by 16 x 16
// supersampling. The Japanese labels are each fitted to their own bounding box; the labels of a
// language written in letters are set at one size per kind of key, centred on their keys.
class KeyboardArtist {
public:
    // Picks the two faces; false, with the reason, when one is not installed.
    bool FindFaces(QString& problem);
    KeyboardArt Draw(const LanguageRow& language) const;

private:
    // Each label fitted to its own box, the boxes of the committed Japanese pictures.
    void DrawJapaneseLabels(KeyboardArt& art, const LanguageRow& japanese) const;

    QFont m_heavy;  // white-key labels
    QFont m_plain;  // black-key labels
};
