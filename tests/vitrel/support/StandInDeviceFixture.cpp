#include "support/StandInDeviceFixture.h"

#include "platform/NativeWindowRegistry.h"
#include "platform/StandInControl.h"

using namespace d3d9;

void StandInDeviceFixture::SetUp() {
  StandInControl::Restore();
  NativeWindowRegistry::Register(kWindow, 64, 64);
  direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3D_, nullptr);
  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.EnableAutoDepthStencil = true;
  parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  ASSERT_EQ(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, kWindow,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
            D3D_OK);
}

void StandInDeviceFixture::TearDown() {
  // TearDown runs even when an assertion in SetUp failed, so either pointer may still be null.
  if (device_ != nullptr) {
    device_->Release();
  }
  if (direct3D_ != nullptr) {
    // The device goes before the object that created it.
    direct3D_->Release();
  }
  NativeWindowRegistry::Unregister(kWindow);
  StandInControl::Restore();
}
