/*
 * Reads info logs and shader sources back from GL and turns them into strings for diagnostics.
 * ReadText does the two-step query of length and then text for both kinds of object; the joining
 * and splitting functions work on plain characters and need no GL.
 */
#include "dal/Device_OpenGL/DAL_GLSL_InfoLog.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

namespace
{
// The text whose length GL reports under lengthName, NUL-terminated; written
// is what GL says it copied, 0 when that cannot be trusted.
template <typename GetLength, typename GetText>
std::vector<char> ReadText(GLuint object, GetLength getLength, GLenum lengthName, GetText getText,
                           std::uint32_t& written)
{
    written = 0;
    GLint length = 0;
    getLength(object, lengthName, &length);
    // A length of 0 means there is no text, and a failed query leaves length at its initial 0, so
    // both end here.
    if (length <= 0)
        return {};
    // GL's length already counts the terminator: a five-character log reports 6 and copies 5. The
    // extra zeroed byte keeps the text terminated even if all 6 were filled.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    GLsizei copied = 0;
    getText(object, length, &copied, text.data());
    if (copied > 0 && copied <= length)
        written = static_cast<std::uint32_t>(copied);
    return text;
}

template <typename GetLength, typename GetLog>
String ReadLog(GLuint object, GetLength getLength, GetLog getLog)
{
    std::uint32_t written = 0;
    const std::vector<char> log = ReadText(object, getLength, GL_INFO_LOG_LENGTH, getLog, written);
    return written == 0 ? String() : DAL_GLSL_JoinLogLines(log.data(), written);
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
        // A CR LF pair therefore becomes one blank, while a bare LF joins its neighbours directly:
        // "a\r\nb" gives "a b" and "a\nb" gives "ab".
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

std::vector<String> DAL_GLSL_SplitSourceLines(const char* text, std::uint32_t length)
{
    std::vector<String> lines;
    String line;
    for (std::uint32_t i = 0; i < length && text[i] != '\0'; ++i)
    {
        const char c = text[i];
        if (c == '\n')
        {
            // Empty lines are kept so that entry numbers match the line count: "a\n\nb" gives "a",
            // "" and "b".
            lines.push_back(line);
            line.MakeEmpty();
            continue;
        }
        const char kept = c == '\r' ? ' ' : c;
        line.Append(&kept, 1);
    }
    if (!line.IsEmpty())
        lines.push_back(line);
    return lines;
}

std::vector<String> DAL_GLSL_ShaderSourceLines(GLuint shader)
{
    if (shader == 0)
        return {};
    std::uint32_t written = 0;
    const std::vector<char> source =
        ReadText(shader, glGetShaderiv, GL_SHADER_SOURCE_LENGTH, glGetShaderSource, written);
    DAL_GLSL_ClearErrors();
    // Without source the vector is empty, but written is then 0 and the splitter reads nothing.
    return DAL_GLSL_SplitSourceLines(source.data(), written);
}
