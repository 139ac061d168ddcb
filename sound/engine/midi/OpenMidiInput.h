#pragma once

#include <memory>
#include <string>

#include "MidiInput.h"

// Chooses the input the route asks for: Automatic takes the ALSA sequencer, else JACK where a
// server answers, else none, silently; Jack takes JACK only; Port the ALSA sequencer where there
// is one, else JACK; None none. `error` gets one line when an asked-for route or port cannot be had.
std::unique_ptr<MidiInput> OpenMidiInput(const MidiInputConfig& config, std::string& error);
