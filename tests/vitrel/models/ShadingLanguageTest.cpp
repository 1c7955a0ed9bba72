/*
 * Checks that the shading language offered to a client agrees with itself and with ES 2.0: the
 * version and extension strings, the macros, and the forms a shader may use. Most tests compile a
 * short text and compare the result and its log with a table. Others go on to link, or to link and
 * draw, because a missing main shows at link and a translated shader must also be usable. What is
 * expected of the derivative functions hangs on vitrel::kDerivatives, so the same tests serve
 * builds with and without them.
 */
#include "ShaderModel.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits the extension string at white space, so a trailing space adds no empty name. It needs a
// current context, as glGetString gives null without one.
std::vector<std::string> ExtensionNames() {
  std::istringstream text(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  std::vector<std::string> names;
  for (std::string name; text >> name;) {
    names.push_back(name);
  }
  return names;
}

// Compares whole names: a search of the raw text would also find a name that is merely the start
// of a longer one.
bool Offered(const std::string& name) {
  const std::vector<std::string> names = ExtensionNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A valid end for any head of directives, so that the head alone decides whether the text
// compiles.
const char kColourTail[] =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";

using ShadingLanguageTest = DrawFixture;

// A client that parses the version the standard's way reads 1.00.
TEST_F(ShadingLanguageTest, TheLanguageVersionHasTheStandardsForm) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  int major = 0;
  int minor = 0;
  // sscanf returns 2 only if the literal prefix matches and both numbers are read. "1.00" gives 1
  // and 0, and 1 * 100 + 0 is 100.
  ASSERT_EQ(std::sscanf(version, "OpenGL ES GLSL ES %d.%d", &major, &minor), 2) << version;
  EXPECT_EQ(major * 100 + minor, 100);
}

// Every extension the text offers works: the derivative functions where
// the pixel shaders have derivatives (shader model 3), no volume images.
TEST_F(ShadingLanguageTest, OfferedExtensionsWorkAndNoOtherIsOffered) {
  EXPECT_FALSE(Offered("GL_OES_texture_3D"));
  EXPECT_EQ(Offered("GL_OES_standard_derivatives"), vitrel::kDerivatives);
  const std::string derivatives =
      "#extension GL_OES_standard_derivatives : enable\n"
      "precision mediump float;\n"
      "varying vec2 uv;\n"
      "void main() {\n"
      "  gl_FragColor = vec4(dFdx(uv.x), dFdy(uv.y), fwidth(uv.x), 1.0);\n"
      "}\n";
  const CompiledShader compiled = Compile(GL_FRAGMENT_SHADER, derivatives);
  EXPECT_EQ(compiled.ok, vitrel::kDerivatives) << compiled.log;
  // An enable of an extension that is not offered only warns; the refusal above comes from the use
  // of the functions. The log must still hold the warning.
  if (!vitrel::kDerivatives) {
    EXPECT_NE(compiled.log.find("Warning: extension 'GL_OES_standard_derivatives' is not "
                                "supported !"),
              std::string::npos)
        << compiled.log;
    // ps_2_0 has no gradient instructions, whatever the shader calls.
    const CompiledShader direct =
        Compile(GL_FRAGMENT_SHADER,
                "precision mediump float;\nvarying vec2 uv;\nvoid main() {\n"
                "#ifdef HARDWARE_DX9\n  gl_FragColor = vec4(ddx(uv.x));\n#else\n"
                "  gl_FragColor = vec4(uv.x);\n#endif\n}\n");
    // ddx is the HLSL name and stands in the HARDWARE_DX9 branch, so the ESSL branch is valid and
    // the refusal comes from compiling the translation for ps_2_0.
    EXPECT_FALSE(direct.ok);
    EXPECT_NE(direct.log.find("cannot map expression to ps_2_0"), std::string::npos) << direct.log;
  }
}

// The predefined macros: the language's own, and exactly the offered
// extensions; directives that name an extension follow what is offered.
TEST_F(ShadingLanguageTest, MacrosAndDirectivesFollowTheOfferedExtensions) {
  struct Case {
    std::string head;
    bool compiles;
    const char* logged;
  };
  // An #error stands behind each condition that must be false, so a wrong macro value shows as a
  // failed compile. The heads open the text, which is why __LINE__ is 1 in the first line. For an
  // extension that is not offered, require fails, enable warns and disable passes.
  std::vector<Case> cases = {
      {"#ifndef GL_ES\n#error\n#endif\n", true, ""},
      {"#if GL_ES != 1 || __VERSION__ != 100\n#error\n#endif\n", true, ""},
      {"#ifndef GL_FRAGMENT_PRECISION_HIGH\n#error\n#endif\n", true, ""},
      {"#if __LINE__ != 1 || __FILE__ != 0\n#error\n#endif\n", true, ""},
      {"#version 100\n", true, ""},
      {"#version 300\n", false, "Version '300' is not supported, only 100 !"},
      {"#extension GL_EXT_draw_buffers : require\n", false,
       "Extension 'GL_EXT_draw_buffers' is not supported !"},
      {"#extension GL_EXT_draw_buffers:enable\n", true,
       "Warning: extension 'GL_EXT_draw_buffers' is not supported !"},
      {"#extension GL_EXT_draw_buffers : disable\n", true, ""},
      {"#extension all : warn\n", true, ""},
      {"#extension all : require\n", false, "Extension 'all' can only be warned of or disabled !"},
      {"#extension GL_OES_texture_3D : sometimes\n", false,
       "Unexpected behaviour 'sometimes' of extension 'GL_OES_texture_3D' !"},
  };
  // A name that is not offered must not be defined either, or a client testing it with #ifdef
  // would take a path that cannot work.
  for (const char* unoffered :
       {"GL_EXT_draw_buffers", "GL_EXT_draw_instanced", "GL_EXT_separate_shader_objects",
        "GL_OES_blend_func_extended", "GL_OES_EGL_image_external", "GL_OES_texture_3D"}) {
    cases.push_back({std::string("#ifdef ") + unoffered + "\n#error\n#endif\n", true, ""});
  }
  // Read from the live string, so an extension added to it is tested here without a change to the
  // table. Its macro must be 1 and a require of it must pass.
  for (const std::string& offered : ExtensionNames()) {
    cases.push_back({"#if " + offered + " != 1\n#error\n#endif\n", true, ""});
    cases.push_back({"#extension " + offered + " : require\n", true, ""});
  }
  for (const Case& c : cases) {
    const CompiledShader compiled = Compile(GL_FRAGMENT_SHADER, c.head + kColourTail);
    EXPECT_EQ(compiled.ok, c.compiles) << c.head << compiled.log;
    EXPECT_NE(compiled.log.find(c.logged), std::string::npos) << c.head << compiled.log;
  }
}

// ESSL forms with no HLSL name of their own: the projective lookups with
// a vec3 or vec4 coordinate (and a bias), gl_FragData[0], invariant
// declarations, arrays passed out of and into functions. Each compiles,
// links and draws.
TEST_F(ShadingLanguageTest, FormsWithoutAnHlslNameTranslate) {
  // z is 1 and w is 2 so that the two projective lookups differ. At the corner (1, 0) coordinate
  // is (1, 0, 1, 2): the vec3 form divides by z and reads at (1, 0), the vec4 form divides by w
  // and reads at (0.5, 0).
  const std::string vertex =
      "invariant gl_Position;\n"
      "attribute vec4 IAPosition;\n"
      "invariant varying vec4 coordinate;\n"
      "void fill(out float values[2]) { values[0] = IAPosition.x; values[1] = IAPosition.y; }\n"
      "void main() {\n"
      "  float values[2];\n"
      "  fill(values);\n"
      "  coordinate = vec4(values[0], values[1], 1.0, 2.0);\n"
      "  gl_Position = IAPosition;\n"
      "}\n";
  // gl_FragData is written once with spaces around its brackets and index and once without, as
  // both spellings are legal. The last body passes its array as inout, so the copy must go both
  // into the function and back out.
  const std::string fragments[] = {
      "uniform sampler2D tex;\nvoid main() {\n"
      "  gl_FragColor = texture2DProj(tex, coordinate.xyz) + texture2DProj(tex, coordinate);\n}\n",
      "uniform sampler2D tex;\nvoid main() {\n"
      "  gl_FragColor = texture2DProj(tex, coordinate.xyz, 1.0) + "
      "texture2DProj(tex, coordinate, -1.0);\n}\n",
      "void main() {\n  gl_FragData [ 0 ] = coordinate;\n}\n",
      "void add(inout vec4 values[2]) { values[0] += values[1]; }\n"
      "void main() {\n  vec4 values[2];\n  values[0] = coordinate;\n  values[1] = coordinate;\n"
      "  add(values);\n  gl_FragData[0] = values[0];\n}\n",
  };
  // Three vertices of four floats, tightly packed. This is client memory that the draws read, so
  // the array must outlive the loop.
  const float triangle[12] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                              0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, triangle);
  glEnableVertexAttribArray(0);
  size_t linked = 0;
  for (const std::string& body : fragments) {
    const std::string fragment =
        "precision mediump float;\ninvariant varying vec4 coordinate;\n" + body;
    // Compiled on its own first so that a failure prints the log; UseProgram below answers only
    // with a program name or 0.
    const CompiledShader compiled = Compile(GL_FRAGMENT_SHADER, fragment);
    EXPECT_TRUE(compiled.ok) << fragment << compiled.log;
    if (UseProgram(vertex, fragment) == 0) {
      continue;
    }
    ++linked;
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << fragment;
  }
  // A body that does not link is skipped above so the others still run; this count then reports
  // it. Draws must match too: one recorded draw for each body.
  EXPECT_EQ(linked, std::size(fragments));
  EXPECT_EQ(Draws().size(), std::size(fragments));
}

