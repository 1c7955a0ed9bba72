#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"

#include <cstdio>

std::atomic<bool> DAL_GLSL_Sheduler::pauseRequested_{false};

bool DAL_GLSL_Sheduler::Create(DAL_GLSL_LoaderContext* context)
{
    return Install(new DAL_GLSL_Sheduler(context));
}

void DAL_GLSL_Sheduler::Destroy()
{
    SetPaused(false);
    DAL_ShedulerLoader::Destroy(DAL_ShedulerKind::GLSL);
}

void DAL_GLSL_Sheduler::SetPaused(bool paused)
{
    pauseRequested_.store(paused, std::memory_order_release);
}

DAL_GLSL_Sheduler::DAL_GLSL_Sheduler(DAL_GLSL_LoaderContext* context)
    : DAL_ShedulerLoader(DAL_ShedulerKind::GLSL, "DAL-GLSL Sheduler"), context_(context)
{
}

void DAL_GLSL_Sheduler::OnThreadStart()
{
    // Jobs still run without the context, so that nobody waits for ever;
    // their GL work then fails as their own loads report.
    if (!context_->Bind())
        std::fprintf(stderr, "DAL-GLSL Sheduler runs without its GL context\n");
}

void DAL_GLSL_Sheduler::BeginJob()
{
    context_->BeginJob();
}

void DAL_GLSL_Sheduler::CompleteJob()
{
    context_->CompleteJob();
}

void DAL_GLSL_Sheduler::OnThreadEnd()
{
    context_->Unbind();
}
