#include "LatencyLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "PracticeRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes `bytes` to the regular file `path`; the cause in one line when it cannot.
std::string WriteRegularFile(const std::string& path, const std::string& bytes)
{
    // Only a regular file: opening a FIFO for writing would wait for a reader, holding up the exit.
    struct stat info = {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    const std::string notRegular = "the latency log " + path + " is not a regular file, nothing written: set " +
                                   LatencyLog::ENVIRONMENT + " to the name of a regular file";
    if (exists && !S_ISREG(info.st_mode))
        return notRegular;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return "could not write the latency log " + path + ": " + std::strerror(errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular;
    }
    int failure = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    for (std::size_t done = 0; failure == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            failure = n == 0 ? EIO : errno;
    }
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        return "could not write the latency log " + path + ": " + std::strerror(failure);
    return {};
}

}  // namespace

std::unique_ptr<LatencyLog> LatencyLog::FromEnvironment()
{
    const char* path = std::getenv(ENVIRONMENT);
    if (!path || !*path)
        return nullptr;
    return std::make_unique<LatencyLog>(path);
}

LatencyLog::LatencyLog(std::string path) : m_path(std::move(path)) {}

void LatencyLog::AddTrial(const FinishedTrial& outcome)
{
    std::string line = "trial " + std::to_string(m_trials.size());
    const auto time = [&line](std::int64_t value, bool known) {
        line += ' ';
        line += known ? std::to_string(value) : std::string("-");
    };
    time(outcome.maskNs, outcome.maskNs != 0);
    time(outcome.gapNs, outcome.gapNs != 0);
    time(outcome.onsetNs, outcome.onsetNs != 0);
    // The answer window runs from the question's onset.
    time(outcome.onsetNs, outcome.onsetNs != 0);
    time(outcome.answerNs, outcome.trial.answeredNote.has_value());
    time(outcome.trial.answerMs.value_or(0), outcome.trial.answerMs.has_value());
    m_trials.push_back(std::move(line));
}

LatencyLog::~LatencyLog()
{
    std::ostringstream text;
    m_probe.Write(text);
    for (const std::string& line : m_trials)
        text << line << '\n';
    const std::string error = WriteRegularFile(m_path, text.str());
    if (!error.empty())
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
}
