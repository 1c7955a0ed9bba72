/*
 * Points GLEW's function pointers for instanced array draws, base-vertex element draws and float
 * buffer clears at wrappers while one frame runs. A draw or colour clear then goes through
 * Watched, which runs the before callback, the saved original and the after callback in that
 * order. The state is shared by the whole file, so a Run inside another would overwrite the saved
 * pointers.
 */
#include "GlDrawWatch.h"

#include <utility>

namespace
{
// The watch running; the device's entry points it replaces run before it is
// set and after it is cleared.
GlDrawWatch::Callback watchBefore;
GlDrawWatch::Callback watchAfter;
PFNGLDRAWARRAYSINSTANCEDPROC originalDrawArrays = nullptr;
PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC originalDrawElements = nullptr;
PFNGLCLEARBUFFERFVPROC originalClear = nullptr;
GLint clearedBuffer = 0;

template <typename Issue>
void Watched(bool clear, Issue issue)
{
    // Either callback may be empty, and calling an empty std::function throws.
    if (watchBefore)
        watchBefore(clear);
    issue();
    if (watchAfter)
        watchAfter(clear);
}
} // namespace

void GlDrawWatch::Run(const std::function<void()>& frame, Callback before, Callback after)
{
    watchBefore = std::move(before);
    watchAfter = std::move(after);
    // Saved ahead of the swap: the wrappers must call through these, since the GL names lead back
    // to the wrappers until the frame ends.
    originalDrawArrays = glDrawArraysInstanced;
    originalDrawElements = glDrawElementsInstancedBaseVertex;
    originalClear = glClearBufferfv;
    glDrawArraysInstanced = DrawArrays;
    glDrawElementsInstancedBaseVertex = DrawElements;
    glClearBufferfv = Clear;
    frame();
    glDrawArraysInstanced = originalDrawArrays;
    glDrawElementsInstancedBaseVertex = originalDrawElements;
    glClearBufferfv = originalClear;
    watchBefore = nullptr;
    watchAfter = nullptr;
}

void GLAPIENTRY GlDrawWatch::DrawArrays(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    Watched(false, [&] { originalDrawArrays(mode, first, count, instances); });
}

void GLAPIENTRY GlDrawWatch::DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                          GLsizei instances, GLint baseVertex)
{
    Watched(false, [&] { originalDrawElements(mode, count, type, indices, instances, baseVertex); });
}

// Depth and stencil clears are not watched: they cost llvmpipe next to
// nothing.
void GLAPIENTRY GlDrawWatch::Clear(GLenum buffer, GLint drawBuffer, const GLfloat* value)
{
    if (buffer != GL_COLOR)
    {
        originalClear(buffer, drawBuffer, value);
        return;
    }
    // Set ahead of Watched so that both callbacks can ask ClearedBuffer for it.
    clearedBuffer = drawBuffer;
    Watched(true, [&] { originalClear(buffer, drawBuffer, value); });
}

GLint GlDrawWatch::ClearedBuffer() { return clearedBuffer; }
