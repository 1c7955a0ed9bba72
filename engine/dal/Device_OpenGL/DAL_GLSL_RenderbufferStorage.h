#pragma once

#include <GL/glew.h>

#include <cstdint>

// A new GL renderbuffer with storage, or 0 when GL refused it. The
// multisample form is used whenever asked for, even with one sample.
GLuint DAL_GLSL_CreateRenderbufferStorage(GLenum internalFormat, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t samples, bool multisampled);
