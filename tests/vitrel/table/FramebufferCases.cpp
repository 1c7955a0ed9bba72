// Framebuffers and renderbuffers: storage and its queries, attachments,
// status, clears and read-backs.
#include "table/EntryPointTable.h"

namespace entry_table {

namespace {

// Leaves the new renderbuffer bound, so the last one made is the one later queries read. Binding
// must come before the storage call, because it turns the generated name into an object and
// storage goes to whatever is bound.
GLuint Renderbuffer(GLenum format, GLsizei width, GLsizei height) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return name;
}

// The bound renderbuffer answers every query of itself.
Case RenderbufferAnswer(const char* call, GLenum name, GLint value) {
  // Name and value are captured by copy, because the case runs long after this function has
  // returned. A failed query would leave -7, which matches none of the expected values.
  return {call, [name](Objects& o) { o.integers[0] = RenderbufferValue(name); }, GL_NO_ERROR,
          std::to_string(value), [value](Objects& o) { return o.integers[0] == value; }};
}

}  // namespace

// Sets up a framebuffer with a 64x64 colour texture and two 32x16 renderbuffers, then walks them
// through a chain of calls. The cases share bindings and attachments: some detach, resize or
// delete an object that later ones count on. Their order is therefore part of the test.
Family FramebufferCases() {
  auto setUp = [](Objects& o) {
    glGenTextures(1, &o.texture2D);
    glBindTexture(GL_TEXTURE_2D, o.texture2D);
    // No pixels are given: the texture only needs storage of a known size to be attached.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    o.renderbuffer = Renderbuffer(GL_RGB565, 32, 16);
    // Made second so that it ends up bound: the first queries expect its width 32, height 16 and
    // 16 depth bits.
    o.depthRenderbuffer = Renderbuffer(GL_DEPTH_COMPONENT16, 32, 16);
    // Only generated here. The name becomes a renderbuffer when a later case binds it.
    glGenRenderbuffers(1, &o.reserved);
    glGenFramebuffers(1, &o.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.texture2D, 0);
  };
  auto cases = [] {
    // The two glReadPixels cases that carry a reason for other implementations change no state, so
    // skipping them does not disturb the rest.
    return std::vector<Case>{
        // A 64x64 texture framebuffer is bound; the depth renderbuffer, not
        // attached, is the bound renderbuffer.
        RenderbufferAnswer("glGetRenderbufferParameteriv(GL_RENDERBUFFER_WIDTH)",
                           GL_RENDERBUFFER_WIDTH, 32),
        RenderbufferAnswer("glGetRenderbufferParameteriv(GL_RENDERBUFFER_HEIGHT)",
                           GL_RENDERBUFFER_HEIGHT, 16),
        RenderbufferAnswer("glGetRenderbufferParameteriv(GL_RENDERBUFFER_INTERNAL_FORMAT)",
                           GL_RENDERBUFFER_INTERNAL_FORMAT, GL_DEPTH_COMPONENT16),
        RenderbufferAnswer("glGetRenderbufferParameteriv(GL_RENDERBUFFER_DEPTH_SIZE)",
                           GL_RENDERBUFFER_DEPTH_SIZE, 16),
        RenderbufferAnswer("glGetRenderbufferParameteriv(GL_RENDERBUFFER_RED_SIZE)",
                           GL_RENDERBUFFER_RED_SIZE, 0),
        {"glGetRenderbufferParameteriv(0x1234)",
         [](Objects& o) { glGetRenderbufferParameteriv(GL_RENDERBUFFER, 0x1234, o.integers); },
         GL_INVALID_ENUM},
        {"glGetRenderbufferParameteriv with target 0x1234",
         [](Objects& o) {
           // The parameter name is valid, so the target alone must cause the error.
           glGetRenderbufferParameteriv(0x1234, GL_RENDERBUFFER_WIDTH, o.integers);
         },
         GL_INVALID_ENUM},
        {"glGetRenderbufferParameteriv of the colour renderbuffer, no framebuffer bound",
         [](Objects& o) {
           // Renderbuffer queries do not depend on a framebuffer, which is why none is bound here.
           glBindFramebuffer(GL_FRAMEBUFFER, 0);
           // The colour renderbuffer stays bound after this case, so the storage cases that follow
           // act on it. That is why a refused call must leave its width at 32 rather than 4.
           glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer);
           o.integers[0] = RenderbufferValue(GL_RENDERBUFFER_INTERNAL_FORMAT);
           o.integers[1] = RenderbufferValue(GL_RENDERBUFFER_GREEN_SIZE);
           // Later attachment cases need this framebuffer bound again.
           glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
         },
         GL_NO_ERROR, "GL_RGB565, green 6",
         [](Objects& o) { return o.integers[0] == GL_RGB565 && o.integers[1] == 6; }},
        {"glRenderbufferStorage(0x1234 format)",
         [](Objects&) { glRenderbufferStorage(GL_RENDERBUFFER, 0x1234, 4, 4); }, GL_INVALID_ENUM,
         "the storage kept",
         [](Objects&) { return RenderbufferValue(GL_RENDERBUFFER_WIDTH) == 32; }},
        {"glRenderbufferStorage(GL_RGBA, an unsized format)",
         [](Objects&) { glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA, 4, 4); }, GL_INVALID_ENUM},
        {"glRenderbufferStorage of width -1",
         [](Objects&) { glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, -1, 4); },
         GL_INVALID_VALUE},
        {"glRenderbufferStorage of 0x0",
         [](Objects&) { glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 0, 0); }, GL_NO_ERROR,
         "width 0, internal format GL_RGBA4",
         [](Objects&) {
           // The zero size is accepted and replaces the 32x16 RGB565 storage. The copy case near
           // the end has to give this renderbuffer its storage back.
           return RenderbufferValue(GL_RENDERBUFFER_WIDTH) == 0 &&
                  RenderbufferValue(GL_RENDERBUFFER_INTERNAL_FORMAT) == GL_RGBA4;
         }},
        {"glGetRenderbufferParameteriv of a renderbuffer without storage",
         [](Objects& o) {
           // First bind of the reserved name, which creates the object. Without any storage it
           // reports the initial format, GL_RGBA4.
           glBindRenderbuffer(GL_RENDERBUFFER, o.reserved);
           o.integers[0] = RenderbufferValue(GL_RENDERBUFFER_INTERNAL_FORMAT);
         },
         GL_NO_ERROR, "GL_RGBA4", [](Objects& o) { return o.integers[0] == GL_RGBA4; }},
        {"glGetRenderbufferParameteriv with no renderbuffer bound",
         [](Objects& o) {
           // No renderbuffer is bound from here until the copy case, which binds one itself. The
           // attachment calls in between name their renderbuffer, so they do not need the binding.
           glBindRenderbuffer(GL_RENDERBUFFER, 0);
           glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, o.integers);
         },
         GL_INVALID_OPERATION},
        {"glBindFramebuffer(0x1234, a framebuffer)",
         [](Objects& o) { glBindFramebuffer(0x1234, o.framebuffer); }, GL_INVALID_ENUM},
        {"glBindRenderbuffer(0x1234, a renderbuffer)",
         [](Objects& o) { glBindRenderbuffer(0x1234, o.renderbuffer); }, GL_INVALID_ENUM},
        {"glFramebufferRenderbuffer of a name never bound",
         [](Objects&) {
           // The number must not belong to a renderbuffer made in this context. The refused call
           // leaves the depth attachment empty, as the queries for a missing attachment require.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 4711);
         },
         GL_INVALID_OPERATION},
        {"glFramebufferRenderbuffer of a name of no renderbuffer",
         [](Objects&) {
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 4712);
         },
         GL_INVALID_OPERATION},
        {"glFramebufferRenderbuffer to attachment 0x1234",
         [](Objects& o) {
           // The renderbuffer is a real one, so only the attachment point can be at fault.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, 0x1234, GL_RENDERBUFFER, o.depthRenderbuffer);
         },
         GL_INVALID_ENUM},
        {"glFramebufferRenderbuffer with renderbuffer target 0x1234",
         [](Objects& o) {
           // Here the renderbuffer target is the one wrong argument.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, 0x1234,
                                     o.depthRenderbuffer);
         },
         GL_INVALID_ENUM},
        {"glFramebufferTexture2D of a name of no texture",
         [](Objects&) {
           glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 4713, 0);
         },
         GL_INVALID_OPERATION, "the texture still attached",
         [](Objects& o) {
           // A refused attach must not detach what was there, so the colour attachment still names
           // the first texture.
           return GLuint(AttachmentValue(GL_COLOR_ATTACHMENT0,
                                         GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME)) == o.texture2D;
         }},
        {"glFramebufferTexture2D of a 2D texture as a cube face",
         [](Objects& o) {
           // The texture was first bound as GL_TEXTURE_2D, which fixes its kind, so it has no cube
           // faces to attach.
           glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, o.texture2D, 0);
         },
         GL_INVALID_OPERATION},
        {"glGetFramebufferAttachmentParameteriv(GL_DEPTH_ATTACHMENT, OBJECT_TYPE), none there",
         [](Objects& o) {
           // Asking for the type is allowed on an empty attachment point and answers GL_NONE.
           // Other parameters are errors there, as the next case shows.
           o.integers[0] =
               AttachmentValue(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE);
         },
         GL_NO_ERROR, "GL_NONE", [](Objects& o) { return o.integers[0] == GL_NONE; }},
        {"glGetFramebufferAttachmentParameteriv(GL_DEPTH_ATTACHMENT, OBJECT_NAME), none there",
         [](Objects& o) {
           glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, o.integers);
         },
         GL_INVALID_ENUM},
        {"glFramebufferRenderbuffer(GL_DEPTH_ATTACHMENT, 32x16 depth) beside the 64x64 texture",
         [](Objects& o) {
           // The attach itself succeeds. The mismatch shows only in the status, because ES 2.0
           // wants attachments of equal size and 32x16 is not 64x64.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                     o.depthRenderbuffer);
           o.value = glCheckFramebufferStatus(GL_FRAMEBUFFER);
         },
         GL_NO_ERROR, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS",
         [](Objects& o) { return o.value == GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS; }},
        {"glGetFramebufferAttachmentParameteriv(TEXTURE_LEVEL) of a renderbuffer attachment",
         [](Objects& o) {
           // The depth renderbuffer from the case before is still attached, and a texture level
           // has no meaning for it.
           glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                 GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL,
                                                 o.integers);
         },
         GL_INVALID_ENUM},
        {"glGetFramebufferAttachmentParameteriv(attachment 0x1234)",
         [](Objects& o) {
           glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, 0x1234,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, o.integers);
         },
         GL_INVALID_ENUM},
        {"glFramebufferRenderbuffer(GL_DEPTH_ATTACHMENT, 0)",
         [](Objects&) {
           // Name 0 detaches the depth renderbuffer. The read-backs below need the framebuffer
           // complete, which it is again with the texture alone.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
         },
         GL_NO_ERROR, "complete again",
         [](Objects&) {
           return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
         }},
        {"glCheckFramebufferStatus(0x1234)",
         [](Objects& o) { o.value = glCheckFramebufferStatus(0x1234); }, GL_INVALID_ENUM, "0",
         [](Objects& o) { return o.value == 0; }},
        {"glReadPixels(GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4)",
         [](Objects& o) {
           // Both enums are known ones, but the packed 4-4-4-4 type goes only with GL_RGBA, so the
           // pair is an invalid operation and not an invalid enum.
           glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4, o.integers);
         },
         GL_INVALID_OPERATION},
        {"glReadPixels(0x1234, GL_UNSIGNED_BYTE)",
         [](Objects& o) { glReadPixels(0, 0, 1, 1, 0x1234, GL_UNSIGNED_BYTE, o.integers); },
         GL_INVALID_ENUM, "", nullptr, "answers GL_INVALID_OPERATION"},
        {"glReadPixels(GL_RGBA, 0x1234)",
         [](Objects& o) { glReadPixels(0, 0, 1, 1, GL_RGBA, 0x1234, o.integers); }, GL_INVALID_ENUM,
         "", nullptr, "answers GL_INVALID_OPERATION"},
        {"glReadPixels of width -1",
         [](Objects& o) { glReadPixels(0, 0, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, o.integers); },
         GL_INVALID_VALUE},
        {"glReadPixels(GL_RGBA, GL_UNSIGNED_BYTE)",
         [](Objects& o) { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, o.integers); },
         GL_NO_ERROR},
        {"glClear(0x1234)", [](Objects&) { glClear(0x1234); }, GL_INVALID_VALUE},
        {"glDeleteTextures(the texture attached to the bound framebuffer)",
         [](Objects& o) { glDeleteTextures(1, &o.texture2D); }, GL_NO_ERROR,
         "the colour attachment gone",
         [](Objects&) {
           // Deleting a texture detaches it from the framebuffer bound at that time, so the delete
           // has to come while this one is bound. The next case reads from the empty framebuffer
           // that remains.
           return AttachmentValue(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) ==
                  GL_NONE;
         }},
        {"glReadPixels from a framebuffer with nothing attached",
         [](Objects& o) { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, o.integers); },
         GL_INVALID_FRAMEBUFFER_OPERATION},
        // A colour buffer without alpha gives no alpha to copy.
        {"glCopyTexImage2D(GL_RGBA) from an RGB565 renderbuffer",
         [](Objects& o) {
           glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer);
           // The storage is given anew because an earlier case shrank it to 0x0 in GL_RGBA4. At
           // 32x16 the 4x4 copy lies inside it.
           glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 32, 16);
           // Fills the colour point the deleted texture left empty, which makes the framebuffer
           // complete. Otherwise the copy would fail for that reason instead.
           glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     o.renderbuffer);
           glGenTextures(1, &o.name);
           // The new texture and the attachment stay for the next case, which repeats the copy as
           // GL_RGB and succeeds because RGB565 has those three components.
           glBindTexture(GL_TEXTURE_2D, o.name);
           glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 0);
         },
         GL_INVALID_OPERATION},
        {"glCopyTexImage2D(GL_RGB) from an RGB565 renderbuffer",
         [](Objects&) { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 0); }, GL_NO_ERROR},
        {"glGetFramebufferAttachmentParameteriv with no framebuffer bound",
         [](Objects& o) {
           // The window's framebuffer has no attachments that ES 2.0 lets a program query, so a
           // valid attachment and parameter still give an error.
           glBindFramebuffer(GL_FRAMEBUFFER, 0);
           glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, o.integers);
         },
         GL_INVALID_OPERATION},
        {"glIsRenderbuffer(a generated, never bound name)",
         [](Objects& o) {
           // Generating only reserves the name. Until it is first bound there is no renderbuffer
           // object behind it.
           glGenRenderbuffers(1, &o.name);
           o.flag = glIsRenderbuffer(o.name);
         },
         GL_NO_ERROR, "GL_FALSE", [](Objects& o) { return o.flag == GL_FALSE; }},
    };
  };
  return {"framebuffers", setUp, cases};
}

}  // namespace entry_table
