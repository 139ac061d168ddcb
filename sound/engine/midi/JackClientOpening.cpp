#include "JackClientOpening.h"

#include "JackServerPresence.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

struct JackClientOpening::Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    jack_client_t* client = nullptr;
};

JackClientOpening::JackClientOpening(const char* name) : m_attempt(std::make_shared<Attempt>())
{
    if (!JackServerMayAnswer()) {
        m_attempt->finished = true;
        return;
    }
    std::thread([attempt = m_attempt, name = std::string(name)] {
        jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
        std::unique_lock lock(attempt->mutex);
        if (attempt->abandoned) {
            lock.unlock();
            if (client)
                jack_client_close(client);
            return;
        }
        attempt->client = client;
        attempt->finished = true;
        attempt->done.notify_all();
    }).detach();
}

JackClientOpening::~JackClientOpening()
{
    std::unique_lock lock(m_attempt->mutex);
    m_attempt->abandoned = true;
    jack_client_t* client = std::exchange(m_attempt->client, nullptr);
    lock.unlock();
    // Opened but never handed over.
    if (client)
        jack_client_close(client);
}

JackClientOpening::Result JackClientOpening::Wait(std::chrono::milliseconds wait, jack_client_t*& client)
{
    std::unique_lock lock(m_attempt->mutex);
    if (!m_attempt->done.wait_for(lock, wait, [this] { return m_attempt->finished; }))
        return Result::NoAnswer;
    client = std::exchange(m_attempt->client, nullptr);
    return client ? Result::Opened : Result::NoServer;
}
