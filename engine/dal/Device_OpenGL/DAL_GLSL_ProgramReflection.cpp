/*
 * Turns the active attributes and uniforms of a linked program into records for lookup by name.
 * The constructor runs both readers, and each follows the same path: ask GL for the count, fetch
 * one variable by index, ask for its location, translate its GL type, then skip it or store a
 * record. The readers share no state, so their order is free. Value uniforms advance a running
 * byte offset and samplers a running texture unit, so record order decides both layouts.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ProgramReflection.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{
// GL is told one byte less, and that count includes its own terminator, so the zero-filled last
// byte is never written.
constexpr GLsizei kNameBuffer = 512;
constexpr char kTextureAlias[] = "_TEXTUREALIAS";

struct TypeInfo
{
    GLenum glType;
    DAL_ParameterType type;
    // Zero for samplers, which take a texture unit rather than room in the value area.
    std::uint32_t bytes;
};

constexpr TypeInfo kTypes[] = {
    {GL_FLOAT, DAL_PARAM_FLOAT, 4},          {GL_FLOAT_VEC2, DAL_PARAM_FLOAT2, 8},
    {GL_FLOAT_VEC3, DAL_PARAM_FLOAT3, 12},   {GL_FLOAT_VEC4, DAL_PARAM_FLOAT4, 16},
    {GL_FLOAT_MAT4, DAL_PARAM_MATRIX4X4, 64}, {GL_INT, DAL_PARAM_INT, 4},
    {GL_INT_VEC2, DAL_PARAM_INT2, 8},        {GL_INT_VEC3, DAL_PARAM_INT3, 12},
    {GL_INT_VEC4, DAL_PARAM_INT4, 16},       {GL_BOOL, DAL_PARAM_BOOL, 4},
    {GL_BOOL_VEC2, DAL_PARAM_BOOL2, 8},      {GL_BOOL_VEC3, DAL_PARAM_BOOL3, 12},
    {GL_BOOL_VEC4, DAL_PARAM_BOOL4, 16},     {GL_SAMPLER_2D, kDAL_GLSL_Sampler2D, 0},
    {GL_SAMPLER_3D, kDAL_GLSL_Sampler3D, 0}, {GL_SAMPLER_CUBE, kDAL_GLSL_SamplerCube, 0},
    // Integer textures must be sampled through integer samplers: a float
    // sampler on them reads undefined values.
    {GL_UNSIGNED_INT_SAMPLER_2D, kDAL_GLSL_Sampler2D, 0},
    {GL_UNSIGNED_INT_SAMPLER_3D, kDAL_GLSL_Sampler3D, 0},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, kDAL_GLSL_SamplerCube, 0},
    {GL_INT_SAMPLER_2D, kDAL_GLSL_Sampler2D, 0},
    {GL_INT_SAMPLER_3D, kDAL_GLSL_Sampler3D, 0},
    {GL_INT_SAMPLER_CUBE, kDAL_GLSL_SamplerCube, 0},
};

TypeInfo TypeOf(GLenum glType)
{
    for (const TypeInfo& info : kTypes)
    {
        if (info.glType == glType)
            return info;
    }
    // Callers skip this result, so a further GL type needs a row in the table before it appears in
    // the records.
    return {glType, DAL_PARAM_UNSUPPORTED, 0};
}

DAL_ParameterType AliasOf(DAL_ParameterType sampler)
{
    // Relies on texture codes running in the same order as sampler codes: a cube sampler, 19, is 2
    // past the 2D one, so its alias is DAL_PARAM_TEXTURE2D + 2.
    return static_cast<DAL_ParameterType>(DAL_PARAM_TEXTURE2D + (sampler - kDAL_GLSL_Sampler2D));
}

// The name as GL wrote it: never longer than the buffer, whatever the
// reported length.
std::uint32_t NameLength(const char* name, GLsizei written)
{
    if (written <= 0)
        return 0;
    const auto limit = static_cast<std::size_t>(std::min(written, kNameBuffer - 1));
    return static_cast<std::uint32_t>(strnlen(name, limit));
}

struct ActiveVariable
{
    char name[kNameBuffer] = {};
    std::uint32_t length = 0;
    GLint size = 0;
    GLenum glType = 0;
};

// One active attribute or uniform by index, through glGetActiveAttrib or
// glGetActiveUniform.
template <typename GetActive>
ActiveVariable ReadActive(GLuint program, GLint index, GetActive getActive)
{
    ActiveVariable variable;
    GLsizei written = 0;
    getActive(program, static_cast<GLuint>(index), kNameBuffer - 1, &written, &variable.size, &variable.glType,
              variable.name);
    variable.length = NameLength(variable.name, written);
    // The size is later cast to unsigned, where a negative one would turn huge.
    if (variable.size < 0)
        variable.size = 0;
    return variable;
}

GLint ActiveCount(GLuint program, GLenum what)
{
    GLint count = 0;
    glGetProgramiv(program, what, &count);
    DAL_GLSL_ClearErrors();
    return count > 0 ? count : 0;
}
} // namespace

DAL_GLSL_ProgramReflection::DAL_GLSL_ProgramReflection(GLuint program)
{
    ReadAttributes(program);
    ReadUniforms(program);
}

void DAL_GLSL_ProgramReflection::ReadAttributes(GLuint program)
{
    const GLint count = ActiveCount(program, GL_ACTIVE_ATTRIBUTES);
    attributes.reserve(static_cast<std::size_t>(count));
    for (GLint index = 0; index < count; ++index)
    {
        const ActiveVariable active = ReadActive(program, index, glGetActiveAttrib);
        const char* name = active.name;
        const std::uint32_t length = active.length;
        const GLint location = length > 0 ? glGetAttribLocation(program, name) : -1;
        DAL_GLSL_ClearErrors();
        const TypeInfo info = TypeOf(active.glType);
        // Built-ins such as gl_VertexID are active but have no location, so they drop out here.
        if (location == -1 || info.type == DAL_PARAM_UNSUPPORTED)
            continue;

        // Walks back over trailing digits: TEXCOORD12 stops at 8, leaving 12 to parse.
        std::uint32_t digits = length;
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        std::int32_t semanticIndex = 0;
        // A name without digits, or with a number too large for 32 bits, gets index 0.
        if (std::from_chars(name + digits, name + length, semanticIndex).ec != std::errc())
            semanticIndex = 0;

        DAL_GLSL_ProgramRecord record;
        record.name.Assign(name, length);
        record.semantic.Assign(name, digits);
        record.block = -1;
        // For an attribute the offset field carries the semantic index, not a byte position.
        record.offset = static_cast<std::uint32_t>(semanticIndex);
        record.type = info.type;
        record.count = static_cast<std::uint32_t>(active.size);
        record.location = location;
        attributes.push_back(std::move(record));
    }
}

void DAL_GLSL_ProgramReflection::ReadUniforms(GLuint program)
{
    const GLint count = ActiveCount(program, GL_ACTIVE_UNIFORMS);
    parameters.reserve(static_cast<std::size_t>(count));
    for (GLint index = 0; index < count; ++index)
    {
        const ActiveVariable active = ReadActive(program, index, glGetActiveUniform);
        const char* name = active.name;
        std::uint32_t length = active.length;
        // GL knows the uniform by its full name, so the lookup comes before the trimming below.
        const GLint location = length > 0 ? glGetUniformLocation(program, name) : -1;
        DAL_GLSL_ClearErrors();
        const TypeInfo info = TypeOf(active.glType);
        if (location == -1 || info.type == DAL_PARAM_UNSUPPORTED)
            continue;
        if (length > 3 && std::memcmp(name + length - 3, "[0]", 3) == 0)
            length -= 3;
        // A one-character name is kept whole, since cutting it would leave it empty. With both
        // cuts, "xBones[0]" becomes "Bones".
        const std::uint32_t skipped = length >= 2 ? 1 : 0;

        DAL_GLSL_ProgramRecord record;
        record.name.Assign(name + skipped, length - skipped);
        record.type = info.type;
        record.count = static_cast<std::uint32_t>(active.size);
        record.location = location;
        if (DAL_GLSL_IsValueType(info.type))
        {
            // A float4 array of 3 takes 3 * 16 = 48 bytes; placed at offset 64, it puts the next
            // value at 112, with no alignment padding.
            record.size = record.count * info.bytes;
            record.offset = valueAreaSize;
            valueAreaSize += record.size;
            parameters.push_back(std::move(record));
            continue;
        }
        record.offset = textureUnits++;
        // Copied once the unit and location are set, so both records share them, and before the
        // original is moved from.
        DAL_GLSL_ProgramRecord alias = record;
        alias.name.Append(kTextureAlias, sizeof kTextureAlias - 1);
        alias.type = AliasOf(info.type);
        parameters.push_back(std::move(record));
        parameters.push_back(std::move(alias));
    }
}
