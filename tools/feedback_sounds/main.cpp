// Writes the feedback sounds, 10000.wav (right answer), 10001.wav (wrong answer) and 10002.wav (the
// masking sound between a practice session's trials), into the folder given as the only argument. The output is the same on every run.
#include <cstdio>
#include <string>

#include "Buzzer.h"
#include "Chime.h"
#include "Mask.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = WriteWaveFile(folder + "/10000.wav", MakeChime());
    ok = WriteWaveFile(folder + "/10001.wav", MakeBuzzer()) && ok;
    ok = WriteWaveFile(folder + "/10002.wav", MakeMask()) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the sounds into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
