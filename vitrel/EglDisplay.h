#pragma once

#include "CountedAlloc.h"
#include "EglConfig.h"
#include "platform/XDisplayConnection.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vitrel {

// One display per eglGetDisplay call; its configurations are handed out by
// address and live until eglTerminate. The native display is a client's
// Xlib connection, the default display (0) or any other non-zero value a
// host passes where there is no window system.
class EglDisplay : public CountedObject {
 public:
  explicit EglDisplay(uintptr_t native) : native_(native) {}

  uintptr_t Native() const { return native_; }
  bool Initialised() const { return initialised_; }
  // Builds the configuration list and connects to the X display behind
  // the native one; false for the default display when no X display can
  // be reached.
  bool Initialise();

  int32_t SwapInterval() const { return swapInterval_; }
  void SetSwapInterval(int32_t interval) { swapInterval_ = interval; }

  const EglConfig* Config(int index) const { return &configs_[index]; }
  // Whether handle is one of this display's configuration records.
  bool Owns(const void* handle) const;

  // The X display the native windows belong to, or null.
  const std::shared_ptr<d3d9::XDisplayConnection>& WindowSystem() const { return windowSystem_; }
  // The visual a window for surfaces of config is made with; id 0 without
  // a window system.
  d3d9::XDisplayConnection::Visual NativeVisual(const EglConfig& config);

 private:
  uintptr_t native_;
  bool initialised_ = false;
  int32_t swapInterval_ = 0;
  EglConfig configs_[kConfigCount];
  std::shared_ptr<d3d9::XDisplayConnection> windowSystem_;
  // Looked up once each, for configurations without and with alpha.
  std::optional<d3d9::XDisplayConnection::Visual> visuals_[2];
};

}  // namespace vitrel
