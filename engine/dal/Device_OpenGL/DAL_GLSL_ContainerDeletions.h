#pragma once

#include "core/SpinLock.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

// Vertex arrays and framebuffers are containers that GL does not share
// between contexts: only the main context, which made them, may delete them.
// Deletions asked for elsewhere wait here until the main context drains them.
class DAL_GLSL_ContainerDeletions
{
public:
    void QueueVertexArray(GLuint name);
    void QueueFramebuffer(GLuint name);
    // The main context must be current on the caller.
    void Drain();
    std::size_t GetPendingCount();

private:
    SpinLock lock_;
    std::vector<GLuint> vertexArrays_;
    std::vector<GLuint> framebuffers_;
};
