#include "ProgressModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

constexpr const char* CONSEQUENCE = "F2 shows no progress window: ";
constexpr const char* REINSTALL = "reinstall velmora";

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

ProgressViewFactory LoadProgressModule(const std::vector<std::string>& folders, std::string& error)
{
    std::string path;
    std::string looked;
    for (const std::string& folder : folders) {
        const std::string candidate = folder + '/' + PROGRESS_MODULE_FILE;
        if (Exists(candidate)) {
            path = candidate;
            break;
        }
        looked += (looked.empty() ? "" : " or ") + folder;
    }
    if (path.empty()) {
        error = std::string("the progress window ") + PROGRESS_MODULE_FILE + " is not in " + looked + ", " +
                CONSEQUENCE + REINSTALL;
        return nullptr;
    }
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = "the progress window " + path + " could not be loaded (" + (why ? why : "unknown error") + "), " +
                CONSEQUENCE + "install the library it names (libqt6charts6), or " + REINSTALL;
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
