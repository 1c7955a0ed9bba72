/*
 * Keeps the state behind one EGL display handle. Initialise fills configs_ and connects
 * windowSystem_, and until it has succeeded Owns accepts no handle. NativeVisual asks the window
 * system once per alpha choice and keeps the answer in visuals_.
 */
#include "EglDisplay.h"

#include "platform/XDisplayProbe.h"

#include <string>

namespace vitrel {

bool EglDisplay::Initialise() {
  if (initialised_) {
    return true;
  }
  std::string name;
  if (native_ == 0) {
    windowSystem_ = d3d9::XDisplayConnection::Open("");
    if (windowSystem_ == nullptr) {
      return false;
    }
  } else if (d3d9::XDisplayProbe::ConnectionName(native_, &name)) {
    windowSystem_ =
        d3d9::XDisplayConnection::Open(name, reinterpret_cast<struct _XDisplay*>(native_));
  }
  // Also reached with windowSystem_ null, when a non-zero native value has no connection name;
  // such a display initialises all the same.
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
    // Compares addresses, so an equal copy of a record is not owned.
    if (handle == &config) {
      return true;
    }
  }
  return false;
}

d3d9::XDisplayConnection::Visual EglDisplay::NativeVisual(const EglConfig& config) {
  if (windowSystem_ == nullptr) {
    return {};
  }
  const bool alpha = config.colourFormat == d3d9::D3DFMT_A8R8G8B8;
  std::optional<d3d9::XDisplayConnection::Visual>& visual = visuals_[alpha ? 1 : 0];
  if (!visual) {
    visual = windowSystem_->RgbVisual(alpha);
  }
  return *visual;
}

}  // namespace vitrel
