/*
 * Allocates a renderbuffer and reports failure as 0, taking GL's error state as the sign that
 * storage was refused.
 */
#include "dal/Device_OpenGL/DAL_GLSL_RenderbufferStorage.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

GLuint DAL_GLSL_CreateRenderbufferStorage(GLenum internalFormat, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t samples, bool multisampled)
{
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Drops earlier errors, so that the check below reports on the storage call and not on
    // something before it.
    DAL_GLSL_ClearErrors();
    if (multisampled)
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), internalFormat,
                                         static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    }
    else
    {
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
    }
    const bool failed = DAL_GLSL_TakeError() != GL_NO_ERROR;
    // Leaves no renderbuffer bound, whatever was bound before the call.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (failed)
    {
        glDeleteRenderbuffers(1, &name);
        name = 0;
    }
    return name;
}
