#include "support/XvfbDisplay.h"
#include "TempFolder.h"
#include "support/XConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
void IgnoreSignal(int)
{
}

// SIGUSR1 sent to the thread that made it every two milliseconds while it
// lives, caught by a handler that does nothing.
class SignalStorm
{
public:
    SignalStorm() : target_(pthread_self())
    {
        struct sigaction handler = {};
        handler.sa_handler = IgnoreSignal;
        sigaction(SIGUSR1, &handler, &before_);
        sender_ = std::thread([this] {
            while (running_.load())
            {
                pthread_kill(target_, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~SignalStorm()
    {
        running_.store(false);
        sender_.join();
        sigaction(SIGUSR1, &before_, nullptr);
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

private:
    pthread_t target_;
    struct sigaction before_ = {};
    std::atomic<bool> running_{true};
    std::thread sender_;
};
} // namespace

// Signals that reach the test while its server starts, as a child's end or
// a timer's would, do not cost the server: each start reports its display
// at once, without a second try, and takes clients.
TEST(XvfbDisplayTest, AServerStartedWhileSignalsArriveReportsItsDisplay)
{
    const TempFolder folder;
    const SignalStorm signals;
    for (int start = 0; start < 3; ++start)
    {
        const XvfbDisplay server(320, 240, folder.PathOf("xvfb-" + std::to_string(start) + ".log"));
        ASSERT_TRUE(server.Started()) << "start " << start;
        EXPECT_TRUE(XConnection(server.Name()).Open()) << server.Name();
    }
}
