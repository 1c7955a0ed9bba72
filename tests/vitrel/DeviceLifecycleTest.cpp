/*
 * Follows a device from its creation by the first eglMakeCurrent, through presents, loss and
 * reset, to its end with the context. A simulated Direct3D 9 stands beneath, and StandInControl
 * decides what that adapter supports and which calls fail. Settings that concern creation are
 * therefore made before MakeCurrent, while cooperative levels and present results are changed on a
 * living device. Results are read from EGL and GL answers, from the captured log and from the
 * simulated device's own counters.
 */
#include "Device.h"
#include "ProcessState.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/NativeWindowRegistry.h"
#include "platform/StandInControl.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using d3d9::StandInControl;

// The device is reached through the current context, so Device and Extensions may be used only
// after a successful make-current: both dereference or convert a pointer that is null without one.
class DeviceLifecycleTest : public HostFixture {
 protected:
  vitrel::Device& Device() { return *vitrel::CurrentDevice(); }
  std::string Extensions() {
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  }
};

// Creation is put off until a context is made current, and its log lines describe the adapter.
TEST_F(DeviceLifecycleTest, FirstMakeCurrentCreatesTheDeviceOnce) {
  MakeCurrent();
  EXPECT_TRUE(log_.Contains("GLES2 LOG [Device:"));
  EXPECT_TRUE(log_.Contains("] : Driver name : [standin9.drv]\n"));
  EXPECT_TRUE(log_.Contains("] : Vendor ID   : [4660]\n"));
  EXPECT_TRUE(log_.Contains("] : WHQL        : [1]\n"));
  EXPECT_EQ(log_.Count("D3D device created !"), 1u);
  // Making the same surface and context current again must reuse the device, so the count of
  // creation lines stays at 1.
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  EXPECT_EQ(log_.Count("D3D device created !"), 1u);
  EXPECT_FALSE(Device().SoftwareVertexProcessing());
  // A scene is already open after creation, so the client can draw without any step of its own.
  EXPECT_TRUE(Device().D3DDevice()->InScene());
}

// The size comes from the window, the formats from the EGL config and the texture limits from the
// adapter's capabilities.
TEST_F(DeviceLifecycleTest, CreationTakesSizeFormatsAndLimitsFromWindowConfigAndCaps) {
  // Alpha and stencil bits are asked for because they decide the formats checked below: a back
  // buffer with alpha, and 24-bit depth with 8 bits of stencil.
  const EGLint attributes[] = {EGL_ALPHA_SIZE, 8, EGL_STENCIL_SIZE, 8, EGL_NONE};
  MakeCurrent(attributes);
  const d3d9::D3DPRESENT_PARAMETERS& parameters = Device().D3DDevice()->PresentParameters();
  EXPECT_EQ(parameters.BackBufferWidth, kWidth);
  EXPECT_EQ(parameters.BackBufferHeight, kHeight);
  EXPECT_EQ(parameters.BackBufferFormat, d3d9::D3DFMT_A8R8G8B8);
  EXPECT_EQ(parameters.AutoDepthStencilFormat, d3d9::D3DFMT_D24S8);
  EXPECT_EQ(parameters.BackBufferCount, 2u);
  EXPECT_EQ(parameters.Flags, 3u);
  EXPECT_EQ(Device().MaxTextureSize(), 4096u);
  EXPECT_EQ(Device().MaxCubeMapSize(), 4096u);
  EXPECT_EQ(Device().Max3DTextureSize(), 512u);
  EXPECT_TRUE(Device().ConditionalNonPow2());
  // Viewport and scissor box start at the window's size, as OpenGL ES asks for when a context is
  // first attached to a surface.
  EXPECT_EQ(Device().Viewport().width, GLsizei(kWidth));
  EXPECT_EQ(Device().ScissorBox().height, GLsizei(kHeight));
  // The four streaming buffers live in the default pool.
  EXPECT_EQ(Device().D3DDevice()->DefaultPoolResources(), 4);
}

