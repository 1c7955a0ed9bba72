/*
 * Compiles small shaders through the fixture's Compile and checks two things: whether they are
 * accepted, and what the log says. The first test puts different #extension lines before one fixed
 * body, so the directive alone decides the result. The second sets line numbers with #line and
 * reads them back from the log of a deliberate error. Nothing is linked or drawn.
 */
#include "ShaderModel.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ShaderDirectivesTest = DrawFixture;

const char kDerivativeBody[] =
    "precision mediump float;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(dFdx(uv.x), dFdy(uv.y), fwidth(uv.x), 1.0);\n"
    "}\n";

// The derivative functions exist only where #extension enables
// GL_OES_standard_derivatives, and only where it is offered (shader model
// 3); a use without it is refused, the function and its line named.
TEST_F(ShaderDirectivesTest, DerivativesNeedTheirExtensionEnabled) {
  // With no directive in front, the body's own numbering holds: the gl_FragColor statement is its
  // fourth line, hence 0:4 in the log.
  const CompiledShader bare = Compile(GL_FRAGMENT_SHADER, kDerivativeBody);
  EXPECT_FALSE(bare.ok);
  EXPECT_NE(bare.log.find("ERROR: 0:4: 'dFdx' : "), std::string::npos) << bare.log;
  EXPECT_NE(bare.log.find("GL_OES_standard_derivatives"), std::string::npos) << bare.log;

  struct Case {
    const char* directive;
    bool compiles;
  };
  // Without derivatives on offer, every row expects a refusal. With them, enable, require and "all
  // : warn" each make the functions usable. The last row is false on both, since a later disable
  // undoes the enable before it.
  const Case cases[] = {
      {"#extension GL_OES_standard_derivatives : enable\n", vitrel::kDerivatives},
      {"#extension GL_OES_standard_derivatives : require\n", vitrel::kDerivatives},
      {"#extension all : warn\n", vitrel::kDerivatives},
      {"#extension GL_OES_standard_derivatives : enable\n"
       "#extension GL_OES_standard_derivatives : disable\n",
       false},
  };
  for (const Case& c : cases) {
    const CompiledShader compiled =
        Compile(GL_FRAGMENT_SHADER, c.directive + std::string(kDerivativeBody));
    EXPECT_EQ(compiled.ok, c.compiles) << c.directive << compiled.log;
  }
  // Vertex shaders have no derivatives.
  const CompiledShader vertex =
      Compile(GL_VERTEX_SHADER,
              "#extension GL_OES_standard_derivatives : enable\n"
              "attribute vec4 IAPosition;\n"
              "void main() { gl_Position = IAPosition * dFdx(IAPosition.x); }\n");
  EXPECT_FALSE(vertex.ok);
  EXPECT_NE(vertex.log.find("'dFdx' : "), std::string::npos) << vertex.log;
}

// #line takes any line number an int holds, and a source string number
// that the compiler's messages then give before the line.
TEST_F(ShaderDirectivesTest, LineDirectivesNumberLinesAndSourceStrings) {
  // #line numbers the line that follows it: main opens on 2147483646 and the undeclared name
  // stands on 2147483647, the largest 32-bit int.
  const CompiledShader high = Compile(GL_FRAGMENT_SHADER,
                                      "precision mediump float;\n"
                                      "#line 2147483646\n"
                                      "void main() {\n"
                                      "  gl_FragColor = vec4(unknown);\n"
                                      "}\n");
  EXPECT_FALSE(high.ok);
  EXPECT_NE(high.log.find("0:2147483647:"), std::string::npos) << high.log;
  // The whole of main stands on the line with the highest number, so no token comes after it.
  const CompiledShader valid = Compile(GL_FRAGMENT_SHADER,
                                       "precision mediump float;\n"
                                       "#line 2147483647\n"
                                       "void main() { gl_FragColor = vec4(1.0); }\n");
  EXPECT_TRUE(valid.ok) << valid.log;

  const CompiledShader source = Compile(GL_FRAGMENT_SHADER,
                                        "precision mediump float;\n"
                                        "#line 100 7\n"
                                        "void main() {\n"
                                        "  gl_FragColor = vec4(unknown);\n"
                                        "}\n");
  EXPECT_FALSE(source.ok);
  EXPECT_NE(source.log.find(" 7:101:"), std::string::npos) << source.log;

  // One more than an int holds, so the directive itself is refused; the shader after it is valid.
  const CompiledShader tooHigh = Compile(GL_FRAGMENT_SHADER,
                                         "#line 2147483648\n"
                                         "void main() { gl_FragColor = vec4(1.0); }\n");
  EXPECT_FALSE(tooHigh.ok);
  EXPECT_NE(tooHigh.log.find("#line needs a line number"), std::string::npos) << tooHigh.log;
}

}  // namespace
