#include "EglDisplay.h"

namespace vitrel {

bool EglDisplay::Initialise() {
  if (initialised_) {
    return true;
  }
  if (native_ == 0) {
    return false;
  }
  for (int i = 0; i < kConfigCount; ++i) {
    configs_[i] = kConfigList[i];
  }
  initialised_ = true;
  return true;
}

bool EglDisplay::Owns(const void* handle) const {
  if (!initialised_) {
    return false;
  }
  for (const EglConfig& config : configs_) {
    if (handle == &config) {
      return true;
    }
  }
  return false;
}

}  // namespace vitrel
