// Measurements of the sound layer, printed as numbers (no pass/fail):
//   sound_bench peaks             peak level of one velocity-127 note, every program, notes 60/64/72
//   sound_bench startup [--audio] time until Open() returns and until the soundfont is ready; RSS
//   sound_bench keypress          time of a key press's two sends, warm and cold program
//   sound_bench idle SECONDS      CPU use with the audio driver running and nothing sounding
//   sound_bench underruns [SECONDS] underruns of the server's stream, one note held and over wake-ups
//   sound_bench latency [NOTES [LOG]]  through the audio driver: note-on to the first block of
//                                 the note and its first non-silent sample leaving the audio callback,
//                                 note-off to the first block rendered after it, over NOTES notes on
//                                 changing programs; LOG receives the probe's records
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTaps.h"
#include "FluidDriverOutput.h"
#include "FluidSynthOutput.h"
#include "LatencyProbe.h"
#include "MidiNotes.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// One line of figures in milliseconds: count, median, 90th and 99th percentile, maximum.
void PrintSpread(const char* what, const std::vector<double>& ms)
{
    if (ms.empty()) {
        std::printf("%-34s none\n", what);
        return;
    }
    std::printf("%-34s n %4zu  median %6.2f  p90 %6.2f  p99 %6.2f  max %6.2f ms\n", what, ms.size(), Median(ms),
                Quantile(ms, 0.9), Quantile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
}

// Renders `seconds` offline and returns the peak sample magnitude.
double RenderPeak(EngineTaps& taps, double seconds)
{
    std::vector<float> l(256);
    std::vector<float> r(256);
    double peak = 0.0;
    for (int done = 0; done < seconds * Synthesizer::SAMPLE_RATE; done += 256) {
        taps.Render(256, l.data(), r.data());
        for (int i = 0; i < 256; ++i)
            peak = std::max({peak, static_cast<double>(std::abs(l[i])), static_cast<double>(std::abs(r[i]))});
    }
    return peak;
}

int Peaks()
{
    EngineTaps taps;
    FluidSynthOutput out(taps.Offline());
    out.Open();
    if (taps.WaitForSoundfont(30s) != Synthesizer::SoundfontState::Ready)
        return 1;
    std::vector<double> all;
    std::printf("program note60 note64 note72 (peak dBFS, gain %.2f)\n", Synthesizer::SYNTH_GAIN);
    for (int program = 0; program < 128; ++program) {
        std::printf("%3d", program);
        for (int note : {60, 64, 72}) {
            TimedNote(out, program, static_cast<std::uint8_t>(note), [&](int ms) { RenderPeak(taps, ms / 1000.0); });
            NoteStart(out, program, static_cast<std::uint8_t>(note));
            const double peak = RenderPeak(taps, 1.0);
            NoteStop(out, static_cast<std::uint8_t>(note));
            RenderPeak(taps, 3.0);
            const double db = 20.0 * std::log10(std::max(peak, 1e-9));
            all.push_back(db);
            std::printf(" %6.1f", db);
        }
        std::printf("\n");
    }
    const auto outside = std::count_if(all.begin(), all.end(), [](double db) { return db < -12.0 || db > -3.0; });
    std::sort(all.begin(), all.end());
    std::printf("min %.1f  p10 %.1f  median %.1f  p90 %.1f  max %.1f dBFS; outside -12..-3: %ld of %zu\n", all.front(),
                all[all.size() / 10], Median(all), all[all.size() * 9 / 10], all.back(), static_cast<long>(outside),
                all.size());
    return 0;
}

int Startup(bool audio)
{
    const long before = RssKb();
    EngineTaps taps;
    FluidSynthOutput::Options options = audio ? taps.Options() : taps.Offline();
    FluidSynthOutput out(options);
    const auto t0 = Clock::now();
    out.Open();
    const auto opened = Clock::now();
    const auto state = taps.WaitForSoundfont(30s);
    const auto ready = Clock::now();
    std::this_thread::sleep_for(200ms);
    const long loaded = RssKb();
    out.PreloadProgram(40);
    out.PreloadProgram(0);
    std::this_thread::sleep_for(300ms);
    const long warm = RssKb();
    for (int program : {73, 19, 56, 24, 80, 48, 11, 105})
        out.PreloadProgram(program);
    std::this_thread::sleep_for(500ms);
    const long churned = RssKb();
    std::printf("driver \"%s\", soundfont %s\n", taps.Playing().c_str(),
                state == Synthesizer::SoundfontState::Ready ? "ready" : "NOT ready");
    std::printf("Open() returned after %.2f ms; soundfont ready after %.1f ms\n", Ms(opened - t0), Ms(ready - t0));
    std::printf("RSS: before Open %ld kB, soundfont loaded %ld kB, 2 programs warm %ld kB, after 8 more %ld kB\n",
                before, loaded, warm, churned);
    out.Close();
    return 0;
}

int Keypress()
{
    EngineTaps taps;
    FluidSynthOutput out(taps.Offline());
    out.Open();
    if (taps.WaitForSoundfont(30s) != Synthesizer::SoundfontState::Ready)
        return 1;
    std::vector<float> l(64);
    std::vector<float> r(64);
    const auto press = [&](int program, int note) {
        const auto t0 = Clock::now();
        NoteStart(out, program, static_cast<std::uint8_t>(note));
        const auto sent = Clock::now();
        // Frames rendered until the first audible sample.
        int frames = 0;
        for (bool heard = false; !heard && frames < 44100; frames += 64) {
            taps.Render(64, l.data(), r.data());
            for (int i = 0; i < 64 && !heard; ++i)
                heard = std::abs(l[i]) > 1e-4f;
        }
        NoteStop(out, static_cast<std::uint8_t>(note));
        RenderPeak(taps, 2.0);
        return std::pair{Ms(sent - t0), frames * 1000.0 / Synthesizer::SAMPLE_RATE};
    };
    std::vector<double> warmSend, coldSend, warmRender;
    out.PreloadProgram(0);
    out.PreloadProgram(40);
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 20; ++i) {
        const auto [send, render] = press(i % 2 ? 0 : 40, 60 + i % 13);
        warmSend.push_back(send);
        warmRender.push_back(render);
    }
    for (int program = 1; program < 128; program += 6)  // programs never used before
        if (program != 40)
            coldSend.push_back(press(program, 64).first);
    std::printf("key press sends (program change + note on): warm median %.3f ms max %.3f ms; "
                "cold median %.3f ms max %.3f ms\n",
                Median(warmSend), *std::max_element(warmSend.begin(), warmSend.end()), Median(coldSend),
                *std::max_element(coldSend.begin(), coldSend.end()));
    std::printf("first audible sample after the note on, within rendering: median %.2f ms\n", Median(warmRender));
    std::printf("output buffer: PulseAudio %d frames = %.1f ms, ALSA %d x %d frames = %.1f ms\n",
                PulseOutput::BUFFER_FRAMES, PulseOutput::BUFFER_FRAMES * 1000.0 / Synthesizer::SAMPLE_RATE,
                FluidDriverOutput::PERIODS, FluidDriverOutput::PERIOD_FRAMES,
                FluidDriverOutput::PERIODS * FluidDriverOutput::PERIOD_FRAMES * 1000.0 / Synthesizer::SAMPLE_RATE);
    return 0;
}

