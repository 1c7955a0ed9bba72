#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"

#include "core/Platform.h"

#include <cstdio>

std::atomic<DAL_GLSL_Sheduler*> DAL_GLSL_Sheduler::instance_{nullptr};
std::atomic<std::int32_t> DAL_GLSL_Sheduler::priorityCounter_{0};
std::atomic<bool> DAL_GLSL_Sheduler::pauseRequested_{false};

namespace
{
constexpr std::uint32_t kPriorityBase = 0xFFFF;
constexpr std::uint32_t kIdleSleepMilliseconds = 10;
} // namespace

bool DAL_GLSL_Sheduler::Create(DAL_GLSL_LoaderContext* context)
{
    priorityCounter_.store(0, std::memory_order_release);
    auto* loader = new DAL_GLSL_Sheduler(context);
    if (loader == nullptr)
        return false;
    if (loader->thread_ == nullptr || !loader->finished_.IsCreated() || !loader->thread_->Start())
    {
        delete loader;
        return false;
    }
    instance_.store(loader, std::memory_order_release);
    loader->thread_->Resume();
    return true;
}

void DAL_GLSL_Sheduler::Destroy()
{
    DAL_GLSL_Sheduler* loader = Instance();
    if (loader == nullptr)
        return;
    loader->Shutdown();
    instance_.store(nullptr, std::memory_order_release);
    delete loader;
}

std::uint32_t DAL_GLSL_Sheduler::NextPriority()
{
    return static_cast<std::uint32_t>(priorityCounter_.fetch_add(1, std::memory_order_acq_rel) + 1) + kPriorityBase;
}

void DAL_GLSL_Sheduler::SetPaused(bool paused)
{
    pauseRequested_.store(paused, std::memory_order_release);
}

DAL_GLSL_Sheduler::DAL_GLSL_Sheduler(DAL_GLSL_LoaderContext* context) : context_(context)
{
    finished_.Create("DAL-GLSL Sheduler finished", false, true);
    thread_ = new Thread("DAL-GLSL Sheduler", &DAL_GLSL_Sheduler::ThreadProc, this, 0, true, kStackSize, -1, -1);
}

DAL_GLSL_Sheduler::~DAL_GLSL_Sheduler()
{
    delete thread_;
}

bool DAL_GLSL_Sheduler::Enqueue(DAL_ShedulerTicket* ticket)
{
    if (!queue_.Push(ticket))
        return false;
    Wake();
    return true;
}

void DAL_GLSL_Sheduler::Wake()
{
    thread_->Resume();
}

bool DAL_GLSL_Sheduler::IsLoaderThread() const
{
    return thread_->GetThreadId() == Platform::GetCurrentThreadId();
}

std::int64_t DAL_GLSL_Sheduler::ThreadProc(void* self, std::int32_t)
{
    return static_cast<DAL_GLSL_Sheduler*>(self)->Step();
}

std::int64_t DAL_GLSL_Sheduler::Step()
{
    if (!bound_)
    {
        bound_ = true;
        // Jobs still run without the context, so that nobody waits for ever;
        // their GL work then fails as their own loads report.
        if (!context_->Bind())
            std::fprintf(stderr, "DAL-GLSL Sheduler runs without its GL context\n");
    }
    queue_.TakeSubmissions();
    queue_.BubblePass();
    if (DAL_ShedulerTicket* ticket = queue_.PopFirst())
        RunTicket(ticket);
    if (stop_.load(std::memory_order_acquire) == 0)
    {
        if (queue_.HasPending())
            return 0;
        Platform::Sleep(kIdleSleepMilliseconds);
        queue_.TakeSubmissions();
        if (!queue_.HasPending())
        {
            thread_->RequestPause();
            // A submission or stop that came before the pause request took
            // effect must not wait for the next wake-up.
            queue_.TakeSubmissions();
            if (queue_.HasPending() || stop_.load(std::memory_order_acquire) != 0)
                thread_->Resume();
        }
        return 0;
    }
    queue_.TakeSubmissions();
    while (DAL_ShedulerTicket* ticket = queue_.PopFirst())
    {
        RunTicket(ticket);
        queue_.TakeSubmissions();
    }
    context_->Unbind();
    finished_.Set();
    return -1;
}

void DAL_GLSL_Sheduler::RunTicket(DAL_ShedulerTicket* ticket)
{
    context_->BeginJob();
    ticket->Execute();
    context_->CompleteJob();
    ticket->MarkDone();
}

void DAL_GLSL_Sheduler::Shutdown()
{
    SetPaused(false);
    stop_.store(1, std::memory_order_release);
    thread_->Resume();
    finished_.Wait();
    thread_->Stop();
}
