/*
 * Hands strings to callers of GL text queries, cut to fit their buffer, and reports the lengths.
 */
#include "TextCopy.h"

#include "Device.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vitrel {

GLint LengthWithNul(const std::string& text) {
  return text.empty() ? 0 : GLint(std::min<size_t>(text.size() + 1, INT32_MAX));
}

void CopyText(Device& device, const std::string& text, GLsizei bufSize, GLsizei* length,
              GLchar* buffer, int line) {
  if (bufSize < 0) {
    device.RecordGLError(GL_INVALID_VALUE, line);
    return;
  }
  // Without a buffer only the full length is reported, not counting the NUL.
  if (buffer == nullptr) {
    if (length != nullptr) {
      *length = GLsizei(std::min<size_t>(text.size(), INT32_MAX));
    }
    return;
  }
  if (text.empty() || bufSize < 2) {
    if (bufSize >= 1) {
      buffer[0] = '\0';
    }
    if (length != nullptr) {
      *length = 0;
    }
    return;
  }
  // One byte is kept for the NUL: "hello" with a bufSize of 4 gives "hel" and a length of 3.
  const size_t count = std::min(text.size(), size_t(bufSize) - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  if (length != nullptr) {
    *length = GLsizei(count);
  }
}

}  // namespace vitrel
