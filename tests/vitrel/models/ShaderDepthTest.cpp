#include "platform/NestingLimit.h"
#include "support/CurrentDeviceFixture.h"
#include "support/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A fragment shader nested depth levels deep in one of the ways a front
// end recurses on, and the deepest that must compile: the limit counts
// each level of a chain of conditions twice ('?' and ':'), and the
// preprocessor takes at most 200 levels in an #if.
struct Nesting {
  const char* kind;
  int deepestCompiled;
  std::function<std::string(int depth)> shader;
};

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

const char kHead[] =
    "precision mediump float;\n"
    "uniform float u;\n"
    "uniform bool b;\n"
    "uniform vec4 v;\n";

std::string Colour(const std::string& expression) {
  return std::string(kHead) + "void main() {\n  gl_FragColor = vec4(" + expression + ");\n}\n";
}

const std::vector<Nesting>& Nestings() {
  static const std::vector<Nesting> nestings = {
      {"parentheses", 1000, [](int n) { return Colour(Repeat("(", n) + "1.0" + Repeat(")", n)); }},
      {"constructors", 1000,
       [](int n) { return Colour(Repeat("vec4(", n) + "v" + Repeat(")", n) + ".x"); }},
      {"a chain of sums", 1000, [](int n) { return Colour("u" + Repeat(" + u", n)); }},
      {"a chain of negations", 1000, [](int n) { return Colour(Repeat("- ", n) + "u"); }},
      {"a chain of conditions", 500, [](int n) { return Colour(Repeat("b ? u : ", n) + "u"); }},
      {"a chain of swizzles", 1000, [](int n) { return Colour("v" + Repeat(".wzyx", n) + ".x"); }},
      {"blocks", 1000,
       [](int n) {
         return std::string(kHead) + "void main() {\n" + Repeat("{", n) + "gl_FragColor = v;" +
                Repeat("}", n) + "\n}\n";
       }},
      {"an else-if chain", 1000,
       [](int n) {
         return std::string(kHead) + "void main() {\n  gl_FragColor = v;\n  if (b) {}" +
                Repeat(" else if (b) {}", n) + "\n}\n";
       }},
      // The nesting comes from a macro: the text as written is shallow.
      {"parentheses of a macro", 1000,
       [](int n) {
         return "#define OPEN ((((((((((\n#define CLOSE ))))))))))\n" +
                Colour(Repeat("OPEN ", n / 10) + "1.0" + Repeat(" CLOSE", n / 10));
       }},
      // Only the translation reads the HLSL branch.
      {"parentheses for HLSL alone", 1000,
       [](int n) {
         return std::string(kHead) + "void main() {\n#ifdef HARDWARE_DX9\n  gl_FragColor = (" +
                Repeat("(", n) + "v" + Repeat(")", n) + ");\n#else\n  gl_FragColor = v;\n" +
                "#endif\n}\n";
       }},
      {"parentheses of a directive", 150,
       [](int n) {
         return "#if " + Repeat("(", n) + "1" + Repeat(")", n) + "\n" + Colour("u") + "#endif\n";
       }},
  };
  return nestings;
}

// What a compile answered, read on the thread that compiled.
struct Answer {
  GLint status = -1;
  std::string log;
};

Answer CompileFragment(const std::string& source) {
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  Answer answer;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &answer.status);
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  answer.log.resize(size_t(std::max(length, 1)));
  glGetShaderInfoLog(shader, GLsizei(answer.log.size()), nullptr, answer.log.data());
  answer.log.resize(answer.log.find('\0'));
  glDeleteShader(shader);
  return answer;
}

class ShaderDepthTest : public CurrentDeviceFixture {
 protected:
  // Every nesting at depths on either side of the limit, each compiled and
  // answered: a shallow one compiles, a deep one is refused with the limit
  // and its line named. Never a crash.
  static void CompileEveryDepth() {
    for (const Nesting& nesting : Nestings()) {
      for (const int depth : {nesting.deepestCompiled, 2000, 100000}) {
        const Answer answer = CompileFragment(nesting.shader(depth));
        if (depth <= nesting.deepestCompiled) {
          EXPECT_EQ(answer.status, 1) << nesting.kind << " " << depth << "\n" << answer.log;
          continue;
        }
        EXPECT_EQ(answer.status, 0) << nesting.kind << " " << depth;
        EXPECT_NE(answer.log.find("nested too deeply: more than " +
                                  std::to_string(d3d9::NestingLimit::kMaxDepth) + " levels"),
                  std::string::npos)
            << nesting.kind << " " << depth << "\n"
            << answer.log.substr(0, 400);
        EXPECT_NE(answer.log.find("ERROR: 0:"), std::string::npos) << answer.log.substr(0, 400);
      }
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  }
};

// The fault a client met: ten thousand pairs of parentheses ended the
// program inside glCompileShader, the compiler's grammar recursing until
// the stack ran out.
TEST_F(ShaderDepthTest, NoNestingEndsTheClientOnTheMainThread) { CompileEveryDepth(); }

// The compile's stack is the library's own, not the caller's: a thread
// with 256 kB, where the compiler once ran out at 200 pairs, meets the
// same answers.
TEST_F(ShaderDepthTest, NoNestingEndsTheClientOnASmallStack) {
  ASSERT_EQ(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT), EGL_TRUE);
  EGLBoolean made = EGL_FALSE;
  ASSERT_TRUE(RunOnSmallStack([&] {
    made = eglMakeCurrent(display_, surface_, surface_, context_);
    if (made == EGL_TRUE) {
      CompileEveryDepth();
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
  }));
  EXPECT_EQ(made, EGL_TRUE);
  ASSERT_EQ(eglMakeCurrent(display_, surface_, surface_, context_), EGL_TRUE);
}

// Where the limit stops a text: at its first token past it, named with the
// client's line, as its #line directives number it.
TEST_F(ShaderDepthTest, TheRefusalNamesTheLineWhereTheLimitIsPassed) {
  const Answer answer = CompileFragment(std::string(kHead) + "void main() {\n#line 40\n" +
                                        "  gl_FragColor = vec4(1.0);\n  gl_FragColor = vec4(\n" +
                                        Repeat("(", 1100) + "1.0" + Repeat(")", 1100) + ");\n}\n");
  EXPECT_EQ(answer.status, 0);
  EXPECT_EQ(answer.log.substr(0, answer.log.find('\n')),
            "ERROR: 0:42: '(' : nested too deeply: more than 1024 levels of brackets, blocks and "
            "chained operators");
}

}  // namespace
