#include "Device.h"
#include "platform/NativeWindowRegistry.h"
#include "platform/StandInControl.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using EglTest = HostFixture;

// Takes DISPLAY away while it lives: the default display is then not there.
class NoDefaultXDisplay {
 public:
  NoDefaultXDisplay() {
    if (const char* display = std::getenv("DISPLAY")) {
      saved_ = display;
    }
    unsetenv("DISPLAY");
  }
  ~NoDefaultXDisplay() {
    if (saved_) {
      setenv("DISPLAY", saved_->c_str(), 1);
    }
  }

 private:
  std::optional<std::string> saved_;
};

EGLint ChosenConfigId(EGLDisplay display, const EGLint* attributes) {
  EGLConfig config = nullptr;
  EGLint count = -1;
  EXPECT_EQ(eglChooseConfig(display, attributes, &config, 1, &count), EGL_TRUE);
  EXPECT_EQ(count, 1);
  EGLint id = -1;
  EXPECT_EQ(eglGetConfigAttrib(display, config, EGL_CONFIG_ID, &id), EGL_TRUE);
  return id;
}

TEST_F(EglTest, EveryGetDisplayMakesANewDisplayToInitialiseOnItsOwn) {
  const auto native = reinterpret_cast<EGLNativeDisplayType>(0xD15);
  EGLDisplay first = eglGetDisplay(native);
  EGLDisplay second = eglGetDisplay(native);
  EXPECT_NE(first, second);
  EGLint major = 0, minor = 0;
  EXPECT_EQ(eglQueryString(first, EGL_VERSION), nullptr);
  EXPECT_EQ(eglGetError(), EGL_NOT_INITIALIZED);
  EXPECT_EQ(eglInitialize(first, &major, &minor), EGL_TRUE);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 4);
  EGLConfig before[6], after[6];
  EGLint count = 0;
  eglGetConfigs(first, before, 6, &count);
  EXPECT_EQ(eglInitialize(first, nullptr, nullptr), EGL_TRUE);
  eglGetConfigs(first, after, 6, &count);
  EXPECT_TRUE(std::equal(before, before + 6, after));
  EXPECT_EQ(eglTerminate(first), EGL_TRUE);
  EXPECT_EQ(eglTerminate(second), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_NOT_INITIALIZED);

  NoDefaultXDisplay noX;
  EGLDisplay defaultDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EXPECT_EQ(eglInitialize(defaultDisplay, &major, &minor), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_NOT_INITIALIZED);
  EXPECT_EQ(eglInitialize(EGL_NO_DISPLAY, &major, &minor), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_DISPLAY);
  // Displays that cannot be terminated live until the process ends.
}

