/*
 * Builds a tiny shader program and an empty vertex array, then fills a viewport with green through
 * one draw call. The corners come from the vertex number, so no buffers are involved. Check
 * IsLinked before relying on what Draw leaves in the target.
 */
#pragma once

#include <GL/glew.h>

#include <utility>

// Draws one triangle that covers the whole viewport in a flat colour, with
// no vertex data; make, use and drop it with a context current.
class FullScreenDraw
{
public:
    FullScreenDraw()
    {
        // Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
        // whole -1 to 1 square.
        static const char* const kVertex = "#version 330 core\n"
                                           "void main() {\n"
                                           "  vec2 corner = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID & 2) * 2 "
                                           "- 1);\n"
                                           "  gl_Position = vec4(corner, 0.5, 1.0);\n"
                                           "}\n";
        static const char* const kFragment = "#version 330 core\n"
                                             "out vec4 colour;\n"
                                             "void main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n";
        program_ = glCreateProgram();
        for (const auto& [type, source] :
             {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kFragment}})
        {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // GL only marks an attached shader for deletion; it goes away with the program.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        // A core profile refuses to draw with no vertex array bound, even when no attributes are
        // read.
        glGenVertexArrays(1, &vertexArray_);
    }
    ~FullScreenDraw()
    {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
    }
    // A copy would delete the same GL names a second time.
    FullScreenDraw(const FullScreenDraw&) = delete;
    FullScreenDraw& operator=(const FullScreenDraw&) = delete;

    // A shader that fails to compile shows here too, since the program then cannot link.
    bool IsLinked() const
    {
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        return linked == GL_TRUE;
    }
    void Draw(GLsizei width, GLsizei height) const
    {
        glViewport(0, 0, width, height);
        // Depth testing stays off and the viewport stays changed afterwards; only the program and
        // vertex array are unbound.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
    }

private:
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
};
