/*
 * Follows shader objects through source upload, compilation, the copy made for linking, and
 * deletion. The helpers create a shader through GL and then look up the object behind its name, so
 * a test can set GL answers beside reference counts, input and output records and constant tables.
 * Faults in shader code appear in the compile status and info log, while GL errors are kept for
 * bad names and arguments. Source must be given before compiling, and records and tables are read
 * after it.
 */
#include "CSBuffer.h"
#include "CSESSLFragmentShader.h"
#include "CSESSLVertexShader.h"
#include "platform/D3DXConstantTable.h"
#include "platform/Direct3DShader9.h"
#include "support/CurrentDeviceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vitrel::ShaderIORecords;

// The two branches compute the same product, once with the HLSL function mul and once with the
// GLSL operator. Only colours[2] is used, yet the whole array is expected to take registers.
const char kVertex[] =
    "attribute vec4 IAPosition;\n"
    "attribute vec2 a_uv;\n"
    "varying vec2 texUV;\n"
    "varying vec4 tint;\n"
    "uniform mat4 mvp;\n"
    "uniform vec4 colours[3];\n"
    "void main() {\n"
    "  texUV = a_uv;\n"
    "  tint = colours[2];\n"
    "#ifdef HARDWARE_DX9\n"
    "  gl_Position = mul(mvp, IAPosition);\n"
    "#else\n"
    "  gl_Position = mvp * IAPosition;\n"
    "#endif\n"
    "}\n";

// Declares the two varyings in the opposite order to kVertex, which gives the link-time copy
// something to put right.
const char kFragment[] =
    "precision mediump float;\n"
    "varying vec4 tint;\n"
    "varying vec2 texUV;\n"
    "uniform sampler2D tex;\n"
    "uniform sampler2D detail;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, texUV) * texture2D(detail, texUV) * tint;\n"
    "}\n";

