// Program objects: attaching, linking, use, validation, the program
// queries, attribute locations and uniforms.
#include "table/EntryPointTable.h"

#include <set>

namespace entry_table {

namespace {

// Stands for a name that is neither a program nor a shader, for which GL answers GL_INVALID_VALUE.
// An existing name of the wrong kind, such as a shader where a program is due, gives
// GL_INVALID_OPERATION instead, so the two sorts of row cannot be swapped.
constexpr GLuint kNoName = 4711;

// The names of the active attributes from index 0 to count - 1.
std::set<std::string> ActiveAttributes(GLuint program, GLint count) {
  // GL leaves the order of active attributes to the implementation, so the names are gathered in a
  // set and compared without order. A name reported twice collapses into one and leaves the set
  // short, which fails the comparison.
  std::set<std::string> names;
  for (GLint index = 0; index < count; ++index) {
    // Cleared for each index, so no characters of an earlier name can remain. Names of up to 15
    // characters fit with their NUL.
    char name[16] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(program, GLuint(index), sizeof name, nullptr, &size, &type, name);
    // A refused index adds no name. The set then lacks an entry, and the caller's comparison
    // fails.
    if (Drain() == GL_NO_ERROR) {
      names.insert(name);
    }
  }
  return names;
}

// glGetActiveAttrib or glGetActiveUniform of an index, into a buffer of
// 16 characters claimed to be bufSize long.
void Active(Objects& o, bool uniform, GLuint program, GLuint index, GLsizei bufSize = 16) {
  // The name is thrown away, as the callers only look at the error. The size lands in o.integers
  // and the type in o.value, so a row must not expect older values there. A bufSize above 16 would
  // let GL write past this array; smaller or negative values are fine to pass.
  char name[16];
  (uniform ? glGetActiveUniform : glGetActiveAttrib)(program, index, bufSize, nullptr, o.integers,
                                                     &o.value, name);
}

// Builds a row for a glUseProgram call that must be refused. Beyond the error, it checks that the
// refusal did not unbind or replace o.program, on which the later uniform rows depend.
Case StillCurrent(const char* call, std::function<void(Objects&)> run, GLenum error) {
  return {call, std::move(run), error, "the linked program still current",
          [](Objects& o) { return GLuint(Integer(GL_CURRENT_PROGRAM)) == o.program; }};
}

}  // namespace

// Two programs carry the rows: o.program is linked and in use, and o.unlinked never gets a
// successful link. The rows that break this state stand near the end: first the current program is
// relinked without its fragment shader, then no program is in use at all. Queries and uniform
// calls that need the good link belong before them.
Family ProgramCases() {
  auto setUp = [](Objects& o) {
    o.vertexShader = CompiledShader(GL_VERTEX_SHADER, kVertexSource);
    o.fragmentShader = CompiledShader(GL_FRAGMENT_SHADER, kFragmentSource);
    o.program = glCreateProgram();
    glAttachShader(o.program, o.vertexShader);
    glAttachShader(o.program, o.fragmentShader);
    // Bindings only take effect at the next link, so they precede glLinkProgram. The locations 7,
    // 3 and 0 leave gaps on purpose of the checks: the active attributes are still numbered 0 to
    // 2, so code that confused an index with a location would miss pos at 7 or find nothing at 1.
    glBindAttribLocation(o.program, 7, "pos");
    glBindAttribLocation(o.program, 3, "uv");
    glBindAttribLocation(o.program, 0, "nrm");
    glLinkProgram(o.program);
    // Uniform calls act on the program in use, and the StillCurrent rows compare with it, so it is
    // made current once for the whole list.
    glUseProgram(o.program);
    o.unlinked = glCreateProgram();
    // Locations exist only after a successful link and may change with the next one, so this is
    // asked for after glLinkProgram.
    o.location = glGetUniformLocation(o.program, "tint");
  };
  auto cases = [] {
    return std::vector<Case>{
        {"glGetProgramiv(GL_ACTIVE_ATTRIBUTES) with pos at 7, uv at 3, nrm at 0",
         [](Objects& o) { o.integers[0] = ProgramValue(o.program, GL_ACTIVE_ATTRIBUTES); },
         GL_NO_ERROR, "3", [](Objects& o) { return o.integers[0] == 3; }},
        {"glGetActiveAttrib(program, 0 to 2, ...)", [](Objects& o) { o.integers[0] = 0; },
         GL_NO_ERROR, "pos, uv and nrm listed",
         [](Objects& o) {
           // The listing is done in the check; the row's call only resets a field. The 3 is the
           // count that the row above has just confirmed, so the indices 0, 1 and 2 are visited.
           return ActiveAttributes(o.program, 3) == std::set<std::string>{"pos", "uv", "nrm"};
         }},
        {"glGetActiveAttrib(program, 3, ...)", [](Objects& o) { Active(o, false, o.program, 3); },
         GL_INVALID_VALUE},
        {"glGetActiveAttrib with bufSize -1",
         [](Objects& o) { Active(o, false, o.program, 0, -1); }, GL_INVALID_VALUE},
        {"glGetActiveAttrib(a program never linked, 0, ...)",
         [](Objects& o) { Active(o, false, o.unlinked, 0); }, GL_INVALID_VALUE},
        {"glGetProgramiv(GL_ACTIVE_ATTRIBUTE_MAX_LENGTH)",
         [](Objects& o) {
           // The length includes the NUL: three letters as in "pos" give 3 + 1 = 4. The uniform
           // row below counts likewise, 6 + 1 = 7 for "offset".
           o.integers[0] = ProgramValue(o.program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
         },
         GL_NO_ERROR, "4, the longest name and its NUL",
         [](Objects& o) { return o.integers[0] == 4; }},
        {"glGetProgramiv(GL_ACTIVE_UNIFORM_MAX_LENGTH)",
         [](Objects& o) { o.integers[0] = ProgramValue(o.program, GL_ACTIVE_UNIFORM_MAX_LENGTH); },
         GL_NO_ERROR, "7 for \"offset\"", [](Objects& o) { return o.integers[0] == 7; }},
        {"glGetActiveUniform(program, 3, ...) of three uniforms",
         [](Objects& o) { Active(o, true, o.program, 3); }, GL_INVALID_VALUE},
        {"glGetActiveUniform(a program never linked, 0, ...)",
         [](Objects& o) { Active(o, true, o.unlinked, 0); }, GL_INVALID_VALUE},
        {"glGetProgramiv(program, 0x1234)",
         [](Objects& o) { glGetProgramiv(o.program, 0x1234, o.integers); }, GL_INVALID_ENUM},
        {"glGetProgramiv(4711, GL_LINK_STATUS)",
         [](Objects& o) { glGetProgramiv(kNoName, GL_LINK_STATUS, o.integers); }, GL_INVALID_VALUE},
        {"glGetProgramiv(a shader, GL_LINK_STATUS)",
         [](Objects& o) { glGetProgramiv(o.vertexShader, GL_LINK_STATUS, o.integers); },
         GL_INVALID_OPERATION},
        StillCurrent(
            "glUseProgram(a program never linked)", [](Objects& o) { glUseProgram(o.unlinked); },
            GL_INVALID_OPERATION),
        StillCurrent(
            "glUseProgram(4711)", [](Objects&) { glUseProgram(kNoName); }, GL_INVALID_VALUE),
        StillCurrent(
            "glUseProgram(a shader)", [](Objects& o) { glUseProgram(o.vertexShader); },
            GL_INVALID_OPERATION),
        StillCurrent(
            "glUseProgram(a program whose link failed)",
            [](Objects& o) {
              // With a vertex shader alone, an ES 2.0 program cannot link. The shader stays
              // attached afterwards, which is why the later row on a shader not attached to
              // o.unlinked uses the fragment shader.
              glAttachShader(o.unlinked, o.vertexShader);
              // A failed link raises no GL error but only sets the link status, so the expected
              // GL_INVALID_OPERATION comes from glUseProgram.
              glLinkProgram(o.unlinked);
              glUseProgram(o.unlinked);
            },
            GL_INVALID_OPERATION),
        {"glAttachShader(program, 4711)", [](Objects& o) { glAttachShader(o.program, kNoName); },
         GL_INVALID_VALUE},
        {"glAttachShader(program, a program)",
         [](Objects& o) { glAttachShader(o.program, o.unlinked); }, GL_INVALID_OPERATION},
        {"glAttachShader(program, its own vertex shader again)",
         [](Objects& o) { glAttachShader(o.program, o.vertexShader); }, GL_INVALID_OPERATION},
        {"glDetachShader(program, 4711)", [](Objects& o) { glDetachShader(o.program, kNoName); },
         GL_INVALID_VALUE},
        {"glDetachShader(4711, a shader)",
         [](Objects& o) { glDetachShader(kNoName, o.vertexShader); }, GL_INVALID_VALUE},
        {"glDetachShader(a program, a shader not attached to it)",
         [](Objects& o) { glDetachShader(o.unlinked, o.fragmentShader); }, GL_INVALID_OPERATION},
        {"glLinkProgram(4711)", [](Objects&) { glLinkProgram(kNoName); }, GL_INVALID_VALUE},
        {"glLinkProgram(a shader)", [](Objects& o) { glLinkProgram(o.vertexShader); },
         GL_INVALID_OPERATION},
        {"glValidateProgram(4711)", [](Objects&) { glValidateProgram(kNoName); }, GL_INVALID_VALUE},
        {"glGetAttachedShaders with maxCount -1",
         [](Objects& o) { glGetAttachedShaders(o.program, -1, nullptr, &o.name); },
         GL_INVALID_VALUE},
        {"glBindAttribLocation(program, 0, \"gl_x\")",
         [](Objects& o) { glBindAttribLocation(o.program, 0, "gl_x"); }, GL_INVALID_OPERATION},
        {"glBindAttribLocation(program, 99, \"x\")",
         [](Objects& o) { glBindAttribLocation(o.program, 99, "x"); }, GL_INVALID_VALUE},
        {"glBindAttribLocation(4711, 0, \"x\")",
         [](Objects&) { glBindAttribLocation(kNoName, 0, "x"); }, GL_INVALID_VALUE},
        {"glGetAttribLocation(a program never linked, \"pos\")",
         [](Objects& o) { o.integers[0] = glGetAttribLocation(o.unlinked, "pos"); },
         GL_INVALID_OPERATION, "-1", [](Objects& o) { return o.integers[0] == -1; }},
        {"glGetAttribLocation(program, \"uv\")",
         [](Objects& o) { o.integers[0] = glGetAttribLocation(o.program, "uv"); }, GL_NO_ERROR, "3",
         [](Objects& o) { return o.integers[0] == 3; }},
        {"glGetUniformLocation(a program never linked, \"tint\")",
         [](Objects& o) { o.integers[0] = glGetUniformLocation(o.unlinked, "tint"); },
         GL_INVALID_OPERATION, "-1", [](Objects& o) { return o.integers[0] == -1; }},
        {"glGetUniformLocation(4711, \"tint\")",
         [](Objects& o) { o.integers[0] = glGetUniformLocation(kNoName, "tint"); },
         GL_INVALID_VALUE},
        {"glUniform4f(tint, ...)",
         [](Objects& o) { glUniform4f(o.location, 0.25f, 0.5f, 0.75f, 1.0f); }, GL_NO_ERROR,
         "read back",
         [](Objects& o) {
           // The values are exact in binary, so they can be compared with ==. Looking at the first
           // and the last component shows that the vec4 arrived at both ends.
           glGetUniformfv(o.program, o.location, o.floats);
           return o.floats[0] == 0.25f && o.floats[3] == 1.0f;
         }},
        {"glUniform1f(tint, ...), a vec4", [](Objects& o) { glUniform1f(o.location, 1.0f); },
         GL_INVALID_OPERATION},
        {"glUniform4fv(tint, -1, ...)", [](Objects& o) { glUniform4fv(o.location, -1, o.floats); },
         GL_INVALID_VALUE},
        {"glUniform4f(-1, ...)", [](Objects&) { glUniform4f(-1, 0, 0, 0, 0); }, GL_NO_ERROR},
        {"glUniform4f(99, ...)", [](Objects&) { glUniform4f(99, 0, 0, 0, 0); },
         GL_INVALID_OPERATION},
        {"glGetUniformfv(4711, tint, ...)",
         [](Objects& o) { glGetUniformfv(kNoName, o.location, o.floats); }, GL_INVALID_VALUE},
        {"glGetUniformfv(program, 99, ...)",
         [](Objects& o) { glGetUniformfv(o.program, 99, o.floats); }, GL_INVALID_OPERATION},
        {"glLinkProgram of the current program failing",
         [](Objects& o) {
           // Detaching leaves the linked executable as it is; it is the relink that fails for want
           // of a fragment shader.
           glDetachShader(o.program, o.fragmentShader);
           glLinkProgram(o.program);
           // Read at once and kept, so that the check can tell the failed link apart from the
           // state of the current program.
           o.integers[0] = ProgramValue(o.program, GL_LINK_STATUS);
         },
         GL_NO_ERROR, "link status 0, the program current, its last executable in use",
         [](Objects& o) {
           // After a failed relink GL keeps the former executable for as long as the program stays
           // in use. The draw tries this out, and Drain() is read after it to see whether it
           // raised an error.
           glDrawArrays(GL_POINTS, 0, 1);
           return o.integers[0] == GL_FALSE && GLuint(Integer(GL_CURRENT_PROGRAM)) == o.program &&
                  Drain() == GL_NO_ERROR;
         }},
        {"glUniform4f(0, ...) with no program in use",
         [](Objects&) {
           // This also gives up the executable that the failed relink had left running, and
           // glUseProgram(o.program) would now be refused. No row that draws or sets uniforms
           // successfully can follow.
           glUseProgram(0);
           glUniform4f(0, 0, 0, 0, 0);
         },
         GL_INVALID_OPERATION},
        {"glDeleteProgram(0)", [](Objects&) { glDeleteProgram(0); }, GL_NO_ERROR},
        {"glDeleteProgram(4711)", [](Objects&) { glDeleteProgram(kNoName); }, GL_INVALID_VALUE},
        {"glDeleteProgram(a shader)", [](Objects& o) { glDeleteProgram(o.vertexShader); },
         GL_INVALID_OPERATION},
    };
  };
  // The closing glDeleteProgram rows remove nothing, as they pass 0, an unused name and a shader.
  // Both programs and both shaders still exist when the list ends.
  return {"programs", setUp, cases};
}

}  // namespace entry_table
