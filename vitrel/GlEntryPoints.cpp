// The gl entry points of the library frame, the device lifecycle and the
// object names.
#include "EntryFrame.h"

using vitrel::CurrentDevice;
using vitrel::Device;
using vitrel::ObjectKind;
using vitrel::OnCurrentDevice;

extern "C" {

// Carries C calls over to the current device. An entry point hands OnCurrentDevice a lambda to run
// on the Device, and one that returns a value puts a fallback ahead of it; here that is
// GL_OUT_OF_MEMORY, so a call that reaches no device does not read as success. The calls on object
// names share IsObject, Generate and Delete, and differ from their siblings only in the kind they
// pass. No state is kept here: errors, names and objects belong to Device.
GLenum GL_APIENTRY glGetError(void) {
  return OnCurrentDevice(GLenum{GL_OUT_OF_MEMORY}, [](Device& device) {
    return device.TakeGLError();
  });
}

void GL_APIENTRY glFlush(void) {}

void GL_APIENTRY glFinish(void) {}

// The fallback is null, so a caller has to test the result before reading it as text.
const GLubyte* GL_APIENTRY glGetString(GLenum name) {
  return OnCurrentDevice(static_cast<const GLubyte*>(nullptr),
                         [name](Device& device) { return device.GetString(name); });
}

// A call that reaches no device answers kDeviceFailure, 0x8004, and so cannot be taken for
// kDeviceWorking, 0x8001.
GLenum GL_APIENTRY glTestCooperativeLevel(void) {
  return OnCurrentDevice(GLenum{kDeviceFailure},
                         [](Device& device) { return device.TestCooperativeLevel(); });
}

GLenum GL_APIENTRY glDeviceReset(void) {
  return OnCurrentDevice(GLenum{kDeviceFailure},
                         [](Device& device) { return device.Reset(); });
}

// The current device is only a gate here: the setter takes no Device, and without a current one
// the call is dropped with no error recorded.
void GL_APIENTRY glSetBinaryShaderCallbackQZ(void* callback, intptr_t user) {
  if (CurrentDevice() != nullptr) {
    vitrel::SetBinaryShaderCallback(callback, user);
  }
}

}  // extern "C"

namespace {

// Two kinds are taken because a shader name may stand for a vertex or a fragment shader; an entry
// point with a single kind passes it twice.
GLboolean IsObject(GLuint name, ObjectKind kind, ObjectKind otherKind) {
  return OnCurrentDevice(GLboolean{GL_FALSE}, [=](Device& device) {
    return device.IsObject(name, kind, otherKind);
  });
}

// The count and the array go through as given, so what a negative count means is settled in
// ReserveNames, as it is in DeleteObjects for Delete.
void Generate(ObjectKind kind, GLsizei count, GLuint* names) {
  OnCurrentDevice([=](Device& device) { device.ReserveNames(kind, count, names); });
}

void Delete(ObjectKind kind, GLsizei count, const GLuint* names) {
  OnCurrentDevice([=](Device& device) { device.DeleteObjects(kind, count, names); });
}

}  // namespace

extern "C" {

GLboolean GL_APIENTRY glIsBuffer(GLuint name) {
  return IsObject(name, vitrel::kBufferObject, vitrel::kBufferObject);
}

GLboolean GL_APIENTRY glIsTexture(GLuint name) {
  return IsObject(name, vitrel::kTextureObject, vitrel::kTextureObject);
}

GLboolean GL_APIENTRY glIsShader(GLuint name) {
  return IsObject(name, vitrel::kVertexShaderObject, vitrel::kFragmentShaderObject);
}

GLboolean GL_APIENTRY glIsProgram(GLuint name) {
  return IsObject(name, vitrel::kProgramObject, vitrel::kProgramObject);
}

GLboolean GL_APIENTRY glIsFramebuffer(GLuint name) {
  return IsObject(name, vitrel::kFramebufferObject, vitrel::kFramebufferObject);
}

GLboolean GL_APIENTRY glIsRenderbuffer(GLuint name) {
  return IsObject(name, vitrel::kRenderbufferObject, vitrel::kRenderbufferObject);
}

void GL_APIENTRY glGenBuffers(GLsizei count, GLuint* names) {
  Generate(vitrel::kBufferObject, count, names);
}

void GL_APIENTRY glDeleteBuffers(GLsizei count, const GLuint* names) {
  Delete(vitrel::kBufferObject, count, names);
}

void GL_APIENTRY glGenTextures(GLsizei count, GLuint* names) {
  Generate(vitrel::kTextureObject, count, names);
}

void GL_APIENTRY glGenFramebuffers(GLsizei count, GLuint* names) {
  Generate(vitrel::kFramebufferObject, count, names);
}

void GL_APIENTRY glGenRenderbuffers(GLsizei count, GLuint* names) {
  Generate(vitrel::kRenderbufferObject, count, names);
}

void GL_APIENTRY glDeleteTextures(GLsizei count, const GLuint* names) {
  Delete(vitrel::kTextureObject, count, names);
}

void GL_APIENTRY glDeleteFramebuffers(GLsizei count, const GLuint* names) {
  Delete(vitrel::kFramebufferObject, count, names);
}

void GL_APIENTRY glDeleteRenderbuffers(GLsizei count, const GLuint* names) {
  Delete(vitrel::kRenderbufferObject, count, names);
}

}  // extern "C"
