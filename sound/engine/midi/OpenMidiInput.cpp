#include "OpenMidiInput.h"

#include "AlsaSeqMidiInput.h"
#include "JackMidiInput.h"

std::unique_ptr<MidiInput> OpenMidiInput(const MidiInputConfig& config, std::string& error)
{
    switch (config.route) {
    case MidiInputConfig::Route::None:
        return nullptr;
    case MidiInputConfig::Route::Jack:
        return JackMidiInput::Open(config, error);
    case MidiInputConfig::Route::Automatic:
        if (AlsaSeqMidiInput::Present()) {
            if (auto input = AlsaSeqMidiInput::Open(config, error))
                return input;
        }
        return JackMidiInput::Open(config, error);
    case MidiInputConfig::Route::Port:
        if (AlsaSeqMidiInput::Present())
            return AlsaSeqMidiInput::Open(config, error);
        return JackMidiInput::Open(config, error);
    }
    return nullptr;
}
