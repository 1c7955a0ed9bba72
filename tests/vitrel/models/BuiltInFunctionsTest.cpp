/*
 * Compiles the built-in functions of the shading language on both shader stages and checks how
 * boolean vector uniforms are reported and stored. Shader wraps a statement in a complete shader,
 * which Compile then translates. Functions that work on either stage share one large shader per
 * stage, while texture lookups are compiled one at a time because some of them must be refused.
 * What a vertex shader may look up depends on the shader model this build targets.
 */
#include "ShaderModel.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What every statement below may read: vectors and scalars of each type,
// matrices, and a sampler of either kind.
const char kDeclarations[] =
    "uniform vec4 v;\n"
    "uniform vec4 w;\n"
    "uniform ivec4 i;\n"
    "uniform float f;\n"
    "uniform mat2 m2;\n"
    "uniform mat3 m3;\n"
    "uniform mat4 m4;\n"
    "uniform sampler2D picture;\n"
    "uniform samplerCube cube;\n";

// Builds a whole shader around a statement that stores its results in r or b. Both feed the
// stage's output, so the calls are not dead code, and both start with a value, so a statement may
// set just r.x.
std::string Shader(bool fragment, const std::string& statement) {
  // ESSL 1.00 gives floats no default precision in fragment shaders, so the float declarations
  // would fail without this line. Vertex shaders have a default.
  std::string text = fragment ? "precision mediump float;\n" : "";
  text += kDeclarations;
  text += "void main() {\n  vec4 r = vec4(0.0);\n  bvec4 b = bvec4(false);\n  " + statement +
          "\n  " + (fragment ? "gl_FragColor" : "gl_Position") +
          " = r + (any(b) ? vec4(1.0) : vec4(0.0));\n}\n";
  return text;
}

using BuiltInFunctionsTest = DrawFixture;

