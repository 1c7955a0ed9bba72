#include "platform/Direct3D9.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/Direct3DSwapChain9.h"
#include "platform/NativeWindowRegistry.h"
#include "platform/RetraceClock.h"
#include "platform/StandInControl.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace d3d9;

class StandInTest : public testing::Test {
 protected:
  static constexpr NativeWindow kWindow = 0x77;

  // The window has to be registered before the device is created, because a back buffer size of 0
  // is filled in from it. StandInControl is restored here and again in TearDown, so settings do
  // not leak between tests.
  void SetUp() override {
    StandInControl::Restore();
    NativeWindowRegistry::Register(kWindow, 100, 50);
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D_, nullptr);
    parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters_.EnableAutoDepthStencil = true;
    parameters_.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters_.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, kWindow,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters_, &device_),
              D3D_OK);
  }
  void TearDown() override {
    // SetUp may have stopped before it made a device.
    if (device_ != nullptr) {
      device_->Release();
    }
    direct3D_->Release();
    NativeWindowRegistry::Unregister(kWindow);
    StandInControl::Restore();
  }

  Direct3D9* direct3D_ = nullptr;
  Direct3DDevice9* device_ = nullptr;
  // CreateDevice writes the chosen size back here, so a later Reset with these parameters asks for
  // 100 by 50.
  D3DPRESENT_PARAMETERS parameters_;
};

TEST_F(StandInTest, ZeroBackBufferSizeTakesTheWindowsClientSize) {
  EXPECT_EQ(parameters_.BackBufferWidth, 100u);
  EXPECT_EQ(parameters_.BackBufferHeight, 50u);
  Direct3DDevice9* other = nullptr;
  D3DPRESENT_PARAMETERS unknownWindow = parameters_;
  // Zero asks for the window's width again, but handle 0x78 was not registered, so there is no
  // size to take.
  unknownWindow.BackBufferWidth = 0;
  EXPECT_EQ(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, 0x78, 0, &unknownWindow, &other),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(other, nullptr);
}

TEST_F(StandInTest, BackBufferLocksWithPaddedPitchAndCheckedRectangles) {
  Direct3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), D3D_OK);
  D3DLOCKED_RECT whole;
  ASSERT_EQ(backBuffer->LockRect(&whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(whole.Pitch, 448);  // 400 bytes padded to 64
  // A second lock is refused while the first is held. It must also leave the structure as it was,
  // since the next line still uses its pitch and pointer.
  EXPECT_EQ(backBuffer->LockRect(&whole, nullptr, 0), D3DERR_INVALIDCALL);
  // The last byte of the picture: row 49, column 99, byte 3. The one-pixel lock below starts at
  // that pixel and so finds the same byte at index 3.
  static_cast<uint8_t*>(whole.pBits)[whole.Pitch * 49 + 399] = 0xAB;
  ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);

  const RECT corner{99, 49, 100, 50};
  D3DLOCKED_RECT part;
  ASSERT_EQ(backBuffer->LockRect(&part, &corner, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits)[3], 0xAB);
  backBuffer->UnlockRect();
  // One column too wide, a negative left edge, and a rectangle of no width.
  for (const RECT& bad : {RECT{0, 0, 101, 1}, RECT{-1, 0, 1, 1}, RECT{5, 5, 5, 6}}) {
    EXPECT_EQ(backBuffer->LockRect(&part, &bad, 0), D3DERR_INVALIDCALL);
  }
  backBuffer->Release();

  Direct3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth), D3D_OK);
  EXPECT_EQ(depth->LockRect(&part, nullptr, 0), D3DERR_INVALIDCALL);
  depth->Release();
}

