#include "SoundEngineLoader.h"

#include <dlfcn.h>

#include "ModuleFile.h"

namespace {
constexpr const char* REINSTALL = "reinstall velmora";
}  // namespace

SoundEngineLoad LoadSoundEngine(const std::vector<std::string>& folders)
{
    std::string looked;
    const std::string path = FindModuleFile(folders, SOUND_ENGINE_FILE, looked);
    if (path.empty())
        return {nullptr, nullptr,
                std::string("the sound engine ") + SOUND_ENGINE_FILE + " is not in " + looked +
                    ", the game is silent: " + REINSTALL};
    const OpenedModule opened = OpenModuleFile(path);
    if (!opened.damage.empty())
        return {nullptr, nullptr,
                "the sound engine " + path + ' ' + opened.damage + ", the game is silent: " + REINSTALL};
    void* module = opened.handle;
    if (!module)
        return {nullptr, nullptr,
                "the sound engine " + path + " could not be loaded (" + opened.loadError +
                    "), the game is silent: install the library it names, or " + REINSTALL};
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
