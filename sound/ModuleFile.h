#pragma once

#include <string>
#include <vector>

// Checks a shared object before it is loaded. dlopen maps a file cut off short all the same and
// the process dies of SIGBUS on the first page past its end; one built for another machine it
// reports as missing. Returns why the file at `path` cannot be loaded, as a phrase that follows
// its name ("is damaged (…)", "is built for …"), or empty when its headers are whole and it is
// built for the machine this process runs on.
std::string ModuleFileFault(const std::string& path);

// The first of `folders` that holds `file`, or empty; `looked` then lists the folders, joined by
// " or ".
std::string FindModuleFile(const std::vector<std::string>& folders, const char* file, std::string& looked);

// A module opened after ModuleFileFault's check. Without a handle, `damage` holds that check's
// phrase, or else `loadError` dlopen's reason.
struct OpenedModule {
    void* handle = nullptr;
    std::string damage;
    std::string loadError;
};
OpenedModule OpenModuleFile(const std::string& path);