TEST_F(EglTest, ChooseConfigKeepsAlphaStencilAndDeepDepth) {
  const EGLint alphaDeep[] = {EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
  const EGLint stencil[] = {EGL_STENCIL_SIZE, 8, EGL_RED_SIZE, 5, EGL_NONE};
  const EGLint empty[] = {EGL_NONE};
  const EGLint dontCare[] = {EGL_ALPHA_SIZE, EGL_DONT_CARE, EGL_DEPTH_SIZE, 16, EGL_NONE};
  EXPECT_EQ(ChosenConfigId(display_, alphaDeep), 3);
  EXPECT_EQ(ChosenConfigId(display_, stencil), 6);
  EXPECT_EQ(ChosenConfigId(display_, empty), 1);
  EXPECT_EQ(ChosenConfigId(display_, dontCare), 1);
  EXPECT_EQ(ChosenConfigId(display_, nullptr), 1);
}

// Ids count from 1, so no configuration reads as none; asked for by id,
// the chooser gives that one whatever else the list asks, or none.
TEST_F(EglTest, ConfigIdsArePositiveAndChosenByTheirOwn) {
  EGLConfig configs[6];
  EGLint count = 0;
  eglGetConfigs(display_, configs, 6, &count);
  ASSERT_EQ(count, 6);
  for (EGLint i = 0; i < count; ++i) {
    EGLint id = -1;
    eglGetConfigAttrib(display_, configs[i], EGL_CONFIG_ID, &id);
    EXPECT_EQ(id, i + 1);
    const EGLint byId[] = {EGL_DEPTH_SIZE, 24, EGL_CONFIG_ID, id, EGL_ALPHA_SIZE, 0, EGL_NONE};
    EGLConfig chosen = nullptr;
    EGLint matches = -1;
    EXPECT_EQ(eglChooseConfig(display_, byId, &chosen, 1, &matches), EGL_TRUE);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(chosen, configs[i]) << id;
  }
  for (EGLint unknown : {0, 7, -5}) {
    const EGLint byId[] = {EGL_CONFIG_ID, unknown, EGL_NONE};
    EGLConfig chosen = nullptr;
    EGLint matches = -1;
    EXPECT_EQ(eglChooseConfig(display_, byId, &chosen, 1, &matches), EGL_TRUE);
    EXPECT_EQ(matches, 0) << unknown;
  }
  const EGLint dontCare[] = {EGL_CONFIG_ID, EGL_DONT_CARE, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EXPECT_EQ(ChosenConfigId(display_, dontCare), 6);
}

TEST_F(EglTest, ChooseConfigAlwaysWritesTheCount) {
  const EGLint empty[] = {EGL_NONE};
  EGLConfig config = reinterpret_cast<EGLConfig>(0x1);
  EGLint count = 77;
  // An array of no room gets nothing written into it.
  EXPECT_EQ(eglChooseConfig(display_, empty, &config, 0, &count), EGL_TRUE);
  EXPECT_EQ(config, reinterpret_cast<EGLConfig>(0x1));
  EXPECT_EQ(count, 0);
  // Without an array the size is not looked at: the count is how many match.
  for (EGLint size : {0, 4}) {
    count = 77;
    EXPECT_EQ(eglChooseConfig(display_, empty, nullptr, size, &count), EGL_TRUE);
    EXPECT_EQ(count, 1) << size;
  }
  EXPECT_EQ(eglChooseConfig(display_, empty, &config, 1, nullptr), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
}

TEST_F(EglTest, GetConfigsCountsOrCopiesInListOrder) {
  EGLint count = 0;
  EXPECT_EQ(eglGetConfigs(display_, nullptr, 0, &count), EGL_TRUE);
  EXPECT_EQ(count, 6);
  EGLConfig configs[3] = {};
  EXPECT_EQ(eglGetConfigs(display_, configs, 3, &count), EGL_TRUE);
  EXPECT_EQ(count, 3);
  EGLint id = -1;
  eglGetConfigAttrib(display_, configs[2], EGL_CONFIG_ID, &id);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(eglGetConfigs(display_, configs, 3, nullptr), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
}

TEST_F(EglTest, ConfigAttributes) {
  EGLConfig configs[6];
  EGLint count = 0;
  eglGetConfigs(display_, configs, 6, &count);
  const struct {
    int config;
    EGLint attribute;
    EGLint value;
  } answers[] = {
      {4, EGL_DEPTH_SIZE, 24},
      {0, EGL_DEPTH_SIZE, 16},
      {4, EGL_STENCIL_SIZE, 8},
      {3, EGL_STENCIL_SIZE, 0},
      {1, EGL_ALPHA_SIZE, 8},
      {0, EGL_ALPHA_SIZE, 0},
      {0, EGL_SURFACE_TYPE, 7},
      {0, EGL_BUFFER_SIZE, 32},
      {0, EGL_CONFIG_CAVEAT, EGL_NONE},
      {0, EGL_MAX_PBUFFER_PIXELS, 4194304},
      {0, EGL_NATIVE_RENDERABLE, EGL_TRUE},
      {0, EGL_SAMPLE_BUFFERS, 0},
      // No window system behind this display: no visual.
      {0, EGL_NATIVE_VISUAL_ID, 0},
      // The rest of EGL 1.4's attributes, which clients read of each
      // configuration.
      {0, EGL_SAMPLES, 0},
      {0, EGL_LUMINANCE_SIZE, 0},
      {0, EGL_ALPHA_MASK_SIZE, 0},
      {0, EGL_BIND_TO_TEXTURE_RGB, EGL_FALSE},
      {1, EGL_BIND_TO_TEXTURE_RGBA, EGL_FALSE},
      {0, EGL_MIN_SWAP_INTERVAL, 1},
      {0, EGL_MAX_SWAP_INTERVAL, 1},
      {0, EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER},
      {0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT},
      {0, EGL_CONFORMANT, EGL_OPENGL_ES2_BIT},
  };
  for (const auto& answer : answers) {
    EGLint value = -1;
    EXPECT_EQ(eglGetConfigAttrib(display_, configs[answer.config], answer.attribute, &value),
              EGL_TRUE);
    EXPECT_EQ(value, answer.value) << std::hex << answer.attribute;
  }
  EGLint value = 0;
  for (EGLint refused : {EGL_MATCH_NATIVE_PIXMAP, EGL_HEIGHT, 0x1234}) {
    EXPECT_EQ(eglGetConfigAttrib(display_, configs[0], refused, &value), EGL_FALSE);
    EXPECT_EQ(eglGetError(), EGL_BAD_ATTRIBUTE);
  }
  EXPECT_EQ(eglGetConfigAttrib(display_, configs[0], EGL_DEPTH_SIZE, nullptr), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_ATTRIBUTE);
  EXPECT_EQ(eglGetConfigAttrib(display_, nullptr, EGL_DEPTH_SIZE, &value), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);
}

TEST_F(EglTest, ConfigsOfAnotherDisplayAreRefused) {
  EGLDisplay other = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(0xD16));
  eglInitialize(other, nullptr, nullptr);
  EGLConfig foreign = nullptr;
  EGLint count = 0;
  eglGetConfigs(other, &foreign, 1, &count);
  EGLint value = 0;
  EXPECT_EQ(eglGetConfigAttrib(display_, foreign, EGL_DEPTH_SIZE, &value), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);
  eglTerminate(other);
  // After eglTerminate the display and its configurations are gone.
  EXPECT_EQ(eglGetConfigAttrib(other, foreign, EGL_DEPTH_SIZE, &value), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_DISPLAY);
}

TEST_F(EglTest, QueryStringsAndClientApi) {
  EXPECT_STREQ(eglQueryString(display_, EGL_VERSION), "1.4 0.666");
  EXPECT_STREQ(eglQueryString(display_, EGL_EXTENSIONS), "");
  EXPECT_STREQ(eglQueryString(display_, EGL_VENDOR), vitrel::kVendorText);
  EXPECT_STREQ(eglQueryString(display_, EGL_CLIENT_APIS), "OpenGL_ES");
  EXPECT_EQ(eglQueryString(display_, 0x3099), nullptr);
  EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
  EXPECT_EQ(eglWaitGL(), EGL_TRUE);

  EXPECT_EQ(eglBindAPI(EGL_OPENGL_ES_API), EGL_TRUE);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  for (EGLenum other : {EGLenum{EGL_OPENGL_API}, EGLenum{EGL_OPENVG_API}, EGLenum{0}}) {
    EXPECT_EQ(eglBindAPI(other), EGL_FALSE);
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
    EXPECT_EQ(eglQueryAPI(), EGLenum{EGL_OPENGL_ES_API});
  }
}

TEST_F(EglTest, WhatIsNotOfferedFailsWithAnEglErrorCode) {
  CreateSurfaceAndContext();
  const struct {
    const char* call;
    std::function<bool()> fails;
    EGLint error;
  } cases[] = {
      {"eglCreatePbufferSurface",
       [&] { return eglCreatePbufferSurface(display_, config_, nullptr) == EGL_NO_SURFACE; },
       EGL_BAD_MATCH},
      {"eglCreatePixmapSurface",
       [&] { return eglCreatePixmapSurface(display_, config_, 0, nullptr) == EGL_NO_SURFACE; },
       EGL_BAD_MATCH},
      {"eglCreatePbufferFromClientBuffer",
       [&] {
         return eglCreatePbufferFromClientBuffer(display_, EGL_OPENVG_IMAGE, nullptr, config_,
                                                 nullptr) == EGL_NO_SURFACE;
       },
       EGL_BAD_PARAMETER},
      {"eglBindTexImage",
       [&] { return eglBindTexImage(display_, surface_, EGL_BACK_BUFFER) == EGL_FALSE; },
       EGL_BAD_SURFACE},
      {"eglReleaseTexImage",
       [&] { return eglReleaseTexImage(display_, surface_, EGL_BACK_BUFFER) == EGL_FALSE; },
       EGL_BAD_SURFACE},
      {"eglCopyBuffers", [&] { return eglCopyBuffers(display_, surface_, 0) == EGL_FALSE; },
       EGL_BAD_NATIVE_PIXMAP},
      {"eglSurfaceAttrib",
       [&] {
         return eglSurfaceAttrib(display_, surface_, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) ==
                EGL_FALSE;
       },
       EGL_BAD_MATCH},
      {"eglCreateContext sharing",
       [&] { return eglCreateContext(display_, config_, context_, nullptr) == EGL_NO_CONTEXT; },
       EGL_BAD_MATCH},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.fails()) << c.call;
    EXPECT_EQ(eglGetError(), c.error) << c.call;
  }
}

TEST_F(EglTest, ReleaseThreadLetsGoOfTheCallersContext) {
  MakeCurrent();
  EGLBoolean otherThread = EGL_FALSE;
  std::thread([&] { otherThread = eglReleaseThread(); }).join();
  EXPECT_EQ(otherThread, EGL_TRUE);
  EXPECT_EQ(eglGetCurrentContext(), context_);
  EXPECT_EQ(eglReleaseThread(), EGL_TRUE);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

TEST_F(EglTest, SurfaceAndContextCreationChecks) {
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglGetConfigs(display_, &config, 1, &count);
  EXPECT_EQ(eglCreateWindowSurface(display_, nullptr, kWindow, nullptr), EGL_NO_SURFACE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);
  EXPECT_EQ(eglCreateWindowSurface(display_, config, 0, nullptr), EGL_NO_SURFACE);
  EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);
  EXPECT_EQ(eglCreateContext(display_, nullptr, EGL_NO_CONTEXT, nullptr), EGL_NO_CONTEXT);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);

  // A handle nobody registered is no window of this display.
  EXPECT_EQ(eglCreateWindowSurface(display_, config, kWindow + 1, nullptr), EGL_NO_SURFACE);
  EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);
}

