// The entry point table on Mesa's OpenGL ES 2.0, through the system's EGL
// and GLES libraries: a context of version 2.0 exactly
// (MESA_GLES_VERSION_OVERRIDE), on a display without a window system.
// Where Mesa answers otherwise for a reason the table names (an extension
// it offers that this library does not, a rule of a later version), the
// case is left out; every other answer must be the table's.
#include "table/EntryPointTable.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// GL_OES_mapbuffer's entry points are reached through EGL, as Mesa's
// library exports the core ones only.
extern "C" {

void* GL_APIENTRY glMapBufferOES(GLenum target, GLenum access) {
  static const auto map =
      reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
  return map(target, access);
}

GLboolean GL_APIENTRY glUnmapBufferOES(GLenum target) {
  static const auto unmap =
      reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
  return unmap(target);
}

}  // extern "C"

namespace {

class TableBesideMesaTest : public testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    const auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    ASSERT_NE(platformDisplay, nullptr);
    display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ASSERT_EQ(eglInitialize(display_, nullptr, nullptr), EGL_TRUE);
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    ASSERT_EQ(eglChooseConfig(display_, wanted, &config, 1, &count), EGL_TRUE);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(eglBindAPI(EGL_OPENGL_ES_API), EGL_TRUE);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
    ASSERT_NE(context_, EGL_NO_CONTEXT);
    const EGLint size[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, size);
    ASSERT_NE(surface_, EGL_NO_SURFACE);
    ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(std::strncmp(text, "OpenGL ES 2.0", 13), 0) << text;
  }

  void TearDown() override {
    if (display_ == EGL_NO_DISPLAY) {
      return;
    }
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) {
      eglDestroySurface(display_, surface_);
    }
    if (context_ != EGL_NO_CONTEXT) {
      eglDestroyContext(display_, context_);
    }
    eglTerminate(display_);
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

TEST_P(TableBesideMesaTest, MesaAnswersAsTheTableSays) {
  EXPECT_EQ(entry_table::Differences(GetParam(), true), "");
}

INSTANTIATE_TEST_SUITE_P(Families, TableBesideMesaTest,
                         testing::Range(size_t{0}, entry_table::FamilyCount()),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return entry_table::TestName(info.param);
                         });

}  // namespace
