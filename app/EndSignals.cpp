#include "EndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's writing end, for the handler.
volatile std::sig_atomic_t g_writeEnd = -1;

void OnEndSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe holds a signal already: the end is on its way.
    (void)!write(g_writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> end, QObject* parent) : QObject(parent), m_end(std::move(end))
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr,
                     "velmora: cannot make a pipe for the end signals (%s), SIGTERM and SIGHUP end the game at once "
                     "and what waits to be kept is lost: raise the limit of open files (ulimit -n)\n",
                     std::strerror(errno));
        return;
    }
    g_writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::OnSignal);
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < SIGNALS.size(); ++i)
        sigaction(SIGNALS[i], &action, &m_former[i]);
}

EndSignals::~EndSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < SIGNALS.size(); ++i)
        sigaction(SIGNALS[i], &m_former[i], nullptr);
    g_writeEnd = -1;
    delete m_notifier;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void EndSignals::OnSignal()
{
    char bytes[16];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    m_end();
}