class ShaderObjectTest : public CurrentDeviceFixture {
 protected:
  // Without a length array the text is read up to its terminating zero. GL copies the source
  // during the call, so the pointer need not outlive it.
  GLuint Shader(GLenum type, const std::string& source) {
    const GLuint name = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    return name;
  }
  GLint Parameter(GLuint name, GLenum pname) {
    // A refused query leaves -1 in place, which callers can tell from a real answer.
    GLint value = -1;
    glGetShaderiv(name, pname, &value);
    return value;
  }
  std::string InfoLog(GLuint name) {
    // The reported length leaves out the terminating zero, so the resize cuts the string to the
    // text alone. Logs of more than 4095 characters would be shortened.
    std::string log(4096, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(name, GLsizei(log.size()), &length, log.data());
    log.resize(size_t(length));
    return log;
  }
  vitrel::CSESSLShader& Object(GLuint name) {
    // Neither the lookup nor the cast is checked, so the name must belong to a live shader and not
    // to a program.
    return *static_cast<vitrel::CSESSLShader*>(Device().LookupObject(vitrel::kProgramObject, name));
  }
};

TEST_F(ShaderObjectTest, CompiledShadersCarryRecordsAndConstants) {
  const GLuint vertex = Shader(GL_VERTEX_SHADER, kVertex);
  const GLuint fragment = Shader(GL_FRAGMENT_SHADER, kFragment);
  // The name itself counts as 0x10000 and ordinary holders count as 1 each, so the two kinds can
  // be told apart in one number.
  EXPECT_EQ(Object(vertex).References(), 0x10000);
  glCompileShader(vertex);
  glCompileShader(fragment);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  for (const GLuint name : {vertex, fragment}) {
    EXPECT_EQ(Parameter(name, GL_COMPILE_STATUS), 1) << InfoLog(name);
    EXPECT_EQ(Parameter(name, GL_INFO_LOG_LENGTH), 0);
  }
  EXPECT_EQ(Parameter(vertex, GL_SHADER_TYPE), GL_VERTEX_SHADER);
  EXPECT_EQ(Parameter(fragment, GL_SHADER_TYPE), GL_FRAGMENT_SHADER);

  auto& vs = static_cast<vitrel::CSESSLVertexShader&>(Object(vertex));
  // The last number is the component count, 4 for vec4 and 2 for vec2. The one before it follows
  // declaration order within the list, so a_uv as second attribute gets 1 and texUV as first
  // varying gets 0.
  EXPECT_EQ(vs.PrimaryRecords(), (ShaderIORecords{{"IAPosition", 0, 0, 4}, {"a_uv", 5, 1, 2}}));
  EXPECT_EQ(vs.SecondaryRecords(), (ShaderIORecords{{"texUV", 5, 0, 2}, {"tint", 5, 1, 4}}));
  ASSERT_NE(vs.VertexShader(), nullptr);
  ASSERT_NE(vs.ByteCode(), nullptr);
  // This is the version token of vertex shader model 3.0: the high half FFFE marks a vertex shader
  // and 0300 is the version.
  EXPECT_EQ(vs.VertexShader()->Code()[0], 0xFFFE0300u);

  // Registers in declaration order: mvp c0-c3 (row-major), colours c4-c6.
  struct Expected {
    const char* name;
    d3d9::D3DXREGISTER_SET set;
    uint32_t index;
    uint32_t count;
    d3d9::D3DXPARAMETER_CLASS parameterClass;
    d3d9::D3DXPARAMETER_TYPE type;
    uint32_t elements;
  };
  // ASSERT macros need a function returning void and leave only that function, so a failure in
  // here does not stop the test around it.
  auto expectTable = [](const d3d9::D3DXConstantTable* table, std::vector<Expected> expected) {
    ASSERT_NE(table, nullptr);
    d3d9::D3DXCONSTANTTABLE_DESC desc;
    ASSERT_EQ(table->GetDesc(&desc), d3d9::D3D_OK);
    ASSERT_EQ(desc.Constants, expected.size());
    for (uint32_t i = 0; i < desc.Constants; ++i) {
      d3d9::D3DXCONSTANT_DESC constant;
      // Goes in as the room for descriptions and comes back as the number written, so it has to be
      // set again for each constant.
      uint32_t count = 1;
      ASSERT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, i), &constant, &count),
                d3d9::D3D_OK);
      EXPECT_STREQ(constant.Name, expected[i].name);
      EXPECT_EQ(constant.RegisterSet, expected[i].set) << constant.Name;
      EXPECT_EQ(constant.RegisterIndex, expected[i].index) << constant.Name;
      EXPECT_EQ(constant.RegisterCount, expected[i].count) << constant.Name;
      EXPECT_EQ(constant.Class, expected[i].parameterClass) << constant.Name;
      EXPECT_EQ(constant.Type, expected[i].type) << constant.Name;
      EXPECT_EQ(constant.Elements, expected[i].elements) << constant.Name;
    }
    // One index past the last constant must give null, not a stale or repeated handle.
    EXPECT_EQ(table->GetConstant(nullptr, desc.Constants), nullptr);
  };
  expectTable(vs.ConstantTable(),
              {{"mvp", d3d9::D3DXRS_FLOAT4, 0, 4, d3d9::D3DXPC_MATRIX_ROWS, d3d9::D3DXPT_FLOAT, 1},
               {"colours", d3d9::D3DXRS_FLOAT4, 4, 3, d3d9::D3DXPC_VECTOR, d3d9::D3DXPT_FLOAT, 3}});
  // Samplers are numbered in a register set of their own, so they start at 0 regardless of any
  // float constants.
  auto& fs = static_cast<vitrel::CSESSLFragmentShader&>(Object(fragment));
  ASSERT_NE(fs.PixelShader(), nullptr);
  expectTable(fs.ConstantTable(),
              {{"tex", d3d9::D3DXRS_SAMPLER, 0, 1, d3d9::D3DXPC_OBJECT, d3d9::D3DXPT_SAMPLER2D, 1},
               {"detail", d3d9::D3DXRS_SAMPLER, 1, 1, d3d9::D3DXPC_OBJECT,
                d3d9::D3DXPT_SAMPLER2D, 1}});

  // The link-time copy follows the vertex outputs and has no name.
  vitrel::CSESSLFragmentShader* copy = fs.CloneForLink(vs.SecondaryRecords());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsCompiled()) << copy->InfoLog();
  EXPECT_EQ(copy->Id(), fragment | 0x80000000u);
  // The count is 1 without the 0x10000 of a name, so the single Release below ends the copy.
  EXPECT_EQ(copy->References(), 1);
  // The copy keeps the order of the fragment source but takes its indices from the vertex outputs:
  // tint goes from 0 to 1 and texUV from 1 to 0. The shader it was made from must stay as it was,
  // since it can be linked with other vertex shaders.
  EXPECT_EQ(copy->PrimaryRecords(), (ShaderIORecords{{"tint", 5, 1, 4}, {"texUV", 5, 0, 2}}));
  EXPECT_EQ(fs.PrimaryRecords(), (ShaderIORecords{{"tint", 5, 0, 4}, {"texUV", 5, 1, 2}}));
  // Taken while the copy still exists; the same count after its release shows that the copy was
  // never among the device's objects.
  const size_t objects = Device().ObjectCount();
  copy->Release();
  EXPECT_EQ(Device().ObjectCount(), objects);
}

