#pragma once

#include "GlHeaders.h"
#include "LiveSet.h"

namespace vitrel {

class Context;
class Device;
class EglDisplay;

// The one current context of the process. Nothing ties it to a thread:
// whichever thread calls a gl entry point works on it.
Context* CurrentContext();
void SetCurrentContext(Context* context);
// The window surface of the current context, or null: the gl entry points'
// test for "no current context".
Device* CurrentDevice();

void RecordEGLError(EGLint code, int line);
// Returns the last EGL error and clears it.
EGLint TakeEGLError();

LiveSet<EglDisplay>& LiveDisplays();
LiveSet<Device>& LiveSurfaces();
LiveSet<Context>& LiveContexts();

// The pair glSetBinaryShaderCallbackQZ stores; pointer-sized on 64-bit.
void SetBinaryShaderCallback(void* callback, intptr_t user);
void* BinaryShaderCallback();
intptr_t BinaryShaderCallbackUser();

}  // namespace vitrel