// Every built-in function of ESSL 1.00 in each of its forms compiles on
// either stage, the texture lookups where the stage has them: the bias
// forms in fragment shaders, the LOD forms in vertex shaders, whose
// textures only shader model 3 reads.
TEST_F(BuiltInFunctionsTest, EveryFunctionOfTheLanguageCompiles) {
  // The entries use only the uniforms of kDeclarations, r, b and locals of their own. A function
  // with several overloads appears with scalars and vectors of different widths, as each overload
  // may be translated separately.
  const std::vector<std::string> everywhere = {
      // Angles and trigonometry.
      "r.x = radians(f) + degrees(f); r.yz = radians(v.xy) + degrees(v.zw);",
      "r = sin(v) + cos(v) + tan(v); r.x = sin(f) * cos(f) * tan(f);",
      "r = asin(v) + acos(v); r.xy = asin(v.xy) + acos(w.xy);",
      "r = atan(v); r.x = atan(f); r.xy = atan(v.xy); r.xyz = atan(v.xyz);",
      "r = atan(v, w); r.x = atan(f, v.y); r.xy = atan(v.xy, w.xy); r.xyz = atan(v.xyz, w.xyz);",
      // Exponentials.
      "r = pow(v, w) + exp(v) + log(v) + exp2(v) + log2(v); r.x = pow(f, 2.0) + exp2(f);",
      "r = sqrt(v) + inversesqrt(v); r.x = sqrt(f) + inversesqrt(f);",
      // Common functions.
      "r = abs(v) + sign(v) + floor(v) + ceil(v); r.x = abs(f) + sign(f) + floor(f) + ceil(f);",
      "r = fract(v); r.x = fract(f); r.xy = fract(v.xy); r.xyz = fract(v.xyz);",
      "r = mod(v, w); r.x = mod(f, 3.0); r.xy = mod(v.xy, w.xy); r.xyz = mod(v.xyz, f);",
      "r = mod(v, f); r.xy = mod(v.xy, 2.0);",
      "r = min(v, w) + max(v, w); r.xy = min(v.xy, f) + max(v.xy, 0.5); r.x = min(f, 1.0);",
      "r = clamp(v, w, v); r.xyz = clamp(v.xyz, 0.0, 1.0); r.x = clamp(f, 0.0, 1.0);",
      "r = mix(v, w, v); r.xyz = mix(v.xyz, w.xyz, f); r.x = mix(f, 1.0, 0.5);",
      "r = step(v, w); r.xy = step(0.5, v.xy); r.x = step(f, 1.0);",
      "r = smoothstep(v, w, v); r.xyz = smoothstep(0.0, 1.0, v.xyz); "
      "r.x = smoothstep(0.0, 1.0, f);",
      // Geometric functions.
      "r.x = length(v) + length(f) + distance(v, w) + distance(f, 1.0) + dot(v, w) + dot(f, f);",
      "r.xyz = cross(v.xyz, w.xyz) + normalize(v.xyz); r.x = normalize(f);",
      "r = faceforward(v, w, v) + reflect(v, w) + refract(v, w, f);",
      "r.xy = faceforward(v.xy, w.xy, v.xy) + reflect(v.xy, w.xy) + refract(v.xy, w.xy, 0.5);",
      "r.x = faceforward(f, f, 1.0); r.y = reflect(f, 1.0); r.z = refract(f, 1.0, 0.5);",
      // Matrices.
      "mat2 a = matrixCompMult(m2, m2); mat3 c = matrixCompMult(m3, m3);"
      " mat4 d = matrixCompMult(m4, m4); r.x = a[0][0] + c[1][1] + d[2][2];",
      // Vector relations.
      "b.xy = lessThan(v.xy, w.xy); b.xyz = lessThanEqual(i.xyz, i.zyx);"
      " b = greaterThan(v, w); b.zw = greaterThanEqual(i.zw, i.xy);",
      "b = equal(v, w); b.xy = notEqual(i.xy, i.zw); b.xyz = equal(b.xyz, bvec3(true));"
      " b.zw = notEqual(b.xy, b.zw);",
      "b = not(b); b.xy = not(b.zw); r.x = any(b.xyz) && all(b.xy) ? 1.0 : 0.0;"
      " b.x = all(not(lessThan(v, w)));",
  };
  // The flags name the stages where the language has the lookup. For a vertex shader that is not
  // enough: the profile must allow it as well.
  struct Lookup {
    const char* statement;
    bool vertex;
    bool fragment;
  };
  const Lookup lookups[] = {
      {"r = texture2D(picture, v.xy) + texture2DProj(picture, v.xyz) + texture2DProj(picture, v);",
       true, true},
      {"r = textureCube(cube, v.xyz);", true, true},
      {"r = texture2D(picture, v.xy, f) + texture2DProj(picture, v.xyz, f) + "
       "texture2DProj(picture, v, -1.0);",
       false, true},
      {"r = textureCube(cube, v.xyz, 0.5);", false, true},
      {"r = texture2DLod(picture, v.xy, f) + texture2DProjLod(picture, v.xyz, f) + "
       "texture2DProjLod(picture, v, 1.0);",
       true, false},
      {"r = textureCubeLod(cube, v.xyz, f);", true, false},
  };
  // One shader calls them all: the compiler's log names any it lacks.
  std::string all;
  for (const std::string& statement : everywhere) {
    // Braces give each statement its own scope, so locals such as a, c and d cannot clash with
    // another entry's.
    all += "{ " + statement + " }\n  ";
  }
  for (const bool fragment : {false, true}) {
    const CompiledShader compiled =
        Compile(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, Shader(fragment, all));
    // The vertex shader declares both samplers here too and must still compile under shader model
    // 2: there it is the lookup that is refused, not the declaration.
    EXPECT_TRUE(compiled.ok) << (fragment ? "fragment:\n" : "vertex:\n") << compiled.log;
    for (const Lookup& lookup : lookups) {
      // Vertex shaders of shader model 2 have no samplers.
      const bool expected =
          fragment ? lookup.fragment
                   : lookup.vertex && std::string(vitrel::kVertexShaderProfile) == "vs_3_0";
      // Each lookup gets a shader of its own, since one refused call would fail the others along
      // with it. This result hides the outer one of the same name, so the log printed below
      // belongs to the lookup.
      const CompiledShader compiled = Compile(fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER,
                                              Shader(fragment, lookup.statement));
      EXPECT_EQ(compiled.ok, expected)
          << (fragment ? "fragment: " : "vertex: ") << lookup.statement << "\n"
          << compiled.log;
    }
  }
}

// The boolean vectors the relations give are types of their own, also
// as uniforms: listed as such, set with the integer forms, read back.
TEST_F(BuiltInFunctionsTest, BooleanVectorUniformsAreSetAndReadBack) {
  // The fragment shader has to read flags, or the linker could drop it and leave no location to
  // set.
  program_ = UseProgram("attribute vec4 IAPosition;\nvoid main() { gl_Position = IAPosition; }\n",
                        "precision mediump float;\nuniform bvec3 flags;\n"
                        "void main() { gl_FragColor = vec4(any(not(flags)) ? 1.0 : 0.0); }\n");
  ASSERT_NE(program_, 0u);
  const GLint flags = glGetUniformLocation(program_, "flags");
  GLint size = 0;
  GLenum type = 0;
  char name[16] = {};
  // This call takes an index, not a location. The location can stand in for it because flags is
  // the program's only uniform, with index 0; adding another uniform could break that.
  glGetActiveUniform(program_, GLuint(flags), sizeof name, nullptr, &size, &type, name);
  EXPECT_EQ(type, GLenum{GL_BOOL_VEC3});
  glUniform3i(flags, 1, 0, 1);
  // One element more than a bvec3 has, filled with -1: the query must write 1, 0, 1 and leave the
  // fourth alone, so a read-back that always wrote four values would be caught.
  GLint values[4] = {-1, -1, -1, -1};
  glGetUniformiv(program_, flags, values);
  EXPECT_EQ(std::vector<GLint>(values, values + 4), (std::vector<GLint>{1, 0, 1, -1}));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
