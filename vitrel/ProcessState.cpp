/*
 * Holds the state shared by the whole process: the current context, the last EGL error, the shader
 * callback and the sets of live objects. The single values are atomics, seen by all threads alike.
 */
#include "ProcessState.h"

#include "Context.h"
#include "FailureSite.h"

#include <atomic>

namespace vitrel {
namespace {

std::atomic<Context*> current{nullptr};
std::atomic<EGLint> eglError{EGL_SUCCESS};
std::atomic<void*> shaderCallback{nullptr};
std::atomic<intptr_t> shaderCallbackUser{0};

}  // namespace

Context* CurrentContext() { return current; }

void SetCurrentContext(Context* context) { current = context; }

// Null without a current context; otherwise whatever surface the context reports.
Device* CurrentDevice() {
  Context* context = current;
  return context != nullptr ? context->Surface() : nullptr;
}

void RecordEGLError(EGLint code, int line) {
  eglError = code;
  SetFailureSite("EGL", line);
}

// Reads and clears in one step, so an error recorded meanwhile is not lost.
EGLint TakeEGLError() { return eglError.exchange(EGL_SUCCESS); }

// The sets are never destroyed: objects the host never frees (displays it
// cannot terminate) stay reachable through them to the very end.
LiveSet<EglDisplay>& LiveDisplays() {
  // Created on the first call, so it does not depend on the order of static initialisation.
  static auto* displays = new LiveSet<EglDisplay>;
  return *displays;
}

LiveSet<Device>& LiveSurfaces() {
  static auto* surfaces = new LiveSet<Device>;
  return *surfaces;
}

LiveSet<Context>& LiveContexts() {
  static auto* contexts = new LiveSet<Context>;
  return *contexts;
}

void SetBinaryShaderCallback(void* callback, intptr_t user) {
  shaderCallback = callback;
  shaderCallbackUser = user;
}

void* BinaryShaderCallback() { return shaderCallback; }

intptr_t BinaryShaderCallbackUser() { return shaderCallbackUser; }

}  // namespace vitrel