TEST_F(StandInTest, BufferLocksStayInsideTheBuffer) {
  Direct3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer,
                                        nullptr),
            D3D_OK);
  void* data = nullptr;
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Lock(65, 0, &data, 0), D3DERR_INVALIDCALL);
  // In 32 bits this offset and size add up to 0x10, which would look like a good range, so the
  // check must not trust a wrapped sum.
  EXPECT_EQ(buffer->Lock(0xFFFFFFF0u, 0x20, &data, 0), D3DERR_INVALIDCALL);
  // Size 0 means up to the end of the buffer: 32 bytes here, so index 31 is the last one.
  ASSERT_EQ(buffer->Lock(32, 0, &data, 0), D3D_OK);
  static_cast<uint8_t*>(data)[31] = 1;
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  buffer->Release();

  Direct3DIndexBuffer9* indices = nullptr;
  EXPECT_EQ(device_->CreateIndexBuffer(16, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(StandInTest, BufferLockFlagsFollowTheUsage) {
  Direct3DVertexBuffer9* managed = nullptr;
  EXPECT_EQ(device_->CreateVertexBuffer(8, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &managed,
                                        nullptr),
            D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->CreateVertexBuffer(8, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &managed,
                                        nullptr),
            D3D_OK);
  void* data = nullptr;
  // Discarding needs a dynamic buffer, and the next call shows that a write-only one cannot be
  // locked for reading.
  EXPECT_EQ(managed->Lock(0, 0, &data, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
  EXPECT_EQ(managed->Lock(0, 0, &data, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  managed->Release();

  Direct3DVertexBuffer9* dynamic = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(8, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic,
                                        nullptr),
            D3D_OK);
  ASSERT_EQ(dynamic->Lock(0, 0, &data, 0), D3D_OK);
  static_cast<uint8_t*>(data)[7] = 1;
  dynamic->Unlock();
  // A discard of part of the buffer still gives up all of the old contents.
  ASSERT_EQ(dynamic->Lock(0, 4, &data, D3DLOCK_DISCARD), D3D_OK);
  // Byte 7 held 1 and lies outside the four locked bytes, so finding the marker there shows that
  // the discard covered the whole buffer.
  EXPECT_EQ(dynamic->Contents()[7], Direct3DBuffer9::kDiscardedByte);
  EXPECT_EQ(dynamic->LastLockFlags(), D3DLOCK_DISCARD);
  dynamic->Unlock();
  dynamic->Release();
}

TEST_F(StandInTest, RenderStatesAreCheckedRecordedAndResetToDefaults) {
  uint32_t value = 0;
  ASSERT_EQ(device_->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
  // Depth testing starts switched on because the device was created with an automatic depth
  // surface.
  EXPECT_EQ(value, uint32_t{D3DZB_TRUE});
  EXPECT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 4), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRENDERSTATETYPE(3), 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVBLENDFACTOR), D3D_OK);
  const RECT inverted{5, 5, 4, 6};
  EXPECT_EQ(device_->SetScissorRect(&inverted), D3DERR_INVALIDCALL);
  const RECT box{1, 2, 3, 4};
  EXPECT_EQ(device_->SetScissorRect(&box), D3D_OK);
  // Two of the five calls above were accepted, and refused ones leave no record.
  ASSERT_EQ(device_->StateCalls().size(), 2u);
  EXPECT_EQ(device_->StateCalls()[0].state, D3DRS_SRCBLEND);
  EXPECT_EQ(device_->StateCalls()[1].kind, StateCall::Kind::ScissorRect);

  // 50 + 51 reaches column 101 of a target 100 wide. The second viewport fits, but its far depth
  // of 1.5 is beyond 1.
  const D3DVIEWPORT9 outside{50, 0, 51, 50, 0.0f, 1.0f};
  EXPECT_EQ(device_->SetViewport(&outside), D3DERR_INVALIDCALL);
  const D3DVIEWPORT9 badDepth{0, 0, 10, 10, 0.0f, 1.5f};
  EXPECT_EQ(device_->SetViewport(&badDepth), D3DERR_INVALIDCALL);

  ASSERT_EQ(device_->Reset(&parameters_), D3D_OK);
  device_->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, uint32_t{D3DBLEND_ONE});
}

TEST_F(StandInTest, ResetIsRefusedWhileDefaultPoolResourcesOrSurfaceReferencesLive) {
  Direct3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
            D3D_OK);
  // Managed buffers do not stand in the way of a reset, so this one stays alive until after the
  // Reset that succeeds.
  Direct3DVertexBuffer9* managed = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  EXPECT_EQ(device_->Reset(&parameters_), D3DERR_INVALIDCALL);
  indices->Release();

  Direct3DSurface9* backBuffer = nullptr;
  device_->GetRenderTarget(0, &backBuffer);
  EXPECT_EQ(device_->Reset(&parameters_), D3DERR_INVALIDCALL);
  backBuffer->Release();

  // A lost device refuses to be reset until its level becomes D3DERR_DEVICENOTRESET; the reset
  // that then succeeds brings the level back to D3D_OK.
  StandInControl::SetCooperativeLevel(D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(&parameters_), D3DERR_DEVICELOST);
  StandInControl::SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(&parameters_), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  managed->Release();
}

TEST_F(StandInTest, SceneBracketAndPresentResults) {
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
  // The injected result serves a single Present, and that failed call is not counted: three calls
  // give a count of 2.
  StandInControl::InjectPresentResult(D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
  EXPECT_EQ(device_->PresentCount(), 2u);
}

// A present waits for as many retraces of the stand-in's 60 Hz display as
// its presentation interval asks: one by default.
TEST_F(StandInTest, PresentsWaitForTheRetracesTheirIntervalAsks) {
  // Dividing the time by the period gives the number of retraces since the clock's epoch. The
  // checks below are lower bounds, so a slow machine does not fail them.
  auto retrace = [] {
    return std::chrono::steady_clock::now().time_since_epoch() / RetraceClock::kPeriod;
  };
  D3DPRESENT_PARAMETERS everyOther = parameters_;
  everyOther.Windowed = true;
  everyOther.BackBufferWidth = 8;
  everyOther.BackBufferHeight = 8;
  everyOther.PresentationInterval = D3DPRESENT_INTERVAL_TWO;
  Direct3DSwapChain9* chain = nullptr;
  ASSERT_EQ(device_->CreateAdditionalSwapChain(&everyOther, &chain), D3D_OK);
  const auto start = retrace();
  ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
  const auto afterDefault = retrace();
  EXPECT_GE(afterDefault, start + 1);
  ASSERT_EQ(chain->Present(nullptr, nullptr, 0, nullptr, 0), D3D_OK);
  EXPECT_GE(retrace(), afterDefault + 2);
  chain->Release();
}

TEST_F(StandInTest, CapsAndFormatsFollowTheProfile) {
  D3DCAPS9 caps;
  // The Direct3D object from SetUp follows a profile chosen after it was created.
  StandInControl::SelectProfile(CapsProfile::ShaderModel2);
  ASSERT_EQ(direct3D_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, PixelShaderVersion(2, 0));
  EXPECT_EQ(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                         D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8),
            D3D_OK);
  EXPECT_EQ(direct3D_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                         D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_DXT1),
            D3DERR_NOTAVAILABLE);
  // 31 is not D3D_SDK_VERSION, and a caller built for another version gets no object.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

}  // namespace