// The capability check goes through the whole list instead of stopping at the first gap, so one
// run tells everything the adapter lacks.
TEST_F(DeviceLifecycleTest, MissingCapabilitiesAreAllReportedAndCreationFails) {
  StandInControl::SelectProfile(d3d9::CapsProfile::MissingStencilAndStretch);
  CreateSurfaceAndContext();
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_ALLOC);
  // Two missing features make two lines, each with this ending.
  EXPECT_EQ(log_.Count("shuting down device !"), 2u);
  EXPECT_TRUE(log_.Contains(
      "Missing two sided stencil support - this feature must be present ... shuting down device !"));
  EXPECT_TRUE(log_.Contains(
      "Missing stretch rect support - this feature must be present ... shuting down device !"));
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

  // The next attempt tries again.
  StandInControl::SelectProfile(d3d9::CapsProfile::ShaderModel3);
  // The failure is not remembered: the same surface and context succeed once the adapter has what
  // is needed.
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
}

// Vertex and pixel shaders are checked apart, so an adapter of the older model is reported twice,
// once for each.
TEST_F(DeviceLifecycleTest, ShaderModelTwoHardwareFailsThisBuild) {
  StandInControl::SelectProfile(d3d9::CapsProfile::ShaderModel2);
  CreateSurfaceAndContext();
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_TRUE(log_.Contains("3.0 Vertex shaders not present - this feature must be present"));
  EXPECT_TRUE(log_.Contains("3.0 Pixel shaders not present - this feature must be present"));
  EXPECT_EQ(log_.Count("shuting down device !"), 2u);
}

