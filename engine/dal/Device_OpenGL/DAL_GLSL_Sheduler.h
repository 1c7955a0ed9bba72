#pragma once

#include "core/Event.h"
#include "core/Thread.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoaderContext.h"
#include "dal/Device_OpenGL/DAL_GLSL_ShedulerQueue.h"

#include <atomic>
#include <cstdint>

// The GL device's loader thread: runs queued jobs one at a time, the most
// urgent first, with the loader context current. One per process.
class DAL_GLSL_Sheduler
{
public:
    static constexpr std::uint32_t kStackSize = 1u << 20;

    // Starts the loader; false (and no loader) when the thread cannot run.
    static bool Create(DAL_GLSL_LoaderContext* context);
    // Runs every queued job, ends the thread and deletes the loader.
    static void Destroy();
    static DAL_GLSL_Sheduler* Instance() { return instance_.load(std::memory_order_acquire); }
    // Priority value of a new submission: later ones run later.
    static std::uint32_t NextPriority();
    // The pause request of the device layer; the loader runs queued jobs
    // regardless.
    static void Pause() { SetPaused(true); }
    static void Resume() { SetPaused(false); }
    static void SetPaused(bool paused);
    static bool IsPauseRequested() { return pauseRequested_.load(std::memory_order_acquire); }

    // Queues the ticket and wakes the thread; false when it was not queued.
    bool Enqueue(DAL_ShedulerTicket* ticket);
    void Wake();
    bool IsLoaderThread() const;

private:
    explicit DAL_GLSL_Sheduler(DAL_GLSL_LoaderContext* context);
    ~DAL_GLSL_Sheduler();

    static std::int64_t ThreadProc(void* self, std::int32_t value);
    std::int64_t Step();
    void RunTicket(DAL_ShedulerTicket* ticket);
    void Shutdown();

    static std::atomic<DAL_GLSL_Sheduler*> instance_;
    static std::atomic<std::int32_t> priorityCounter_;
    static std::atomic<bool> pauseRequested_;

    DAL_GLSL_LoaderContext* context_;
    DAL_GLSL_ShedulerQueue queue_;
    Thread* thread_ = nullptr;
    Event finished_;
    std::atomic<std::int32_t> stop_{0};
    bool bound_ = false;
};
