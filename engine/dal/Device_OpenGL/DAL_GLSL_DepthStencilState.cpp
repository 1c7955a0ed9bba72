/*
 * Holds depth test and stencil settings and sends them to GL together. The setters translate
 * device codes into GL values as they arrive, so Apply can pass them on unchanged, and the getters
 * translate them back. Create or the first Apply locks the state; from then on the setters return
 * without changing anything, so a state in use keeps its values. The stencil reference is not part
 * of the state and comes with each Apply.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencilState.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

DAL_GLSL_DepthStencilState::DAL_GLSL_DepthStencilState(DAL_GLSL_Device& device) : device_(device) {}

// Leaves the list that CreateDepthStencilState put the state in, so that no dangling pointer stays
// behind there.
DAL_GLSL_DepthStencilState::~DAL_GLSL_DepthStencilState()
{
    device_.GetPipelineObjects().depthStencilStates.Remove(this);
}

void DAL_GLSL_DepthStencilState::Face::Set(std::uint32_t failOp, std::uint32_t depthFailOp, std::uint32_t passOp,
                                           std::uint32_t comparison)
{
    function = DAL_GLSL_CompareFunc(comparison);
    fail = DAL_GLSL_StencilOp(failOp);
    depthFail = DAL_GLSL_StencilOp(depthFailOp);
    pass = DAL_GLSL_StencilOp(passOp);
}

void DAL_GLSL_DepthStencilState::Face::Get(std::uint32_t* failOp, std::uint32_t* depthFailOp, std::uint32_t* passOp,
                                           std::uint32_t* comparison) const
{
    *failOp = DAL_GLSL_StencilOpFromGL(fail);
    *depthFailOp = DAL_GLSL_StencilOpFromGL(depthFail);
    *passOp = DAL_GLSL_StencilOpFromGL(pass);
    *comparison = DAL_GLSL_CompareFuncFromGL(function);
}

void DAL_GLSL_DepthStencilState::Face::Apply(GLenum face, GLint reference, GLuint readMask) const
{
    glStencilFuncSeparate(face, function, reference, readMask);
    // GL takes the operations in this order: stencil test failed, depth test failed, both passed.
    glStencilOpSeparate(face, fail, depthFail, pass);
}

void DAL_GLSL_DepthStencilState::SetDepth(bool enable, bool write, std::uint32_t comparison)
{
    // A locked state ignores the call and the caller gets no sign of it; IsCreated tells
    // beforehand whether changes still count.
    if (locked_)
        return;
    depthEnable_ = enable;
    depthWrite_ = write;
    depthFunction_ = DAL_GLSL_CompareFunc(comparison);
}

void DAL_GLSL_DepthStencilState::SetStencil(bool enable, std::uint8_t readMask, std::uint8_t writeMask)
{
    if (locked_)
        return;
    stencilEnable_ = enable;
    stencilReadMask_ = readMask;
    stencilWriteMask_ = writeMask;
}

void DAL_GLSL_DepthStencilState::SetStencilFront(std::uint32_t failOp, std::uint32_t depthFailOp,
                                                 std::uint32_t passOp, std::uint32_t comparison)
{
    if (!locked_)
        front_.Set(failOp, depthFailOp, passOp, comparison);
}

void DAL_GLSL_DepthStencilState::SetStencilBack(std::uint32_t failOp, std::uint32_t depthFailOp,
                                                std::uint32_t passOp, std::uint32_t comparison)
{
    if (!locked_)
        back_.Set(failOp, depthFailOp, passOp, comparison);
}

void DAL_GLSL_DepthStencilState::SetStencilOps(std::uint32_t failOp, std::uint32_t depthFailOp,
                                               std::uint32_t passOp, std::uint32_t comparison)
{
    // Both calls test the lock themselves, so none is needed here.
    SetStencilFront(failOp, depthFailOp, passOp, comparison);
    SetStencilBack(failOp, depthFailOp, passOp, comparison);
}

void DAL_GLSL_DepthStencilState::GetDepth(bool* enable, bool* write, std::uint32_t* comparison) const
{
    *enable = depthEnable_;
    *write = depthWrite_;
    *comparison = DAL_GLSL_CompareFuncFromGL(depthFunction_);
}

void DAL_GLSL_DepthStencilState::GetStencil(bool* enable, std::uint8_t* readMask, std::uint8_t* writeMask) const
{
    *enable = stencilEnable_;
    *readMask = stencilReadMask_;
    *writeMask = stencilWriteMask_;
}

void DAL_GLSL_DepthStencilState::GetStencilFront(std::uint32_t* failOp, std::uint32_t* depthFailOp,
                                                 std::uint32_t* passOp, std::uint32_t* comparison) const
{
    front_.Get(failOp, depthFailOp, passOp, comparison);
}

void DAL_GLSL_DepthStencilState::GetStencilBack(std::uint32_t* failOp, std::uint32_t* depthFailOp,
                                                std::uint32_t* passOp, std::uint32_t* comparison) const
{
    back_.Get(failOp, depthFailOp, passOp, comparison);
}

bool DAL_GLSL_DepthStencilState::Equals(const DAL_GLSL_DepthStencilState& other) const
{
    // locked_ and device_ are left out: a locked and an unlocked state with the same settings are
    // equal.
    return depthEnable_ == other.depthEnable_ && depthWrite_ == other.depthWrite_ &&
           depthFunction_ == other.depthFunction_ && stencilEnable_ == other.stencilEnable_ &&
           stencilReadMask_ == other.stencilReadMask_ && stencilWriteMask_ == other.stencilWriteMask_ &&
           front_ == other.front_ && back_ == other.back_;
}

void DAL_GLSL_DepthStencilState::Apply(std::uint32_t stencilReference)
{
    Create();
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    if (depthEnable_)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(depthFunction_);
    }
    else
    {
        glDisable(GL_DEPTH_TEST);
    }
    // Sent even with the test off, because the depth mask also governs depth clears. Draws write
    // no depth while GL_DEPTH_TEST is disabled, whatever the mask says.
    glDepthMask(depthWrite_ ? GL_TRUE : GL_FALSE);
    if (stencilEnable_)
    {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(stencilWriteMask_);
        // The reference is cut to one byte, the width of the two masks: 0x1FF is sent as 255.
        const auto reference = static_cast<GLint>(stencilReference & 0xFF);
        front_.Apply(GL_FRONT, reference, stencilReadMask_);
        back_.Apply(GL_BACK, reference, stencilReadMask_);
    }
    else
    {
        glDisable(GL_STENCIL_TEST);
        // Stencil clears obey the write mask even while the test is off, so it is kept up to date
        // here too.
        glStencilMask(stencilWriteMask_);
    }
    DAL_GLSL_ClearErrors();
}
