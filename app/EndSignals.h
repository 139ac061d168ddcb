#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT end the game as its close box does, from the event loop, so that
// what ends with the game (the history's last try at the answers that wait, and its line about
// those it could not keep) comes at these ends too. The handler only writes a byte to a pipe the
// event loop watches. One at a time; the signals' former actions come back with its end.
class EndSignals : public QObject {
public:
    explicit EndSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    static constexpr std::array<int, 3> SIGNALS = {SIGTERM, SIGHUP, SIGINT};

private:
    void OnSignal();

    std::function<void()> m_end;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, SIGNALS.size()> m_former{};
};
