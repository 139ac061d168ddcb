#include "SoundEngineLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "ModuleFile.h"

namespace {

constexpr const char* REINSTALL = "reinstall velmora";

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

SoundEngineLoad LoadSoundEngine(const std::vector<std::string>& folders)
{
    std::string path;
    std::string looked;
    for (const std::string& folder : folders) {
        const std::string candidate = folder + '/' + SOUND_ENGINE_FILE;
        if (Exists(candidate)) {
            path = candidate;
            break;
        }
        looked += (looked.empty() ? "" : " or ") + folder;
    }
    if (path.empty())
        return {nullptr, nullptr,
                std::string("the sound engine ") + SOUND_ENGINE_FILE + " is not in " + looked +
                    ", the game is silent: " + REINSTALL};
    // Checked first: dlopen would crash on a file cut off short.
    const std::string fault = ModuleFileFault(path);
    if (!fault.empty())
        return {nullptr, nullptr, "the sound engine " + path + ' ' + fault + ", the game is silent: " + REINSTALL};
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        return {nullptr, nullptr,
                "the sound engine " + path + " could not be loaded (" + (why ? why : "unknown error") +
                    "), the game is silent: install the library it names, or " + REINSTALL};
    }
    auto factory = reinterpret_cast<SoundEngineFactory>(::dlsym(module, SOUND_ENGINE_FACTORY));
    auto midiFactory = reinterpret_cast<MidiInputFactory>(::dlsym(module, MIDI_INPUT_FACTORY));
    if (!factory || !midiFactory) {
        ::dlclose(module);
        return {nullptr, nullptr,
                "the sound engine " + path +
                    " belongs to another version of the game, the game is silent: " + REINSTALL};
    }
    return {factory, midiFactory, {}};
}
