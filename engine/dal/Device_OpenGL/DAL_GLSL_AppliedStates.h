#pragma once

// A command buffer that applies render states lazily. Framebuffer clears
// change GL state behind its back; forgetting makes it apply every state
// again before the next draw.
class DAL_GLSL_AppliedStates
{
public:
    virtual void ForgetAppliedState() = 0;

protected:
    ~DAL_GLSL_AppliedStates() = default;
};
