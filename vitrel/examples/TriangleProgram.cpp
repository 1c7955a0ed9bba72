/*
 * Builds the program in the constructor: both shaders are compiled, then linked, then the two
 * locations are looked up. Compile returns 0 on failure and appends the log to failure_, so a bad
 * vertex shader doesn't hide errors in the fragment shader. A current GL context is needed for
 * construction and destruction alike.
 */
#include "TriangleProgram.h"

#include <vector>

namespace {

constexpr const char* kVertexSource =
    "attribute vec4 position;\n"
    "void main() {\n"
    "  gl_Position = position;\n"
    "}\n";

constexpr const char* kFragmentSource =
    "precision mediump float;\n"
    "uniform vec4 colour;\n"
    "void main() {\n"
    "  gl_FragColor = colour;\n"
    "}\n";

// Shaders and programs have separate but alike GL functions, so the caller passes the matching
// pair. The extra byte keeps the buffer non-empty and terminated even when GL reports length 0.
template <class Query, class Read>
std::string InfoLog(GLuint name, Query query, Read read) {
  GLint length = 0;
  query(name, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
  read(name, GLsizei(text.size()), nullptr, text.data());
  return text.data();
}

}  // namespace

TriangleProgram::TriangleProgram() {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
  // If either shader failed, program_ stays 0 and both locations stay -1.
  if (vertex != 0 && fragment != 0) {
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    linked_ = status == GL_TRUE;
    if (!linked_) {
      failure_ = "link: " + InfoLog(program_, glGetProgramiv, glGetProgramInfoLog);
    }
    position_ = glGetAttribLocation(program_, "position");
    colour_ = glGetUniformLocation(program_, "colour");
  }
  // The program keeps what it needs of attached shaders.
  glDeleteShader(vertex);
  // GL ignores the name 0, so a failed shader needs no test here.
  glDeleteShader(fragment);
}

TriangleProgram::~TriangleProgram() {
  if (program_ != 0) {
    glDeleteProgram(program_);
  }
}

GLuint TriangleProgram::Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status == GL_TRUE) {
    return shader;
  }
  // The log belongs to the shader and must be fetched before the shader is deleted.
  failure_ += (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
              InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
  glDeleteShader(shader);
  return 0;
}
