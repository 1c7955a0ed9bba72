#pragma once

#include <GL/glew.h>

#include <cstdint>

// A diagnostic before a run of GL calls. Debug builds answer whether the
// calling thread has a GL context current and log the call site when it has
// none. Release builds skip the question, which costs a system call in the GL
// dispatch layer on every draw, and answer true.
bool DAL_GLSL_CheckCurrentContext(const char* sourceFile, int line);
// Empties the GL error queue, so errors of one run of calls never reach the
// next. Debug builds log what they drain.
void DAL_GLSL_ClearErrors();
// Empties the error queue and returns its first entry (GL_NO_ERROR when it
// was empty), for callers whose outcome depends on it.
GLenum DAL_GLSL_TakeError();
