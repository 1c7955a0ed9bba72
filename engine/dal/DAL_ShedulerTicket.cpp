#include "dal/DAL_ShedulerTicket.h"

#include "core/Platform.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"

#include <cassert>

DAL_ShedulerTicket::DAL_ShedulerTicket(DAL_ShedulerJob* job)
    : job_(job), priority_(DAL_GLSL_Sheduler::NextPriority())
{
}

DAL_ShedulerTicket::~DAL_ShedulerTicket()
{
    WaitGLSL();
}

void DAL_ShedulerTicket::SubmitGLSL(std::uint32_t argument)
{
    WaitGLSL();
    MarkQueued(argument);
    if (!Enqueue())
    {
        Execute();
        MarkDone();
    }
}

void DAL_ShedulerTicket::MarkQueued(std::uint32_t argument)
{
    argument_ = argument;
    priority_.store(DAL_GLSL_Sheduler::NextPriority(), std::memory_order_release);
    pending_.store(true, std::memory_order_release);
}

bool DAL_ShedulerTicket::Enqueue()
{
    DAL_GLSL_Sheduler* loader = DAL_GLSL_Sheduler::Instance();
    return loader != nullptr && loader->Enqueue(this);
}

void DAL_ShedulerTicket::WaitGLSL()
{
    if (!IsPending())
        return;
    DAL_GLSL_Sheduler* loader = DAL_GLSL_Sheduler::Instance();
    const bool onLoader = loader != nullptr && loader->IsLoaderThread();
    assert(!onLoader && "a job waited for another job on the loader thread");
    if (onLoader)
        return;
    while (IsPending())
    {
        DAL_ResumeShedulers();
        RaisePriority();
        loader = DAL_GLSL_Sheduler::Instance();
        if (loader != nullptr)
            loader->Wake();
        Platform::YieldThread();
    }
}

void DAL_ShedulerTicket::RaisePriority()
{
    std::uint32_t value = priority_.load(std::memory_order_acquire);
    while (IsPending() && value > kPriorityFloor)
    {
        if (priority_.compare_exchange_weak(value, value - kPriorityStep, std::memory_order_acq_rel))
            return;
    }
}

void DAL_ShedulerTicket::Execute()
{
    job_->Execute(argument_);
}
