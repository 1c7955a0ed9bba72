#pragma once

#include <GL/glew.h>

#include <utility>

// A plain GL program linked from two texts, for the raw baselines; the
// caller deletes it. Needs a current context.
inline GLuint LinkRawGlProgram(const char* vertexSource, const char* pixelSource)
{
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, pixelSource}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}
