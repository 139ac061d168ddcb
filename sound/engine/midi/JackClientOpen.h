#pragma once

#include <jack/jack.h>

#include <chrono>

// Opens a JACK client without starting a server, waiting at most `wait` for the server: a frozen
// one (stopped, say) keeps jack_client_open waiting without end, so it runs on a thread of its own,
// left behind (to close the client it may still get) when the server does not answer in time.
struct JackClientOpen {
    enum class Result { Opened, NoServer, NoAnswer };
    Result result = Result::NoServer;
    jack_client_t* client = nullptr;
};

JackClientOpen OpenJackClient(const char* name, std::chrono::milliseconds wait);
