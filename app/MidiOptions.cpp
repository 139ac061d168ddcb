#include "MidiOptions.h"

#include <QCommandLineParser>

MidiOptions::MidiOptions(QCommandLineParser& parser)
    : m_midiIn(QStringLiteral("midi-in"),
               QStringLiteral("Takes MIDI keys only from PORT: an ALSA sequencer port (client:port or its name), a "
                              "JACK port, or 'jack' for every JACK source."),
               QStringLiteral("PORT")),
      m_noMidi(QStringLiteral("no-midi"), QStringLiteral("Opens no MIDI input."))
{
    parser.addOption(m_midiIn);
    parser.addOption(m_noMidi);
}

std::optional<MidiInputConfig> MidiOptions::Config(const QCommandLineParser& parser, QString& error) const
{
    MidiInputConfig config;
    const bool port = parser.isSet(m_midiIn);
    if (port && parser.isSet(m_noMidi)) {
        error = QStringLiteral("--midi-in and --no-midi exclude each other: give one of them");
        return std::nullopt;
    }
    if (parser.isSet(m_noMidi)) {
        config.route = MidiInputConfig::Route::None;
    } else if (port) {
        const QString value = parser.value(m_midiIn);
        if (value == QLatin1String("jack")) {
            config.route = MidiInputConfig::Route::Jack;
        } else {
            config.route = MidiInputConfig::Route::Port;
            config.port = value.toStdString();
        }
    }
    return config;
}
