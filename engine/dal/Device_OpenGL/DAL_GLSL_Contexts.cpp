/*
 * Builds and tears down the pair of GL contexts a device uses, through the provider it is handed.
 * Creation runs in stages: open, main context, entry points, version check, loader context. A
 * failure after the open goes through Fail, which undoes the stages reached so far. The caller
 * keeps both handles and passes them back to DAL_GLSL_DestroyContexts.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Contexts.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

#include <cstdio>

namespace
{
bool Fail(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context& mainContext)
{
    // Null when creation stopped before the main context was made; then only the provider is
    // closed.
    if (mainContext != nullptr)
    {
        provider.MakeCurrent(nullptr, true);
        provider.DeleteContext(mainContext);
        mainContext = nullptr;
    }
    provider.Close();
    return false;
}
} // namespace

bool DAL_GLSL_CreateContexts(DAL_GLSL_ContextProvider& provider, DAL_Window* window, DAL_GLSL_Context& mainContext,
                             DAL_GLSL_Context& loaderContext)
{
    mainContext = nullptr;
    loaderContext = nullptr;
    if (!provider.Open(window))
        return false;
    if (!provider.CanCreateVersionedContexts())
        return Fail(provider, mainContext);
    mainContext = provider.CreateContext(nullptr);
    if (mainContext == nullptr)
        return Fail(provider, mainContext);
    // Entry points are loaded for the current context, so the main context has to be current
    // before LoadEntryPoints and the version check.
    if (!DAL_GLSL_MakeCurrent(provider, mainContext, true))
        return Fail(provider, mainContext);
    DAL_GLSL_ClearErrors();
    if (!provider.LoadEntryPoints())
        return Fail(provider, mainContext);
    DAL_GLSL_ClearErrors();
    if (!provider.SupportsVersion30())
        return Fail(provider, mainContext);
    DAL_GLSL_ClearErrors();
    // Made last, so Fail has no loader context to delete.
    loaderContext = provider.CreateContext(mainContext);
    if (loaderContext == nullptr)
        return Fail(provider, mainContext);
    DAL_GLSL_ClearErrors();
    return true;
}

void DAL_GLSL_DestroyContexts(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context& mainContext,
                              DAL_GLSL_Context& loaderContext)
{
    if (mainContext == nullptr)
        return;
    provider.MakeCurrent(nullptr, true);
    provider.DeleteContext(mainContext);
    provider.DeleteContext(loaderContext);
    mainContext = nullptr;
    loaderContext = nullptr;
    provider.Close();
}

bool DAL_GLSL_MakeCurrent(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context context, bool drawsToWindow)
{
    if (provider.MakeCurrent(context, drawsToWindow))
        return true;
    std::fprintf(stderr, "GL context %p could not be made current\n", context);
    return false;
}

void DAL_GLSL_SwapBuffers(DAL_GLSL_ContextProvider& provider)
{
    provider.SwapBuffers();
}

void DAL_GLSL_SetSwapInterval(DAL_GLSL_ContextProvider& provider, int interval)
{
    provider.SetSwapInterval(interval);
}
