// Entry points whose operations this build does not carry out yet: each
// takes the common path and reports GL_INVALID_OPERATION with a context.
#include "EntryFrame.h"

using vitrel::NotAvailable;

extern "C" {

void GL_APIENTRY glAttachShader(GLuint, GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glBindAttribLocation(GLuint, GLuint, const GLchar *) { NotAvailable(__LINE__); }
void GL_APIENTRY glCompressedTexImage3DOES(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glCompressedTexSubImage3DOES(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLsizei, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexImage2D(GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glCopyTexSubImage3DOES(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) { NotAvailable(__LINE__); }
GLuint GL_APIENTRY glCreateProgram(void) { return NotAvailable(GLuint{0}, __LINE__); }
void GL_APIENTRY glDeleteProgram(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glDetachShader(GLuint, GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glDisableVertexAttribArray(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glDrawArrays(GLenum, GLint, GLsizei) { NotAvailable(__LINE__); }
void GL_APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glEnableVertexAttribArray(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glGenerateMipmap(GLenum) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetActiveAttrib(GLuint, GLuint, GLsizei, GLsizei *, GLint *, GLenum *, GLchar *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetActiveUniform(GLuint, GLuint, GLsizei, GLsizei *, GLint *, GLenum *, GLchar *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetAttachedShaders(GLuint, GLsizei, GLsizei *, GLuint *) { NotAvailable(__LINE__); }
GLint GL_APIENTRY glGetAttribLocation(GLuint, const GLchar *) { return NotAvailable(GLint{-1}, __LINE__); }
void GL_APIENTRY glGetProgramInfoLog(GLuint, GLsizei, GLsizei *, GLchar *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetProgramiv(GLuint, GLenum, GLint *) { NotAvailable(__LINE__); }
GLint GL_APIENTRY glGetUniformLocation(GLuint, const GLchar *) { return NotAvailable(GLint{-1}, __LINE__); }
void GL_APIENTRY glGetUniformfv(GLuint, GLint, GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetUniformiv(GLuint, GLint, GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetVertexAttribPointerv(GLuint, GLenum, void **) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetVertexAttribfv(GLuint, GLenum, GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glGetVertexAttribiv(GLuint, GLenum, GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glLinkProgram(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glTexImage3DOES(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glTexSubImage3DOES(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum, const void *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform1f(GLint, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform1fv(GLint, GLsizei, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform1i(GLint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform1iv(GLint, GLsizei, const GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform2f(GLint, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform2fv(GLint, GLsizei, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform2i(GLint, GLint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform2iv(GLint, GLsizei, const GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform3f(GLint, GLfloat, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform3fv(GLint, GLsizei, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform3i(GLint, GLint, GLint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform3iv(GLint, GLsizei, const GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform4f(GLint, GLfloat, GLfloat, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform4fv(GLint, GLsizei, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform4i(GLint, GLint, GLint, GLint, GLint) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniform4iv(GLint, GLsizei, const GLint *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniformMatrix2fv(GLint, GLsizei, GLboolean, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniformMatrix3fv(GLint, GLsizei, GLboolean, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glUseProgram(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glValidateProgram(GLuint) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib1f(GLuint, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib1fv(GLuint, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib2f(GLuint, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib2fv(GLuint, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib3f(GLuint, GLfloat, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib3fv(GLuint, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib4f(GLuint, GLfloat, GLfloat, GLfloat, GLfloat) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttrib4fv(GLuint, const GLfloat *) { NotAvailable(__LINE__); }
void GL_APIENTRY glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void *) { NotAvailable(__LINE__); }

}  // extern "C"
