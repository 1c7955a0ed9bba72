// Entry points whose operations this build does not carry out yet: each
// takes the common path and reports GL_INVALID_OPERATION with a context.
#include "EntryFrame.h"

using vitrel::NotAvailable;

extern "C" {

void GL_APIENTRY glDrawArrays(GLenum, GLint, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void *) { NotAvailable(__LINE__); }

}  // extern "C"
