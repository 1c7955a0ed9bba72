// Entry points whose operations this build does not carry out yet: each
// takes the common path and reports GL_INVALID_OPERATION with a context.
#include "EntryFrame.h"

using vitrel::NotAvailable;

extern "C" {

void GL_APIENTRY glBindFramebuffer(GLenum, GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glBindRenderbuffer(GLenum, GLuint) { NotAvailable(__LINE__); }
GLenum GL_APIENTRY glCheckFramebufferStatus(GLenum) { return NotAvailable(GLenum{GL_FRAMEBUFFER_UNSUPPORTED}, __LINE__); }
void GL_APIENTRY glClear(GLbitfield) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexImage2D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage3DOES(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glDrawArrays(GLenum, GLint, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glFramebufferTexture3DOES(GLenum, GLenum, GLenum, GLuint, GLint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetFramebufferAttachmentParameteriv(GLenum, GLenum, GLenum, GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetRenderbufferParameteriv(GLenum, GLenum, GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glRenderbufferStorage(GLenum, GLenum, GLsizei, GLsizei) { NotAvailable(__LINE__); }

}  // extern "C"
