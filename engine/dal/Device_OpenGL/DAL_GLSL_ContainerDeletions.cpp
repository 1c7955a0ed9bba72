/*
 * Collects the names of vertex arrays and framebuffers to be deleted later in one go. GL does not
 * share these objects between contexts, so Drain must run with the context that owns them current.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ContainerDeletions.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

void DAL_GLSL_ContainerDeletions::QueueVertexArray(GLuint name)
{
    SpinLockGuard guard(lock_);
    vertexArrays_.push_back(name);
}

void DAL_GLSL_ContainerDeletions::QueueFramebuffer(GLuint name)
{
    SpinLockGuard guard(lock_);
    framebuffers_.push_back(name);
}

void DAL_GLSL_ContainerDeletions::Drain()
{
    std::vector<GLuint> vertexArrays;
    std::vector<GLuint> framebuffers;
    {
        // The lists are swapped out under the lock and deleted after it is released, so queueing
        // threads never wait for GL.
        SpinLockGuard guard(lock_);
        vertexArrays.swap(vertexArrays_);
        framebuffers.swap(framebuffers_);
    }
    if (vertexArrays.empty() && framebuffers.empty())
        return;
    DAL_GLSL_ClearErrors();
    if (!vertexArrays.empty())
        glDeleteVertexArrays(static_cast<GLsizei>(vertexArrays.size()), vertexArrays.data());
    if (!framebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
    DAL_GLSL_ClearErrors();
}

// The count may be out of date once the lock is released.
std::size_t DAL_GLSL_ContainerDeletions::GetPendingCount()
{
    SpinLockGuard guard(lock_);
    return vertexArrays_.size() + framebuffers_.size();
}
