/*
 * Drives GL program objects through the public GL calls and then looks behind them at the linked
 * program, its uniform records and the Direct3D device state. The fixture builds shaders and
 * programs from source strings, and two shared shaders give several tests a known set of uniforms
 * and varyings. The tests cover refused links, attribute locations, merging of both stages'
 * uniforms, setter bounds, sampler validation and object lifetimes. Uniform setters work on the
 * current program, so a program is linked and made current before they are used.
 */
#include "CSESSLFragmentShader.h"
#include "CSESSLLinkedProgram.h"
#include "CSESSLProgram.h"
#include "platform/Direct3DDevice9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both branches of the HARDWARE_DX9 switch read mvp and IAPosition, so the active uniforms and
// attributes are the same whichever is compiled. Only colours[2] is read, yet the tests expect the
// whole three-element array to be kept.
const char kProgramVertex[] =
    "attribute vec4 IAPosition;\n"
    "attribute vec2 a_uv;\n"
    "varying vec2 texUV;\n"
    "varying vec4 tint;\n"
    "uniform mat4 mvp;\n"
    "uniform vec4 colours[3];\n"
    "uniform float scale;\n"
    "void main() {\n"
    "  texUV = a_uv * scale;\n"
    "  tint = colours[2];\n"
    "#ifdef HARDWARE_DX9\n"
    "  gl_Position = mul(mvp, IAPosition);\n"
    "#else\n"
    "  gl_Position = mvp * IAPosition;\n"
    "#endif\n"
    "}\n";

// Varyings in the other order than the vertex shader writes them.
const char kProgramFragment[] =
    "precision mediump float;\n"
    "varying vec4 tint;\n"
    "varying vec2 texUV;\n"
    "uniform sampler2D tex;\n"
    "uniform highp float scale;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, texUV) * tint * scale;\n"
    "}\n";

// Helpers shared by the tests. Shaders and programs are named from one table, looked up through
// kProgramObject, so a name alone does not tell which kind of object it refers to.
class ProgramObjectTest : public CurrentDeviceFixture {
 protected:
  // Does not check the compile status: a shader with errors is returned like any other, which the
  // link refusal test relies on.
  GLuint Shader(GLenum type, const std::string& source) {
    const GLuint name = glCreateShader(type);
    const char* text = source.c_str();
    // The null length array means the text is read up to its terminating zero, which c_str()
    // provides.
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    return name;
  }
  // An empty string leaves that stage unattached, which is how the tests make a program without a
  // vertex or fragment shader. The vertex shader is attached first. The shader names are not
  // returned; a test that needs them asks for the attached shaders.
  GLuint Program(const std::string& vertex, const std::string& fragment) {
    const GLuint program = glCreateProgram();
    if (!vertex.empty()) {
      glAttachShader(program, Shader(GL_VERTEX_SHADER, vertex));
    }
    if (!fragment.empty()) {
      glAttachShader(program, Shader(GL_FRAGMENT_SHADER, fragment));
    }
    return program;
  }
  GLint Parameter(GLuint program, GLenum pname) {
    // A query that fails leaves the value alone, so -1 stands out from the 0 and 1 the status
    // checks expect.
    GLint value = -1;
    glGetProgramiv(program, pname, &value);
    return value;
  }
  std::string InfoLog(GLuint program) {
    std::string log(4096, '\0');
    GLsizei length = 0;
    glGetProgramInfoLog(program, GLsizei(log.size()), &length, log.data());
    // The reported length leaves out the terminating zero, so the trimmed string can be compared
    // directly with a message.
    log.resize(size_t(length));
    return log;
  }
  // Needs the name of a program that has been linked successfully. The cast is unchecked and the
  // result is dereferenced straight away, so a shader name or an unknown name must not be passed
  // in.
  vitrel::CSESSLLinkedProgram& Linked(GLuint program) {
    return *static_cast<vitrel::CSESSLProgram*>(
                Device().LookupObject(vitrel::kProgramObject, program))
                ->Linked();
  }
  GLuint LinkedProgram() {
    const GLuint program = Program(kProgramVertex, kProgramFragment);
    glLinkProgram(program);
    // EXPECT is used because the fatal ASSERT macros can only return from void functions. The info
    // log is printed on failure to show why the link was refused.
    EXPECT_EQ(Parameter(program, GL_LINK_STATUS), 1) << InfoLog(program);
    glUseProgram(program);
    return program;
  }
  // Reads the stored floats directly instead of through glGetUniformfv, so a whole array can be
  // compared, not just one element. An unknown name gives an empty vector.
  std::vector<float> Values(GLuint program, const char* name) {
    const auto* uniform = Linked(program).Uniform(glGetUniformLocation(program, name));
    return uniform != nullptr ? uniform->Storage : std::vector<float>{};
  }
};

