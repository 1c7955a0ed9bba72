#include "dal/Device_OpenGL/DAL_GLSL_InfoLog.h"

#include <vector>

namespace
{
template <typename GetLength, typename GetLog>
String ReadLog(GLuint object, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return String();
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    GLsizei written = 0;
    getLog(object, length, &written, log.data());
    if (written < 0 || written > length)
        written = 0;
    return DAL_GLSL_JoinLogLines(log.data(), static_cast<std::uint32_t>(written));
}
} // namespace

String DAL_GLSL_JoinLogLines(const char* log, std::uint32_t length)
{
    String joined;
    joined.Reserve(length);
    for (std::uint32_t i = 0; i < length && log[i] != '\0'; ++i)
    {
        const char c = log[i];
        if (c == '\n')
            continue;
        const char kept = c == '\r' ? ' ' : c;
        joined.Append(&kept, 1);
    }
    return joined;
}

String DAL_GLSL_ShaderInfoLog(GLuint shader)
{
    return ReadLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

String DAL_GLSL_ProgramInfoLog(GLuint program)
{
    return ReadLog(program, glGetProgramiv, glGetProgramInfoLog);
}
