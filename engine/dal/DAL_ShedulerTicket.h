#pragma once

#include <atomic>
#include <cstdint>

class DAL_ShedulerJob;
enum class DAL_ShedulerKind : std::uint32_t;

// The loader's handle of one job: whether a run is queued or running, how
// urgent it is (lower runs earlier) and the argument of the last schedule.
class DAL_ShedulerTicket
{
public:
    static constexpr std::uint32_t kPriorityFloor = 1024;
    static constexpr std::uint32_t kPriorityStep = 128;

    // Takes its first priority from the current device kind's loader.
    explicit DAL_ShedulerTicket(DAL_ShedulerJob* job);
    // Waits for a queued or running run first.
    ~DAL_ShedulerTicket();
    DAL_ShedulerTicket(const DAL_ShedulerTicket&) = delete;
    DAL_ShedulerTicket& operator=(const DAL_ShedulerTicket&) = delete;

    // Queues a run on the current device kind's loader, after any earlier
    // run has ended. Without that loader the job runs at once on the calling
    // thread.
    void Submit(std::uint32_t argument);
    // Returns when the last queued run has ended, making it more urgent while
    // waiting. On the loader thread a queued run runs at once instead.
    void Wait();
    // One step more urgent while queued, down to the floor.
    void RaisePriority();

    bool IsPending() const { return pending_.load(std::memory_order_acquire); }
    std::uint32_t GetPriority() const { return priority_.load(std::memory_order_acquire); }
    std::uint32_t GetArgument() const { return argument_; }

    // Marks a run queued with a fresh priority of the kind's loader; the
    // submission queue takes it next.
    void MarkQueued(DAL_ShedulerKind kind, std::uint32_t argument);
    // Loader side: the job's work, then the end of the run. Ending publishes
    // everything the run wrote to the threads that wait.
    void Execute();
    void MarkDone() { pending_.store(false, std::memory_order_release); }

private:
    // Queues the run; false when no loader took it.
    bool Enqueue();

    DAL_ShedulerJob* job_;
    // The loader kind of the last submission: waits wake that loader. A
    // thread may wait while another submits again.
    std::atomic<DAL_ShedulerKind> kind_;
    std::atomic<bool> pending_{false};
    std::atomic<std::uint32_t> priority_;
    std::uint32_t argument_ = 0;
};
