#pragma once

#include <jack/jack.h>

#include <chrono>
#include <memory>

// Opens a JACK client without starting a server, on a thread of its own: a frozen server (stopped,
// say) keeps jack_client_open waiting without end. The answer may be waited for in turns; an
// opening given up (destroyed before the answer) closes the client it may still get.
class JackClientOpening {
public:
    enum class Result { Opened, NoServer, NoAnswer };

    explicit JackClientOpening(const char* name);
    ~JackClientOpening();
    JackClientOpening(const JackClientOpening&) = delete;
    JackClientOpening& operator=(const JackClientOpening&) = delete;

    // Waits at most `wait` for the server's answer. Opened hands the client over in `client`;
    // after NoAnswer it may be waited for again.
    Result Wait(std::chrono::milliseconds wait, jack_client_t*& client);

private:
    struct Attempt;
    std::shared_ptr<Attempt> m_attempt;
};
