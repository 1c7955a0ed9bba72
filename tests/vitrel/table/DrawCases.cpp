// Vertex attributes and the two draws.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// Three vertices of x, y, z, w: (-1, -1), (1, -1) and (0, 1), each with z 0 and w 1. The array is
// static because the attribute keeps its address and each draw reads it again.
const GLfloat kPositions[] = {-1, -1, 0, 1, 1, -1, 0, 1, 0, 1, 0, 1};
const GLubyte kByteIndices[] = {0, 1, 2};

}  // namespace

// Builds two programs over one vertex shader, then lists calls that run in order on the same
// context. State passes from case to case, such as the culling, the program in use and the sampler
// units, so moving or removing a case can change what the later ones answer.
Family DrawCases() {
  auto setUp = [](Objects& o) {
    o.vertexShader = CompiledShader(GL_VERTEX_SHADER, kVertexSource);
    o.fragmentShader = CompiledShader(GL_FRAGMENT_SHADER, kFragmentSource);
    o.program = LinkedProgram(o.vertexShader, o.fragmentShader);
    // Both samplers start at unit 0, which is the clash the later cases need. Linking still
    // succeeds, because units are compared at draw time.
    o.clashing =
        LinkedProgram(o.vertexShader, CompiledShader(GL_FRAGMENT_SHADER, kTwoSamplerSource));
    glUseProgram(o.program);
    const GLint position = glGetAttribLocation(o.program, "pos");
    // The last argument is a memory address only while no buffer is bound to GL_ARRAY_BUFFER. The
    // buffer made below goes on the element target and does not affect it.
    glVertexAttribPointer(GLuint(position), 4, GL_FLOAT, GL_FALSE, 0, kPositions);
    glEnableVertexAttribArray(GLuint(position));
    glGenBuffers(1, &o.buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.buffer);
    // With this buffer bound, the null pointer in the glDrawElements cases means byte offset 0, so
    // three indices use exactly its three bytes.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kByteIndices, kByteIndices, GL_STATIC_DRAW);
  };
  auto cases = [] {
    return std::vector<Case>{
        {"glDrawArrays(GL_TRIANGLES, 0, 3)", [](Objects&) { glDrawArrays(GL_TRIANGLES, 0, 3); },
         GL_NO_ERROR},
        {"glDrawArrays(0x77, 0, 3)", [](Objects&) { glDrawArrays(0x77, 0, 3); }, GL_INVALID_ENUM},
        {"glDrawArrays(GL_TRIANGLES, 0, -1)", [](Objects&) { glDrawArrays(GL_TRIANGLES, 0, -1); },
         GL_INVALID_VALUE},
        {"glDrawArrays(GL_TRIANGLES, 0, -1) with both faces culled",
         [](Objects&) {
           // Culling both faces leaves no triangle to draw, yet the negative count must still be
           // reported. Culling stays on for the next case.
           glEnable(GL_CULL_FACE);
           glCullFace(GL_FRONT_AND_BACK);
           glDrawArrays(GL_TRIANGLES, 0, -1);
         },
         GL_INVALID_VALUE},
        {"glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, 0) with both faces culled",
         [](Objects&) {
           // GL_FLOAT is no index type, and this has to be answered even though the culling would
           // drop the triangle.
           glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, nullptr);
           // Ends the culling begun in the case before, so that later draws are not affected.
           glDisable(GL_CULL_FACE);
         },
         GL_INVALID_ENUM},
        {"glDrawElements(GL_TRIANGLES, -1, GL_UNSIGNED_BYTE, 0)",
         [](Objects&) { glDrawElements(GL_TRIANGLES, -1, GL_UNSIGNED_BYTE, nullptr); },
         GL_INVALID_VALUE},
        {"glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, 0) from an element buffer",
         [](Objects&) { glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, nullptr); }, GL_NO_ERROR},
        {"glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_BYTE, 0) from an element buffer",
         [](Objects&) { glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_BYTE, nullptr); }, GL_NO_ERROR},
        {"glDrawArrays into an incomplete framebuffer",
         [](Objects& o) {
           // A new framebuffer has no attachment and is therefore incomplete. The window's
           // framebuffer is bound again afterwards, or the draws that follow would fail with the
           // same error.
           glGenFramebuffers(1, &o.framebuffer);
           glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
           glDrawArrays(GL_TRIANGLES, 0, 3);
           glBindFramebuffer(GL_FRAMEBUFFER, 0);
         },
         GL_INVALID_FRAMEBUFFER_OPERATION},
        {"glDrawArrays with a 2D and a cube-map sampler on unit 0",
         [](Objects& o) {
           // This program stays in use for the next case, which sets a uniform on it.
           glUseProgram(o.clashing);
           glDrawArrays(GL_TRIANGLES, 0, 3);
         },
         GL_INVALID_OPERATION, "glValidateProgram status 0",
         [](Objects& o) {
           // Validation looks at the current sampler units, so it must report the same clash as
           // the draw did.
           glValidateProgram(o.clashing);
           return ProgramValue(o.clashing, GL_VALIDATE_STATUS) == GL_FALSE;
         }},
        {"glDrawArrays with the samplers on units 0 and 1",
         [](Objects& o) {
           // glUniform1i acts on the program in use, which is still the clashing one. With tex on
           // unit 0 and sky on unit 1, the same draw is accepted.
           glUniform1i(glGetUniformLocation(o.clashing, "sky"), 1);
           glDrawArrays(GL_TRIANGLES, 0, 3);
         },
         GL_NO_ERROR},
        {"glDrawArrays with no program in use",
         [](Objects&) {
           // In ES 2.0 a draw without a program has undefined results but is not an error.
           glUseProgram(0);
           glDrawArrays(GL_TRIANGLES, 0, 3);
         },
         GL_NO_ERROR},
        {"glVertexAttribPointer(99, ...)",
         [](Objects&) { glVertexAttribPointer(99, 4, GL_FLOAT, GL_FALSE, 0, kPositions); },
         GL_INVALID_VALUE},
        {"glVertexAttribPointer of size 5",
         [](Objects&) { glVertexAttribPointer(1, 5, GL_FLOAT, GL_FALSE, 0, kPositions); },
         GL_INVALID_VALUE},
        {"glVertexAttribPointer of stride -1",
         [](Objects&) { glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, -1, kPositions); },
         GL_INVALID_VALUE},
        {"glVertexAttribPointer of type 0x1234",
         [](Objects&) { glVertexAttribPointer(1, 4, 0x1234, GL_FALSE, 0, kPositions); },
         GL_INVALID_ENUM},
        {"glEnableVertexAttribArray(99)", [](Objects&) { glEnableVertexAttribArray(99); },
         GL_INVALID_VALUE},
        {"glDisableVertexAttribArray(99)", [](Objects&) { glDisableVertexAttribArray(99); },
         GL_INVALID_VALUE},
        {"glVertexAttrib4f(99, ...)", [](Objects&) { glVertexAttrib4f(99, 0, 0, 0, 1); },
         GL_INVALID_VALUE},
        {"glVertexAttrib4f(1, 2.5, -1.75, 0.5, 1), then glGetVertexAttribiv",
         [](Objects& o) {
           // The integer query is expected to cut toward zero: 2.5 gives 2, -1.75 gives -1 and 0.5
           // gives 0.
           glVertexAttrib4f(1, 2.5f, -1.75f, 0.5f, 1.0f);
           glGetVertexAttribiv(1, GL_CURRENT_VERTEX_ATTRIB, o.integers);
         },
         GL_NO_ERROR, "2, -1, 0, 1",
         [](Objects& o) {
           return o.integers[0] == 2 && o.integers[1] == -1 && o.integers[2] == 0 &&
                  o.integers[3] == 1;
         }},
        {"glGetVertexAttribiv(0, 0x1234)",
         [](Objects& o) { glGetVertexAttribiv(0, 0x1234, o.integers); }, GL_INVALID_ENUM},
        {"glGetVertexAttribfv(99, GL_VERTEX_ATTRIB_ARRAY_SIZE)",
         [](Objects& o) { glGetVertexAttribfv(99, GL_VERTEX_ATTRIB_ARRAY_SIZE, o.floats); },
         GL_INVALID_VALUE},
        {"glGetVertexAttribPointerv(0, 0x1234)",
         [](Objects& o) { glGetVertexAttribPointerv(0, 0x1234, &o.pointer); }, GL_INVALID_ENUM},
        {"glDeleteBuffers of the buffer an array reads",
         [](Objects& o) {
           GLuint arrays = 0;
           glGenBuffers(1, &arrays);
           glBindBuffer(GL_ARRAY_BUFFER, arrays);
           // The attribute records the buffer bound at this moment, so the bind has to come before
           // it.
           glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
           glDeleteBuffers(1, &arrays);
           // integers[0] still holds 2 from the glVertexAttrib4f case, so a 0 can only come from
           // this query.
           glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, o.integers);
         },
         GL_NO_ERROR, "the array's buffer binding 0",
         [](Objects& o) { return o.integers[0] == 0; }},
    };
  };
  return {"draws", setUp, cases};
}

}  // namespace entry_table
