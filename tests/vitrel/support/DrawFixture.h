#pragma once

#include "platform/DrawRecord.h"
#include "support/CurrentDeviceFixture.h"

#include <string>
#include <vector>

// A current context with a linked program in use: a position (location 0)
// and a texture coordinate (location 1) in, a vec4 "offset" uniform and a
// 2D sampler "tex", unless a test links its own.
class DrawFixture : public CurrentDeviceFixture {
 protected:
  static const char kVertexSource[];
  static const char kFragmentSource[];

  void SetUp() override;

  struct CompiledShader {
    bool ok;
    std::string log;
  };
  // A shader of that type compiled from source (then deleted): its
  // status and info log.
  static CompiledShader Compile(GLenum type, const std::string& source);
  struct LinkedProgram {
    GLuint program;
    bool ok;
    std::string log;
  };
  // A program linked from two texts: its name, whether it linked, and its
  // info log.
  static LinkedProgram Link(const std::string& vertex, const std::string& fragment);
  // Compiles, links and uses a program; 0 when linking fails.
  GLuint UseProgram(const std::string& vertex, const std::string& fragment);
  // The location of a uniform of the fixture's program.
  GLint UniformLocation(const char* name) const { return glGetUniformLocation(program_, name); }
  // The first count values glGetUniformfv gives for a uniform of the
  // fixture's program (room for a mat4, should the location name another).
  std::vector<float> UniformValues(const char* name, size_t count) const;
  // Makes the surface, context and device again (reading the stand-in's
  // control anew) with the program in use.
  void RemakeDevice();
  // A buffer on GL_ARRAY_BUFFER holding bytes.
  GLuint ArrayBuffer(const void* bytes, GLsizeiptr size);
  // A buffer on GL_ELEMENT_ARRAY_BUFFER holding bytes.
  GLuint ElementBuffer(const void* bytes, GLsizeiptr size);

  // The draws the stand-in accepted since SetUp.
  std::vector<d3d9::DrawRecord> Draws() const;
  // The latest of them, or an empty record.
  d3d9::DrawRecord LastDraw() const;
  // The float a draw's fetched vertex holds for one component of the
  // input of that usage, wherever the declaration puts it.
  static float InputAt(const d3d9::DrawRecord& draw, uint8_t usage, uint32_t vertex,
                       uint32_t component);
  // The float at a byte offset of a fetched vertex of stream 0 or 1.
  static float FloatAt(const d3d9::DrawRecord& draw, uint32_t stream, uint32_t vertex,
                       uint32_t offset);

  GLuint program_ = 0;
};
