#include "AlsaQuiet.h"

#include <alsa/asoundlib.h>

namespace {

void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void MuteAlsaErrors()
{
    snd_lib_error_set_handler(Quiet);
}
