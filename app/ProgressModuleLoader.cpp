#include "ProgressModuleLoader.h"

#include <dlfcn.h>

#include "ModuleFile.h"

namespace {

constexpr const char* CONSEQUENCE = "F2 shows no progress window: ";
constexpr const char* REINSTALL = "reinstall velmora";

}  // namespace

ProgressViewFactory LoadProgressModule(const std::vector<std::string>& folders, std::string& error)
{
    std::string looked;
    const std::string path = FindModuleFile(folders, PROGRESS_MODULE_FILE, looked);
    if (path.empty()) {
        error = std::string("the progress window ") + PROGRESS_MODULE_FILE + " is not in " + looked + ", " +
                CONSEQUENCE + REINSTALL;
        return nullptr;
    }
    const OpenedModule opened = OpenModuleFile(path);
    if (!opened.damage.empty()) {
        error = "the progress window " + path + ' ' + opened.damage + ", " + CONSEQUENCE + REINSTALL;
        return nullptr;
    }
    void* module = opened.handle;
    if (!module) {
        error = "the progress window " + path + " could not be loaded (" + opened.loadError + "), " + CONSEQUENCE +
                "install the library it names (libqt6charts6), or " + REINSTALL;
        return nullptr;
    }
    auto factory = reinterpret_cast<ProgressViewFactory>(::dlsym(module, PROGRESS_VIEW_FACTORY));
    if (!factory) {
        ::dlclose(module);
        error = "the progress window " + path + " belongs to another version of the game, " + CONSEQUENCE + REINSTALL;
        return nullptr;
    }
    return factory;
}
