#pragma once

#include <cstdint>
#include <string>

namespace d3d9 {

// Tells whether an opaque native display value is a client's Xlib
// connection. The value is read through the kernel, never dereferenced, so
// a value that is not a pointer to readable memory (a host's own handle,
// say) is simply not a display.
class XDisplayProbe {
 public:
  // The name the connection was opened with (such as ":0"); false when
  // native is not an Xlib connection.
  static bool ConnectionName(uintptr_t native, std::string* name);
};

}  // namespace d3d9
