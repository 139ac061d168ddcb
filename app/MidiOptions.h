#pragma once

#include <QCommandLineOption>
#include <QString>
#include <optional>

#include "MidiInput.h"

class QCommandLineParser;

// The command line's choice of MIDI input: `--midi-in PORT` (an ALSA sequencer port as
// "client:port" or by name, a JACK port's name, or `jack`) and `--no-midi`.
class MidiOptions {
public:
    // Adds the two options to `parser`.
    explicit MidiOptions(QCommandLineParser& parser);

    // The input the parsed command line asks for; none, with the line that says why in `error`,
    // when it asks for two that exclude each other.
    std::optional<MidiInputConfig> Config(const QCommandLineParser& parser, QString& error) const;

private:
    QCommandLineOption m_midiIn;
    QCommandLineOption m_noMidi;
};