TEST_F(EglTest, SurfaceQueriesBeforeAndAfterTheDeviceExists) {
  const EGLint stencil[] = {EGL_STENCIL_SIZE, 8, EGL_NONE};
  CreateSurfaceAndContext(stencil);
  // The window is measured when the surface is made, before any device:
  // clients size their first frame by it.
  auto expectWindowSize = [this] {
    EGLint width = -1;
    EGLint height = -1;
    EXPECT_EQ(eglQuerySurface(display_, surface_, EGL_WIDTH, &width), EGL_TRUE);
    EXPECT_EQ(eglQuerySurface(display_, surface_, EGL_HEIGHT, &height), EGL_TRUE);
    EXPECT_EQ(width, EGLint(kWidth));
    EXPECT_EQ(height, EGLint(kHeight));
  };
  expectWindowSize();
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  expectWindowSize();
  EGLint value = -1;
  eglQuerySurface(display_, surface_, EGL_CONFIG_ID, &value);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(eglQueryContext(display_, context_, EGL_CONFIG_ID, &value), EGL_TRUE);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(eglQuerySurface(display_, surface_, EGL_RENDER_BUFFER, &value), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_ATTRIBUTE);
  EXPECT_EQ(eglQuerySurface(display_, surface_, EGL_WIDTH, nullptr), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  EXPECT_EQ(eglQueryContext(display_, context_, EGL_CONFIG_ID, nullptr), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
  EXPECT_EQ(eglQueryContext(display_, EGL_NO_CONTEXT, EGL_CONFIG_ID, &value), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONTEXT);
}

TEST_F(EglTest, MakeCurrentChecksAndReleases) {
  CreateSurfaceAndContext();
  EXPECT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  EXPECT_EQ(eglGetCurrentContext(), context_);
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), surface_);
  EXPECT_EQ(eglGetCurrentSurface(EGL_READ), surface_);
  EXPECT_EQ(eglGetCurrentDisplay(), display_);

  // Releasing answers EGL_TRUE when it released the context.
  EXPECT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(eglGetCurrentDisplay(), EGL_NO_DISPLAY);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
}

