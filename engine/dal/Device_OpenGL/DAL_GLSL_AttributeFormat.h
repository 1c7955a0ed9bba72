#pragma once

#include "dal/DAL_Format.h"

#include <GL/glew.h>

// How a vertex element's format feeds a GL attribute pointer.
struct DAL_GLSL_AttributeFormat
{
    GLint components = 0;
    GLenum type = 0;
    GLboolean normalized = GL_FALSE;

    // False for formats with no attribute form; the packed 10-10-10-2 ones
    // need GL_ARB_vertex_type_2_10_10_10_rev.
    static bool Find(DAL_FormatWord format, bool packedSupported, DAL_GLSL_AttributeFormat& result);
};
