#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LatencyProbe.h"
#include "PointerStampFilter.h"

struct FinishedTrial;

// The benchmark's latency log, asked for by naming a file in VELMORA_LATENCY_LOG: a probe for the
// sound output and the pointer events' times, written to the file when the log is destroyed (once
// the sound output is closed; a killed game writes nothing), with the timing of each practice
// session's trial the trainer finished. The format: docs/latency-log.md.
class LatencyLog {
public:
    static constexpr const char* ENVIRONMENT = "VELMORA_LATENCY_LOG";
    static constexpr std::size_t CAPACITY = 8192;

    // The log the environment asks for, or none. Needs the application object.
    static std::unique_ptr<LatencyLog> FromEnvironment();

    explicit LatencyLog(std::string path);
    ~LatencyLog();
    LatencyLog(const LatencyLog&) = delete;
    LatencyLog& operator=(const LatencyLog&) = delete;

    LatencyProbe& Probe() { return m_probe; }
    // UI thread: a trial of a practice session ended (PracticeRun::TrialEnded).
    void AddTrial(const FinishedTrial& outcome);

private:
    std::string m_path;
    LatencyProbe m_probe{CAPACITY};
    PointerStampFilter m_stamps{m_probe};
    std::vector<std::string> m_trials;
};