// For each bad program the link must leave status 0, one exact message and no active uniforms. The
// cases cover a missing stage, a stage that failed to compile, too many attributes, and a uniform
// declared with different types in the two stages.
TEST_F(ProgramObjectTest, LinkRefusalsLeaveTheirMessage) {
  struct Case {
    std::string vertex;
    std::string fragment;
    std::string message;
  };
  std::string nineAttributes;
  std::string sum = "0.0";
  // Builds nine float attributes, a0 to a8, and adds them all into the position so that none can
  // be dropped as unused.
  for (int i = 0; i < 9; ++i) {
    nineAttributes += "attribute float a" + std::to_string(i) + ";\n";
    sum += " + a" + std::to_string(i);
  }
  nineAttributes += "void main() { gl_Position = vec4(" + sum + "); }\n";
  const std::string plainFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  const Case cases[] = {
      {kProgramVertex, "", "Fragment shader not set !\n"},
      {"", kProgramFragment, "Vertex shader not set !\n"},
      {"void main() { gl_Position = missing; }\n", kProgramFragment,
       "Vertex shader have compilation errors !\n"},
      {nineAttributes, plainFragment,
       "Unknown semantic for vertex attribute while parsing vertex shader assembly (Should be: "
       "POSITION<0-9>, TEXCOORD<0-9>, COLOR<0-1>) !\n"},
      {"uniform float level;\nvoid main() { gl_Position = vec4(level); }\n",
       "precision mediump float;\nuniform vec4 level;\nvoid main() { gl_FragColor = level; }\n",
       "Fragment shader uniform level have different properties set !\n"},
  };
  for (const Case& c : cases) {
    const GLuint program = Program(c.vertex, c.fragment);
    glLinkProgram(program);
    // A refused link is reported through the status and the log, not as a GL error.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(Parameter(program, GL_LINK_STATUS), 0) << c.message;
    EXPECT_EQ(InfoLog(program), c.message);
    EXPECT_EQ(Parameter(program, GL_ACTIVE_UNIFORMS), 0);
    glUseProgram(program);
    glUniform1f(0, 1.0f);
    // A program that failed to link cannot be made current, and by GL's rules both calls above
    // raise this same error. Reading it also clears it, which the no-error check of the next case
    // depends on.
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  }
}

// Bound names get their requested locations, and c, left unbound, gets the free location 2.
// Locations and active indices are separate numberings: b has location 0 but active index 1.
TEST_F(ProgramObjectTest, AttributeLocationsFollowBindings) {
  const std::string vertex =
      "attribute vec4 a;\nattribute vec3 b;\nattribute vec2 c;\n"
      "void main() { gl_Position = a + vec4(b, 1.0) + vec4(c, 0.0, 0.0); }\n";
  const std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  const GLuint program = Program(vertex, fragment);
  glBindAttribLocation(program, 1, "a");
  glBindAttribLocation(program, 0, "b");
  glLinkProgram(program);
  ASSERT_EQ(Parameter(program, GL_LINK_STATUS), 1) << InfoLog(program);
  EXPECT_EQ(glGetAttribLocation(program, "a"), 1);
  EXPECT_EQ(glGetAttribLocation(program, "b"), 0);
  EXPECT_EQ(glGetAttribLocation(program, "c"), 2);
  EXPECT_EQ(glGetAttribLocation(program, "gl_Vertex"), -1);
  EXPECT_EQ(Parameter(program, GL_ACTIVE_ATTRIBUTES), 3);
  // One letter plus the terminating zero.
  EXPECT_EQ(Parameter(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH), 2);
  const auto& attributes = Linked(program).Attributes();
  EXPECT_EQ(attributes[0].InputSlot, vitrel::kTexCoordInputSlot);
  // Entry 1 is the vec3 b although b sits at location 0, so this list is not ordered by location.
  EXPECT_EQ(attributes[1].Type, GLenum{GL_FLOAT_VEC3});

  char name[8] = {};
  GLsizei length = -1;
  GLint size = 0;
  GLenum type = 0;
  // Active attributes are counted from 0 to GL_ACTIVE_ATTRIBUTES - 1,
  // whatever their locations.
  glGetActiveAttrib(program, 1, sizeof name, &length, &size, &type, name);
  EXPECT_STREQ(name, "b");
  EXPECT_EQ(length, 1);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(type, GLenum{GL_FLOAT_VEC3});
  // With three active attributes the valid indices are 0 to 2, so 3 is the first one refused.
  glGetActiveAttrib(program, 3, sizeof name, &length, &size, &type, name);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});

  // Both on one location: refused at link.
  glBindAttribLocation(program, 0, "b");
  glBindAttribLocation(program, 1, "c");
  glBindAttribLocation(program, 0, "a");
  glLinkProgram(program);
  EXPECT_EQ(Parameter(program, GL_LINK_STATUS), 0);
  EXPECT_EQ(InfoLog(program),
            "Aliasing conflict for vertex attribute [c : 1 - 2] with [b : 1 - 2] while parsing "
            "vertex shader assembly !\n");

  // Two different errors: a location out of range is an invalid value, while a name with the
  // reserved gl_ prefix is an invalid operation.
  glBindAttribLocation(program, 9, "a");
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glBindAttribLocation(program, 2, "gl_Color");
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

