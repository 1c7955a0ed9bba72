#pragma once

#include "dal/DAL_ShedulerLoader.h"
#include "dal/Device_OpenGL/DAL_GLSL_LoaderContext.h"

#include <atomic>

// The GL device's loader: the shared loader with the loader context current
// on its thread, each job ending with its GL work complete.
class DAL_GLSL_Sheduler : public DAL_ShedulerLoader
{
public:
    // Starts the loader; false (and no loader) when the thread cannot run.
    static bool Create(DAL_GLSL_LoaderContext* context);
    // Runs every queued job, ends the thread and deletes the loader.
    static void Destroy();
    static DAL_ShedulerLoader* Instance() { return DAL_ShedulerLoader::Instance(DAL_ShedulerKind::GLSL); }
    // The pause request of the device layer; the loader runs queued jobs
    // regardless.
    static void Pause() { SetPaused(true); }
    static void Resume() { SetPaused(false); }
    static void SetPaused(bool paused);
    static bool IsPauseRequested() { return pauseRequested_.load(std::memory_order_acquire); }

private:
    explicit DAL_GLSL_Sheduler(DAL_GLSL_LoaderContext* context);

    void OnThreadStart() override;
    void BeginJob() override;
    void CompleteJob() override;
    void OnThreadEnd() override;

    static std::atomic<bool> pauseRequested_;

    DAL_GLSL_LoaderContext* context_;
};
