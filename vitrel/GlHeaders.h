#pragma once

// The Khronos headers give the entry points' types and default visibility;
// no window-system types are wanted.
#ifndef EGL_NO_X11
#define EGL_NO_X11
#endif
// The entry points are the library's exports; all else stays hidden.
#ifndef GL_APICALL
#define GL_APICALL __attribute__((visibility("default")))
#endif
#ifndef EGLAPI
#define EGLAPI __attribute__((visibility("default")))
#endif
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>

// The library's own entry points.
extern "C" {
GL_APICALL GLenum GL_APIENTRY glTestCooperativeLevel(void);
GL_APICALL GLenum GL_APIENTRY glDeviceReset(void);
GL_APICALL void GL_APIENTRY glSetBinaryShaderCallbackQZ(void* callback, intptr_t user);
}

// Results of glTestCooperativeLevel and glDeviceReset.
constexpr GLenum kDeviceWorking = 0x8001;
constexpr GLenum kDeviceLost = 0x8002;
constexpr GLenum kDeviceNeedsReset = 0x8003;
constexpr GLenum kDeviceFailure = 0x8004;
