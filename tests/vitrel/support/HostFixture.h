#pragma once

#include "GlHeaders.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// The stand-in back to its defaults, on hardware of the shader model the
// program's build of the library asks for.
void SelectBuildsHardware();

// What a host does last: releases the current context and destroys the
// context, the surface and the display, each where it exists.
void EndEglSession(EGLDisplay display, EGLSurface surface, EGLContext context);

// A host's usual set-up on the Direct3D 9 stand-in: a registered window,
// a display, a configuration, a window surface and a context; everything
// is undone afterwards so that each test starts from nothing.
class HostFixture : public testing::Test {
 protected:
  static constexpr EGLNativeWindowType kWindow = 0x5157;
  static constexpr uint32_t kWidth = 640;
  static constexpr uint32_t kHeight = 480;

  void SetUp() override;
  void TearDown() override;

  // Display, config, surface and context, not yet current.
  void CreateSurfaceAndContext(const EGLint* attributes = nullptr);
  // Everything of CreateSurfaceAndContext, then eglMakeCurrent.
  void MakeCurrent(const EGLint* attributes = nullptr);

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  LogCapture log_;
};
