/*
 * Runs submitted tickets on one background thread per device kind. Install starts a loader and
 * publishes it, Enqueue pushes a ticket and resumes the thread, and each Step takes over
 * submissions, runs at most one ticket and pauses when none is left. Destroy goes through
 * Shutdown, which empties the queue before the loader is deleted. The pending list belongs to the
 * loader thread until that thread has ended.
 */
#include "dal/DAL_ShedulerLoader.h"

#include "core/Platform.h"
#include "dal/DAL_Device.h"

#include <array>

namespace
{
// New submissions start above every value a wait can lower a job to.
constexpr std::uint32_t kPriorityBase = 0xFFFF;

struct KindState
{
    std::atomic<DAL_ShedulerLoader*> loader{nullptr};
    std::atomic<std::uint32_t> counter{0};
};

// Indexed by the numeric value of the kind, so enum values must stay below kDAL_ShedulerKindCount.
// The counters live outside the loaders, so a ticket can take a priority while no loader is
// installed.
std::array<KindState, kDAL_ShedulerKindCount> kindStates;

KindState& StateOf(DAL_ShedulerKind kind)
{
    return kindStates[static_cast<std::size_t>(kind)];
}
} // namespace

DAL_ShedulerKind DAL_ShedulerKindOf(std::uint32_t deviceType)
{
    return deviceType == DAL_DEVICE_GLSL ? DAL_ShedulerKind::GLSL : DAL_ShedulerKind::DX11;
}

DAL_ShedulerKind DAL_CurrentShedulerKind()
{
    return DAL_ShedulerKindOf(DAL_Device::GetDeviceType());
}

DAL_ShedulerLoader* DAL_ShedulerLoader::Instance(DAL_ShedulerKind kind)
{
    return StateOf(kind).loader.load(std::memory_order_acquire);
}

// fetch_add returns the old count: the first value after a reset is 0 + 1 + 0xFFFF = 65536, the
// next 65537.
std::uint32_t DAL_ShedulerLoader::NextPriority(DAL_ShedulerKind kind)
{
    return StateOf(kind).counter.fetch_add(1, std::memory_order_acq_rel) + 1 + kPriorityBase;
}

// Takes ownership: a refused loader is deleted here, so the caller must not use the pointer after
// false.
bool DAL_ShedulerLoader::Install(DAL_ShedulerLoader* loader)
{
    if (loader == nullptr)
        return false;
    KindState& state = StateOf(loader->kind_);
    if (loader->thread_ == nullptr || !loader->finished_.IsCreated() ||
        state.loader.load(std::memory_order_acquire) != nullptr || !loader->thread_->Start())
    {
        delete loader;
        return false;
    }
    state.counter.store(0, std::memory_order_release);
    state.loader.store(loader, std::memory_order_release);
    loader->thread_->Resume();
    return true;
}

void DAL_ShedulerLoader::Destroy(DAL_ShedulerKind kind)
{
    DAL_ShedulerLoader* loader = Instance(kind);
    if (loader == nullptr)
        return;
    // The loader can still be found while it shuts down; Enqueue then returns false and Submit
    // runs the job on its own thread.
    loader->Shutdown();
    StateOf(kind).loader.store(nullptr, std::memory_order_release);
    delete loader;
}

DAL_ShedulerLoader::DAL_ShedulerLoader(DAL_ShedulerKind kind, const char* threadName) : kind_(kind)
{
    finished_.Create(nullptr, false, true);
    thread_ = new Thread(threadName, &DAL_ShedulerLoader::ThreadProc, this, 0, true, kStackSize, -1, -1);
}

DAL_ShedulerLoader::~DAL_ShedulerLoader()
{
    delete thread_;
}

bool DAL_ShedulerLoader::Enqueue(DAL_ShedulerTicket* ticket)
{
    if (stop_.load(std::memory_order_acquire) != 0 || !queue_.Push(ticket))
        return false;
    Wake();
    return true;
}

void DAL_ShedulerLoader::Wake()
{
    thread_->Resume();
}

bool DAL_ShedulerLoader::IsLoaderThread() const
{
    return thread_->GetThreadId() == Platform::GetCurrentThreadId();
}

void DAL_ShedulerLoader::RunQueuedNow(DAL_ShedulerTicket* ticket)
{
    // The ticket may still be among the submissions, where Remove does not look.
    queue_.TakeSubmissions();
    if (queue_.Remove(ticket))
        RunTicket(ticket);
}

std::int64_t DAL_ShedulerLoader::ThreadProc(void* self, std::int32_t)
{
    return static_cast<DAL_ShedulerLoader*>(self)->Step();
}

std::int64_t DAL_ShedulerLoader::Step()
{
    if (!threadStarted_)
    {
        threadStarted_ = true;
        OnThreadStart();
    }
    queue_.TakeSubmissions();
    queue_.BubblePass();
    if (DAL_ShedulerTicket* ticket = queue_.PopFirst())
        RunTicket(ticket);
    if (stop_.load(std::memory_order_acquire) == 0)
    {
        if (!queue_.HasPending())
            PauseWhenIdle();
        return 0;
    }
    // Stopping: every queued job still runs, in queue order, so nobody
    // waits for a job that will never run.
    Drain(true);
    OnThreadEnd();
    finished_.Set();
    return -1;
}

void DAL_ShedulerLoader::PauseWhenIdle()
{
    Platform::Sleep(kIdleSleepMilliseconds);
    queue_.TakeSubmissions();
    if (queue_.HasPending())
        return;
    // Enqueue pushes before it wakes, so a late ticket is either seen by the second look below or
    // resumes the thread after this request.
    thread_->RequestPause();
    // A submission or stop that came before the pause request took effect
    // must not wait for the next wake-up.
    queue_.TakeSubmissions();
    if (queue_.HasPending() || stop_.load(std::memory_order_acquire) != 0)
        thread_->Resume();
}

void DAL_ShedulerLoader::Drain(bool onLoaderThread)
{
    queue_.TakeSubmissions();
    while (DAL_ShedulerTicket* ticket = queue_.PopFirst())
    {
        if (onLoaderThread)
            RunTicket(ticket);
        else
        {
            ticket->Execute();
            ticket->MarkDone();
        }
        // Picks up tickets whose Enqueue passed the stop check before the flag was set.
        queue_.TakeSubmissions();
    }
}

// MarkDone must come last: a waiter may destroy the ticket as soon as it stops being pending.
void DAL_ShedulerLoader::RunTicket(DAL_ShedulerTicket* ticket)
{
    BeginJob();
    ticket->Execute();
    CompleteJob();
    ticket->MarkDone();
}

void DAL_ShedulerLoader::Shutdown()
{
    stop_.store(1, std::memory_order_release);
    // A paused thread would not see the flag, and the wait below would not end.
    thread_->Resume();
    finished_.Wait();
    thread_->Stop();
    // A submission that raced with the stop flag came after the thread's
    // last look: run it here rather than leave its waiters spinning.
    Drain(false);
}
