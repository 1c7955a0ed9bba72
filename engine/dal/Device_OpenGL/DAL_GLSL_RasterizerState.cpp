/*
 * Collects cull, scissor and depth bias settings and sends them to GL in one go. The setters work
 * until Create locks the object; afterwards they silently do nothing, so a state that has been
 * applied keeps its values. Apply locks first, then writes the whole group, turning features off
 * as well as on, so these settings don't carry over from the state applied before. Equals compares
 * settings, not the lock or the device.
 */
#include "dal/Device_OpenGL/DAL_GLSL_RasterizerState.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

#include <GL/glew.h>

namespace
{
constexpr std::uint32_t kCullNone = 0;
constexpr std::uint32_t kCullBack = 1;
constexpr std::uint32_t kCullFront = 2;
} // namespace

DAL_GLSL_RasterizerState::DAL_GLSL_RasterizerState(DAL_GLSL_Device& device) : device_(device) {}

DAL_GLSL_RasterizerState::~DAL_GLSL_RasterizerState()
{
    // Leaves the device's list so that it keeps no pointer to a dead state.
    device_.GetPipelineObjects().rasterizerStates.Remove(this);
}

void DAL_GLSL_RasterizerState::SetCullMode(std::uint32_t mode)
{
    // A mode above kCullFront is ignored and the previous one stays.
    if (!locked_ && mode <= kCullFront)
        cullMode_ = mode;
}

void DAL_GLSL_RasterizerState::SetFillMode(std::uint32_t mode)
{
    if (!locked_)
        fillMode_ = mode;
}

void DAL_GLSL_RasterizerState::SetDepthBias(std::int32_t bias, float, float slopeScale)
{
    if (locked_)
        return;
    constantBias_ = bias;
    slopeBias_ = slopeScale;
}

void DAL_GLSL_RasterizerState::SetScissorEnable(bool enable)
{
    if (!locked_)
        scissorEnable_ = enable;
}

void DAL_GLSL_RasterizerState::SetMultisampleEnable(bool enable)
{
    if (!locked_)
        multisampleEnable_ = enable;
}

void DAL_GLSL_RasterizerState::GetCullMode(std::uint32_t* mode) const
{
    *mode = cullMode_;
}

void DAL_GLSL_RasterizerState::GetFillMode(std::uint32_t* mode) const
{
    *mode = fillMode_;
}

// The clamp given to SetDepthBias isn't stored, so 0 comes back whatever was set.
void DAL_GLSL_RasterizerState::GetDepthBias(std::int32_t* bias, float* clamp, float* slopeScale) const
{
    *bias = constantBias_;
    *clamp = 0.0f;
    *slopeScale = slopeBias_;
}

void DAL_GLSL_RasterizerState::GetScissorEnable(bool* enable) const
{
    *enable = scissorEnable_;
}

void DAL_GLSL_RasterizerState::GetMultisampleEnable(bool* enable) const
{
    *enable = multisampleEnable_;
}

void DAL_GLSL_RasterizerState::GetDepthClipEnable(bool* enable) const
{
    *enable = true;
}

bool DAL_GLSL_RasterizerState::Equals(const DAL_GLSL_RasterizerState& other) const
{
    return cullMode_ == other.cullMode_ && fillMode_ == other.fillMode_ && scissorEnable_ == other.scissorEnable_ &&
           multisampleEnable_ == other.multisampleEnable_ && constantBias_ == other.constantBias_ &&
           slopeBias_ == other.slopeBias_;
}

void DAL_GLSL_RasterizerState::Apply()
{
    Create();
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    if (scissorEnable_)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    if (constantBias_ != 0 || slopeBias_ != 0.0f)
    {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // GL takes the slope factor first and the constant units second, the reverse of
        // SetDepthBias.
        glPolygonOffset(slopeBias_, static_cast<float>(constantBias_));
    }
    else
    {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Clockwise triangles count as front faces, which decides what GL_BACK and GL_FRONT drop
    // below; the opposite winding would swap the two cull modes.
    glFrontFace(GL_CW);
    if (cullMode_ == kCullNone)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
        glCullFace(cullMode_ == kCullBack ? GL_BACK : GL_FRONT);
    }
    DAL_GLSL_ClearErrors();
}
