#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Waits in real time for what a stream's thread does; false after half a
// minute.
inline bool WaitUntilTrue(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
