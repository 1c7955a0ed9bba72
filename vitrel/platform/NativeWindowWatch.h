#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>
#include <memory>

namespace d3d9 {

class XDisplayConnection;

// Measures the window a surface draws into and notices when its size
// changes, as GetClientRect and the window's size messages would: an X11
// window through the library's connection to its display, or, on a
// display without a window system, a window a host registered with
// NativeWindowRegistry.
class NativeWindowWatch {
 public:
  // display is null for a display without a window system.
  NativeWindowWatch(std::shared_ptr<XDisplayConnection> display, NativeWindow window);
  ~NativeWindowWatch();
  NativeWindowWatch(const NativeWindowWatch&) = delete;
  NativeWindowWatch& operator=(const NativeWindowWatch&) = delete;

  NativeWindow Window() const { return window_; }
  // Whether the handle names a window the size can be measured of.
  bool IsWindow();
  // The size now; from then on SizeChanged follows it. False when the
  // window cannot be measured.
  bool Measure(uint32_t* width, uint32_t* height);
  // A size other than the one last measured or reported, once; false
  // while the size stays.
  bool SizeChanged(uint32_t* width, uint32_t* height);

 private:
  bool ClientSize(uint32_t* width, uint32_t* height);

  std::shared_ptr<XDisplayConnection> display_;
  NativeWindow window_;
  bool following_ = false;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

}  // namespace d3d9
