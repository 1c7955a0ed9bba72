/*
 * Supplies OpenGL 3.3 core contexts through EGL without a screen, drawing into a pbuffer that
 * stands in for the window. Open must succeed first: it sets the display, config and surface that
 * the context calls then use. Close undoes this and leaves the display empty, which marks the
 * provider as closed.
 */
#include "dal/Device_OpenGL/DAL_GLSL_EglContextProvider.h"

#include "platform/GlDriverModules.h"

#include <EGL/eglext.h>

#include <cstring>

namespace
{
EGLDisplay OpenSurfacelessDisplay()
{
    // The platform display call belongs to an EGL extension, so its address is asked for at run
    // time; without it Open fails.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}
} // namespace

// Covers a provider that is still open; after an earlier Close this does nothing.
DAL_GLSL_EglContextProvider::~DAL_GLSL_EglContextProvider()
{
    Close();
}

bool DAL_GLSL_EglContextProvider::Open(DAL_Window* window)
{
    if (window == nullptr)
        return false;
    display_ = OpenSurfacelessDisplay();
    if (display_ == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0;
    EGLint minor = 0;
    // The result is kept rather than tested here, so that the driver is pinned on the failing path
    // as well.
    const bool initialised = eglInitialize(display_, &major, &minor) == EGL_TRUE;
    // Terminating the display would unload the driver, even when this
    // device goes no further.
    KeepGlDriverLoaded();
    if (!initialised || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
    {
        // With the display forgotten, a later Close returns early and does not terminate it.
        display_ = EGL_NO_DISPLAY;
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLint count = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    window->GetClientSize(width, height);
    // eglChooseConfig can succeed with no match at all, hence the separate test of the count. A
    // window without area is refused before any surface is made.
    if (width <= 0 || height <= 0 || eglChooseConfig(display_, configAttributes, &config_, 1, &count) != EGL_TRUE ||
        count < 1)
    {
        Close();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE)
    {
        Close();
        return false;
    }
    return true;
}

// May be called repeatedly. The surface goes before the display it was made on, and the handles
// are cleared so that a second call finds nothing to do.
void DAL_GLSL_EglContextProvider::Close()
{
    if (display_ == EGL_NO_DISPLAY)
        return;
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_, surface_);
    surface_ = EGL_NO_SURFACE;
    eglTerminate(display_);
    display_ = EGL_NO_DISPLAY;
    ReleaseThread();
}

bool DAL_GLSL_EglContextProvider::CanCreateVersionedContexts()
{
    EGLint major = 0;
    EGLint minor = 0;
    // Initialising a display that is already initialised only reports its version again.
    if (display_ == EGL_NO_DISPLAY || eglInitialize(display_, &major, &minor) != EGL_TRUE)
        return false;
    const char* extensions = eglQueryString(display_, EGL_EXTENSIONS);
    // Version attributes are core from EGL 1.5 on; an older 1.x display needs the extension. So
    // 1.4 passes only with EGL_KHR_create_context.
    return major > 1 || minor >= 5 || (extensions != nullptr && std::strstr(extensions, "EGL_KHR_create_context"));
}

// A null share gives a context with its own objects; otherwise the new one shares the objects of
// the given one. Failure is reported as null.
DAL_GLSL_Context DAL_GLSL_EglContextProvider::CreateContext(DAL_GLSL_Context share)
{
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE,
                                 EGL_TRUE,
                                 EGL_NONE};
    const EGLContext shared = share != nullptr ? static_cast<EGLContext>(share) : EGL_NO_CONTEXT;
    const EGLContext context = eglCreateContext(display_, config_, shared, attributes);
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

// EGL puts off the destruction of a context that is still current on some thread until it is
// released there.
void DAL_GLSL_EglContextProvider::DeleteContext(DAL_GLSL_Context context)
{
    if (context != nullptr)
        eglDestroyContext(display_, static_cast<EGLContext>(context));
}

bool DAL_GLSL_EglContextProvider::MakeCurrent(DAL_GLSL_Context context, bool drawsToWindow)
{
    // A null context means letting go of whatever is current on the calling thread.
    if (context == nullptr)
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
    // A surface is current on one thread at a time: the loader works without.
    const EGLSurface surface = drawsToWindow ? surface_ : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, static_cast<EGLContext>(context)) == EGL_TRUE;
}

bool DAL_GLSL_EglContextProvider::HasCurrentContext() const
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// EGL defines a swap on a pbuffer as having no effect, so nothing is presented.
void DAL_GLSL_EglContextProvider::SwapBuffers()
{
    eglSwapBuffers(display_, surface_);
}

void DAL_GLSL_EglContextProvider::SetSwapInterval(int interval)
{
    eglSwapInterval(display_, interval);
}

// Drops EGL's state for the calling thread only, including its current context.
void DAL_GLSL_EglContextProvider::ReleaseThread()
{
    eglReleaseThread();
}
