#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ContextProvider.h"

// Opens the window for GL and makes the main context (current on the
// calling thread afterwards) and the loader context that shares its
// objects. On failure both are null, nothing is current and the provider is
// closed.
bool DAL_GLSL_CreateContexts(DAL_GLSL_ContextProvider& provider, DAL_Window* window, DAL_GLSL_Context& mainContext,
                             DAL_GLSL_Context& loaderContext);
// Makes no context current, deletes both contexts and closes the provider;
// nothing when there is no main context.
void DAL_GLSL_DestroyContexts(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context& mainContext,
                              DAL_GLSL_Context& loaderContext);
// False (and logged) when the context could not be made current: GL calls
// that follow would run in no or another context.
bool DAL_GLSL_MakeCurrent(DAL_GLSL_ContextProvider& provider, DAL_GLSL_Context context, bool drawsToWindow);
void DAL_GLSL_SwapBuffers(DAL_GLSL_ContextProvider& provider);
void DAL_GLSL_SetSwapInterval(DAL_GLSL_ContextProvider& provider, int interval);
