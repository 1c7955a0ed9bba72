/*
 * Satisfies the loader's context interface without GL and counts binds, job completions and
 * unbinds.
 */
#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_LoaderContext.h"

#include <atomic>

// Loader context without GL: counts how it is used.
class FakeLoaderContext : public DAL_GLSL_LoaderContext
{
public:
    bool Bind() override
    {
        binds.fetch_add(1);
        return true;
    }
    void BeginJob() override {}
    void CompleteJob() override { completions.fetch_add(1); }
    void Unbind() override { unbinds.fetch_add(1); }

    // Atomic, so that a test can read the counts while another thread makes the calls.
    std::atomic<int> binds{0};
    std::atomic<int> completions{0};
    std::atomic<int> unbinds{0};
};
