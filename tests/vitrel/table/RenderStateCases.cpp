// Render state setters and the state queries.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// A call refused with GL_INVALID_ENUM that changes nothing the query
// answers.
Case Unchanged(const char* call, std::function<void(Objects&)> run, GLenum error, GLenum query,
               GLint value, const char* elsewhere = nullptr) {
  // The value is what the state held before the call, so the row proves that the refused call left
  // it alone. The error is up to the caller: the line width and alignment rows pass
  // GL_INVALID_VALUE. Query and value are captured by copy, because the check runs after this
  // function has returned.
  return {call,
          std::move(run),
          error,
          "the state kept",
          [query, value](Objects&) { return Integer(query) == value; },
          elsewhere};
}

// A float state asked for as integers: values a and b of the answer.
Case AsIntegers(const char* call, std::function<void(Objects&)> run, GLenum query, GLint a,
                GLint b = 0, bool two = false) {
  // The expected text is made from the same numbers that the check compares, so the two cannot
  // drift apart. With two left false, b is neither shown nor compared.
  return {call, std::move(run), GL_NO_ERROR,
          std::to_string(a) + (two ? ", " + std::to_string(b) : std::string()),
          [query, a, b, two](Objects& o) {
            // GL converts in two ways. Colours and depths are spread over the integer range: 0.5
            // gives (4294967295 * 0.5 - 1) / 2 = 1073741823.25, kept as 1073741823, while 0.25
            // gives 536870911 and 1 gives 2147483647. Other floats are rounded to the nearest
            // integer: 2.6 becomes 3, -1.6 becomes -2 and 0.6 becomes 1.
            glGetIntegerv(query, o.integers);
            return o.integers[0] == a && (!two || o.integers[1] == b);
          }};
}

}  // namespace

