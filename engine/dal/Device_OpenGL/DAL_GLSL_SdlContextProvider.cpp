#include "dal/Device_OpenGL/DAL_GLSL_SdlContextProvider.h"

#include "platform/GlDriverModules.h"

#include <GL/glew.h>

#include <SDL.h>

bool DAL_GLSL_SdlContextProvider::Open(DAL_Window* window)
{
    window_ = window != nullptr ? window->GetSdlWindow() : nullptr;
    if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) == 0)
    {
        window_ = nullptr;
        return false;
    }
    // SDL loaded the driver for the window; closing the display would
    // unload it.
    KeepGlDriverLoaded();
    return true;
}

void DAL_GLSL_SdlContextProvider::Close()
{
    window_ = nullptr;
}

bool DAL_GLSL_SdlContextProvider::CanCreateVersionedContexts()
{
    return window_ != nullptr;
}

DAL_GLSL_Context DAL_GLSL_SdlContextProvider::CreateContext(DAL_GLSL_Context share)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // SDL shares with whatever is current and makes the new context current:
    // put the caller's context back afterwards.
    const SDL_GLContext previous = SDL_GL_GetCurrentContext();
    if (share != nullptr && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(share)) != 0)
        return nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share != nullptr ? 1 : 0);
    const SDL_GLContext context = SDL_GL_CreateContext(window_);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(previous != nullptr ? window_ : nullptr, previous);
    return context;
}

void DAL_GLSL_SdlContextProvider::DeleteContext(DAL_GLSL_Context context)
{
    if (context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

bool DAL_GLSL_SdlContextProvider::MakeCurrent(DAL_GLSL_Context context, bool drawsToWindow)
{
    // Where SDL draws through EGL a surface is current on one thread only:
    // the loader goes without one when the platform allows it.
    if (context != nullptr && !drawsToWindow && SDL_GL_MakeCurrent(nullptr, static_cast<SDL_GLContext>(context)) == 0)
    {
        // SDL's offscreen driver answers that as done, makes no context
        // current and records the context as current all the same: only GL
        // answers whether it took. Where it did not, the record is cleared;
        // the window's surface is the drawing thread's.
        if (glGetString(GL_VERSION) != nullptr)
            return true;
        SDL_GL_MakeCurrent(nullptr, nullptr);
        return false;
    }
    return SDL_GL_MakeCurrent(context != nullptr ? window_ : nullptr, static_cast<SDL_GLContext>(context)) == 0;
}

bool DAL_GLSL_SdlContextProvider::HasCurrentContext() const
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

void DAL_GLSL_SdlContextProvider::SwapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

void DAL_GLSL_SdlContextProvider::SetSwapInterval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
}

void DAL_GLSL_SdlContextProvider::ReleaseThread()
{
    // SDL keeps the current context in thread-local storage that it frees
    // only for threads it started itself.
    SDL_TLSCleanup();
}
