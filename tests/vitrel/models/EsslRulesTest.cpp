/*
 * Runs small ESSL 1.00 shaders through compiling and linking and checks both the verdict and the
 * log. The language rules sit in a table, and one loop compiles each row and compares the outcome
 * with the line the row names. A conflict between two stages cannot show in a single shader, so a
 * second test links pairs of shaders that share a uniform. Compile and Link come from the draw
 * fixture and hand back a success flag with the log, which the checks read and also print on a
 * mismatch.
 */
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EsslRulesTest = DrawFixture;

constexpr GLenum kVertex = GL_VERTEX_SHADER;
constexpr GLenum kFragment = GL_FRAGMENT_SHADER;

// A rule of ESSL 1.00 as one small shader: it compiles, or it fails with
// an error on the line that breaks the rule (0 where it compiles).
struct Rule {
  // Says in the failure message which row went wrong; no check depends on its wording.
  const char* rule;
  GLenum type;
  // Line breaks count here: errorLine refers to the \n characters inside the string, not to how
  // the literal is split over C++ lines.
  const char* source;
  int errorLine;
};

const Rule kRules[] = {
    // A global's initialiser is a constant expression.
    {"a global from an attribute", kVertex,
     "attribute vec4 p;\nvec4 g = p;\nvoid main() { gl_Position = g; }\n", 2},
    {"a global from a uniform", kVertex,
     "uniform vec4 u;\nvec4 g = u;\nvoid main() { gl_Position = g; }\n", 2},
    {"a global from a varying", kFragment,
     "precision mediump float;\nvarying vec4 v;\nvec4 g = v;\n"
     "void main() { gl_FragColor = g; }\n",
     3},
    {"a global from another global", kVertex,
     "vec4 a = vec4(1.0);\nvec4 g = a;\nvoid main() { gl_Position = g; }\n", 2},
    {"a global from a constant", kVertex,
     "const vec4 a = vec4(1.0);\nvec4 g = a * 2.0;\nvoid main() { gl_Position = g; }\n", 0},
    // Precision.
    {"a float without a default precision in a fragment shader", kFragment,
     "void main() {\n  float x = 1.0;\n  gl_FragColor = vec4(x);\n}\n", 2},
    {"a fragment shader that declares no float needs no precision", kFragment,
     "void main() { gl_FragColor = vec4(1.0); }\n", 0},
    {"a default precision of a block ends with it", kFragment,
     "void main() {\n  { precision mediump float; float y = 1.0; }\n  float x = 1.0;\n"
     "  gl_FragColor = vec4(x);\n}\n",
     3},
    {"a default precision of a function's block", kFragment,
     "void main() {\n  precision mediump float;\n  float x = 1.0;\n  gl_FragColor = vec4(x);\n}\n",
     0},
    {"a default precision for a structure", kFragment,
     "precision mediump float;\nstruct S { float x; };\nprecision lowp S;\n"
     "void main() { gl_FragColor = vec4(1.0); }\n",
     3},
    {"a precision on a structure's variable", kFragment,
     "precision mediump float;\nstruct S { float x; };\nvoid main() {\n  lowp S s;\n"
     "  s.x = 1.0;\n  gl_FragColor = vec4(s.x);\n}\n",
     4},
    {"a precision on a literal", kFragment,
     "precision mediump float;\nvoid main() {\n  float x = lowp 1.0;\n  gl_FragColor = "
     "vec4(x);\n}\n",
     3},
    {"a precision on a bool", kFragment,
     "precision mediump float;\nvoid main() {\n  lowp bool b = true;\n"
     "  gl_FragColor = vec4(b ? 1.0 : 0.0);\n}\n",
     3},
    {"a default precision for bool", kFragment,
     "precision mediump float;\nprecision lowp bool;\nvoid main() { gl_FragColor = vec4(1.0); }\n",
     2},
    {"a definition returning another precision than its prototype", kFragment,
     "precision mediump float;\nlowp float f();\nvoid main() { gl_FragColor = vec4(f()); }\n"
     "highp float f() { return 1.0; }\n",
     4},
    {"a prototype's default precision against a definition's own", kFragment,
     "precision mediump float;\nfloat f();\nvoid main() { gl_FragColor = vec4(f()); }\n"
     "highp float f() { return 1.0; }\n",
     4},
    {"a definition returning its prototype's precision", kFragment,
     "precision mediump float;\nmediump float f(float a);\n"
     "void main() { gl_FragColor = vec4(f(1.0)); }\nfloat f(float b) { return b; }\n",
     0},
    // Operators ESSL 1.00 reserves.
    {"the remainder operator", kFragment,
     "precision mediump float;\nvoid main() {\n  int i = 5 % 2;\n"
     "  gl_FragColor = vec4(float(i));\n}\n",
     3},
    {"the remainder assignment", kFragment,
     "precision mediump float;\nvoid main() {\n  int i = 5;\n  i %= 2;\n"
     "  gl_FragColor = vec4(float(i));\n}\n",
     4},
    // What may be written.
    {"an assignment to a whole array", kFragment,
     "precision mediump float;\nvoid main() {\n  float a[2];\n  float b[2];\n  a[0] = 1.0;\n"
     "  b = a;\n  gl_FragColor = vec4(b[0]);\n}\n",
     6},
    {"a varying written in a fragment shader", kFragment,
     "precision mediump float;\nvarying vec4 v;\nvoid main() {\n  v = vec4(1.0);\n"
     "  gl_FragColor = v;\n}\n",
     4},
    {"an attribute written in a vertex shader", kVertex,
     "attribute vec4 p;\nvoid main() {\n  p = vec4(1.0);\n  gl_Position = p;\n}\n", 3},
    // Declarations.
    {"a global declared twice", kFragment,
     "precision mediump float;\nfloat x;\nfloat x;\nvoid main() { gl_FragColor = vec4(x); }\n", 3},
    {"a variable declared twice in a block", kFragment,
     "precision mediump float;\nvoid main() {\n  float x = 1.0;\n  float x = 2.0;\n"
     "  gl_FragColor = vec4(x);\n}\n",
     4},
    {"a parameter declared again in its function's block", kFragment,
     "precision mediump float;\nfloat f(float x) {\n  float y = 2.0, x = 1.0;\n  return x + y;\n}\n"
     "void main() { gl_FragColor = vec4(f(1.0)); }\n",
     3},
    {"a parameter hidden in a block inside its function's", kFragment,
     "precision mediump float;\nfloat f(float x) {\n  { float x = 1.0; }\n  return x;\n}\n"
     "void main() { gl_FragColor = vec4(f(1.0)); }\n",
     0},
    {"a structure defined inside another", kFragment,
     "precision mediump float;\nstruct S {\n  struct T { float y; } t;\n  float x;\n};\n"
     "void main() { S s; s.x = 1.0; gl_FragColor = vec4(s.x); }\n",
     3},
    {"a constant of the wrong type", kFragment,
     "precision mediump float;\nconst float c = 1;\nvoid main() { gl_FragColor = vec4(c); }\n", 2},
    {"gl_FrontFacing declared invariant", kFragment,
     "precision mediump float;\ninvariant gl_FrontFacing;\n"
     "void main() { gl_FragColor = vec4(1.0); }\n",
     2},
    {"a varying declared invariant", kFragment,
     "precision mediump float;\nvarying vec4 v;\ninvariant v;\nvoid main() { gl_FragColor = v; }\n",
     0},
    // Forms ESSL 1.00 allows that ESSL 3.00's reference front end takes for
    // its own.
    {"an array parameter in C's form to write", kFragment,
     "precision mediump float;\nvoid f(out float[2] x) { x[0] = 1.0; x[1] = 2.0; }\n"
     "void main() { float a[2]; f(a); gl_FragColor = vec4(a[1]); }\n",
     0},
    {"an array parameter in C's form to update, declared first", kFragment,
     "precision mediump float;\nvoid f(inout float[2] x);\n"
     "void main() { float a[2]; a[0] = 0.0; a[1] = 1.0; f(a); gl_FragColor = vec4(a[0]); }\n"
     "void f(inout float[2] x) { x[0] += x[1]; }\n",
     0},
    {"an array variable in C's form", kFragment,
     "precision mediump float;\nvoid main() {\n  vec4[2] a, b;\n  a[1] = vec4(1.0);\n"
     "  b[1] = a[1];\n  gl_FragColor = b[1];\n}\n",
     0},
    {"a uniform array sized by a comma expression", kFragment,
     "precision mediump float;\nuniform float uf[(1, 2)];\n"
     "void main() { gl_FragColor = vec4(uf[1]); }\n",
     0},
    {"a constant of a comma expression", kFragment,
     "precision mediump float;\nconst float c = (1.0, 2.0);\n"
     "void main() { float a[(2, 3)]; a[2] = c; gl_FragColor = vec4(a[2]); }\n",
     0},
};