TEST_F(ShaderObjectTest, CompileFailuresAreStatusAndLogOnly) {
  struct Case {
    GLenum type;
    const char* source;
    const char* logPart;
  };
  const Case cases[] = {
      {GL_FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(missingName); }\n", "'missingName'"},
      {GL_FRAGMENT_SHADER, "precision mediump vec2;\nvoid main() {}\n",
       "cannot apply precision statement to this type"},
      {GL_VERTEX_SHADER, "#if 1\nvoid main() {}\n", "unterminated #if"},
      // Shader model 2 and 3 vertex shaders have at most four samplers.
      {GL_VERTEX_SHADER,
       "uniform sampler2D a, b, c, d, e;\nvoid main() { gl_Position = texture2DLod(a, vec2(0.0), "
       "0.0) + texture2DLod(b, vec2(0.0), 0.0) + texture2DLod(c, vec2(0.0), 0.0) + "
       "texture2DLod(d, vec2(0.0), 0.0) + texture2DLod(e, vec2(0.0), 0.0); }\n",
       "sampler registers"},
  };
  for (const Case& c : cases) {
    const GLuint name = Shader(c.type, c.source);
    glCompileShader(name);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(Parameter(name, GL_COMPILE_STATUS), 0) << c.source;
    const std::string log = InfoLog(name);
    EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
    // The length query counts the terminating zero, which the helper's string leaves out. A clean
    // compile answers 0, not 1.
    EXPECT_EQ(Parameter(name, GL_INFO_LOG_LENGTH), GLint(log.size() + 1));
    // A failed compile must leave no constant table behind.
    EXPECT_EQ(Object(name).ConstantTable(), nullptr);
  }

  const GLuint empty = glCreateShader(GL_VERTEX_SHADER);
  // Zero pieces are valid even with null arrays and leave the shader without source. Compiling it
  // then fails with a log of its own and no compiler message.
  glShaderSource(empty, 0, nullptr, nullptr);
  glCompileShader(empty);
  EXPECT_EQ(Parameter(empty, GL_COMPILE_STATUS), 0);
  EXPECT_EQ(InfoLog(empty), "There is no code !\n");
}

TEST_F(ShaderObjectTest, WarningsKeepTheShaderCompiled) {
  // The attribute line is meant for the HLSL side and hidden from plain GLSL by the macro. A log
  // with text in it must not be taken for a failed compile.
  const GLuint name = Shader(GL_FRAGMENT_SHADER,
                             "void main() {\n  gl_FragColor = vec4(0.0, 0.0, 0.0, 0.0);\n"
                             "#ifdef HARDWARE_DX9\n  [fastest]\n#endif\n"
                             "  for (int i = 0; i < 2; i++) gl_FragColor.x += 0.5;\n}\n");
  glCompileShader(name);
  EXPECT_EQ(Parameter(name, GL_COMPILE_STATUS), 1);
  EXPECT_NE(InfoLog(name).find("WARNING"), std::string::npos) << InfoLog(name);
}

TEST_F(ShaderObjectTest, SourcePiecesAndCopies) {
  const GLuint name = glCreateShader(GL_FRAGMENT_SHADER);
  const char embedded[] = "ab\0cd";
  const GLchar* pieces[] = {"void ", nullptr, "main()xyz", embedded, " {}", "!"};
  // Lengths of zero or less mean read up to the terminating zero, a null piece is skipped, and an
  // embedded zero ends its piece early. The pieces give "void ", nothing, "main()", "ab", " {}"
  // and "!".
  const GLint lengths[] = {0, 5, 6, 5, -1, 0};
  glShaderSource(name, 6, pieces, lengths);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const std::string expected = "void main()ab {}!";
  EXPECT_EQ(Parameter(name, GL_SHADER_SOURCE_LENGTH), GLint(expected.size() + 1));

  std::vector<GLchar> buffer(64, 'x');
  GLsizei length = -1;
  glGetShaderSource(name, GLsizei(buffer.size()), &length, buffer.data());
  EXPECT_EQ(length, GLsizei(expected.size()));
  EXPECT_EQ(std::string(buffer.data()), expected);
  // The buffer size includes the terminating zero: 5 leaves room for 4 characters, and 1 for the
  // zero alone.
  glGetShaderSource(name, 5, &length, buffer.data());
  EXPECT_EQ(length, 4);
  EXPECT_STREQ(buffer.data(), "void");
  glGetShaderSource(name, 1, &length, buffer.data());
  EXPECT_EQ(length, 0);
  EXPECT_EQ(buffer[0], '\0');
  // With no room at all nothing is written, so a null buffer is fine, and the length answers the
  // full 17 characters.
  glGetShaderSource(name, 0, &length, nullptr);
  EXPECT_EQ(length, GLsizei(expected.size()));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glGetShaderSource(name, -1, &length, buffer.data());
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});

  glShaderSource(name, -1, pieces, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  // Zero pieces empty the source. Its length is then 0, with no terminating zero counted.
  glShaderSource(name, 0, pieces, nullptr);
  EXPECT_EQ(Parameter(name, GL_SHADER_SOURCE_LENGTH), 0);
}

