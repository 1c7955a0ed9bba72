/*
 * Keeps one process-wide map from window handle to client width and height, which a single mutex
 * guards in each of the three calls.
 */
#include "platform/NativeWindowRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace d3d9 {
namespace {

// Made on first use, so a Register that runs during another file's static initialisation still
// finds a constructed mutex; Windows does the same for the map.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<NativeWindow, std::pair<uint32_t, uint32_t>>& Windows() {
  static std::map<NativeWindow, std::pair<uint32_t, uint32_t>> windows;
  return windows;
}

}  // namespace

void NativeWindowRegistry::Register(NativeWindow window, uint32_t width, uint32_t height) {
  std::lock_guard guard(Lock());
  // Registering a handle again replaces its size, which is how a host reports a resize.
  Windows()[window] = {width, height};
}

void NativeWindowRegistry::Unregister(NativeWindow window) {
  std::lock_guard guard(Lock());
  Windows().erase(window);
}

bool NativeWindowRegistry::ClientSize(NativeWindow window, uint32_t* width, uint32_t* height) {
  std::lock_guard guard(Lock());
  const auto found = Windows().find(window);
  if (found == Windows().end()) {
    return false;
  }
  *width = found->second.first;
  *height = found->second.second;
  return true;
}

}  // namespace d3d9
