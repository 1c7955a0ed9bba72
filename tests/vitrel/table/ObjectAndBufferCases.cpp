// Object names (glGen*, glIs*, glDelete* of the four bindable kinds) and
// buffer objects with GL_OES_mapbuffer.
#include "table/EntryPointTable.h"

namespace entry_table {

// The rows build on one another, so their order is part of the test. The glIs* rows need names
// nobody has bound yet, the bind rows then turn them into objects, and name 4711 is created,
// shared between two kinds and deleted in later rows. A row put in between must leave those
// bindings and names as it found them.
Family ObjectNameCases() {
  // Generating a name only reserves it; the object comes into being at the first bind. Nothing may
  // therefore be bound here, or the first four rows would get GL_TRUE instead of GL_FALSE.
  auto setUp = [](Objects& o) {
    glGenTextures(1, &o.reserved);
    glGenBuffers(1, &o.buffer);
    glGenFramebuffers(1, &o.framebuffer);
    glGenRenderbuffers(1, &o.renderbuffer);
  };
  // A row holds the label, the call under test and the GL error it must raise. Where an effect
  // matters too, it adds the expected result in words and a check of it. Rows without a check,
  // such as the ones with a count of -1, are judged by the error alone.
  auto cases = [] {
    return std::vector<Case>{
        {"glIsTexture(a generated, never bound name)",
         [](Objects& o) { o.flag = glIsTexture(o.reserved); }, GL_NO_ERROR, "GL_FALSE",
         [](Objects& o) { return o.flag == GL_FALSE; }},
        {"glIsBuffer(a generated, never bound name)",
         [](Objects& o) { o.flag = glIsBuffer(o.buffer); }, GL_NO_ERROR, "GL_FALSE",
         [](Objects& o) { return o.flag == GL_FALSE; }},
        {"glIsFramebuffer(a generated, never bound name)",
         [](Objects& o) { o.flag = glIsFramebuffer(o.framebuffer); }, GL_NO_ERROR, "GL_FALSE",
         [](Objects& o) { return o.flag == GL_FALSE; }},
        {"glIsRenderbuffer(a generated, never bound name)",
         [](Objects& o) { o.flag = glIsRenderbuffer(o.renderbuffer); }, GL_NO_ERROR, "GL_FALSE",
         [](Objects& o) { return o.flag == GL_FALSE; }},
        {"glBindBuffer(GL_ARRAY_BUFFER, the generated name)",
         [](Objects& o) { glBindBuffer(GL_ARRAY_BUFFER, o.buffer); }, GL_NO_ERROR,
         "glIsBuffer GL_TRUE", [](Objects& o) { return glIsBuffer(o.buffer) == GL_TRUE; }},
        {"glBindFramebuffer(GL_FRAMEBUFFER, the generated name)",
         [](Objects& o) { glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer); }, GL_NO_ERROR,
         "glIsFramebuffer GL_TRUE",
         [](Objects& o) {
           // The answer is taken while the framebuffer is still bound and kept across the
           // unbinding that follows.
           const bool made = glIsFramebuffer(o.framebuffer) == GL_TRUE;
           // The framebuffer has no attachments and is incomplete, so leaving it bound would make
           // later drawing or clearing fail with an error of its own. Binding 0 restores the
           // default one.
           glBindFramebuffer(GL_FRAMEBUFFER, 0);
           return made;
         }},
        {"glBindRenderbuffer(GL_RENDERBUFFER, the generated name)",
         [](Objects& o) { glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer); }, GL_NO_ERROR,
         "glIsRenderbuffer GL_TRUE",
         [](Objects& o) { return glIsRenderbuffer(o.renderbuffer) == GL_TRUE; }},
        {"glBindTexture(GL_TEXTURE_2D, 4711), a name never generated",
         [](Objects&) { glBindTexture(GL_TEXTURE_2D, 4711); }, GL_NO_ERROR,
         "a texture of that name bound",
         [](Objects&) {
           // In ES 2.0 binding an unused name creates the object, so both the name and the binding
           // are checked. The texture stays bound, because the rows below need it alive and, at
           // the end, need it as the current 2D texture.
           return glIsTexture(4711) == GL_TRUE && BoundTexture(GL_TEXTURE_2D) == 4711;
         }},
        // Each kind has its names apart: a texture's name makes a
        // renderbuffer of its own.
        {"glBindRenderbuffer(GL_RENDERBUFFER, a texture's name)",
         [](Objects&) { glBindRenderbuffer(GL_RENDERBUFFER, 4711); }, GL_NO_ERROR,
         "a renderbuffer of that name bound, the texture kept",
         [](Objects&) {
           // Both halves count: the renderbuffer binding shows that 4711 was taken as a new name
           // of this kind, and glIsTexture shows that the texture with the same number was not
           // replaced.
           return Integer(GL_RENDERBUFFER_BINDING) == 4711 && glIsTexture(4711) == GL_TRUE;
         }},
        {"glGenTextures(-1, names)", [](Objects& o) { glGenTextures(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glGenBuffers(-1, names)", [](Objects& o) { glGenBuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glGenFramebuffers(-1, names)", [](Objects& o) { glGenFramebuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glGenRenderbuffers(-1, names)", [](Objects& o) { glGenRenderbuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glDeleteTextures(-1, names)", [](Objects& o) { glDeleteTextures(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glDeleteBuffers(-1, names)", [](Objects& o) { glDeleteBuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glDeleteFramebuffers(-1, names)", [](Objects& o) { glDeleteFramebuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glDeleteRenderbuffers(-1, names)", [](Objects& o) { glDeleteRenderbuffers(-1, &o.name); },
         GL_INVALID_VALUE},
        {"glDeleteTextures of 0, an unknown name and a buffer's",
         [](Objects& o) {
           // GL skips 0 and unused names without an error. The buffer's number is read here as a
           // texture name, so it may happen to equal o.reserved; that does no harm, since no row
           // after the first uses o.reserved. The buffer itself exists since its bind row.
           const GLuint names[] = {0, 9999, o.buffer};
           glDeleteTextures(3, names);
         },
         GL_NO_ERROR, "the buffer kept",
         [](Objects& o) { return glIsBuffer(o.buffer) == GL_TRUE; }},
        {"glDeleteRenderbuffers(the bound renderbuffer)",
         [](Objects&) {
           // This is the renderbuffer that the row with the texture's name left bound. Deleting a
           // bound renderbuffer also resets the binding to 0, which the check relies on.
           const GLuint name = 4711;
           glDeleteRenderbuffers(1, &name);
         },
         GL_NO_ERROR, "no renderbuffer bound, the name free, the texture of that name kept",
         [](Objects&) {
           // The texture is asked for again because a delete that mixed up the two kinds would
           // take it along with the renderbuffer.
           return Integer(GL_RENDERBUFFER_BINDING) == 0 && glIsRenderbuffer(4711) == GL_FALSE &&
                  glIsTexture(4711) == GL_TRUE;
         }},
        {"glDeleteTextures(the bound 2D texture)",
         [](Objects&) {
           // The texture goes last, since the rows before use its survival as their proof.
           const GLuint name = 4711;
           glDeleteTextures(1, &name);
         },
         GL_NO_ERROR, "GL_TEXTURE_BINDING_2D back to 0",
         [](Objects&) {
           // Deleting a bound texture puts the default texture 0 back on the target, so the
           // binding and the name are both checked.
           return BoundTexture(GL_TEXTURE_2D) == 0 && glIsTexture(4711) == GL_FALSE;
         }},
    };
  };
  // Neither lambda runs here. The family only carries them, and the rows are built when cases is
  // called.
  return {"object names", setUp, cases};
}

// The map rows form a sequence: map, map again, write while mapped, unmap, unmap again. Each
// expects the state that the one before it left, so none can be moved or dropped alone. The rows
// before them need the buffer unmapped and 16 bytes long.
Family BufferCases() {
  // The buffer stays bound to GL_ARRAY_BUFFER for the rows to work on. GL_ELEMENT_ARRAY_BUFFER
  // gets none, which the row without a bound buffer depends on.
  auto setUp = [](Objects& o) {
    glGenBuffers(1, &o.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, o.buffer);
    // The size of 16 is the measure for the range rows: offset 13 with 4 bytes ends at 17 and is
    // refused, while offset 16 with 0 bytes ends at exactly 16 and is allowed.
    const GLubyte bytes[16] = {1, 2, 3, 4};
    glBufferData(GL_ARRAY_BUFFER, sizeof bytes, bytes, GL_STATIC_DRAW);
  };
  // The array is captured by value, first by cases and then by each row that uses it. The rows
  // therefore own their bytes and do not point into this function's frame after it has returned.
  const GLubyte data[16] = {};
  auto cases = [data] {
    return std::vector<Case>{
        {"glBindBuffer(0x1234, a buffer)", [](Objects& o) { glBindBuffer(0x1234, o.buffer); },
         GL_INVALID_ENUM},
        {"glBufferData(0x1234, ...)",
         [data](Objects&) { glBufferData(0x1234, 4, data, GL_STATIC_DRAW); }, GL_INVALID_ENUM},
        {"glBufferData with usage 0x1234",
         [data](Objects&) { glBufferData(GL_ARRAY_BUFFER, 4, data, 0x1234); }, GL_INVALID_ENUM,
         "the size kept",
         [](Objects&) {
           // Starting from 0 keeps a failed query from passing as 16. Had the refused call taken
           // effect after all, the size would be 4.
           GLint size = 0;
           glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
           return size == 16;
         }},
        {"glBufferData with size -1",
         [data](Objects&) { glBufferData(GL_ARRAY_BUFFER, -1, data, GL_STATIC_DRAW); },
         GL_INVALID_VALUE},
        {"glBufferData on GL_ELEMENT_ARRAY_BUFFER with no buffer bound",
         [data](Objects&) { glBufferData(GL_ELEMENT_ARRAY_BUFFER, 4, data, GL_STATIC_DRAW); },
         GL_INVALID_OPERATION},
        {"glBufferSubData at offset -1",
         [data](Objects&) { glBufferSubData(GL_ARRAY_BUFFER, -1, 4, data); }, GL_INVALID_VALUE},
        {"glBufferSubData reaching past the end",
         [data](Objects&) { glBufferSubData(GL_ARRAY_BUFFER, 13, 4, data); }, GL_INVALID_VALUE},
        {"glBufferSubData of 0 bytes at the end",
         [data](Objects&) { glBufferSubData(GL_ARRAY_BUFFER, 16, 0, data); }, GL_NO_ERROR},
        {"glGetBufferParameteriv(GL_ARRAY_BUFFER, 0x1234)",
         [](Objects& o) { glGetBufferParameteriv(GL_ARRAY_BUFFER, 0x1234, o.integers); },
         GL_INVALID_ENUM},
        {"glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE)",
         [](Objects& o) { glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, o.integers); },
         GL_NO_ERROR, "GL_STATIC_DRAW", [](Objects& o) { return o.integers[0] == GL_STATIC_DRAW; }},
        {"glMapBufferOES(GL_ARRAY_BUFFER, 0)",
         [](Objects& o) { o.pointer = glMapBufferOES(GL_ARRAY_BUFFER, 0); }, GL_INVALID_ENUM,
         "no pointer", [](Objects& o) { return o.pointer == nullptr; }},
        {"glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)",
         [](Objects& o) { o.pointer = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES); },
         GL_NO_ERROR, "a pointer", [](Objects& o) { return o.pointer != nullptr; }},
        {"glMapBufferOES of a mapped buffer",
         [](Objects& o) { o.pointer = glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES); },
         GL_INVALID_OPERATION, "no pointer", [](Objects& o) { return o.pointer == nullptr; }},
        {"glBufferSubData of a mapped buffer",
         [data](Objects&) { glBufferSubData(GL_ARRAY_BUFFER, 0, 4, data); }, GL_INVALID_OPERATION},
        {"glUnmapBufferOES(GL_ARRAY_BUFFER)",
         [](Objects& o) { o.flag = glUnmapBufferOES(GL_ARRAY_BUFFER); }, GL_NO_ERROR, "GL_TRUE",
         [](Objects& o) { return o.flag == GL_TRUE; }},
        {"glUnmapBufferOES of a buffer not mapped",
         [](Objects& o) { o.flag = glUnmapBufferOES(GL_ARRAY_BUFFER); }, GL_INVALID_OPERATION,
         "GL_FALSE", [](Objects& o) { return o.flag == GL_FALSE; }},
        {"glBindBuffer(GL_ARRAY_BUFFER, 4321), a name never generated",
         [](Objects&) { glBindBuffer(GL_ARRAY_BUFFER, 4321); }, GL_NO_ERROR,
         "a buffer of that name bound",
         [](Objects&) {
           // Binding 4321 takes the place of the buffer from setUp, which still exists but is no
           // longer the target of GL_ARRAY_BUFFER calls. Rows that need its 16 bytes have to come
           // earlier.
           return glIsBuffer(4321) == GL_TRUE && Integer(GL_ARRAY_BUFFER_BINDING) == 4321;
         }},
        {"glDeleteBuffers(the bound buffer)",
         [](Objects&) {
           // The name was bound by the row before; deleting it while bound is what resets the
           // binding to 0.
           const GLuint name = 4321;
           glDeleteBuffers(1, &name);
         },
         GL_NO_ERROR, "GL_ARRAY_BUFFER_BINDING 0",
         [](Objects&) { return Integer(GL_ARRAY_BUFFER_BINDING) == 0; }},
    };
  };
  return {"buffers", setUp, cases};
}

}  // namespace entry_table
