#include "JackClientOpen.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    jack_client_t* client = nullptr;
};

}  // namespace

JackClientOpen OpenJackClient(const char* name, std::chrono::milliseconds wait)
{
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, name = std::string(name)] {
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
    std::unique_lock lock(attempt->mutex);
    if (!attempt->done.wait_for(lock, wait, [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        return {JackClientOpen::Result::NoAnswer, nullptr};
    }
    if (!attempt->client)
        return {JackClientOpen::Result::NoServer, nullptr};
    return {JackClientOpen::Result::Opened, attempt->client};
}
