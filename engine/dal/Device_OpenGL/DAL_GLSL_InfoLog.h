#pragma once

#include "core/String.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

// The texts GL keeps about shaders and programs, read back for diagnostics.
// The current context must own the object.

// The info log of a shader or program as one line: line feeds are dropped
// and carriage returns become blanks, so the log reads as one message.
String DAL_GLSL_ShaderInfoLog(GLuint shader);
String DAL_GLSL_ProgramInfoLog(GLuint program);
String DAL_GLSL_JoinLogLines(const char* log, std::uint32_t length);

// The source of a shader as GL holds it: logs name lines by number, and this
// is what they count. One entry per line, carriage returns turned into
// blanks; empty for a shader without source.
std::vector<String> DAL_GLSL_ShaderSourceLines(GLuint shader);
// The text up to its length or first NUL, split at line feeds; a final line
// feed starts no further line.
std::vector<String> DAL_GLSL_SplitSourceLines(const char* text, std::uint32_t length);
