#pragma once

#include <functional>
#include <string>
#include <vector>

// Which soundfont the synthesizer loads, and the one line that says what went wrong on the way.
// Paths are bytes, as the system names files: printed and opened exactly as given.

// What a file check finds.
enum class SoundfontFileState {
    Usable,  // a regular, readable file that starts as a SoundFont (RIFF "sfbk")
    NotFound,
    NotRegularFile,  // a directory, device, FIFO or socket
    PermissionDenied,
    NotSoundFont,  // readable, but not a SoundFont (or damaged past what the header shows)
    Unreadable,    // any other error of the system
};

// Looks at the file without ever blocking: a FIFO or device is never opened.
SoundfontFileState CheckSoundfontFile(const std::string& path);

// What loading a candidate came to.
enum class SoundfontLoad {
    Loaded,
    Failed,         // the synthesizer refused the file
    NoGeneralMidi,  // it loaded, but has no preset in bank 0 (only a GS soundfont's variation banks)
};

struct SoundfontChoice {
    std::string path;    // the soundfont that loaded; empty when none did
    std::string report;  // one line for stderr, empty when there is nothing to say
};

// Tries `given` (the --soundfont option, empty when not given) and then the installed `defaults` in
// order; the first that passes the file check and that `load` accepts is chosen. A given file that
// fails, for whatever cause, falls back to the defaults like a missing one.
SoundfontChoice ChooseSoundfont(const std::string& given, const std::vector<std::string>& defaults,
                                const std::function<SoundfontLoad(const std::string&)>& load);
