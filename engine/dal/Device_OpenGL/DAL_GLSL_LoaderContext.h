#pragma once

// The loader thread's GL context: made current on the loader for its whole
// life, with each job framed so its GL work is complete before anyone is
// told the job ended.
class DAL_GLSL_LoaderContext
{
public:
    virtual ~DAL_GLSL_LoaderContext() = default;

    // Makes the loader context current on the calling thread.
    virtual bool Bind() = 0;
    virtual void BeginJob() = 0;
    // Waits until the GPU finished the job's commands, so other contexts see
    // its objects complete.
    virtual void CompleteJob() = 0;
    virtual void Unbind() = 0;
};