// The list first makes calls that must be refused and compares with GL's initial state, then makes
// calls that do change state. The order matters: the glLineWidth(0) and glLineWidth(-1) rows
// expect a width of 1, which glLineWidth(2.6) further down replaces. The row on the polygon offset
// units makes no call of its own and reads the -1.6 set by the row before it.
Family RenderStateCases() {
  // Nothing is prepared, so the context must still have its initial values when the list starts,
  // such as GL_LESS for the depth function, GL_BACK for the culled face and 4 for the unpack
  // alignment.
  auto setUp = [](Objects&) {};
  auto cases = [] {
    return std::vector<Case>{
        {"glEnable(0x1234)", [](Objects&) { glEnable(0x1234); }, GL_INVALID_ENUM},
        {"glIsEnabled(0x1234)", [](Objects& o) { o.flag = glIsEnabled(0x1234); }, GL_INVALID_ENUM,
         "GL_FALSE", [](Objects& o) { return o.flag == GL_FALSE; }},
        Unchanged(
            "glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE)",
            [](Objects&) { glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE); }, GL_INVALID_ENUM,
            GL_BLEND_DST_RGB, GL_ZERO, "takes GL_SRC_ALPHA_SATURATE as a destination"),
        Unchanged(
            "glBlendFunc(0x1234, GL_ONE)", [](Objects&) { glBlendFunc(0x1234, GL_ONE); },
            GL_INVALID_ENUM, GL_BLEND_SRC_RGB, GL_ONE),
        Unchanged(
            "glBlendEquationSeparate(GL_FUNC_SUBTRACT, 0)",
            [](Objects&) { glBlendEquationSeparate(GL_FUNC_SUBTRACT, 0); }, GL_INVALID_ENUM,
            GL_BLEND_EQUATION_RGB, GL_FUNC_ADD),
        {"glBlendEquation(0x1234)", [](Objects&) { glBlendEquation(0x1234); }, GL_INVALID_ENUM},
        Unchanged(
            "glDepthFunc(0x1234)", [](Objects&) { glDepthFunc(0x1234); }, GL_INVALID_ENUM,
            GL_DEPTH_FUNC, GL_LESS),
        {"glStencilFunc(0x1234, 0, 0)", [](Objects&) { glStencilFunc(0x1234, 0, 0); },
         GL_INVALID_ENUM},
        {"glStencilFuncSeparate(0x1234, GL_ALWAYS, 0, 0)",
         [](Objects&) { glStencilFuncSeparate(0x1234, GL_ALWAYS, 0, 0); }, GL_INVALID_ENUM},
        {"glStencilOp(0x1234, GL_KEEP, GL_KEEP)",
         [](Objects&) { glStencilOp(0x1234, GL_KEEP, GL_KEEP); }, GL_INVALID_ENUM},
        {"glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, 0x1234)",
         [](Objects&) { glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, 0x1234); },
         GL_INVALID_ENUM},
        {"glStencilMaskSeparate(0x1234, 0)", [](Objects&) { glStencilMaskSeparate(0x1234, 0); },
         GL_INVALID_ENUM},
        Unchanged(
            "glCullFace(0x1234)", [](Objects&) { glCullFace(0x1234); }, GL_INVALID_ENUM,
            GL_CULL_FACE_MODE, GL_BACK),
        Unchanged(
            "glFrontFace(0x1234)", [](Objects&) { glFrontFace(0x1234); }, GL_INVALID_ENUM,
            GL_FRONT_FACE, GL_CCW),
        Unchanged(
            "glLineWidth(0)", [](Objects&) { glLineWidth(0.0f); }, GL_INVALID_VALUE, GL_LINE_WIDTH,
            1),
        Unchanged(
            "glLineWidth(-1)", [](Objects&) { glLineWidth(-1.0f); }, GL_INVALID_VALUE,
            GL_LINE_WIDTH, 1),
        {"glScissor(0, 0, -1, 1)", [](Objects&) { glScissor(0, 0, -1, 1); }, GL_INVALID_VALUE},
        {"glViewport(0, 0, -1, 1)", [](Objects&) { glViewport(0, 0, -1, 1); }, GL_INVALID_VALUE},
        {"glHint(0x1234, GL_NICEST)", [](Objects&) { glHint(0x1234, GL_NICEST); }, GL_INVALID_ENUM},
        Unchanged(
            "glHint(GL_GENERATE_MIPMAP_HINT, 0x1234)",
            [](Objects&) { glHint(GL_GENERATE_MIPMAP_HINT, 0x1234); }, GL_INVALID_ENUM,
            GL_GENERATE_MIPMAP_HINT, GL_DONT_CARE),
        Unchanged(
            "glPixelStorei(GL_UNPACK_ALIGNMENT, 3)",
            [](Objects&) { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }, GL_INVALID_VALUE,
            GL_UNPACK_ALIGNMENT, 4),
        {"glPixelStorei(0x1234, 4)", [](Objects&) { glPixelStorei(0x1234, 4); }, GL_INVALID_ENUM},
        Unchanged(
            "glActiveTexture(GL_TEXTURE0 + 200)",
            [](Objects&) { glActiveTexture(GL_TEXTURE0 + 200); }, GL_INVALID_ENUM,
            GL_ACTIVE_TEXTURE, GL_TEXTURE0),
        {"glGetIntegerv(0x1234)", [](Objects& o) { glGetIntegerv(0x1234, o.integers); },
         GL_INVALID_ENUM},
        {"glGetString(0x1234)",
         [](Objects& o) { o.pointer = const_cast<GLubyte*>(glGetString(0x1234)); }, GL_INVALID_ENUM,
         "null", [](Objects& o) { return o.pointer == nullptr; }},
        {"glGetIntegerv(GL_SHADER_BINARY_FORMATS) with none offered",
         [](Objects& o) {
           // With no binary formats the query has nothing to write. The marker -7 shows this,
           // where a 0 could be mistaken for an answer. The row presumes an implementation that
           // offers no format.
           o.integers[0] = -7;
           glGetIntegerv(GL_SHADER_BINARY_FORMATS, o.integers);
         },
         GL_NO_ERROR, "nothing written", [](Objects& o) { return o.integers[0] == -7; }},
        AsIntegers(
            "glDepthRangef(0.25, 1), as integers", [](Objects&) { glDepthRangef(0.25f, 1.0f); },
            GL_DEPTH_RANGE, 536870911, 2147483647, true),
        AsIntegers(
            "glClearDepthf(0.5), as an integer", [](Objects&) { glClearDepthf(0.5f); },
            GL_DEPTH_CLEAR_VALUE, 1073741823),
        AsIntegers(
            "glClearColor(0.5, 1, 0, 0.25), as integers",
            [](Objects&) { glClearColor(0.5f, 1.0f, 0.0f, 0.25f); }, GL_COLOR_CLEAR_VALUE,
            1073741823, 2147483647, true),
        AsIntegers(
            "glLineWidth(2.6), as an integer", [](Objects&) { glLineWidth(2.6f); }, GL_LINE_WIDTH,
            3),
        AsIntegers(
            "glPolygonOffset(2.5, -1.6), as integers",
            [](Objects&) { glPolygonOffset(2.5f, -1.6f); }, GL_POLYGON_OFFSET_FACTOR, 3),
        AsIntegers(
            "the polygon offset units, as an integer", [](Objects&) {}, GL_POLYGON_OFFSET_UNITS,
            -2),
        AsIntegers(
            "glSampleCoverage(0.6, GL_FALSE), as an integer",
            [](Objects&) { glSampleCoverage(0.6f, GL_FALSE); }, GL_SAMPLE_COVERAGE_VALUE, 1),
        {"glPolygonOffset(0.25, 0), as a boolean",
         [](Objects& o) {
           // Any value other than zero must read as GL_TRUE. A factor of 0.25 would round to 0 as
           // an integer, so this catches a conversion that goes through integers. It also replaces
           // the offset of the earlier rows, which have read theirs by now.
           glPolygonOffset(0.25f, 0.0f);
           glGetBooleanv(GL_POLYGON_OFFSET_FACTOR, &o.flag);
         },
         GL_NO_ERROR, "GL_TRUE", [](Objects& o) { return o.flag == GL_TRUE; }},
        {"glClearColor(2, -1, 0.5, 1)",
         [](Objects& o) {
           // ES 2.0 clamps the colour to the range 0 to 1 when it is set, so even the float query
           // gives 1 for 2 and 0 for -1.
           glClearColor(2.0f, -1.0f, 0.5f, 1.0f);
           glGetFloatv(GL_COLOR_CLEAR_VALUE, o.floats);
         },
         GL_NO_ERROR, "clamped to 1, 0, 0.5, 1",
         [](Objects& o) {
           // The 0.5 lies inside the range and must come back unaltered, which shows that clamping
           // touches only what is out of range. Exact comparison works because 0, 0.5 and 1 are
           // exact in binary.
           return o.floats[0] == 1.0f && o.floats[1] == 0.0f && o.floats[2] == 0.5f;
         },
         "keeps colours unclamped, as later versions do"},
        {"glBlendColor(2, -1, 0.5, 1)",
         [](Objects& o) {
           // The blend colour is a state apart from the clear colour, so its clamping needs a row
           // of its own. The check looks at the two components out of range, one for each end.
           glBlendColor(2.0f, -1.0f, 0.5f, 1.0f);
           glGetFloatv(GL_BLEND_COLOR, o.floats);
         },
         GL_NO_ERROR, "clamped to 1, 0, 0.5, 1",
         [](Objects& o) { return o.floats[0] == 1.0f && o.floats[1] == 0.0f; },
         "keeps colours unclamped, as later versions do"},
        {"glClear(GL_COLOR_BUFFER_BIT | 0x1)", [](Objects&) { glClear(GL_COLOR_BUFFER_BIT | 0x1); },
         GL_INVALID_VALUE},
        {"glFlush() and glFinish()",
         [](Objects&) {
           // Neither call has a result to query, so the row asks only that no error is raised.
           glFlush();
           glFinish();
         },
         GL_NO_ERROR},
    };
  };
  // As setUp does nothing, the rows alone decide the state this family leaves behind, including
  // the changed clear colour, blend colour, line width and depth range.
  return {"render state", setUp, cases};
}

}  // namespace entry_table
