// Shader objects: creation, source, compilation, queries and deletion.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// A name the cases never create. Calls given this number expect GL_INVALID_VALUE, while calls
// given o.program, a real name of the wrong kind, expect GL_INVALID_OPERATION.
constexpr GLuint kNoName = 4711;

// The start value -7 is neither GL_TRUE nor GL_FALSE, so a query that fails and writes nothing
// cannot pass for an answer. The error of such a query stays pending here.
GLint ShaderValue(GLuint shader, GLenum name) {
  GLint value = -7;
  glGetShaderiv(shader, name, &value);
  return value;
}

}  // namespace

// Makes no GL call itself: it hands back setUp and cases for the table to run. The cases share one
// vertex shader and one program, and their order matters: the detach case needs the shader that
// the case before it attached and flagged for deletion.
Family ShaderCases() {
  auto setUp = [](Objects& o) {
    // Compiled once here. The cases' glCompileShader calls name other objects, so the later
    // GL_COMPILE_STATUS query still finds GL_TRUE.
    o.vertexShader = CompiledShader(GL_VERTEX_SHADER, kVertexSource);
    o.program = glCreateProgram();
  };
  auto cases = [] {
    // The lambdas capture this pointer by value, because they run after this local is gone. Each
    // then passes the address of its own copy, as glShaderSource wants an array of strings.
    const char* text = kVertexSource;
    return std::vector<Case>{
        {"glCreateShader(GL_TEXTURE_2D)",
         [](Objects& o) { o.name = glCreateShader(GL_TEXTURE_2D); }, GL_INVALID_ENUM, "0",
         [](Objects& o) { return o.name == 0; }},
        {"glShaderSource(4711, ...)",
         [text](Objects&) { glShaderSource(kNoName, 1, &text, nullptr); }, GL_INVALID_VALUE},
        {"glShaderSource(a program, ...)",
         [text](Objects& o) { glShaderSource(o.program, 1, &text, nullptr); },
         GL_INVALID_OPERATION},
        {"glShaderSource with count -1",
         [text](Objects& o) { glShaderSource(o.vertexShader, -1, &text, nullptr); },
         GL_INVALID_VALUE},
        {"glCompileShader(4711)", [](Objects&) { glCompileShader(kNoName); }, GL_INVALID_VALUE},
        {"glCompileShader(a program)", [](Objects& o) { glCompileShader(o.program); },
         GL_INVALID_OPERATION},
        {"glGetShaderiv(4711, GL_COMPILE_STATUS)",
         [](Objects& o) { glGetShaderiv(kNoName, GL_COMPILE_STATUS, o.integers); },
         GL_INVALID_VALUE},
        {"glGetShaderiv(a program, GL_COMPILE_STATUS)",
         [](Objects& o) { glGetShaderiv(o.program, GL_COMPILE_STATUS, o.integers); },
         GL_INVALID_OPERATION},
        {"glGetShaderiv(a shader, 0x1234)",
         [](Objects& o) { glGetShaderiv(o.vertexShader, 0x1234, o.integers); }, GL_INVALID_ENUM},
        {"glGetShaderiv(a shader, GL_COMPILE_STATUS)",
         [](Objects& o) { o.integers[0] = ShaderValue(o.vertexShader, GL_COMPILE_STATUS); },
         GL_NO_ERROR, "GL_TRUE", [](Objects& o) { return o.integers[0] == GL_TRUE; }},
        {"glGetShaderInfoLog with bufSize -1",
         [](Objects& o) {
           char log[4];
           // The shader is valid, so the negative size alone causes the error, and log should stay
           // unwritten.
           glGetShaderInfoLog(o.vertexShader, -1, nullptr, log);
         },
         GL_INVALID_VALUE},
        {"glGetShaderInfoLog(4711, ...)",
         [](Objects&) {
           char log[4];
           // The size is valid here (4 bytes), which leaves the unknown name as the only reason to
           // refuse.
           glGetShaderInfoLog(kNoName, sizeof log, nullptr, log);
         },
         GL_INVALID_VALUE},
        {"glGetShaderSource(a program, ...)",
         [](Objects& o) {
           char source[4];
           glGetShaderSource(o.program, sizeof source, nullptr, source);
         },
         GL_INVALID_OPERATION},
        {"glShaderBinary with no format offered",
         [](Objects& o) { glShaderBinary(1, &o.vertexShader, 0, o.integers, 4); }, GL_INVALID_ENUM},
        {"glGetShaderPrecisionFormat(GL_VERTEX_SHADER, GL_HIGH_INT + 1)",
         [](Objects& o) {
           // GL_HIGH_INT is the last of the six precision types, so one more is no precision type.
           // The range takes two integers, which is why the precision goes to o.integers + 2.
           glGetShaderPrecisionFormat(GL_VERTEX_SHADER, GL_HIGH_INT + 1, o.integers,
                                      o.integers + 2);
         },
         GL_INVALID_ENUM},
        {"glGetShaderPrecisionFormat(0x1234, GL_LOW_FLOAT)",
         [](Objects& o) {
           glGetShaderPrecisionFormat(0x1234, GL_LOW_FLOAT, o.integers, o.integers + 2);
         },
         GL_INVALID_ENUM},
        {"glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT)",
         [](Objects& o) {
           glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, o.integers,
                                      o.integers + 2);
         },
         GL_NO_ERROR, "a range of at least 2^62 and 16 bits, the ES minimum for highp",
         [](Objects& o) {
           // The values are base 2 logarithms: the range below, the range above, then the
           // precision. A 32-bit IEEE float gives 127, 127 and 23 and passes.
           return o.integers[0] >= 62 && o.integers[1] >= 62 && o.integers[2] >= 16;
         }},
        {"glGetShaderPrecisionFormat(GL_VERTEX_SHADER, GL_LOW_INT)",
         [](Objects& o) {
           // Integer formats have no fraction, hence precision 0. A 32-bit int reports a range of
           // 31 and 30, well above the 8 asked for.
           glGetShaderPrecisionFormat(GL_VERTEX_SHADER, GL_LOW_INT, o.integers, o.integers + 2);
         },
         GL_NO_ERROR, "an int's range of at least 2^8, precision 0",
         [](Objects& o) { return o.integers[0] >= 8 && o.integers[2] == 0; }},
        {"glReleaseShaderCompiler()", [](Objects&) { glReleaseShaderCompiler(); }, GL_NO_ERROR},
        {"glDeleteShader(0)", [](Objects&) { glDeleteShader(0); }, GL_NO_ERROR},
        {"glDeleteShader(4711)", [](Objects&) { glDeleteShader(kNoName); }, GL_INVALID_VALUE},
        {"glDeleteShader(a program)", [](Objects& o) { glDeleteShader(o.program); },
         GL_INVALID_OPERATION, "the program kept",
         [](Objects& o) { return glIsProgram(o.program) == GL_TRUE; }},
        {"glDeleteShader(a shader attached to a program)",
         [](Objects& o) {
           // The attachment must come first: without it glDeleteShader would destroy the shader at
           // once instead of flagging it.
           glAttachShader(o.program, o.vertexShader);
           glDeleteShader(o.vertexShader);
         },
         GL_NO_ERROR, "the shader kept, flagged for deletion",
         [](Objects& o) {
           // A flagged shader keeps its name and still answers queries while it is attached. The
           // next case detaches it, which completes the deletion.
           return glIsShader(o.vertexShader) == GL_TRUE &&
                  ShaderValue(o.vertexShader, GL_DELETE_STATUS) == GL_TRUE;
         }},
        {"glDetachShader(the flagged shader)",
         [](Objects& o) { glDetachShader(o.program, o.vertexShader); }, GL_NO_ERROR,
         "the shader gone", [](Objects& o) { return glIsShader(o.vertexShader) == GL_FALSE; }},
    };
  };
  return {"shaders", setUp, cases};
}

}  // namespace entry_table
