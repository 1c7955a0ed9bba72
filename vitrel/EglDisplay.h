#pragma once

#include "CountedAlloc.h"
#include "EglConfig.h"

#include <cstdint>

namespace vitrel {

// One display per eglGetDisplay call; its configurations are handed out by
// address and live until eglTerminate.
class EglDisplay : public CountedObject {
 public:
  explicit EglDisplay(uintptr_t native) : native_(native) {}

  uintptr_t Native() const { return native_; }
  bool Initialised() const { return initialised_; }
  // Builds the configuration list; false for the default (zero) display.
  bool Initialise();

  int32_t SwapInterval() const { return swapInterval_; }
  void SetSwapInterval(int32_t interval) { swapInterval_ = interval; }

  const EglConfig* Config(int index) const { return &configs_[index]; }
  // Whether handle is one of this display's configuration records.
  bool Owns(const void* handle) const;

 private:
  uintptr_t native_;
  bool initialised_ = false;
  int32_t swapInterval_ = 0;
  EglConfig configs_[kConfigCount];
};

}  // namespace vitrel