// Only creation with hardware vertex processing is made to fail, so the second attempt, in
// software, gives a working device.
TEST_F(DeviceLifecycleTest, HardwareFailureFallsBackToSoftwareVertexProcessing) {
  StandInControl::FailDeviceCreation(d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, true);
  MakeCurrent();
  EXPECT_TRUE(log_.Contains(
      "Failed to create device with HARDWARE_VERTEXPROCESSING switching to "
      "SOFTWARE_VERTEXPROCESSING !"));
  EXPECT_TRUE(Device().SoftwareVertexProcessing());
  EXPECT_EQ(Device().D3DDevice()->BehaviorFlags(), d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

// Creation is stopped at two stages in turn: first there is no Direct3D interface at all, then the
// interface exists but refuses the device.
TEST_F(DeviceLifecycleTest, CreationFailuresLeaveTheSurfaceWithoutDevice) {
  StandInControl::FailDirect3DCreate(true);
  CreateSurfaceAndContext();
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_TRUE(log_.Contains("Cannot create D3D9 interface !"));

  // The first failure is lifted so that the next attempt gets as far as creating the device. Both
  // vertex processing modes must fail there, or the software fallback would succeed.
  StandInControl::FailDirect3DCreate(false);
  StandInControl::FailDeviceCreation(
      d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING | d3d9::D3DCREATE_SOFTWARE_VERTEXPROCESSING, true);
  EXPECT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_FALSE);
  EXPECT_EQ(eglGetError(), EGL_BAD_ALLOC);
  EXPECT_TRUE(log_.Contains("Cannot create D3D device with specified flags !"));
  // The surface keeps its window's size without a device.
  EGLint width = -1;
  EXPECT_EQ(eglQuerySurface(display_, surface_, EGL_WIDTH, &width), EGL_TRUE);
  EXPECT_EQ(width, EGLint(kWidth));
}

// With rfind at position 0, a result of 0 means the text begins with these names. The blank that
// opens the second pattern shows that a separator stands before the name.
TEST_F(DeviceLifecycleTest, ExtensionTextFollowsTheOptionalFormats) {
  MakeCurrent();
  EXPECT_EQ(Extensions().rfind("GL_EXT_texture_compression_dxt1 GL_OES_depth_texture ", 0), 0u);
  EXPECT_NE(Extensions().find(" GL_OES_mapbuffer GL_OES_texture_half_float GL_OES_texture_float"),
            std::string::npos);
}

TEST_F(DeviceLifecycleTest, ExtensionTextWithoutOptionalFormatsHasSingleBlanks) {
  // Support is taken away before MakeCurrent, so the device is created on an adapter that lacks
  // these formats.
  StandInControl::SetFormatSupported(d3d9::D3DRTYPE_TEXTURE, 0, d3d9::D3DFMT_DXT1, false);
  StandInControl::SetFormatSupported(d3d9::D3DRTYPE_TEXTURE, d3d9::D3DUSAGE_DEPTHSTENCIL,
                                     d3d9::D3DFMT_D16, false);
  StandInControl::SetFormatSupported(d3d9::D3DRTYPE_SURFACE, d3d9::D3DUSAGE_RENDERTARGET,
                                     d3d9::D3DFMT_G32R32F, false);
  MakeCurrent();
  // The whole text is compared because an optional name has to vanish together with its blank; a
  // doubled, leading or trailing blank would show here. Half-float textures stay, as only the
  // 32-bit float format was refused.
  EXPECT_EQ(Extensions(),
            "GL_EXT_texture_format_BGRA8888 GL_OES_rgb8_rgba8 GL_OES_depth24 "
            "GL_OES_packed_depth_stencil GL_OES_fragment_precision_high "
            "GL_OES_standard_derivatives GL_IMG_texture_npot GL_OES_mapbuffer "
            "GL_OES_texture_half_float GL_OES_fbo_render_mipmap");
  EXPECT_FALSE(Device().HasDxt1());
  EXPECT_TRUE(Device().HasHalfFloat());
  EXPECT_FALSE(Device().HasFloat());
}

// GL_OES_depth_texture names 16 and 24-bit depth textures: an adapter
// without either gets no such textures offered.
TEST_F(DeviceLifecycleTest, DepthTexturesAreOfferedOnlyInBothDepths) {
  for (const d3d9::D3DFORMAT missing : {d3d9::D3DFMT_D16, d3d9::D3DFMT_D24X8}) {
    SCOPED_TRACE(missing);
    // Undoes the refusal of the round before, so that each round lacks exactly one of the two
    // formats.
    StandInControl::Restore();
    StandInControl::SetFormatSupported(d3d9::D3DRTYPE_TEXTURE, d3d9::D3DUSAGE_DEPTHSTENCIL,
                                       missing, false);
    MakeCurrent();
    EXPECT_FALSE(Device().HasDepthTexture());
    EXPECT_EQ(Extensions().find("GL_OES_depth_texture"), std::string::npos);
    // The context is released first, since EGL puts off destroying what is still current. Clearing
    // the handles afterwards keeps them from naming destroyed objects while the next round makes
    // its own.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    eglDestroySurface(display_, surface_);
    surface_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
  }
}

// Without a current context the answer is null. With one, the four rows here have fixed texts; the
// extension text, the fifth name, depends on the adapter and is checked in the tests above.
TEST_F(DeviceLifecycleTest, GetStringAnswersTheFiveNamesAndRefusesOthers) {
  EXPECT_EQ(glGetString(GL_RENDERER), nullptr);
  MakeCurrent();
  const struct {
    GLenum name;
    const char* text;
  } answers[] = {
      {GL_VENDOR, "QZ OpenGLES2 to D3D9 emulator (vitrel@tolvar.invalid)"},
      {GL_RENDERER, "OES_device emulated by D3D9"},
      {GL_VERSION, "OpenGL ES 2.0"},
      {GL_SHADING_LANGUAGE_VERSION, "OpenGL ES GLSL ES 1.00 (HLSL shader model 3.0)"},
  };
  for (const auto& answer : answers) {
    EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(answer.name)), answer.text);
  }
  // Read before the unknown name is tried, so that the GL_INVALID_ENUM below can come only from
  // that call.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(glGetString(0x1F04), nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

