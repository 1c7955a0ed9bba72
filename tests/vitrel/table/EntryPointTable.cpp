/*
 * Runs a table of GL calls and reports each answer that differs as text. A family's set-up fills
 * one Objects value, which its cases then share and change in turn. After each call the error is
 * taken first, then the state check runs. The helpers around the runner wrap GL queries so that
 * cases can use them as plain values.
 */
#include "table/EntryPointTable.h"

#include <cstdio>

namespace entry_table {

// Each of the three attributes feeds an output, so the linker keeps them active.
const char kVertexSource[] =
    "attribute vec4 pos;\n"
    "attribute vec2 uv;\n"
    "attribute vec3 nrm;\n"
    "uniform vec4 offset;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "  v_uv = uv + nrm.xy;\n"
    "  gl_Position = pos + offset;\n"
    "}\n";

const char kFragmentSource[] =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D tex;\n"
    "uniform vec4 tint;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, v_uv) * tint;\n"
    "}\n";

// It reads the same v_uv varying, so it links with kVertexSource.
const char kTwoSamplerSource[] =
    "precision mediump float;\n"
    "varying vec2 v_uv;\n"
    "uniform sampler2D tex;\n"
    "uniform samplerCube sky;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, v_uv) + textureCube(sky, vec3(v_uv, 1.0));\n"
    "}\n";

// The position in this list is the index Differences and TestName take, so both must see the same
// order.
std::vector<Family> Families() {
  return {ObjectNameCases(),   BufferCases(),      TextureCases(),
          TextureImageCases(), FramebufferCases(), ShaderCases(),
          ProgramCases(),      DrawCases(),        RenderStateCases()};
}

GLint Integer(GLenum name) {
  // A failed query writes nothing and leaves -7. There are four slots because some names, such as
  // GL_VIEWPORT, answer with four values.
  GLint values[4] = {-7, -7, -7, -7};
  glGetIntegerv(name, values);
  return values[0];
}

// Every error a call may have left behind, the first of them answered.
GLenum Drain() {
  const GLenum first = glGetError();
  // GL may hold several error flags and gives up one per call. The limit ends the loop even if
  // errors keep coming.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  return first;
}

GLuint BoundTexture(GLenum target) {
  return GLuint(
      Integer(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP));
}

GLuint CompiledShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

GLuint LinkedProgram(GLuint vertex, GLuint fragment) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  return program;
}

GLint ProgramValue(GLuint program, GLenum name) {
  GLint value = -7;
  glGetProgramiv(program, name, &value);
  return value;
}

GLint RenderbufferValue(GLenum name) {
  GLint value = -7;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
  return value;
}

GLint AttachmentValue(GLenum attachment, GLenum name) {
  GLint value = -7;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &value);
  return value;
}

namespace {

std::string Hex(GLenum value) {
  // Sixteen bytes hold the longest result, "0x" with eight digits. GL_INVALID_ENUM becomes 0x0500.
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

}  // namespace

std::vector<std::string> RunFamily(const Family& family, bool besideOthers) {
  std::vector<std::string> differences;
  Objects objects;
  // Errors from before must not be blamed on the set-up.
  Drain();
  family.setUp(objects);
  if (const GLenum error = Drain(); error != GL_NO_ERROR) {
    differences.push_back(std::string(family.name) + ": the set-up left " + Hex(error));
  }
  for (const Case& c : family.cases()) {
    // A skipped case does not run at all, so no later case may rely on what it would have changed.
    if (besideOthers && c.elsewhere != nullptr) {
      continue;
    }
    c.run(objects);
    // The error is read before the check, whose own GL calls could add another.
    const GLenum error = Drain();
    if (error != c.error) {
      differences.push_back(c.call + " answers " + Hex(error) + ", not " + Hex(c.error));
    }
    if (c.holds && !c.holds(objects)) {
      differences.push_back(c.call + ": afterwards not " + c.state);
    }
    // Whatever the check left behind is dropped, so the next case starts without errors.
    Drain();
  }
  return differences;
}

std::string Differences(size_t family, bool besideOthers) {
  // An index past the last family throws std::out_of_range.
  const Family run = Families().at(family);
  std::string text;
  for (const std::string& line : RunFamily(run, besideOthers)) {
    text += std::string(run.name) + ": " + line + "\n";
  }
  return text;
}

size_t FamilyCount() { return Families().size(); }

std::string TestName(size_t family) {
  std::string name = Families().at(family).name;
  for (char& c : name) {
    // Test names may not hold spaces.
    c = c == ' ' ? '_' : c;
  }
  return name;
}

}  // namespace entry_table