int Idle(int seconds)
{
    EngineTaps taps;
    FluidSynthOutput out(taps.Options());
    out.Open();
    taps.WaitForSoundfont(30s);
    std::printf("driver \"%s\"\n", taps.Playing().c_str());
    std::this_thread::sleep_for(3s);
    TimedNote(out, 0, 60, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    std::this_thread::sleep_for(3s);
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double used = CpuSeconds() - cpu0;
    std::printf("idle CPU: %.2f %% of one core over %.0f s\n", 100.0 * used / (Ms(Clock::now() - t0) / 1000.0),
                Ms(Clock::now() - t0) / 1000.0);
    const double cpu1 = CpuSeconds();
    const auto t1 = Clock::now();
    NoteStart(out, 19, 60);  // a held organ note: the synthesizer renders all the time
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    NoteStop(out, 60);
    std::printf("CPU with one note sounding: %.2f %% of one core\n",
                100.0 * (CpuSeconds() - cpu1) / (Ms(Clock::now() - t1) / 1000.0));
    std::printf("underruns while awake: %d\n", taps.pulse ? taps.pulse->Underruns() : 0);
    out.Close();
    return 0;
}

// Underruns of the server's stream: while one note is held for `seconds`, and over notes that each
// wake the sleeping stream.
int Underruns(int seconds)
{
    EngineTaps taps;
    FluidSynthOutput out(taps.Options());
    out.Open();
    if (taps.WaitForSoundfont(30s) != Synthesizer::SoundfontState::Ready || taps.Playing() != "pulseaudio") {
        std::fprintf(stderr, "no soundfont or no PulseAudio stream\n");
        return 1;
    }
    std::this_thread::sleep_for(3s);
    const PulseOutput& stream = *taps.pulse;
    const int atStart = stream.Underruns();
    NoteStart(out, 19, 60);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    NoteStop(out, 60);
    const int held = stream.Underruns() - atStart;
    int wakes = 0;
    for (int i = 0; i < 20; ++i) {
        while (!stream.Asleep())
            std::this_thread::sleep_for(50ms);
        ++wakes;
        NoteStart(out, 0, static_cast<std::uint8_t>(60 + i % 13));
        std::this_thread::sleep_for(100ms);
        NoteStop(out, static_cast<std::uint8_t>(60 + i % 13));
    }
    while (!stream.Asleep())
        std::this_thread::sleep_for(50ms);
    std::printf("underruns: %d while one note was held for %d s, %d over %d wake-ups\n", held, seconds,
                stream.Underruns() - atStart - held, wakes);
    out.Close();
    return 0;
}

// Programs the latency notes cycle through: piano, organ, guitar, violin, trumpet, flute, lead, strings,
// clarinet, marimba.
constexpr int LATENCY_PROGRAMS[] = {0, 19, 24, 40, 56, 73, 80, 48, 71, 12};

struct Spreads {
    std::vector<double> start;     // note-on to the first block rendering it leaving the callback
    std::vector<double> first;     // note-on to the first non-silent sample leaving the callback
    std::vector<double> off;       // note-off to the first block rendered after it
    std::vector<double> quiet;     // note-off to the output below -60 dBFS
    std::vector<double> reported;  // output latency the server reported
    int missing = 0;
};

Spreads Collect(const std::vector<LatencyProbe::Record>& records, std::size_t from, std::size_t to)
{
    Spreads s;
    for (std::size_t i = from; i < to && i < records.size(); ++i) {
        const LatencyProbe::Record& r = records[i];
        if (r.start == LatencyProbe::NONE || r.off == LatencyProbe::NONE) {
            ++s.missing;
            continue;
        }
        s.start.push_back(static_cast<double>(r.start - r.on) / 1e6);
        if (r.first != LatencyProbe::NONE)
            s.first.push_back(static_cast<double>(r.first - r.on) / 1e6);
        s.off.push_back(static_cast<double>(r.off - r.offSent) / 1e6);
        if (r.quiet != LatencyProbe::NONE)
            s.quiet.push_back(static_cast<double>(r.quiet - r.offSent) / 1e6);
        if (r.reportedUs != LatencyProbe::NONE)
            s.reported.push_back(static_cast<double>(r.reportedUs) / 1e3);
    }
    return s;
}

void PrintSpreads(const char* title, const Spreads& s)
{
    std::printf("%s (%d notes not rendered)\n", title, s.missing);
    PrintSpread("  note-on -> first block out", s.start);
    PrintSpread("  note-on -> first non-silent out", s.first);
    PrintSpread("  note-off -> first block after it", s.off);
    PrintSpread("  note-off -> output below -60 dBFS", s.quiet);
    PrintSpread("  output latency reported", s.reported);
}

int Latency(int notes, const char* logPath)
{
    LatencyProbe probe(static_cast<std::size_t>(notes) * 2 + 16);
    EngineTaps taps;
    FluidSynthOutput::Options options = taps.Options();
    options.probe = &probe;
    FluidSynthOutput out(options);
    out.Open();
    if (taps.WaitForSoundfont(30s) != Synthesizer::SoundfontState::Ready || taps.Playing().empty()) {
        std::fprintf(stderr, "no soundfont or no audio output\n");
        return 1;
    }
    std::printf("driver \"%s\"\n", taps.Playing().c_str());
    // A null sink takes a new stream's latency only after the 2 s block it was sleeping in.
    std::this_thread::sleep_for(3s);
    const auto play = [&](int i, std::chrono::milliseconds hold) {
        const int program = LATENCY_PROGRAMS[i % std::size(LATENCY_PROGRAMS)];
        const auto note = static_cast<std::uint8_t>(60 + i % 13);
        NoteStart(out, program, note);
        std::this_thread::sleep_for(hold);
        NoteStop(out, note);
    };
    const auto hint = [&](int i) {
        out.PreloadProgram(LATENCY_PROGRAMS[i % std::size(LATENCY_PROGRAMS)]);
        taps.WaitForWarmPrograms(5s);
    };
    // Notes in quick succession, each on the next program, hinted as the dialog hints a list change.
    for (int i = 0; i < notes; ++i) {
        hint(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 37 * (i % 5)));
        play(i, std::chrono::milliseconds(80 + 23 * (i % 7)));
    }
    // Notes after a long silence.
    const int sleepers = std::max(1, notes / 10);
    for (int i = 0; i < sleepers; ++i) {
        hint(i);
        std::this_thread::sleep_for(6s);
        play(i, 150ms);
    }
    std::this_thread::sleep_for(1s);
    const PulseStream::Granted granted = taps.pulse ? taps.pulse->Buffer() : PulseStream::Granted{};
    std::printf("PulseAudio stream: buffer %d frames (%.2f ms), request %d frames (%.2f ms), prebuffer %d frames, "
                "real-time thread %s; underruns while awake: %d\n",
                granted.bufferFrames, granted.bufferFrames * 1000.0 / Synthesizer::SAMPLE_RATE, granted.requestFrames,
                granted.requestFrames * 1000.0 / Synthesizer::SAMPLE_RATE, granted.prebufferFrames,
                taps.pulse && taps.pulse->Realtime() ? "yes" : "no", taps.pulse ? taps.pulse->Underruns() : 0);
    out.Close();
    const std::vector<LatencyProbe::Record> records = probe.Records();
    PrintSpreads("notes in quick succession", Collect(records, 0, static_cast<std::size_t>(notes)));
    PrintSpreads("notes after 6 s of silence",
                 Collect(records, static_cast<std::size_t>(notes), static_cast<std::size_t>(notes + sleepers)));
    std::ostringstream text;
    probe.Write(text);
    if (logPath)
        std::ofstream(logPath) << text.str();
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("output ", 0) == 0)
            std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "peaks")
        return Peaks();
    if (mode == "startup")
        return Startup(argc > 2 && std::strcmp(argv[2], "--audio") == 0);
    if (mode == "keypress")
        return Keypress();
    if (mode == "idle")
        return Idle(argc > 2 ? std::atoi(argv[2]) : 10);
    if (mode == "underruns")
        return Underruns(argc > 2 ? std::atoi(argv[2]) : 30);
    if (mode == "latency")
        return Latency(argc > 2 ? std::atoi(argv[2]) : 200, argc > 3 ? argv[3] : nullptr);
    std::fprintf(stderr,
                 "usage: %s peaks | startup [--audio] | keypress | idle [SECONDS] | latency [NOTES [LOG]] | underruns "
                 "[SECONDS]\n",
                 argv[0]);
    return 2;
}
