// Entry points whose operations this build does not carry out yet: each
// takes the common path and reports GL_INVALID_OPERATION with a context.
#include "EntryFrame.h"

using vitrel::NotAvailable;

extern "C" {

void GL_APIENTRY glCopyTexImage2D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage3DOES(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }

}  // extern "C"
