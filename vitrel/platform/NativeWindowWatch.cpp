/*
 * Reads a window's size from the X display when there is one and from NativeWindowRegistry
 * otherwise, and remembers the last size handed out so that a change can be told from a repeat. On
 * an X display Measure must come first, since it starts the following that SizeChanged depends on.
 */
#include "platform/NativeWindowWatch.h"

#include "platform/NativeWindowRegistry.h"
#include "platform/XDisplayConnection.h"

#include <utility>

namespace d3d9 {

NativeWindowWatch::NativeWindowWatch(std::shared_ptr<XDisplayConnection> display,
                                     NativeWindow window)
    : display_(std::move(display)), window_(window) {}

NativeWindowWatch::~NativeWindowWatch() {
  if (following_) {
    display_->Unfollow(window_);
  }
}

bool NativeWindowWatch::IsWindow() {
  uint32_t width = 0;
  uint32_t height = 0;
  return window_ != 0 && ClientSize(&width, &height);
}

bool NativeWindowWatch::ClientSize(uint32_t* width, uint32_t* height) {
  return display_ != nullptr ? display_->ClientSize(window_, width, height)
                             : NativeWindowRegistry::ClientSize(window_, width, height);
}

bool NativeWindowWatch::Measure(uint32_t* width, uint32_t* height) {
  if (display_ != nullptr && !following_) {
    // Following first: a change after the measurement is then reported.
    display_->Follow(window_);
    // Set before the size is read, so the destructor ends the following even when the measurement
    // fails.
    following_ = true;
  }
  if (!ClientSize(width, height)) {
    return false;
  }
  width_ = *width;
  height_ = *height;
  return true;
}

bool NativeWindowWatch::SizeChanged(uint32_t* width, uint32_t* height) {
  uint32_t newWidth = width_;
  uint32_t newHeight = height_;
  const bool reported = display_ != nullptr
                            ? following_ && display_->NewSize(window_, &newWidth, &newHeight)
                            : NativeWindowRegistry::ClientSize(window_, &newWidth, &newHeight);
  // A report that repeats the remembered size is dropped. After Measure gave 800x600, a report of
  // 800x600 returns false and one of 1024x768 returns true once.
  if (!reported || (newWidth == width_ && newHeight == height_)) {
    return false;
  }
  width_ = newWidth;
  height_ = newHeight;
  *width = newWidth;
  *height = newHeight;
  return true;
}

}  // namespace d3d9
