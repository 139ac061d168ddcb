#include "LatencyLog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

std::unique_ptr<LatencyLog> LatencyLog::FromEnvironment()
{
    const char* path = std::getenv(ENVIRONMENT);
    if (!path || !*path)
        return nullptr;
    return std::make_unique<LatencyLog>(path);
}

LatencyLog::LatencyLog(std::string path)
    : m_path(std::move(path))
{
}

LatencyLog::~LatencyLog()
{
    std::ofstream file(m_path);
    m_probe.Write(file);
    file.flush();
    if (!file)
        std::fprintf(stderr, "velmora: could not write the latency log %s\n", m_path.c_str());
}
