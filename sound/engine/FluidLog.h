#pragma once

// FluidSynth's own log (and that of ALSA's library beneath it), kept off stderr: the sound layer
// reports its faults itself. Once armed, the
// next FluidSynth error (say, the sound server went away) is written as one line, then nothing more.
void InstallFluidLog();
void ArmFluidErrorReport();
void DisarmFluidErrorReport();
