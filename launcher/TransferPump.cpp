/*
 * Counts the holds on the pump and steps the shared request manager on one thread while the count
 * is above zero. A Hold takes its share when made and gives it back when destroyed or replaced.
 * The count and the stop flag are guarded by one mutex, which the thread lets go of while it
 * steps.
 */
#include "launcher/TransferPump.h"

#include "services/HttpClient.h"
#include "services/HttpRequestManager.h"

#include <chrono>
#include <utility>

namespace
{
    // A request manager that cannot step is not asked again at once.
    constexpr auto kPumpFailurePause = std::chrono::milliseconds(20);
} // namespace

TransferPump::Hold::Hold(TransferPump& pump) : pump_(&pump)
{
    pump_->Take();
}

TransferPump::Hold::~Hold()
{
    Release();
}

// The moved-from hold keeps no pump, so one Take is matched by one Give.
TransferPump::Hold::Hold(Hold&& other) noexcept : pump_(std::exchange(other.pump_, nullptr))
{
}

TransferPump::Hold& TransferPump::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other)
    {
        Release();
        pump_ = std::exchange(other.pump_, nullptr);
    }
    return *this;
}

void TransferPump::Hold::Release()
{
    if (pump_ != nullptr)
        pump_->Give();
    pump_ = nullptr;
}

TransferPump::~TransferPump()
{
    Stop();
}

void TransferPump::Take()
{
    std::lock_guard<std::mutex> guard(lock_);
    ++holders_;
    // Started on the first hold, and again on the first one after a Stop.
    if (!thread_.joinable())
    {
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

// The thread is not woken here: it finishes its step, finds no holder and goes to sleep on the
// condition.
void TransferPump::Give()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (holders_ > 0)
        --holders_;
}

void TransferPump::Stop()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!thread_.joinable())
            return;
        stopping_ = true;
    }
    wake_.notify_one();
    // Joined without the lock, because Run needs the lock to see the stop flag; holding it here
    // would block both threads.
    thread_.join();
    std::lock_guard<std::mutex> guard(lock_);
    thread_ = std::thread();
    stopping_ = false;
}

bool TransferPump::IsStepping() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return thread_.joinable() && holders_ > 0 && !stopping_;
}

void TransferPump::Run()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [this] { return stopping_ || holders_ > 0; });
            if (stopping_)
                return;
        }
        // Waits for the transfers' sockets, a second at most, and steps them.
        HttpRequestManager* manager = HttpClient::GetRequestManager();
        int running = 0;
        if (manager == nullptr || manager->Wait(&running) != CURLM_OK)
            std::this_thread::sleep_for(kPumpFailurePause);
    }
}
