/*
 * Wraps SDL's GL context calls around one window: Open must accept it before contexts are created
 * or buffers swapped, and Close only forgets it.
 */
#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

// Contexts of an SDL window (also headless under SDL's offscreen driver).
class DAL_GLSL_SdlContextProvider : public DAL_GLSL_ContextProvider
{
public:
    bool Open(DAL_Window* window) override;
    void Close() override;
    bool CanCreateVersionedContexts() override;
    DAL_GLSL_Context CreateContext(DAL_GLSL_Context share) override;
    void DeleteContext(DAL_GLSL_Context context) override;
    bool MakeCurrent(DAL_GLSL_Context context, bool drawsToWindow) override;
    bool HasCurrentContext() const override;
    void SwapBuffers() override;
    void SetSwapInterval(int interval) override;
    void ReleaseThread() override;

private:
    // Borrowed, not owned; null until Open accepts an OpenGL window.
    SDL_Window* window_ = nullptr;
};
