#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
    // A program whose main thread never looks again: a frame, a load or a
    // start-up that hangs.
    [[noreturn]] void HangAfter(int signal)
    {
        StopSignals::Install("hung", 300ms);
        raise(signal);
        for (;;)
            pause();
    }

    // A program whose loop takes the request and ends on its own, long
    // before its deadline.
    [[noreturn]] void EndOnRequest(int signal)
    {
        StopSignals::Install("taken", 60s);
        raise(signal);
        while (StopSignals::Received() == 0)
            std::this_thread::sleep_for(1ms);
        if (StopSignals::Received() == signal)
            StopSignals::EndStopped(signal);
        std::exit(4);
    }
} // namespace

// Each case in a process of its own: the handlers are the process's.
TEST(StopSignalsTest, AProgramThatDoesNotEndByItsDeadlineIsEndedThenWithTheSignalsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT})
    {
        const char* name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EXIT(HangAfter(signal), ::testing::ExitedWithCode(128 + signal),
                    std::string("hung: ") + name + ": the program ends\nhung: " + name +
                        ": the program had not ended by its deadline and is ended now, without its teardown\n")
            << name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << name;
    }
}

TEST(StopSignalsTest, AProgramThatTakesTheRequestEndsOnItsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(EndOnRequest(SIGTERM), ::testing::ExitedWithCode(128 + SIGTERM), "taken: SIGTERM: the program ends\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_EQ(StopSignals::Received(), 0);
    EXPECT_EQ(StopSignals::ExitStatus(SIGINT), 130);
}
