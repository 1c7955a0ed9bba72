/*
 * Brings up EGL in the constructor and takes down in the destructor whatever was reached. Each EGL
 * call passes its outcome through Step, which records the failure text and hands the outcome back,
 * so the constructor can stop at once. Members past the failing step keep their null defaults, and
 * the destructor relies on this.
 */
#include "EglSession.h"

#include <cstdio>

EglSession::EglSession(EGLNativeDisplayType nativeDisplay, EGLNativeWindowType window) {
  const EGLint configAttributes[] = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE, 8,
                                     EGL_BLUE_SIZE,    8, EGL_DEPTH_SIZE, 16,
                                     EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE};
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLint configs = 0;
  display_ = eglGetDisplay(nativeDisplay);
  // eglChooseConfig can return EGL_TRUE with no match, so the count is checked too; the text then
  // reports 0x3000, EGL's success code.
  if (!Step(display_ != EGL_NO_DISPLAY, "eglGetDisplay") ||
      !Step(eglInitialize(display_, nullptr, nullptr) == EGL_TRUE, "eglInitialize") ||
      !Step(eglChooseConfig(display_, configAttributes, &config_, 1, &configs) == EGL_TRUE &&
                configs == 1,
            "eglChooseConfig")) {
    return;
  }
  surface_ = eglCreateWindowSurface(display_, config_, window, nullptr);
  if (!Step(surface_ != EGL_NO_SURFACE, "eglCreateWindowSurface")) {
    return;
  }
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
  if (!Step(context_ != EGL_NO_CONTEXT, "eglCreateContext")) {
    return;
  }
  current_ = Step(eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE,
                  "eglMakeCurrent");
}

EglSession::~EglSession() {
  if (display_ == EGL_NO_DISPLAY) {
    return;
  }
  // The context is unbound first, since EGL defers destroying a context or surface that is still
  // current.
  if (current_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (context_ != EGL_NO_CONTEXT) {
    eglDestroyContext(display_, context_);
  }
  if (surface_ != EGL_NO_SURFACE) {
    eglDestroySurface(display_, surface_);
  }
  eglTerminate(display_);
}

bool EglSession::SwapBuffers() {
  return Step(eglSwapBuffers(display_, surface_) == EGL_TRUE, "eglSwapBuffers");
}

bool EglSession::Step(bool succeeded, const char* step) {
  // eglGetError also resets the error, so it is read once, right after the failed call.
  if (!succeeded) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed with EGL error 0x%04X", step,
                  unsigned(eglGetError()));
    failure_ = text;
  }
  return succeeded;
}
