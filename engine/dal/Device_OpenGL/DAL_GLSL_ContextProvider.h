#pragma once

#include "dal/DAL_Window.h"

#include <memory>

// An opaque GL context of a provider; null means none.
using DAL_GLSL_Context = void*;

// Makes GL contexts for a window and makes them current on threads. The
// device works through this so that the window system (SDL, or EGL without a
// screen) stays out of the device.
class DAL_GLSL_ContextProvider
{
public:
    virtual ~DAL_GLSL_ContextProvider() = default;

    // The provider for the window: SDL for an SDL window, else EGL with an
    // off-screen surface of the window's client size.
    static std::unique_ptr<DAL_GLSL_ContextProvider> CreateFor(DAL_Window* window);

    // Connects to the window's drawable; false when it cannot take GL.
    virtual bool Open(DAL_Window* window) = 0;
    virtual void Close() = 0;
    // Whether contexts with a version and profile can be made at all.
    virtual bool CanCreateVersionedContexts() = 0;
    // A GL 3.3 core forward-compatible context sharing objects with share.
    // The calling thread's current context is left as it was.
    virtual DAL_GLSL_Context CreateContext(DAL_GLSL_Context share) = 0;
    virtual void DeleteContext(DAL_GLSL_Context context) = 0;
    // Null makes no context current. A context that does not draw to the
    // window (the loader's) is made current without a surface.
    virtual bool MakeCurrent(DAL_GLSL_Context context, bool drawsToWindow) = 0;
    virtual bool HasCurrentContext() const = 0;
    virtual void SwapBuffers() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    // Loads the GL entry points for the current context.
    virtual bool LoadEntryPoints();
    virtual bool SupportsVersion30();
    // Per-thread state the window system keeps for a thread that is done
    // with GL.
    virtual void ReleaseThread() {}
};
