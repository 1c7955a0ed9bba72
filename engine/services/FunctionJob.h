#pragma once

#include "core/JobScheduler.h"

#include <functional>
#include <utility>

// A scheduled job that runs one function; whatever the function captured is
// the job's copy of the request.
class FunctionJob : public ScheduledJob
{
public:
    explicit FunctionJob(std::function<void()> work) : work_(std::move(work)) {}
    void Execute() override { work_(); }

private:
    std::function<void()> work_;
};
