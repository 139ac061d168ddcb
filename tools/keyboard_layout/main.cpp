// Writes the keyboard picture's layout as the game's code has it, as JSON, for the Python harness
// that drives the game in the end-to-end tests and the benchmark (harness/layout.py reads it).
#include <cstdio>
#include <fstream>

#include "InstrumentCatalogue.h"
#include "KeyboardGeometry.h"
#include "QuizState.h"

namespace {

void WriteLayout(std::ostream& out)
{
    using namespace KeyboardGeometry;
    out << "{\n";
    out << "  \"picture_origin\": [" << PICTURE_ORIGIN_X << ", " << PICTURE_ORIGIN_Y << "],\n";
    out << "  \"picture_size\": [" << PICTURE_WIDTH << ", " << PICTURE_HEIGHT << "],\n";
    out << "  \"black_band_last_row\": " << BLACK_BAND_LAST_ROW << ",\n";
    out << "  \"white_keys\": [";
    for (std::size_t i = 0; i < WHITE_KEYS.size(); ++i)
        out << (i ? ", " : "") << "{\"right_edge\": " << WHITE_KEYS[i].rightEdge << ", \"key\": " << WHITE_KEYS[i].key
            << "}";
    out << "],\n  \"black_keys\": [";
    for (std::size_t i = 0; i < BLACK_KEYS.size(); ++i)
        out << (i ? ", " : "") << "{\"left\": " << BLACK_KEYS[i].left << ", \"right\": " << BLACK_KEYS[i].right
            << ", \"key\": " << BLACK_KEYS[i].key << "}";
    out << "],\n  \"cut_off_key_left\": " << CUT_OFF_KEY_LEFT << ",\n";
    const QuizState quiz;
    out << "  \"key_centres\": [";
    for (int key = 0; key < QuizState::KEY_COUNT; ++key) {
        const Point centre = KeyCentre(key);
        out << (key ? ", " : "") << "[" << centre.x << ", " << centre.y << "]";
    }
    out << "],\n  \"notes\": [";
    for (std::size_t key = 0; key < quiz.m_noteTable.size(); ++key)
        out << (key ? ", " : "") << static_cast<int>(quiz.m_noteTable[key]);
    out << "],\n  \"programs\": " << InstrumentCatalogue::PROGRAM_COUNT << "\n}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyboard_layout FILE.json\n");
        return 2;
    }
    std::ofstream out(argv[1]);
    WriteLayout(out);
    if (!out.flush()) {
        std::fprintf(stderr, "keyboard_layout: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
