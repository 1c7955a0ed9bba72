#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

#include "dal/Device_OpenGL/DAL_GLSL_EglContextProvider.h"
#include "dal/Device_OpenGL/DAL_GLSL_SdlContextProvider.h"

#include <GL/glew.h>

std::unique_ptr<DAL_GLSL_ContextProvider> DAL_GLSL_ContextProvider::CreateFor(DAL_Window* window)
{
    if (window != nullptr && window->GetSdlWindow() != nullptr)
        return std::make_unique<DAL_GLSL_SdlContextProvider>();
    return std::make_unique<DAL_GLSL_EglContextProvider>();
}

bool DAL_GLSL_ContextProvider::LoadEntryPoints()
{
    // Core contexts need the experimental path to find every entry point.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // Without a GLX display GLEW still loads the core entry points before it
    // gives up on the GLX ones; the version check that follows decides.
    return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
}

bool DAL_GLSL_ContextProvider::SupportsVersion30()
{
    return glewIsSupported("GL_VERSION_3_0") == GL_TRUE;
}
