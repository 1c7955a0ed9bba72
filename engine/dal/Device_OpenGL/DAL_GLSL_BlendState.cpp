/*
 * Holds blend settings as GL enums, translated when they are set, and sends them to the current
 * context when applied. Setters work until the state is created, explicitly or by its first Apply,
 * and are silently ignored from then on. Getters of the equations translate the enums back into
 * engine codes.
 */
#include "dal/Device_OpenGL/DAL_GLSL_BlendState.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

#include <algorithm>

namespace
{
// Bit 1 is red, 2 green, 4 blue and 8 alpha, as Apply unpacks them for glColorMask.
constexpr std::uint32_t kFullMask = 15;

// Renames only the two constant-colour factors. In an alpha equation GL takes the constant's alpha
// for either name, so the blended result is the same, but the renamed enum is what is stored,
// compared and translated back.
GLenum AlphaFactor(std::uint32_t code)
{
    const GLenum factor = DAL_GLSL_BlendFactor(code);
    if (factor == GL_CONSTANT_COLOR)
        return GL_CONSTANT_ALPHA;
    if (factor == GL_ONE_MINUS_CONSTANT_COLOR)
        return GL_ONE_MINUS_CONSTANT_ALPHA;
    return factor;
}
} // namespace

DAL_GLSL_BlendState::DAL_GLSL_BlendState(DAL_GLSL_Device& device) : device_(device) {}

DAL_GLSL_BlendState::~DAL_GLSL_BlendState()
{
    device_.GetPipelineObjects().blendStates.Remove(this);
}

void DAL_GLSL_BlendState::Equation::Get(std::uint32_t* sourceCode, std::uint32_t* destinationCode,
                                        std::uint32_t* operationCode) const
{
    *sourceCode = DAL_GLSL_BlendFactorFromGL(source);
    *destinationCode = DAL_GLSL_BlendFactorFromGL(destination);
    *operationCode = DAL_GLSL_BlendOpFromGL(operation);
}

void DAL_GLSL_BlendState::SetAlphaToCoverage(bool enable)
{
    if (!locked_)
        alphaToCoverage_ = enable;
}

void DAL_GLSL_BlendState::SetHighPrecisionBlend(std::uint32_t target, bool enable)
{
    if (!locked_ && target < kTargets)
        highPrecision_[target] = enable;
}

void DAL_GLSL_BlendState::SetBlendEnable(std::uint32_t target, bool enable)
{
    if (!locked_ && target == 0)
        blendEnable_ = enable;
}

void DAL_GLSL_BlendState::SetColourBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                                         std::uint32_t operation)
{
    if (locked_ || target != 0)
        return;
    colour_ = {DAL_GLSL_BlendFactor(source), DAL_GLSL_BlendFactor(destination), DAL_GLSL_BlendOp(operation)};
}

void DAL_GLSL_BlendState::SetAlphaBlend(std::uint32_t target, std::uint32_t source, std::uint32_t destination,
                                        std::uint32_t operation)
{
    if (locked_ || target != 0)
        return;
    alpha_ = {AlphaFactor(source), AlphaFactor(destination), DAL_GLSL_BlendOp(operation)};
}

void DAL_GLSL_BlendState::SetWriteMask(std::uint32_t target, std::uint32_t mask)
{
    // An oversized mask is dropped whole, not cut to its low bits: 16 leaves the target's former
    // mask in place.
    if (!locked_ && target < kTargets && mask <= kFullMask)
        writeMasks_[target] = mask;
}

void DAL_GLSL_BlendState::GetHighPrecisionBlend(std::uint32_t target, bool* enable) const
{
    // From target 8 up nothing is written, so the caller's variable keeps its earlier value.
    if (target < kTargets)
        *enable = highPrecision_[target];
}

void DAL_GLSL_BlendState::GetBlendEnable(std::uint32_t, bool* enable) const
{
    *enable = blendEnable_;
}

void DAL_GLSL_BlendState::GetColourBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                                         std::uint32_t* operation) const
{
    // Targets 1 to 7 report target 0's equation, the only one stored; higher ones leave the
    // outputs untouched.
    if (target < kTargets)
        colour_.Get(source, destination, operation);
}

void DAL_GLSL_BlendState::GetAlphaBlend(std::uint32_t target, std::uint32_t* source, std::uint32_t* destination,
                                        std::uint32_t* operation) const
{
    if (target < kTargets)
        alpha_.Get(source, destination, operation);
}

void DAL_GLSL_BlendState::GetWriteMask(std::uint32_t target, std::uint32_t* mask) const
{
    if (target < kTargets)
        *mask = writeMasks_[target];
}

bool DAL_GLSL_BlendState::Equals(const DAL_GLSL_BlendState& other) const
{
    // Compares the masks of all eight targets, though only the first reaches GL, and the equations
    // even when blending is off. Two states with the same effect on GL can therefore be unequal.
    // The high-precision flags and the lock are left out.
    return alphaToCoverage_ == other.alphaToCoverage_ && blendEnable_ == other.blendEnable_ &&
           colour_ == other.colour_ && alpha_ == other.alpha_ &&
           std::equal(std::begin(writeMasks_), std::end(writeMasks_), std::begin(other.writeMasks_));
}

void DAL_GLSL_BlendState::Apply(const float blendFactor[4])
{
    // Locks before sending, so the settings GL receives can't be changed through the setters
    // afterwards.
    Create();
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    // glColorMask covers every draw buffer, so target 0's mask governs them all. A mask of 7
    // writes colour and leaves alpha alone.
    const std::uint32_t mask = writeMasks_[0];
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    if (blendEnable_)
    {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(colour_.source, colour_.destination, alpha_.source, alpha_.destination);
        glBlendEquationSeparate(colour_.operation, alpha_.operation);
        glBlendColor(blendFactor[0], blendFactor[1], blendFactor[2], blendFactor[3]);
    }
    else
    {
        // Factors, equations and constant colour stay as they were in GL; the next state that
        // enables blending sends all of them again.
        glDisable(GL_BLEND);
    }
    if (alphaToCoverage_)
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    DAL_GLSL_ClearErrors();
}
