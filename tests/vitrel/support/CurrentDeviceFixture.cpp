#include "support/CurrentDeviceFixture.h"

#include "ProcessState.h"
#include "platform/Direct3DDevice9.h"

void CurrentDeviceFixture::SetUp() {
  HostFixture::SetUp();
  MakeCurrent();
  log_.Clear();
}

vitrel::Device& CurrentDeviceFixture::Device() { return *vitrel::CurrentDevice(); }

d3d9::Direct3DDevice9& CurrentDeviceFixture::D3D() { return *Device().D3DDevice(); }

uint32_t CurrentDeviceFixture::D3DState(uint32_t state) {
  // The filler makes a state that was not written stand out in a failed comparison.
  uint32_t value = 0xDEADBEEF;
  EXPECT_EQ(D3D().GetRenderState(d3d9::D3DRENDERSTATETYPE(state), &value), d3d9::D3D_OK);
  return value;
}

void CurrentDeviceFixture::ClearWithBox(Colour outside, Colour inside, GLint x, GLint y,
                                        GLsizei width, GLsizei height) {
  glClearColor(outside.red, outside.green, outside.blue, outside.alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor test limits glClear, so only the box takes the second colour.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glClearColor(inside.red, inside.green, inside.blue, inside.alpha);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}
