#pragma once

#include "GlHeaders.h"

#include <string>

namespace vitrel {

class Device;

// The length a GL query reports for a text: with the terminating NUL,
// and 0 for an empty text.
GLint LengthWithNul(const std::string& text);

// Copies as much of text as bufSize allows, always NUL-terminated, the
// way the info-log and source queries do; a negative bufSize records
// GL_INVALID_VALUE.
void CopyText(Device& device, const std::string& text, GLsizei bufSize, GLsizei* length,
              GLchar* buffer, int line);

}  // namespace vitrel
