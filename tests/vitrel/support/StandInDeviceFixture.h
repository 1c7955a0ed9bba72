#pragma once

#include "platform/Direct3D9.h"
#include "platform/Direct3DDevice9.h"

#include <gtest/gtest.h>

// A stand-in device on a 64 x 64 window with an X8R8G8B8 back buffer and
// an automatic D24S8 depth surface, made afresh for each test.
class StandInDeviceFixture : public testing::Test {
 protected:
  static constexpr d3d9::NativeWindow kWindow = 0x79;

  void SetUp() override;
  void TearDown() override;

  d3d9::Direct3D9* direct3D_ = nullptr;
  d3d9::Direct3DDevice9* device_ = nullptr;
};
