#include "support/HostFixture.h"

#include "ShaderModel.h"
#include "platform/NativeWindowRegistry.h"
#include "platform/StandInControl.h"

#include <cstring>

void SelectBuildsHardware() {
  d3d9::StandInControl::Restore();
  if (std::strcmp(vitrel::kPixelShaderProfile, "ps_2_0") == 0) {
    d3d9::StandInControl::SelectProfile(d3d9::CapsProfile::ShaderModel2);
  }
}

void HostFixture::SetUp() {
  SelectBuildsHardware();
  d3d9::NativeWindowRegistry::Register(kWindow, kWidth, kHeight);
  // Reading the error clears one left from before.
  eglGetError();
  display_ = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(0xD15));
  ASSERT_EQ(eglInitialize(display_, nullptr, nullptr), EGL_TRUE);
}

void EndEglSession(EGLDisplay display, EGLSurface surface, EGLContext context) {
  // Letting go comes first, since EGL keeps a current context or surface alive until it is
  // released.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (context != EGL_NO_CONTEXT) {
    eglDestroyContext(display, context);
  }
  if (surface != EGL_NO_SURFACE) {
    eglDestroySurface(display, surface);
  }
  if (display != EGL_NO_DISPLAY) {
    eglTerminate(display);
  }
}

void HostFixture::TearDown() {
  EndEglSession(display_, surface_, context_);
  d3d9::NativeWindowRegistry::Unregister(kWindow);
  d3d9::StandInControl::Restore();
  eglGetError();
}

void HostFixture::CreateSurfaceAndContext(const EGLint* attributes) {
  // A list of just the terminator leaves every attribute at its EGL default.
  const EGLint none[] = {EGL_NONE};
  EGLint count = 0;
  ASSERT_EQ(eglChooseConfig(display_, attributes != nullptr ? attributes : none, &config_, 1,
                            &count),
            EGL_TRUE);
  ASSERT_EQ(count, 1);
  surface_ = eglCreateWindowSurface(display_, config_, kWindow, nullptr);
  ASSERT_NE(surface_, EGL_NO_SURFACE);
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
  ASSERT_NE(context_, EGL_NO_CONTEXT);
}

void HostFixture::MakeCurrent(const EGLint* attributes) {
  CreateSurfaceAndContext(attributes);
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
}
