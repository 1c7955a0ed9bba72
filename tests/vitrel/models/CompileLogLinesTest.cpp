#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The line numbers a compile log names: "ERROR: 0:12: ..." of the
// compiler, "(12): error: ..." of the preprocessor.
std::set<int> LoggedLines(const std::string& log) {
  std::set<int> lines;
  const std::regex compiler("^[A-Z ]+: \\d+:(\\d+):");
  const std::regex preprocessor("^\\((\\d+)\\)");
  std::istringstream text(log);
  for (std::string line; std::getline(text, line);) {
    std::smatch number;
    if (std::regex_search(line, number, compiler) ||
        std::regex_search(line, number, preprocessor)) {
      lines.insert(std::stoi(number[1]));
    }
  }
  return lines;
}

using CompileLogLinesTest = DrawFixture;

// Every line number of a compile log is the client's own, whatever the
// translation puts in front of the text or folds together: counted from
// the text's first line, or as its #line directives say.
TEST_F(CompileLogLinesTest, LogsNumberTheClientsLines) {
  struct Case {
    GLenum type;
    const char* source;
    int line;
  };
  const Case cases[] = {
      {GL_FRAGMENT_SHADER,
       "precision mediump float;\n"
       "void main() {\n"
       "  gl_FragColor = vec4(oops);\n"
       "}\n",
       3},
      // Declarations, statements and a signature over several lines,
      // comments, macros and directives before the fault.
      {GL_VERTEX_SHADER,
       "#version 100\n"
       "precision\n"
       "  highp float;\n"
       "attribute vec4\n"
       "  IAPosition;\n"
       "/* a comment\n"
       "   of two lines */\n"
       "invariant\n"
       "  gl_Position;\n"
       "#define SCALE(x) ((x) * 2.0)\n"
       "// (ESSL 1.00 has no line continuation)\n"
       "varying vec2\n"
       "  uv;\n"
       "\n"
       "void\n"
       "main\n"
       "(\n"
       ")\n"
       "{\n"
       "  uv = SCALE(IAPosition.xy);\n"
       "  gl_Position = IAPosition * missing;\n"
       "}\n",
       21},
      {GL_FRAGMENT_SHADER,
       "precision mediump float;\n"
       "varying vec4 tint;\n"
       "void main() { gl_FragData[0] = tint; }\n"
       "void other() {\n"
       "#line 40\n"
       "  float x = 1.0;\n"
       "  x = unknown;\n"
       "}\n",
       41},
      {GL_FRAGMENT_SHADER,
       "precision mediump float;\n"
       "#if 0\n"
       "#error not this one\n"
       "#endif\n"
       "#error this one\n"
       "void main() { gl_FragColor = vec4(1.0); }\n",
       5},
      {GL_VERTEX_SHADER,
       "#line 10\n"
       "#error after a line directive\n"
       "void main() { gl_Position = vec4(1.0); }\n",
       10},
      {GL_VERTEX_SHADER,
       "void main() { gl_Position = vec4(1.0); }\n"
       "#ifdef GL_ES\n"
       "float unfinished;\n",
       2},
  };
  for (const Case& c : cases) {
    const CompiledShader compiled = Compile(c.type, c.source);
    EXPECT_FALSE(compiled.ok) << c.source;
    EXPECT_EQ(LoggedLines(compiled.log), std::set<int>{c.line}) << c.source << compiled.log;
  }
}

}  // namespace