// Uniforms of both stages end up in one list, with the vertex stage's first and the fragment-only
// tex last. scale is used by both and appears once, with a register for each stage. A register of
// -1 means the stage does not use the uniform.
TEST_F(ProgramObjectTest, LinkedProgramMergesUniformsAndVaryings) {
  const GLuint program = LinkedProgram();
  auto& linked = Linked(program);
  struct Expected {
    const char* name;
    GLenum type;
    int32_t count;
    int32_t vertexRegister;
    int32_t pixelRegister;
    int32_t pixelSampler;
  };
  // Vertex registers follow from the sizes: mvp fills 0 to 3, colours 4 to 6, and scale takes 7.
  // In the pixel stage scale is the only constant and starts at 0, and tex gets sampler 0.
  const Expected expected[] = {
      {"mvp", GL_FLOAT_MAT4, 1, 0, -1, -1},
      {"colours", GL_FLOAT_VEC4, 3, 4, -1, -1},
      {"scale", GL_FLOAT, 1, 7, 0, -1},
      {"tex", GL_SAMPLER_2D, 1, -1, -1, 0},
  };
  // Fatal, because the loop below indexes the list by the expected count.
  ASSERT_EQ(linked.Uniforms().size(), std::size(expected));
  // Each element of an array has a location: the next uniform's come
  // after them.
  GLint location = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const vitrel::UniformRecord& uniform = linked.Uniforms()[i];
    EXPECT_EQ(uniform.Name, expected[i].name);
    EXPECT_EQ(glGetUniformLocation(program, expected[i].name), location);
    // Locations advance by array elements, not registers: mvp is at 0, colours at 1 to 3, scale at
    // 4 and tex at 5, although the matrix takes four registers.
    location += expected[i].count;
    EXPECT_EQ(uniform.Type, expected[i].type) << uniform.Name;
    EXPECT_EQ(uniform.Count, expected[i].count) << uniform.Name;
    EXPECT_EQ(uniform.VertexRegister, expected[i].vertexRegister) << uniform.Name;
    EXPECT_EQ(uniform.PixelRegister, expected[i].pixelRegister) << uniform.Name;
    EXPECT_EQ(uniform.PixelSampler, expected[i].pixelSampler) << uniform.Name;
    // Storage is kept in whole registers of four floats: 16 for mvp, 12 for colours, and 4 for the
    // single float scale. Samplers hold no floats.
    EXPECT_EQ(uniform.Storage.size(), uniform.IsSampler() ? 0u : uniform.Registers() * 4);
  }
  // The fragment side reads each varying from the vertex output of its name.
  const auto& varyings = linked.FragmentShader()->PrimaryRecords();
  ASSERT_EQ(varyings.size(), 2u);
  // The vertex shader declares texUV and then tint, so tint has index 1 there. The fragment shader
  // declares tint first; matching by position instead of name would give it index 0 and swap the
  // two inputs.
  EXPECT_EQ(varyings[0].Name, "tint");
  EXPECT_EQ(varyings[0].SemanticIndex, 1);
  EXPECT_EQ(varyings[1].SemanticIndex, 0);
  // The linked program must use a fragment shader object of its own, distinct from the one that
  // was attached.
  EXPECT_NE(linked.FragmentShader(), static_cast<vitrel::CSESSLProgram*>(
                                         Device().LookupObject(vitrel::kProgramObject, program))
                                         ->FragmentShader());

  // Uploads reach both stages' registers.
  glUniform1f(glGetUniformLocation(program, "scale"), 2.5f);
  // The setter changes the stored values; these calls move them into each stage's device
  // registers.
  for (const auto& uniform : linked.Uniforms()) {
    uniform.UploadVertex();
    uniform.UploadPixel();
  }
  // The device's constants are a flat float array with four floats per register, so vertex
  // register 7 starts at index 28.
  EXPECT_EQ(D3D().VertexConstants()[7 * 4], 2.5f);
  EXPECT_EQ(D3D().PixelConstants()[0], 2.5f);
  EXPECT_TRUE(linked.BindShaders());
  EXPECT_NE(D3D().VertexShader(), nullptr);
  EXPECT_NE(D3D().PixelShader(), nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// point, line and string are reserved words in HLSL but legal names in GLSL. The shaders must
// still compile, and the client must find the attributes and uniforms under the names it wrote.
TEST_F(ProgramObjectTest, NamesHlslKeepsForItselfReachTheClientAsWritten) {
  const GLuint program = Program(
      "attribute vec4 point;\nuniform float line;\nfloat kept;\n"
      "void main(void) { kept = line; gl_Position = point * kept; }\n",
      "precision mediump float;\nuniform vec4 string;\n"
      "void main(void) { gl_FragColor = string; }\n");
  glLinkProgram(program);
  ASSERT_EQ(Parameter(program, GL_LINK_STATUS), 1) << InfoLog(program);
  EXPECT_EQ(glGetAttribLocation(program, "point"), 0);
  EXPECT_GE(glGetUniformLocation(program, "line"), 0);
  EXPECT_GE(glGetUniformLocation(program, "string"), 0);
  // A file-scope variable is the shader's own, not a uniform.
  EXPECT_EQ(glGetUniformLocation(program, "kept"), -1);
  EXPECT_EQ(Parameter(program, GL_ACTIVE_UNIFORMS), 2);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Each setter must match the type at its location and must not write past the end of its array
// into the storage of other uniforms.
TEST_F(ProgramObjectTest, SettersStayInsideTheirUniform) {
  const GLuint program = LinkedProgram();
  const GLint colours = glGetUniformLocation(program, "colours");
  const GLint mvp = glGetUniformLocation(program, "mvp");

  // An optimised-out uniform is addressed as -1: ignored without an error.
  glUniform4f(-1, 1, 2, 3, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // The program's locations end at 5, so 99 belongs to no uniform; unlike -1, this is an error.
  glUniform4f(99, 1, 2, 3, 4);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});

  // Five vec4 handed to a three-element array: three land.
  std::vector<float> five(20);
  for (size_t i = 0; i < five.size(); ++i) {
    five[i] = float(i + 1);
  }
  glUniform4fv(colours, 5, five.data());
  // The values run from 1 to 20; the first twelve fill the three vec4 elements, and the other
  // eight are dropped without an error check failing.
  EXPECT_EQ(Values(program, "colours"), std::vector<float>(five.begin(), five.begin() + 12));
  // A matrix needs four registers per element: refused, nothing written.
  const std::vector<float> sixteen(16, 9.0f);
  glUniformMatrix4fv(colours, 1, GL_FALSE, sixteen.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // Still the 1 from the earlier upload; a matrix write that got through would have left 9 here.
  EXPECT_EQ(Values(program, "colours")[0], 1.0f);

  // The query writes one element of an array.
  std::vector<GLint> queried(8, -7);
  // The stored floats come back converted to integers. The buffer has room for two elements, and
  // the -7 fill shows that only the first one was written.
  glGetUniformiv(program, colours, queried.data());
  EXPECT_EQ(queried, (std::vector<GLint>{1, 2, 3, 4, -7, -7, -7, -7}));

  // A matrix lands as given, one column a register.
  std::vector<float> matrix(16);
  for (size_t i = 0; i < matrix.size(); ++i) {
    matrix[i] = float(i);
  }
  glUniformMatrix4fv(mvp, 1, GL_FALSE, matrix.data());
  EXPECT_EQ(Values(program, "mvp"), matrix);
  std::vector<GLfloat> read(16);
  glGetUniformfv(program, mvp, read.data());
  EXPECT_EQ(read, matrix);

  glGetUniformfv(program, 99, read.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

// Samplers of two types may not read one unit; each type reads its own
// target's texture there, the default one where none is bound.
TEST_F(ProgramObjectTest, ValidationRefusesTwoSamplerTypesOnOneUnit) {
  const GLuint program =
      Program("attribute vec4 IAPosition;\nvoid main() { gl_Position = IAPosition; }\n",
              "precision mediump float;\nuniform sampler2D plane;\nuniform samplerCube sky;\n"
              "void main() {\n"
              "  gl_FragColor = texture2D(plane, vec2(0.5)) + textureCube(sky, vec3(1.0));\n"
              "}\n");
  glLinkProgram(program);
  ASSERT_EQ(Parameter(program, GL_LINK_STATUS), 1) << InfoLog(program);
  glValidateProgram(program);
  // Sampler uniforms start at 0, so both samplers read unit 0 before anything is set.
  EXPECT_EQ(Parameter(program, GL_VALIDATE_STATUS), 0);
  // glUniform1i acts on the current program, so it has to be made current before the units are
  // changed.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "sky"), 1);
  glValidateProgram(program);
  EXPECT_EQ(Parameter(program, GL_VALIDATE_STATUS), 1);
  // Moves plane onto the unit sky already uses, which shows that a program that validated once can
  // fail again after a setter call.
  glUniform1i(glGetUniformLocation(program, "plane"), 1);
  glValidateProgram(program);
  EXPECT_EQ(Parameter(program, GL_VALIDATE_STATUS), 0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Follows the shaders and the program through deletion while something still uses them. The order
// of the calls matters: each step removes one user, and the checks show which objects are still
// alive.
TEST_F(ProgramObjectTest, ObjectsAndShaderLifetimes) {
  const GLuint program = Program(kProgramVertex, kProgramFragment);
  GLuint shaders[2] = {};
  GLsizei count = -1;
  glGetAttachedShaders(program, 2, &count, shaders);
  EXPECT_EQ(count, 2);
  // The capacity limits how many names are returned, not how many are attached, so the count drops
  // to 1 while the attached total stays 2.
  glGetAttachedShaders(program, 1, &count, shaders);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Parameter(program, GL_ATTACHED_SHADERS), 2);

  // Deleting an attached shader waits for the program; a second delete
  // of the same name is harmless.
  const GLuint vertex = shaders[0];
  glDeleteShader(vertex);
  glDeleteShader(vertex);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  // Linking still works with a shader already marked for deletion, since it remains attached.
  glLinkProgram(program);
  EXPECT_EQ(Parameter(program, GL_LINK_STATUS), 1) << InfoLog(program);
  // Removes the attachment of a shader that is already marked for deletion, leaving the linked
  // program as its remaining user.
  glDetachShader(program, vertex);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Parameter(program, GL_ATTACHED_SHADERS), 1);
  // The linked program still holds the shader it was made from.
  EXPECT_NE(Device().LookupObject(vitrel::kProgramObject, vertex), nullptr);

  glUseProgram(program);
  EXPECT_EQ(Device().CurrentProgram(), program);
  // This name exists but belongs to a shader, so the call is refused and the current program stays
  // as it was.
  glUseProgram(shaders[1]);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(glIsProgram(program), GLboolean{GL_TRUE});
  // The current program is flagged and goes once it is no longer current.
  glDeleteProgram(program);
  EXPECT_EQ(Device().CurrentProgram(), program);
  EXPECT_EQ(glIsProgram(program), GLboolean{GL_TRUE});
  glUseProgram(0);
  EXPECT_EQ(glIsProgram(program), GLboolean{GL_FALSE});
  // With the program gone, the last user of the deleted vertex shader is gone too, and its name
  // can no longer be found.
  EXPECT_EQ(Device().LookupObject(vitrel::kProgramObject, vertex), nullptr);
  // Unlike the repeated shader delete above, where the object was still waiting, this name no
  // longer exists and is an invalid value.
  glDeleteProgram(program);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glGetProgramiv(program, GL_LINK_STATUS, &count);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  // The fragment shader was never deleted, so its name is still known but is of the wrong kind: an
  // invalid operation, not an invalid value.
  glGetProgramiv(shaders[1], GL_LINK_STATUS, &count);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

}  // namespace
