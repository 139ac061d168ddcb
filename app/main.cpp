#include <malloc.h>

#include "PulseCookie.h"
#include "VelmoraApp.h"

int main(int argc, char** argv)
{
    // One allocator arena for every thread: the synthesizer's threads load and free instrument
    // samples as programs change, and spread over arenas of their own the holes this leaves add up.
    // Set before any thread starts; allocators that replace glibc's ignore it.
    (void)mallopt(M_ARENA_MAX, 1);
    // Also before any thread starts: it may set a variable every libpulse client reads.
    PreparePulseCookie();
    CVelmoraApp app(argc, argv);
    app.InitInstance();
    return app.ExitCode();
}