// Both calls answer with a failure while no device is current, instead of needing one.
TEST_F(DeviceLifecycleTest, CooperativeLevelMapsTheDeviceState) {
  EXPECT_EQ(glTestCooperativeLevel(), GLenum{kDeviceFailure});
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceFailure});
  MakeCurrent();
  // Lost and ready for reset are told apart because the client must wait in the first case and
  // call glDeviceReset in the second.
  const struct {
    d3d9::HRESULT state;
    GLenum answer;
  } states[] = {{d3d9::D3D_OK, kDeviceWorking},
                {d3d9::D3DERR_DEVICELOST, kDeviceLost},
                {d3d9::D3DERR_DEVICENOTRESET, kDeviceNeedsReset},
                {d3d9::D3DERR_DRIVERINTERNALERROR, kDeviceFailure}};
  for (const auto& entry : states) {
    StandInControl::SetCooperativeLevel(entry.state);
    EXPECT_EQ(glTestCooperativeLevel(), entry.answer);
  }
}

// Walks the whole recovery: a swap that fails, a reset tried too early, then the one that succeeds
// and leaves the device as if new.
TEST_F(DeviceLifecycleTest, LostDeviceIsReportedThenResetRestoresAFreshState) {
  MakeCurrent();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  ASSERT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);

  StandInControl::SetCooperativeLevel(d3d9::D3DERR_DEVICELOST);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_FALSE);
  // The failed swap sets no EGL error, so a client learns of the loss from the false result and
  // glTestCooperativeLevel.
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  EXPECT_TRUE(log_.Contains("Device is lost !"));
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceLost});
  // The reset tried too early still answers lost, yet it has already released everything in the
  // default pool, the four streaming buffers included.
  EXPECT_EQ(Device().D3DDevice()->DefaultPoolResources(), 0);

  StandInControl::SetCooperativeLevel(d3d9::D3DERR_DEVICENOTRESET);
  EXPECT_EQ(glTestCooperativeLevel(), GLenum{kDeviceNeedsReset});
  // The stand-in refuses the reset while any default-pool resource or
  // extra surface reference is alive, so success shows none leaked.
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_EQ(glTestCooperativeLevel(), GLenum{kDeviceWorking});
  // The streaming buffers are made again as part of the reset.
  EXPECT_EQ(Device().D3DDevice()->DefaultPoolResources(), 4);
  EXPECT_TRUE(Device().D3DDevice()->InScene());
  // GL objects do not outlive the reset: the texture's name is no longer known and numbering
  // starts again at 1. The viewport becomes empty rather than the window's size, so the client has
  // to set it again.
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(Device().Viewport().width, 0);
  GLuint fresh = 0;
  glGenTextures(1, &fresh);
  EXPECT_EQ(fresh, 1u);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
}

TEST_F(DeviceLifecycleTest, TheBackBufferFollowsTheWindowAcrossPresentsAndResets) {
  MakeCurrent();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Registering the same window with another size stands for the user resizing it; the next swap
  // has to notice.
  d3d9::NativeWindowRegistry::Register(kWindow, 800, 600);
  ASSERT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
  EGLint width = 0;
  eglQuerySurface(display_, surface_, EGL_WIDTH, &width);
  EXPECT_EQ(width, 800);
  d3d9::D3DSURFACE_DESC colour;
  Device().DefaultColourSurface()->GetDesc(&colour);
  EXPECT_EQ(colour.Width, 800u);
  d3d9::D3DSURFACE_DESC depth;
  Device().DefaultDepthSurface()->GetDesc(&depth);
  EXPECT_EQ(depth.Height, 600u);
  // This config asks for no stencil, so the resized depth surface has the 16-bit format.
  EXPECT_EQ(depth.Format, d3d9::D3DFMT_D16);
  // The new surfaces are drawn into at once; GL objects and the viewport
  // the client set stay.
  d3d9::Direct3DSurface9* target = nullptr;
  Device().D3DDevice()->GetRenderTarget(0, &target);
  EXPECT_EQ(target, Device().DefaultColourSurface());
  // GetRenderTarget adds a reference that the caller owns. Kept, it would make the simulated
  // device refuse the reset further down.
  target->Release();
  EXPECT_TRUE(glIsTexture(texture));
  EXPECT_EQ(Device().Viewport().width, GLsizei(kWidth));
  // The swap that resized the surfaces still presented its frame, and did so just once.
  EXPECT_EQ(Device().D3DDevice()->PresentCount(), 1u);
  ASSERT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
  EXPECT_EQ(Device().D3DDevice()->PresentCount(), 2u);

  // A reset releases the window's swap chain and makes the back buffer of
  // the window's size.
  StandInControl::SetCooperativeLevel(d3d9::D3DERR_DEVICENOTRESET);
  EXPECT_EQ(glDeviceReset(), GLenum{kDeviceWorking});
  EXPECT_EQ(Device().D3DDevice()->PresentParameters().BackBufferWidth, 800u);
  Device().DefaultColourSurface()->GetDesc(&colour);
  EXPECT_EQ(colour.Height, 600u);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
}

