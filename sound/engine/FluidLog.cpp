#include "FluidLog.h"

#include <atomic>
#include <cstdio>
#include <initializer_list>

#include <fluidsynth.h>

#include "AlsaQuiet.h"

namespace {

std::atomic<bool> g_armed{false};

void Log(int level, const char* message, void*)
{
    if ((level == FLUID_PANIC || level == FLUID_ERR) && g_armed.exchange(false))
        std::fprintf(stderr, "velmora: sound output failed, the game goes on silently: %s\n", message);
}

}  // namespace

void InstallFluidLog()
{
    MuteAlsaErrors();
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Log, nullptr);
}

void ArmFluidErrorReport()
{
    g_armed = true;
}

void DisarmFluidErrorReport()
{
    g_armed = false;
}
