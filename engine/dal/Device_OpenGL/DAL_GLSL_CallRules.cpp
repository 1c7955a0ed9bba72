#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <cstdio>

namespace
{
// A lost context can answer with an error for ever: bound the drain.
constexpr int kMaxDrainedErrors = 64;
}

bool DAL_GLSL_CheckCurrentContext(const char* sourceFile, int line)
{
#ifndef NDEBUG
    // SDL is asked only when its video runs: otherwise it records an error
    // in storage it never frees on threads it did not start.
    const bool current = eglGetCurrentContext() != EGL_NO_CONTEXT ||
                         (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentContext() != nullptr);
    if (!current)
        std::fprintf(stderr, "GL calls without a current context at %s:%d\n", sourceFile, line);
    return current;
#else
    (void)sourceFile;
    (void)line;
    return true;
#endif
}

GLenum DAL_GLSL_TakeError()
{
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return first;
    for (int drained = 1; drained < kMaxDrainedErrors && glGetError() != GL_NO_ERROR; ++drained)
    {
    }
    return first;
}

void DAL_GLSL_ClearErrors()
{
    const GLenum error = DAL_GLSL_TakeError();
#ifndef NDEBUG
    if (error != GL_NO_ERROR)
        std::fprintf(stderr, "GL error 0x%04X drained\n", static_cast<unsigned>(error));
#else
    (void)error;
#endif
}