// The GL error depends on the kind of failure: an internal driver error is raised as
// GL_OUT_OF_MEMORY, while an invalid call is only logged.
TEST_F(DeviceLifecycleTest, EveryPresentFailureAnswersFalse) {
  MakeCurrent();
  d3d9::StandInControl::InjectPresentResult(d3d9::D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_FALSE);
  EXPECT_TRUE(log_.Contains("Graphics driver internal error !"));
  EXPECT_EQ(glGetError(), GLenum{GL_OUT_OF_MEMORY});

  d3d9::StandInControl::InjectPresentResult(d3d9::D3DERR_INVALIDCALL);
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_FALSE);
  EXPECT_TRUE(log_.Contains("D3DErr [D3DERR_INVALIDCALL][0x8876086C] !"));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // The scene bracket survives failed presents.
  EXPECT_TRUE(Device().D3DDevice()->InScene());
  // Succeeds with nothing set back, so an injected result serves a single present.
  EXPECT_EQ(eglSwapBuffers(display_, surface_), EGL_TRUE);
}

// The surface outlives its context, but the device and its GL objects do not.
TEST_F(DeviceLifecycleTest, DestroyingTheContextDestroysTheDeviceAndANewContextMakesANewOne) {
  MakeCurrent();
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  // The surface handle is the device object itself. It is kept here because CurrentDevice cannot
  // be asked once the context is gone.
  vitrel::Device* surface = static_cast<vitrel::Device*>(surface_);
  ASSERT_EQ(eglDestroyContext(display_, context_), EGL_TRUE);
  context_ = EGL_NO_CONTEXT;
  EXPECT_FALSE(surface->IsCreated());
  // The generated buffer name was never deleted by the client; ending the context has to drop it.
  EXPECT_EQ(surface->ObjectCount(), 0u);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, nullptr);
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
  // The second context brings a second creation, with the adapter described in the log again.
  EXPECT_EQ(log_.Count("D3D device created !"), 2u);
  EXPECT_EQ(log_.Count("Driver name : ["), 2u);
}

// A request that fits returns the same block, so a scratch pointer holds only until a larger
// request and its bytes are shared by all callers.
TEST_F(DeviceLifecycleTest, ScratchBufferGrowsAndNeverShrinks) {
  MakeCurrent();
  void* small = Device().GetScratch(64);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(Device().GetScratch(16), small);
  auto* large = static_cast<unsigned char*>(Device().GetScratch(1 << 20));
  ASSERT_NE(large, nullptr);
  // Writes the last byte, at 1048575, to show that the block really has the length asked for.
  large[(1 << 20) - 1] = 1;
  EXPECT_EQ(Device().GetScratch(64), large);
  EXPECT_EQ(Device().GetScratch(SIZE_MAX / 2), nullptr);
  // The impossible request failed without giving up the block already held, which still serves 1
  // MB.
  EXPECT_EQ(Device().GetScratch(1 << 20), large);
}

}  // namespace
