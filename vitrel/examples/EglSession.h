#pragma once

#include "GlHeaders.h"

#include <string>

// A host's EGL sequence on one window: display, initialisation, a
// configuration, the window surface, a GL ES 2 context and making it
// current. The first step that fails ends the sequence and names itself.
class EglSession {
 public:
  EglSession(EGLNativeDisplayType nativeDisplay, EGLNativeWindowType window);
  ~EglSession();
  EglSession(const EglSession&) = delete;
  EglSession& operator=(const EglSession&) = delete;

  bool IsCurrent() const { return current_; }
  // The failed step and its EGL error; empty while all went well.
  const std::string& Failure() const { return failure_; }
  bool SwapBuffers();

 private:
  bool Step(bool succeeded, const char* step);

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool current_ = false;
  std::string failure_;
};
