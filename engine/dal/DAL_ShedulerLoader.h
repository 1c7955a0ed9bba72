#pragma once

#include "core/Event.h"
#include "core/Thread.h"
#include "dal/DAL_ShedulerQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Each device kind has its own loader, submission counter and queue.
enum class DAL_ShedulerKind : std::uint32_t
{
    DX11 = 0,
    GLSL = 1,
};
constexpr std::size_t kDAL_ShedulerKindCount = 2;

// The loader kind of a device kind: the GL loader for OpenGL, else the
// Direct3D 11 one.
DAL_ShedulerKind DAL_ShedulerKindOf(std::uint32_t deviceType);
// The loader kind of the current device kind.
DAL_ShedulerKind DAL_CurrentShedulerKind();

// A device's loader thread: runs queued jobs one at a time, the most urgent
// (lowest priority value) first; one bubble pass per step moves an urgent
// job one place forward. Idle, it pauses until the next submission or wait.
// At most one loader per kind exists.
class DAL_ShedulerLoader
{
public:
    static constexpr std::uint32_t kStackSize = 1u << 20;
    static constexpr std::uint32_t kIdleSleepMilliseconds = 10;

    static DAL_ShedulerLoader* Instance(DAL_ShedulerKind kind);
    // Priority value of a new submission of that kind: later ones run later.
    static std::uint32_t NextPriority(DAL_ShedulerKind kind);
    // Runs every job still queued, ends the thread and deletes the kind's
    // loader.
    static void Destroy(DAL_ShedulerKind kind);

    // Queues the ticket and wakes the thread; false when it was not queued
    // (the loader is shutting down or the queue is full).
    bool Enqueue(DAL_ShedulerTicket* ticket);
    void Wake();
    bool IsLoaderThread() const;
    // Loader thread only: runs the ticket at once when it is still queued,
    // for a job that needs another job's result. A waiting loader thread
    // would wait for itself.
    void RunQueuedNow(DAL_ShedulerTicket* ticket);

protected:
    DAL_ShedulerLoader(DAL_ShedulerKind kind, const char* threadName);
    virtual ~DAL_ShedulerLoader();
    DAL_ShedulerLoader(const DAL_ShedulerLoader&) = delete;
    DAL_ShedulerLoader& operator=(const DAL_ShedulerLoader&) = delete;

    // Resets the kind's submission counter, starts the thread and makes the
    // loader its kind's one; deletes it and returns false when the thread
    // cannot run.
    static bool Install(DAL_ShedulerLoader* loader);

    // Run on the loader thread: before its first job, around each job, and
    // after its last.
    virtual void OnThreadStart() {}
    virtual void BeginJob() {}
    virtual void CompleteJob() {}
    virtual void OnThreadEnd() {}

private:
    static std::int64_t ThreadProc(void* self, std::int32_t value);
    std::int64_t Step();
    void PauseWhenIdle();
    // Runs every queued job in queue order; off the loader thread without
    // the job framing.
    void Drain(bool onLoaderThread);
    void RunTicket(DAL_ShedulerTicket* ticket);
    void Shutdown();

    DAL_ShedulerKind kind_;
    DAL_ShedulerQueue queue_;
    Thread* thread_ = nullptr;
    Event finished_;
    std::atomic<std::int32_t> stop_{0};
    bool threadStarted_ = false;
};
