// The device's part in buffers, layouts, queries, attachments and
// framebuffers: their lists, the vertex-array caches and the containers that
// only the main context may delete.
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencil.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_OcclusionQuery.h"
#include "dal/Device_OpenGL/DAL_GLSL_Renderbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"

namespace
{
constexpr const char* kInternalBackbufferName = "$InternalBackbuffer$";
}

void DAL_GLSL_Device::DropBufferArrays(GLuint buffer)
{
    vertexArrayCaches_.ForEach([&](DAL_GLSL_VertexArrayCache& cache) { cache.DropBuffer(buffer); });
}

void DAL_GLSL_Device::DropLayoutArrays(std::uint64_t layoutId)
{
    vertexArrayCaches_.ForEach([&](DAL_GLSL_VertexArrayCache& cache) { cache.DropLayout(layoutId); });
}

void DAL_GLSL_Device::DeleteVertexArray(GLuint name) { DeleteContainer(name, false); }

void DAL_GLSL_Device::DeleteFramebuffer(GLuint name) { DeleteContainer(name, true); }

// Deleted at once when the main context is current on the caller, or can be
// borrowed by a caller without any context. A caller with another context
// (the loader's) cannot reach the main context's containers: queued.
void DAL_GLSL_Device::DeleteContainer(GLuint name, bool framebuffer)
{
    if (name == 0 || immediate_ == nullptr)
        return;
    const bool owned = immediate_->IsOwner();
    if (!owned && AcquireForDeviceWork() != DAL_GLSL_DeviceWork::Borrowed)
    {
        if (framebuffer)
            containerDeletions_.QueueFramebuffer(name);
        else
            containerDeletions_.QueueVertexArray(name);
        return;
    }
    DAL_GLSL_ClearErrors();
    if (framebuffer)
        glDeleteFramebuffers(1, &name);
    else
        glDeleteVertexArrays(1, &name);
    DrainContainerDeletions();
    if (!owned)
        ReleaseDeviceWork();
}

void DAL_GLSL_Device::CreateInternalBackbuffer()
{
    RefHolder<DAL_Framebuffer> framebuffer;
    CreateFramebuffer(&framebuffer, kInternalBackbufferName, 0, 0);
    internalBackbuffer_ = static_cast<DAL_GLSL_Framebuffer*>(framebuffer.Detach());
    if (internalBackbuffer_ != nullptr)
        internalBackbuffer_->MakeBackbuffer(width_, height_);
}

void DAL_GLSL_Device::DestroyBuffersAndAttachments()
{
    if (!lock_.IsCreated())
        return;
    if (internalBackbuffer_ != nullptr)
        internalBackbuffer_->Release();
    internalBackbuffer_ = nullptr;
    vertexDeclarations_.DestroyAll();
    framebuffers_.DestroyAll();
    rendertargets_.DestroyAll();
    renderbuffers_.DestroyAll();
    depthStencils_.DestroyAll();
    vertexBuffers_.DestroyAll();
    indexBuffers_.DestroyAll();
    occlusionQueries_.DestroyAll();
    if (immediate_ != nullptr && immediate_->IsOwner())
        DrainContainerDeletions();
}

// Every command buffer lets go of what it holds before the objects go.
void DAL_GLSL_Device::ResetCommandbuffers()
{
    commandbuffers_.ForEach([](DAL_GLSL_Commandbuffer& commandbuffer) {
        if (commandbuffer.Acquire())
            commandbuffer.ResetState(true);
    });
}
