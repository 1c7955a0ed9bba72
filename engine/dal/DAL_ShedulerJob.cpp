/*
 * Passes each job's scheduling, waiting and priority calls on to the ticket it owns, and the
 * global pause and resume to the GL loader.
 */
#include "dal/DAL_ShedulerJob.h"

#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"

DAL_ShedulerJob::DAL_ShedulerJob() : ticket_(this) {}

DAL_ShedulerJob::~DAL_ShedulerJob() = default;

void DAL_ShedulerJob::Schedule(std::uint32_t argument)
{
    ticket_.Submit(argument);
}

void DAL_ShedulerJob::WaitUntilDone()
{
    ticket_.Wait();
}

void DAL_ShedulerJob::RaisePriority()
{
    ticket_.RaisePriority();
}

void DAL_PauseShedulers()
{
    DAL_GLSL_Sheduler::Pause();
}

void DAL_ResumeShedulers()
{
    DAL_GLSL_Sheduler::Resume();
}
