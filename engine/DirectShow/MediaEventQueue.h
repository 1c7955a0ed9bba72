#pragma once

#include "DirectShow/GraphInterfaces.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace DirectShow
{
// The graph's events in the order they were posted; filters post from the
// streaming thread, the caller takes them from its own.
class MediaEventQueue final : public MediaEvent
{
public:
    void Post(std::int32_t code, std::intptr_t param1, std::intptr_t param2);
    void Clear();

    Result GetEvent(std::int32_t* code, std::intptr_t* param1, std::intptr_t* param2, std::int32_t timeoutMs) override;
    Result FreeEventParams(std::int32_t, std::intptr_t, std::intptr_t) override { return S_OK; }

private:
    struct Event
    {
        std::int32_t code;
        std::intptr_t param1;
        std::intptr_t param2;
    };

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Event> events_;
};
} // namespace DirectShow