TEST_F(ShaderObjectTest, DeletionWhileAProgramHoldsTheShader) {
  const GLuint name = Shader(GL_VERTEX_SHADER, kVertex);
  vitrel::CSESSLShader& shader = Object(name);
  // The count is now 0x10001. The first delete takes the name's 0x10000 and leaves 1, so the
  // object and its name live on until that holder lets go.
  shader.AddRef();  // as an attached program does
  glDeleteShader(name);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Parameter(name, GL_DELETE_STATUS), 1);
  EXPECT_EQ(glIsShader(name), GL_TRUE);
  // A second delete must not take the program's reference.
  glDeleteShader(name);
  EXPECT_EQ(shader.References(), 1);
  // This ends the object, so the reference above must not be used any more; the check that follows
  // goes by name.
  shader.Release();
  EXPECT_EQ(glIsShader(name), GL_FALSE);

  const GLuint lone = glCreateShader(GL_FRAGMENT_SHADER);
  EXPECT_EQ(Parameter(lone, GL_DELETE_STATUS), 0);
  glDeleteShader(lone);
  EXPECT_EQ(glIsShader(lone), GL_FALSE);
  // A name that is already gone is an error, while deleting 0 is silently ignored.
  glDeleteShader(lone);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glDeleteShader(0);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

  // A program's name is refused, and the program stays; a buffer's is
  // no shader's or program's name at all.
  const GLuint program = glCreateProgram();
  glDeleteShader(program);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(glIsProgram(program), GL_TRUE);
  glCompileShader(program);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  // The refused query leaves the helper's -1 untouched.
  EXPECT_EQ(Parameter(program, GL_SHADER_TYPE), -1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  // Generating only reserves the name; binding creates the buffer object, so the refusal below
  // concerns an object that exists.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glCompileShader(buffer);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
}

TEST_F(ShaderObjectTest, EnumerationsAndFixedAnswers) {
  EXPECT_EQ(glCreateShader(GL_TEXTURE_2D), 0u);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  const GLuint name = glCreateShader(GL_VERTEX_SHADER);
  EXPECT_EQ(Parameter(name, GL_COMPILE_STATUS), 0);
  // The answer is dropped because the error is what counts: link status is a question for
  // programs, not shaders.
  Parameter(name, GL_LINK_STATUS);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  for (const GLenum shaderType : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
    // The six precision types have consecutive values, the three floats before the three ints,
    // which is what the loop and the comparison with GL_LOW_INT rely on.
    for (GLenum precisionType = GL_LOW_FLOAT; precisionType <= GL_HIGH_INT; ++precisionType) {
      GLint range[2] = {-1, -1};
      GLint precision = -1;
      glGetShaderPrecisionFormat(shaderType, precisionType, range, &precision);
      // Shader model 3 computes in 32-bit floats, which hold ints to 2^24.
      const bool integer = precisionType >= GL_LOW_INT;
      // A 32-bit float reaches about 2^127 either way and has 23 stored fraction bits. Low, medium
      // and high precision all answer the same.
      EXPECT_EQ(range[0], integer ? 24 : 127);
      EXPECT_EQ(range[1], range[0]);
      EXPECT_EQ(precision, integer ? 0 : 23);
    }
  }
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  GLint range[2];
  GLint precision;
  glGetShaderPrecisionFormat(GL_VERTEX_SHADER, GL_HIGH_INT + 1, range, &precision);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glGetShaderPrecisionFormat(GL_TEXTURE_2D, GL_LOW_FLOAT, range, &precision);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});

  // The list of binary formats is empty, so no format value can be valid here.
  glShaderBinary(1, &name, 0, nullptr, 0);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glReleaseShaderCompiler();
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

}  // namespace
