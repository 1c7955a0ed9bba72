/*
 * Turns GLSL text into a GL shader object and keeps the log and source when that fails. Both
 * public entry points check their input and narrow its length to GLint, then hand over to Compile,
 * which does the GL work inside a device work scope. A shader name of zero is the sign of failure,
 * whether the input was refused, no context was available or the compiler rejected the text.
 */
#include "dal/Device_OpenGL/DAL_GLSL_CompiledStage.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_InfoLog.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
constexpr char kBinaryTag[] = "#BIN";
constexpr char kVersion150[] = "#version 150";
constexpr char kNoBinaries[] = "DAL-GLSL - No binary shaders support for this platform !";

const char* StageName(GLenum type)
{
    switch (type)
    {
    case GL_VERTEX_SHADER:
        return "vertex";
    case GL_FRAGMENT_SHADER:
        return "pixel";
    default:
        return "geometry";
    }
}

// The length is compared first, so memcmp stays inside the block: three bytes "#BI" cannot match
// the four of "#BIN".
bool StartsWith(const char* text, std::size_t length, const char* prefix)
{
    const std::size_t prefixLength = std::strlen(prefix);
    return length >= prefixLength && std::memcmp(text, prefix, prefixLength) == 0;
}
} // namespace

DAL_GLSL_CompiledStage::~DAL_GLSL_CompiledStage()
{
    // Zero means no shader was created or it was deleted after a failed compile, so there is
    // nothing to free.
    if (shader_ != 0)
        DAL_GLSL_RunDeviceWork(device_, [this] { glDeleteShader(shader_); });
}

void DAL_GLSL_CompiledStage::CompileText(const char* text)
{
    if (text == nullptr)
        return;
    const std::size_t length = std::strlen(text);
    // GL takes the length as a signed GLint, so a longer text is refused rather than cut or turned
    // negative.
    if (length > static_cast<std::size_t>(std::numeric_limits<GLint>::max()))
        return;
    Compile(text, static_cast<GLint>(length));
}

void DAL_GLSL_CompiledStage::CompileMemory(const void* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length > static_cast<std::uint32_t>(std::numeric_limits<GLint>::max()))
        return;
    const auto* text = static_cast<const char*>(bytes);
    if (StartsWith(text, length, kBinaryTag))
    {
        // Failing here, not at link time, keeps an unusable stage from
        // passing for a valid one.
        errorText_.AssignCString(kNoBinaries);
        std::fprintf(stderr, "%s\n", kNoBinaries);
        return;
    }
    Compile(text, static_cast<GLint>(length));
}

// The length goes to GL with the text, so a block without terminator is
// never read past its end.
void DAL_GLSL_CompiledStage::Compile(const char* text, GLint length)
{
    // Set before the context is checked, so the flag describes the text even when no shader
    // results. The version line must be the very first bytes to count.
    hasFragmentOutputs_ = type_ == GL_FRAGMENT_SHADER && StartsWith(text, static_cast<std::size_t>(length), kVersion150);
    DAL_GLSL_DeviceWorkScope work(device_);
    if (!work.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    shader_ = glCreateShader(type_);
    DAL_GLSL_ClearErrors();
    if (shader_ == 0)
        return;
    glShaderSource(shader_, 1, &text, &length);
    glCompileShader(shader_);
    // Starting from GL_FALSE makes a status query that writes nothing count as a failed compile.
    GLint status = GL_FALSE;
    glGetShaderiv(shader_, GL_COMPILE_STATUS, &status);
    DAL_GLSL_ClearErrors();
    if (status != GL_TRUE)
    {
        // Source and log are both read from the shader object, so they must be fetched before it
        // is deleted.
        sourceLines_ = DAL_GLSL_ShaderSourceLines(shader_);
        errorText_ = DAL_GLSL_ShaderInfoLog(shader_);
        std::fprintf(stderr, "The %s shader does not compile:\n%s\n", StageName(type_), errorText_.CStr());
        glDeleteShader(shader_);
        // Clearing the name keeps the destructor from deleting the shader a second time.
        shader_ = 0;
    }
    DAL_GLSL_ClearErrors();
}