// Each rule as ESSL 1.00 gives it: the shaders that break one fail with
// an error on its line, the others compile.
TEST_F(EsslRulesTest, ShadersAreCheckedAsTheLanguageDefines) {
  // The checks inside are EXPECT, not ASSERT, so one broken rule does not hide the results of the
  // rows after it.
  for (const Rule& rule : kRules) {
    const CompiledShader compiled = Compile(rule.type, rule.source);
    // Both directions are covered: a shader that should fail but compiles is as much a mismatch as
    // one that should compile but fails. The log is printed because it explains an unexpected
    // refusal.
    EXPECT_EQ(compiled.ok, rule.errorLine == 0) << rule.rule << "\n" << compiled.log;
    // Rows that compile have no line to look for, and their log is not checked.
    if (rule.errorLine != 0) {
      EXPECT_NE(compiled.log.find("ERROR: 0:" + std::to_string(rule.errorLine) + ":"),
                std::string::npos)
          << rule.rule << "\n"
          << compiled.log;
    }
  }
  // A shader that breaks the language is reported by its compile status and log, not as a GL
  // error, so none is expected even after the failing rows.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A uniform both stages read has one precision, or the program does not
// link; each stage may take it from its own default.
TEST_F(EsslRulesTest, AUniformOfTwoPrecisionsDoesNotLink) {
  // No precision is stated for scale, and a vertex shader's floats default to highp, so this side
  // is highp in both links below. Only the fragment shader changes between them.
  const char* vertex =
      "attribute vec4 IAPosition;\nuniform float scale;\n"
      "void main() { gl_Position = IAPosition * scale; }\n";
  // The default precision statement makes scale mediump here. Each shader is valid alone; the
  // clash with the vertex shader's highp only appears when the two are linked.
  const LinkedProgram mixed = Link(vertex,
                                   "precision mediump float;\nuniform float scale;\n"
                                   "void main() { gl_FragColor = vec4(scale); }\n");
  EXPECT_FALSE(mixed.ok);
  // The whole log is compared, down to the space before the exclamation mark and the final line
  // break, so any change to the linker's wording must be made here too.
  EXPECT_EQ(mixed.log,
            "Uniform scale is declared highp in the vertex shader and mediump in the fragment "
            "shader !\n");
  // The qualifier on the declaration wins over the mediump default, so scale is highp in both
  // stages and the same vertex shader now links.
  const LinkedProgram agreeing = Link(vertex,
                                      "precision mediump float;\nuniform highp float scale;\n"
                                      "void main() { gl_FragColor = vec4(scale); }\n");
  EXPECT_TRUE(agreeing.ok) << agreeing.log;
  // As with compiling, a refused link shows in the link status and log and leaves no GL error
  // behind.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
