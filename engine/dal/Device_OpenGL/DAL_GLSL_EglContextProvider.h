#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

#include <EGL/egl.h>

// Contexts on Mesa's surfaceless EGL platform: no screen, the window is an
// off-screen pbuffer of the window's client size.
class DAL_GLSL_EglContextProvider : public DAL_GLSL_ContextProvider
{
public:
    ~DAL_GLSL_EglContextProvider() override;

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
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
};
