#pragma once

#include <GL/glew.h>

// What render targets need of a GL texture beyond the device layer's
// interface: its GL name. The GL texture classes implement it next to their
// DAL_Texture interface.
class DAL_GLSL_TextureName
{
public:
    virtual GLuint GetGLTexture() = 0;

protected:
    ~DAL_GLSL_TextureName() = default;
};
