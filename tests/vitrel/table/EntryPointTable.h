#pragma once

// A table of OpenGL ES 2.0 entry point calls and what the standard answers
// to each: the error and, where it matters, the state after. The cases use
// nothing but the entry points, so that the same table runs on this
// library and beside another ES 2.0 implementation.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace entry_table {

// What a family's set-up makes, and what its calls hand back.
struct Objects {
  GLuint texture2D = 0;
  GLuint cubeMap = 0;
  GLuint reserved = 0;  // generated, never bound
  GLuint buffer = 0;
  GLuint framebuffer = 0;
  GLuint renderbuffer = 0;
  GLuint depthRenderbuffer = 0;
  GLuint program = 0;
  GLuint unlinked = 0;
  GLuint vertexShader = 0;
  GLuint fragmentShader = 0;
  GLuint clashing = 0;  // a linked program whose two sampler types read unit 0
  GLint location = -1;
  // Answers of the last call.
  GLint integers[4] = {};
  GLfloat floats[4] = {};
  GLboolean flag = GL_FALSE;
  GLuint name = 0;
  GLenum value = 0;
  void* pointer = nullptr;
  std::string text;
};

struct Case {
  Case(std::string call, std::function<void(Objects&)> run, GLenum error, std::string state = {},
       std::function<bool(Objects&)> holds = nullptr, const char* elsewhere = nullptr)
      : call(std::move(call)),
        run(std::move(run)),
        error(error),
        state(std::move(state)),
        holds(std::move(holds)),
        elsewhere(elsewhere) {}

  std::string call;
  std::function<void(Objects&)> run;
  GLenum error;
  // What must hold afterwards, in words and as a check; none where the
  // error is all that counts.
  std::string state;
  std::function<bool(Objects&)> holds;
  // Where another implementation answers otherwise, why: an extension it
  // offers that this library does not, or a rule of a later version it
  // follows in an ES 2.0 context. Such cases run on this library only.
  const char* elsewhere = nullptr;
};

struct Family {
  const char* name;
  std::function<void(Objects&)> setUp;
  std::function<std::vector<Case>()> cases;
};

// Every family of the table.
std::vector<Family> Families();

// Runs a family's set-up and cases on the current context, in order; each
// answer that differs is a line of text. besideOthers skips the cases
// another implementation answers otherwise.
std::vector<std::string> RunFamily(const Family& family, bool besideOthers);
// The same for the family at index, the lines joined; empty when every
// answer is the table's.
std::string Differences(size_t family, bool besideOthers);
// The families' number, and a family's name as a test name.
size_t FamilyCount();
std::string TestName(size_t family);

// The families, each in a file of its own.
Family ObjectNameCases();
Family BufferCases();
Family TextureCases();
Family TextureImageCases();
Family FramebufferCases();
Family ShaderCases();
Family ProgramCases();
Family DrawCases();
Family RenderStateCases();

// Helpers the cases share.
GLint Integer(GLenum name);
GLenum Drain();
GLuint BoundTexture(GLenum target);
GLuint CompiledShader(GLenum type, const char* source);
// A program of the two shaders, linked; its info log in text on failure.
GLuint LinkedProgram(GLuint vertex, GLuint fragment);
GLint ProgramValue(GLuint program, GLenum name);
GLint RenderbufferValue(GLenum name);
GLint AttachmentValue(GLenum attachment, GLenum name);

// The shaders the program families use: three attributes, a vec4 uniform
// in each stage and a 2D sampler.
extern const char kVertexSource[];
extern const char kFragmentSource[];
// A fragment shader with a 2D and a cube-map sampler.
extern const char kTwoSamplerSource[];

}  // namespace entry_table
