#include "support/DrawFixture.h"

#include "platform/StandInControl.h"

#include <cstring>

const char DrawFixture::kVertexSource[] =
    "attribute vec4 IAPosition;\n"
    "attribute vec2 uv;\n"
    "varying vec2 texUV;\n"
    "uniform vec4 offset;\n"
    "void main() {\n"
    "  texUV = uv;\n"
    "  gl_Position = IAPosition + offset;\n"
    "}\n";

const char DrawFixture::kFragmentSource[] =
    "precision mediump float;\n"
    "varying vec2 texUV;\n"
    "uniform sampler2D tex;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, texUV);\n"
    "}\n";

void DrawFixture::SetUp() {
  CurrentDeviceFixture::SetUp();
  program_ = UseProgram(kVertexSource, kFragmentSource);
  ASSERT_NE(program_, 0u);
}

DrawFixture::CompiledShader DrawFixture::Compile(GLenum type, const std::string& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  char log[4096] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  // The status and the log were copied out first, because the name is gone after this.
  glDeleteShader(shader);
  return {status == 1, log};
}

DrawFixture::LinkedProgram DrawFixture::Link(const std::string& vertex,
                                             const std::string& fragment) {
  const GLuint program = glCreateProgram();
  const std::string* sources[] = {&vertex, &fragment};
  const GLenum types[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  for (int i = 0; i < 2; ++i) {
    const GLuint shader = glCreateShader(types[i]);
    const char* text = sources[i]->c_str();
    glShaderSource(shader, 1, &text, nullptr);
    // The compile status is not looked at here: a shader that fails to compile shows up as a
    // failed link.
    glCompileShader(shader);
    glAttachShader(program, shader);
  }
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  return {program, linked == 1, log};
}

GLuint DrawFixture::UseProgram(const std::string& vertex, const std::string& fragment) {
  const LinkedProgram linked = Link(vertex, fragment);
  // On failure the program in use before stays in use.
  if (!linked.ok) {
    return 0;
  }
  glUseProgram(linked.program);
  return linked.program;
}

void DrawFixture::RemakeDevice() {
  // The context is released first, as EGL puts off destroying one that is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglDestroySurface(display_, surface_);
  MakeCurrent();
  // The old program went with its context, so program_ needs a new name.
  program_ = UseProgram(kVertexSource, kFragmentSource);
  ASSERT_NE(program_, 0u);
}

namespace {

GLuint BufferOn(GLenum target, const void* bytes, GLsizeiptr size) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, size, bytes, GL_STATIC_DRAW);
  return buffer;
}

}  // namespace

std::vector<float> DrawFixture::UniformValues(const char* name, size_t count) const {
  // glGetUniformfv takes no size, so there is room for the 16 floats of a mat4. A value still at
  // -1 was not written.
  std::vector<float> values(16, -1.0f);
  glGetUniformfv(program_, UniformLocation(name), values.data());
  values.resize(count);
  return values;
}

GLuint DrawFixture::ArrayBuffer(const void* bytes, GLsizeiptr size) {
  return BufferOn(GL_ARRAY_BUFFER, bytes, size);
}

GLuint DrawFixture::ElementBuffer(const void* bytes, GLsizeiptr size) {
  return BufferOn(GL_ELEMENT_ARRAY_BUFFER, bytes, size);
}

std::vector<d3d9::DrawRecord> DrawFixture::Draws() const {
  return d3d9::StandInControl::Draws();
}

d3d9::DrawRecord DrawFixture::LastDraw() const {
  const auto draws = Draws();
  return draws.empty() ? d3d9::DrawRecord{} : draws.back();
}

float DrawFixture::InputAt(const d3d9::DrawRecord& draw, uint8_t usage, uint32_t vertex,
                           uint32_t component) {
  for (const d3d9::D3DVERTEXELEMENT9& element : draw.declaration) {
    if (element.Usage == usage) {
      // Components are four-byte floats: component 1 of an element at offset 12 is read at byte
      // 16. The first element of the usage is taken, and -1 means there was none.
      return FloatAt(draw, element.Stream, vertex, element.Offset + component * 4);
    }
  }
  return -1.0f;
}

float DrawFixture::FloatAt(const d3d9::DrawRecord& draw, uint32_t stream, uint32_t vertex,
                           uint32_t offset) {
  const uint8_t* bytes = draw.Vertex(stream, vertex);
  // This value comes back when the record has no such vertex.
  float value = -12345.0f;
  if (bytes != nullptr) {
    // A copy avoids reading a float through a pointer that may not be aligned for one.
    std::memcpy(&value, bytes + offset, sizeof value);
  }
  return value;
}