TEST_F(EglTest, AContextBindsOneSurfaceForGood) {
  MakeCurrent();
  EGLSurface second = eglCreateWindowSurface(display_, config_, kWindow, nullptr);
  EXPECT_EQ(eglMakeCurrent(display_, second, second, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_ALLOC);
  EXPECT_TRUE(log_.Contains("GLES2 ERR [Context:"));
  EXPECT_TRUE(log_.Contains("] : Could be called only once !\n"));
  EXPECT_EQ(eglGetCurrentContext(), context_);
  EXPECT_EQ(eglDestroySurface(display_, second), EGL_TRUE);
}

// One thread draws: while the first thread has its context current, a
// second thread is told no, whether it asks for that context or for one
// of its own with its own window, and nothing of its request is made.
TEST_F(EglTest, ASecondThreadIsRefusedWhileAContextIsCurrent) {
  MakeCurrent();
  constexpr EGLNativeWindowType kSecondWindow = kWindow + 1;
  d3d9::NativeWindowRegistry::Register(kSecondWindow, 320, 240);
  EGLSurface secondSurface = eglCreateWindowSurface(display_, config_, kSecondWindow, nullptr);
  EGLContext secondContext = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
  const struct {
    const char* asked;
    EGLSurface surface;
    EGLContext context;
  } rows[] = {
      {"the first thread's context", surface_, context_},
      {"a context of its own", secondSurface, secondContext},
  };
  for (const auto& row : rows) {
    EGLBoolean made = EGL_TRUE;
    EGLint error = 0;
    EGLBoolean released = EGL_TRUE;
    std::thread([&] {
      made = eglMakeCurrent(display_, row.surface, row.surface, row.context);
      error = eglGetError();
      released = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }).join();
    EXPECT_EQ(made, EGL_FALSE) << row.asked;
    EXPECT_EQ(error, EGL_BAD_ACCESS) << row.asked;
    EXPECT_EQ(released, EGL_FALSE) << row.asked;
    EXPECT_EQ(eglGetCurrentContext(), context_) << row.asked;
  }
  EXPECT_TRUE(log_.Contains("Device already owned by another thread !"));
  EXPECT_TRUE(log_.Contains("Device is not owned by this thread !"));
  // The refused surface got no device: its presents fail too.
  EXPECT_EQ(eglSwapBuffers(display_, secondSurface), EGL_FALSE);

  // Once the first thread lets go, the second one draws.
  ASSERT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  EGLBoolean made = EGL_FALSE;
  EGLBoolean swapped = EGL_FALSE;
  EGLBoolean released = EGL_FALSE;
  std::thread([&] {
    made = eglMakeCurrent(display_, secondSurface, secondSurface, secondContext);
    swapped = eglSwapBuffers(display_, secondSurface);
    released = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }).join();
  EXPECT_EQ(made, EGL_TRUE);
  EXPECT_EQ(swapped, EGL_TRUE);
  EXPECT_EQ(released, EGL_TRUE);
  eglDestroyContext(display_, secondContext);
  eglDestroySurface(display_, secondSurface);
  d3d9::NativeWindowRegistry::Unregister(kSecondWindow);
}

TEST_F(EglTest, DestroyingTheCurrentContextFromAnotherThreadLeavesNoDanglingCurrent) {
  MakeCurrent();
  EGLBoolean destroyed = EGL_FALSE;
  std::thread([&] { destroyed = eglDestroyContext(display_, context_); }).join();
  context_ = EGL_NO_CONTEXT;
  EXPECT_EQ(destroyed, EGL_TRUE);
  EXPECT_TRUE(log_.Contains("Device is not owned by this thread !"));
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
}

TEST_F(EglTest, DestroyingTheCurrentSurfaceLeavesGlWithoutContext) {
  MakeCurrent();
  ASSERT_EQ(eglDestroySurface(display_, surface_), EGL_TRUE);
  const EGLSurface gone = surface_;
  surface_ = EGL_NO_SURFACE;
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});
  EXPECT_EQ(glGetString(GL_RENDERER), nullptr);

  EXPECT_EQ(eglSwapBuffers(display_, gone), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
  EXPECT_EQ(eglDestroySurface(display_, gone), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
  EXPECT_EQ(eglDestroySurface(display_, EGL_NO_SURFACE), EGL_TRUE);
}

TEST_F(EglTest, StaleAndUnknownHandlesAreRefused) {
  CreateSurfaceAndContext();
  int stranger = 0;
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, &stranger), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONTEXT);
  EXPECT_EQ(eglMakeCurrent(display_, &stranger, &stranger, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
  EXPECT_EQ(eglSwapBuffers(&stranger, surface_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_DISPLAY);
  ASSERT_EQ(eglDestroyContext(display_, context_), EGL_TRUE);
  EXPECT_EQ(eglDestroyContext(display_, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_CONTEXT);
  context_ = EGL_NO_CONTEXT;
}

TEST_F(EglTest, SurfacesAndContextsOutliveTheirTerminatedDisplay) {
  MakeCurrent();
  EGLDisplay second = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(0xD17));
  ASSERT_EQ(eglInitialize(second, nullptr, nullptr), EGL_TRUE);
  ASSERT_EQ(eglTerminate(display_), EGL_TRUE);
  display_ = second;
  EXPECT_EQ(eglGetCurrentDisplay(), EGL_NO_DISPLAY);
  EXPECT_EQ(eglGetCurrentContext(), context_);
  // Their configuration was copied, so queries through another display work.
  EGLint id = -1;
  EXPECT_EQ(eglQueryContext(display_, context_, EGL_CONFIG_ID, &id), EGL_TRUE);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
}

TEST_F(EglTest, TheUsualHostSequenceSurvivesALostDevice) {
  const EGLint attributes[] = {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
  MakeCurrent(attributes);
  EXPECT_EQ(eglSwapInterval(display_, 1), EGL_TRUE);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
  }
  d3d9::StandInControl::SetCooperativeLevel(d3d9::D3DERR_DEVICELOST);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_FALSE);
  EXPECT_EQ(glTestCooperativeLevel(), GLenum{kDeviceLost});
  d3d9::StandInControl::SetCooperativeLevel(d3d9::D3DERR_DEVICENOTRESET);
  EXPECT_EQ(glTestCooperativeLevel(), GLenum{kDeviceNeedsReset});
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);

  EXPECT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  EXPECT_EQ(eglDestroyContext(display_, context_), EGL_TRUE);
  context_ = EGL_NO_CONTEXT;
  EXPECT_EQ(eglDestroySurface(display_, surface_), EGL_TRUE);
  surface_ = EGL_NO_SURFACE;
  EXPECT_EQ(eglTerminate(display_), EGL_TRUE);
  display_ = EGL_NO_DISPLAY;
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

}  // namespace
