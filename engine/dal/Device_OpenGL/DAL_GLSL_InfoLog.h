#pragma once

#include "core/String.h"

#include <GL/glew.h>

// The info log of a shader or program as one line: line feeds are dropped
// and carriage returns become blanks, so the log reads as one message.
String DAL_GLSL_ShaderInfoLog(GLuint shader);
String DAL_GLSL_ProgramInfoLog(GLuint program);
String DAL_GLSL_JoinLogLines(const char* log, std::uint32_t length);