// A shader without main compiles, its text checked all the same, and the
// program fails to link, naming the stage; ES 2.0 looks for main at link.
TEST_F(ShadingLanguageTest, AShaderWithoutMainFailsAtLink) {
  const std::string vertexHelpers =
      "attribute vec4 IAPosition;\nvec4 twice(vec4 v) { return v * 2.0; }\n";
  const std::string fragmentHelpers =
      "precision mediump float;\nvec4 halved(vec4 v) { return v * 0.5; }\n";
  EXPECT_TRUE(Compile(GL_VERTEX_SHADER, vertexHelpers).ok);
  EXPECT_TRUE(Compile(GL_FRAGMENT_SHADER, fragmentHelpers).ok);
  // The missing main must not hide other errors: a return without a value in a vec4 function is
  // still refused at compile.
  EXPECT_FALSE(Compile(GL_FRAGMENT_SHADER, fragmentHelpers + "vec4 broken() { return; }\n").ok);

  const std::string vertex =
      "attribute vec4 IAPosition;\nvoid main() { gl_Position = IAPosition; }\n";
  const std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  struct Case {
    std::string vertex;
    std::string fragment;
    std::string message;
  };
  // Each row leaves main out of one stage and pairs it with a complete shader, so the message can
  // name just one stage.
  const Case cases[] = {
      {vertexHelpers, fragment, "Vertex shader have no main function !\n"},
      {vertex, fragmentHelpers, "Fragment shader have no main function !\n"},
  };
  for (const Case& c : cases) {
    const GLuint program = glCreateProgram();
    for (const GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
      const GLuint shader = glCreateShader(type);
      // Both arms are members of c, so the conditional makes no temporary string and the pointer
      // stays valid for glShaderSource.
      const char* text = (type == GL_VERTEX_SHADER ? c.vertex : c.fragment).c_str();
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      glAttachShader(program, shader);
      // An attached shader is only flagged here and stays usable for the link; it goes with the
      // program at the end of the loop.
      glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = -1;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, 0);
    char log[256] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    // The whole log is compared, newline included, so a second message from the link would fail
    // the test.
    EXPECT_EQ(std::string(log), c.message);
    glDeleteProgram(program);
  }
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A precision statement may stand anywhere a declaration may, for float,
// int and the samplers, as often as a shader likes: glmark2's fragment
// shaders repeat theirs.
TEST_F(ShadingLanguageTest, PrecisionStatementsStandAnywhere) {
  const std::string head =
      "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
      "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
      "precision highp int;\nprecision lowp sampler2D;\nprecision lowp samplerCube;\n";
  // The statement inside main tests block scope, beside the repeated ones at global scope in head.
  const std::string fragment = head +
                               "uniform sampler2D tex;\nvarying vec2 uv;\n"
                               "void main() {\n  precision highp float;\n"
                               "  gl_FragColor = texture2D(tex, uv);\n}\n";
  const CompiledShader compiled = Compile(GL_FRAGMENT_SHADER, fragment);
  EXPECT_TRUE(compiled.ok) << compiled.log;
  // The same head goes before a vertex shader, so the sampler and int statements must be taken in
  // that stage too.
  EXPECT_TRUE(Compile(GL_VERTEX_SHADER, head + "void main() { gl_Position = vec4(0.0); }\n").ok);
  const CompiledShader wrong = Compile(GL_FRAGMENT_SHADER, fragment + "precision mediump vec4;\n");
  EXPECT_FALSE(wrong.ok);
  EXPECT_NE(wrong.log.find("0:16: 'float' : cannot apply precision statement to this type"),
            std::string::npos)
      << wrong.log;
}

}  // namespace
