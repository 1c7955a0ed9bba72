#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Steps the HTTP client's transfers on a thread of its own while the
// launcher has one under way, so that a request goes out and an answer
// comes in however long a frame takes (the first frame's drawing, a busy
// machine) and however long a resting launcher sleeps; the frame only takes
// what has arrived. The thread starts with the first hold and waits, doing
// nothing, while no one holds the pump.
class TransferPump
{
public:
    // Kept by the owner of a transfer for as long as the transfer runs.
    class Hold
    {
    public:
        Hold() = default;
        explicit Hold(TransferPump& pump);
        ~Hold();
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        void Release();

        TransferPump* pump_ = nullptr;
    };

    TransferPump() = default;
    // Stops the thread.
    ~TransferPump();
    TransferPump(const TransferPump&) = delete;
    TransferPump& operator=(const TransferPump&) = delete;

    // Ends the thread once its current step is over; a later hold starts it
    // again. Called before the HTTP client is torn down.
    void Stop();
    // Whether the thread steps transfers now (for the tests).
    bool IsStepping() const;

private:
    void Take();
    void Give();
    void Run();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::uint32_t holders_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
