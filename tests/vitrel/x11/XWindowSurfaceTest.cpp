// GoogleTest comes before Xlib, whose macros (None, Bool) break its
// templates.
#include <gtest/gtest.h>

#include "GlHeaders.h"
#include "support/HostFixture.h"
#include "support/LogCapture.h"
#include "support/XConnection.h"
#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A client of an X server of its own: its connection, an EGL display on it
// and windows made with the visual EGL names.
class XWindowSurfaceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<XvfbDisplay>(640, 480, ServerLog()); }
  static void TearDownTestSuite() {
    server_.reset();
    std::remove(ServerLog().c_str());
  }
  static std::string ServerLog() {
    return testing::TempDir() + "vitrel-x11-" + std::to_string(getpid()) + "-xvfb.log";
  }

  void SetUp() override {
    ASSERT_TRUE(server_->Started());
    client_ = std::make_unique<XConnection>(server_->Name());
    ASSERT_TRUE(client_->Open());
    eglGetError();
    display_ = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(client_->Get()));
    ASSERT_EQ(eglInitialize(display_, nullptr, nullptr), EGL_TRUE);
    const EGLint attributes[] = {EGL_RED_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLint count = 0;
    ASSERT_EQ(eglChooseConfig(display_, attributes, &config_, 1, &count), EGL_TRUE);
    ASSERT_EQ(count, 1);
  }

  void TearDown() override {
    EndEglSession(display_, surface_, context_);
    client_.reset();
  }

  // A window of the visual the configuration names; not flushed, as a
  // client may hand it to EGL at once.
  Window MakeWindow(int width, int height) {
    EGLint visualId = 0;
    EXPECT_EQ(eglGetConfigAttrib(display_, config_, EGL_NATIVE_VISUAL_ID, &visualId), EGL_TRUE);
    XVisualInfo wanted;
    wanted.visualid = VisualID(visualId);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(client_->Get(), VisualIDMask, &wanted, &count);
    if (visual == nullptr) {
      ADD_FAILURE() << "no visual of id " << visualId;
      return 0;
    }
    EXPECT_EQ(visual->c_class, TrueColor);
    EXPECT_EQ(std::popcount(visual->red_mask), 8);
    EXPECT_EQ(std::popcount(visual->green_mask), 8);
    EXPECT_EQ(std::popcount(visual->blue_mask), 8);
    XSetWindowAttributes attributes = {};
    attributes.colormap =
        XCreateColormap(client_->Get(), client_->Root(), visual->visual, AllocNone);
    const Window window = XCreateWindow(client_->Get(), client_->Root(), 0, 0, unsigned(width),
                                        unsigned(height), 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    return window;
  }

  void CreateSurfaceOn(Window window) {
    surface_ = eglCreateWindowSurface(display_, config_, window, nullptr);
    ASSERT_NE(surface_, EGL_NO_SURFACE) << std::hex << eglGetError();
  }

  void MakeCurrent() {
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
    ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  }

  void MakeCurrentOn(Window window) {
    CreateSurfaceOn(window);
    MakeCurrent();
  }

  EGLint SurfaceSize(EGLint attribute) {
    EGLint value = -1;
    EXPECT_EQ(eglQuerySurface(display_, surface_, attribute, &value), EGL_TRUE);
    return value;
  }

  static std::unique_ptr<XvfbDisplay> server_;
  std::unique_ptr<XConnection> client_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  LogCapture log_;
};

std::unique_ptr<XvfbDisplay> XWindowSurfaceTest::server_;

TEST_F(XWindowSurfaceTest, AWindowIsMeasuredAndItsBackBufferFollowsItsSize) {
  const Window window = MakeWindow(200, 150);
  // Measured as the surface is made: a client sizes its first frame by it.
  CreateSurfaceOn(window);
  EXPECT_EQ(SurfaceSize(EGL_WIDTH), 200);
  EXPECT_EQ(SurfaceSize(EGL_HEIGHT), 150);
  MakeCurrent();
  EXPECT_EQ(SurfaceSize(EGL_WIDTH), 200);
  EXPECT_EQ(SurfaceSize(EGL_HEIGHT), 150);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 200);
  EXPECT_EQ(viewport[3], 150);

  XResizeWindow(client_->Get(), window, 320, 240);
  XSync(client_->Get(), False);
  // The server tells the library's own connection; the next present after
  // the news arrives takes the new size.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SurfaceSize(EGL_WIDTH) != 320 && std::chrono::steady_clock::now() < until) {
    EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(SurfaceSize(EGL_WIDTH), 320);
  EXPECT_EQ(SurfaceSize(EGL_HEIGHT), 240);

  // The whole new window is drawn into: a viewport of its size is taken
  // and its far corner cleared and read back.
  glViewport(0, 0, 320, 240);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  GLubyte corner[4] = {};
  glReadPixels(319, 239, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_FALSE(log_.Contains("D3DErr")) << log_.Text();

  // A window that goes away before its surface ends nothing.
  XDestroyWindow(client_->Get(), window);
  XSync(client_->Get(), False);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
}

int clientErrors = 0;
int CountClientError(Display*, XErrorEvent*) {
  ++clientErrors;
  return 0;
}

TEST_F(XWindowSurfaceTest, WhatIsNotAWindowIsRefusedAndTheClientKeepsItsErrors) {
  XSetErrorHandler(&CountClientError);
  clientErrors = 0;
  const Pixmap pixmap = XCreatePixmap(client_->Get(), client_->Root(), 16, 16, 24);
  for (const unsigned long notAWindow : {pixmap, 0x3FFFFFul}) {
    EXPECT_EQ(eglCreateWindowSurface(display_, config_, notAWindow, nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);
  }
  EXPECT_EQ(clientErrors, 0);
  // The client's handler still hears about its own requests.
  XWindowAttributes attributes;
  XGetWindowAttributes(client_->Get(), pixmap, &attributes);
  XSync(client_->Get(), False);
  EXPECT_EQ(clientErrors, 1);
  XFreePixmap(client_->Get(), pixmap);
  XSetErrorHandler(nullptr);
}

TEST_F(XWindowSurfaceTest, TheDefaultDisplayIsTheOneDisplayNames) {
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before != nullptr ? before : "";
  setenv("DISPLAY", server_->Name().c_str(), 1);
  eglTerminate(display_);
  display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EXPECT_EQ(eglInitialize(display_, nullptr, nullptr), EGL_TRUE);
  EGLint count = 0;
  ASSERT_EQ(eglChooseConfig(display_, nullptr, &config_, 1, &count), EGL_TRUE);
  const Window window = MakeWindow(64, 32);
  // The library cannot reach the client's connection here: the client
  // makes sure its window exists.
  XSync(client_->Get(), False);
  MakeCurrentOn(window);
  EXPECT_EQ(SurfaceSize(EGL_WIDTH), 64);
  EXPECT_EQ(SurfaceSize(EGL_HEIGHT), 32);
  if (before != nullptr) {
    setenv("DISPLAY", saved.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace
