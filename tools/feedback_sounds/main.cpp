// Writes the two feedback sounds, 10000.wav (right answer) and 10001.wav (wrong answer), into the
// folder given as the only argument. The output is the same on every run.
#include <cstdio>
#include <string>

#include "Buzzer.h"
#include "Chime.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = WriteWaveFile(folder + "/10000.wav", MakeChime());
    ok = WriteWaveFile(folder + "/10001.wav", MakeBuzzer()) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the sounds into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
