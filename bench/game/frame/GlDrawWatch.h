#pragma once

#include <GL/glew.h>

#include <functional>

// Runs a frame with the GL device's draw and colour-clear entry points
// watched: before runs ahead of each draw or colour clear, after once it has
// been issued. Needs the GL context current on the thread that runs the
// frame; one watch at a time.
class GlDrawWatch
{
public:
    using Callback = std::function<void(bool clear)>;

    static void Run(const std::function<void()>& frame, Callback before, Callback after = {});
    // The draw buffer of the colour clear being watched.
    static GLint ClearedBuffer();

private:
    static void GLAPIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count, GLsizei instances);
    static void GLAPIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                        GLsizei instances, GLint baseVertex);
    static void GLAPIENTRY Clear(GLenum buffer, GLint drawBuffer, const GLfloat* value);
};
