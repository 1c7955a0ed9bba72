/*
 * Records the draws and colour clears of a frame and replays them as plain full-viewport passes
 * with the same framebuffers, viewports and texture inputs. Record runs the frame under
 * GlDrawWatch, which calls back into RecordPass to read the current GL state. Programs are cached
 * by their input and output shape and samplers by their parameters, until the destructor deletes
 * them. A pass holds only GL names, so the recorded framebuffers and textures must still exist
 * when Replay runs, in a context that knows them.
 */
#include "EveryInputPassChain.h"

#include "GlDrawWatch.h"
#include "RawGlProgram.h"

#include <algorithm>

namespace
{
// A triangle over the whole viewport from the vertex index alone.
constexpr const char* kFullViewportVertexSource = R"(#version 330
out vec2 uv;
void main()
{
    uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture kinds the built-in effects sample.
struct InputKind
{
    GLenum target;
    GLenum binding;
    GLenum uniformType;
    const char* sampler;
    const char* coordinates;
};

// Each row ties together the target to bind, the query for its binding, the uniform type that
// reveals it, and the GLSL sampler and coordinates to read it with. The cube coordinates have z =
// 1 and x and y within -1 to 1, so they stay on the +Z face; the 3D ones read the middle of the
// depth.
constexpr InputKind kInputKinds[] = {
    {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, GL_SAMPLER_2D, "sampler2D", "uv"},
    {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, GL_SAMPLER_CUBE, "samplerCube", "vec3(uv * 2.0 - 1.0, 1.0)"},
    {GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D, GL_SAMPLER_3D, "sampler3D", "vec3(uv, 0.5)"},
};

// Returns null for a uniform that is not one of these samplers, such as a matrix or a shadow
// sampler, and RecordInputs then skips it.
const InputKind* KindOfUniform(GLenum type)
{
    for (const InputKind& kind : kInputKinds)
        if (kind.uniformType == type)
            return &kind;
    return nullptr;
}

const InputKind& KindOfTarget(GLenum target)
{
    for (const InputKind& kind : kInputKinds)
        if (kind.target == target)
            return kind;
    // Not reached for recorded inputs, whose targets come from this same table.
    return kInputKinds[0];
}

// Sums one read of every input and writes the sum to every output.
std::string PixelSource(const std::vector<GLenum>& targets, std::size_t outputs)
{
    std::string source = "#version 330\nin vec2 uv;\n";
    for (std::size_t index = 0; index < targets.size(); ++index)
        source += "uniform " + std::string(KindOfTarget(targets[index]).sampler) + " input" +
                  std::to_string(index) + ";\n";
    // The explicit locations tie colour0 to the first draw buffer, colour1 to the second and so
    // on.
    for (std::size_t index = 0; index < outputs; ++index)
        source += "layout(location = " + std::to_string(index) + ") out vec4 colour" + std::to_string(index) + ";\n";
    source += "void main()\n{\n    vec4 sum = vec4(0.0);\n";
    for (std::size_t index = 0; index < targets.size(); ++index)
        source += "    sum += texture(input" + std::to_string(index) + ", " +
                  KindOfTarget(targets[index]).coordinates + ");\n";
    for (std::size_t index = 0; index < outputs; ++index)
        source += "    colour" + std::to_string(index) + " = sum;\n";
    return source + "}\n";
}
} // namespace

EveryInputPassChain::~EveryInputPassChain()
{
    // Deleting GL objects needs the context they were made in to be current.
    for (const auto& [key, program] : programs_)
        glDeleteProgram(program);
    for (const auto& [parameters, sampler] : samplers_)
        glDeleteSamplers(1, &sampler);
    if (vertexArray_ != 0)
        glDeleteVertexArrays(1, &vertexArray_);
}

bool EveryInputPassChain::Record(const std::function<void()>& frame)
{
    // Drops the previous recording but keeps the cached programs and samplers. The result is false
    // if the frame made no pass.
    passes_.clear();
    GlDrawWatch::Run(frame, [this](bool clear) { RecordPass(clear); });
    return !passes_.empty();
}

void EveryInputPassChain::RecordPass(bool clear)
{
    Pass pass;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &pass.framebuffer);
    glGetIntegerv(GL_VIEWPORT, pass.viewport.data());
    if (clear)
    {
        // Replay treats a clearedBuffer of zero or more as a clear, so it is set only in this
        // branch; a clear needs no inputs or program.
        pass.clearedBuffer = GlDrawWatch::ClearedBuffer();
        passes_.push_back(pass);
        return;
    }
    GLint target = 0;
    if (pass.framebuffer != 0)
    {
        GLint drawBuffers = 0;
        glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
        for (GLint index = 0; index < drawBuffers; ++index)
        {
            GLint buffer = GL_NONE;
            glGetIntegerv(GL_DRAW_BUFFER0 + index, &buffer);
            pass.outputs.push_back(static_cast<GLenum>(buffer));
        }
        // Only trailing unused buffers are dropped. A GL_NONE in the middle stays, so {0, none, 2,
        // none} becomes three outputs and the third still lands on attachment 2.
        while (!pass.outputs.empty() && pass.outputs.back() == GL_NONE)
            pass.outputs.pop_back();
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &target);
    }
    else
    {
        pass.outputs.push_back(GL_BACK);
    }
    // target is still 0 for the default framebuffer, where no bound texture can match it.
    pass.inputs = RecordInputs(target);
    pass.program = ProgramFor(pass.inputs, pass.outputs.size());
    passes_.push_back(std::move(pass));
}

std::vector<EveryInputPassChain::Input> EveryInputPassChain::RecordInputs(GLint drawTarget)
{
    std::vector<Input> inputs;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // The loop below switches texture units, so the active one is saved here and restored
    // afterwards for the frame that is still running.
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    GLint uniforms = 0;
    glGetProgramiv(static_cast<GLuint>(program), GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint index = 0; index < uniforms; ++index)
    {
        GLchar name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(static_cast<GLuint>(program), static_cast<GLuint>(index), sizeof(name), nullptr, &size,
                           &type, name);
        const InputKind* kind = KindOfUniform(type);
        if (kind == nullptr)
            continue;
        GLint unit = 0;
        // The value of a sampler uniform is the number of the texture unit it reads.
        glGetUniformiv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name), &unit);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        GLint texture = 0;
        glGetIntegerv(kind->binding, &texture);
        // An unbound input reads black; a pass never reads the target it
        // draws into.
        if (texture == 0 || (kind->target == GL_TEXTURE_2D && texture == drawTarget))
            continue;
        // SamplerLike reads the texture bound on the active unit, so it has to be called before
        // the loop moves on. Skipped inputs leave no gap: if units 0, 3 and 5 are sampled and 3 is
        // empty, Replay uses units 0 and 1.
        inputs.push_back({kind->target, static_cast<GLuint>(texture), SamplerLike(kind->target)});
    }
    glActiveTexture(static_cast<GLenum>(activeUnit));
    return inputs;
}

// A sampler object with the filters and addressing of the texture bound to
// target on the active unit, which is how the device gives them.
GLuint EveryInputPassChain::SamplerLike(GLenum target)
{
    std::array<GLint, 6> parameters{};
    const GLenum names[6] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                             GL_TEXTURE_WRAP_T,     GL_TEXTURE_WRAP_R,     GL_TEXTURE_MAX_ANISOTROPY_EXT};
    for (std::size_t index = 0; index < parameters.size(); ++index)
        glGetTexParameteriv(target, names[index], &parameters[index]);
    // The lookup inserts 0 for new parameters. GL never hands out 0 as a sampler name, so 0 means
    // not made yet, and the reference stores the new name straight in the map.
    GLuint& sampler = samplers_[parameters];
    if (sampler != 0)
        return sampler;
    glGenSamplers(1, &sampler);
    for (std::size_t index = 0; index < parameters.size(); ++index)
        glSamplerParameteri(sampler, names[index], parameters[index]);
    return sampler;
}

GLuint EveryInputPassChain::ProgramFor(const std::vector<Input>& inputs, std::size_t outputs)
{
    std::vector<GLenum> targets;
    std::string key = std::to_string(outputs);
    for (const Input& input : inputs)
    {
        targets.push_back(input.target);
        key += "," + std::to_string(input.target);
    }
    // The key holds the output count and the targets in order: one output and two 2D inputs give
    // "1,3553,3553". Passes that differ only in their textures share a program.
    GLuint& program = programs_[key];
    if (program != 0)
        return program;
    const std::string pixelSource = PixelSource(targets, outputs);
    program = LinkRawGlProgram(kFullViewportVertexSource, pixelSource.c_str());
    glUseProgram(program);
    // Input N reads unit N. The program keeps these values, so Replay only has to bind the
    // textures in order.
    for (std::size_t index = 0; index < targets.size(); ++index)
        glUniform1i(glGetUniformLocation(program, ("input" + std::to_string(index)).c_str()),
                    static_cast<GLint>(index));
    return program;
}

void EveryInputPassChain::Replay()
{
    // A core profile context draws only with a vertex array bound, even though the triangle has no
    // vertex attributes.
    if (vertexArray_ == 0)
        glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    // Set once for all passes, so that no test or blending left on by the frame hides part of a
    // triangle. Scissoring and the colour mask would limit the clears as well.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::size_t boundUnits = 0;
    for (const Pass& pass : passes_)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(pass.framebuffer));
        glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
        if (pass.clearedBuffer >= 0)
        {
            glClearBufferfv(GL_COLOR, pass.clearedBuffer, clearColour);
            continue;
        }
        // Draw buffers are set for framebuffer objects only; the default framebuffer keeps its
        // own.
        if (pass.framebuffer != 0)
            glDrawBuffers(static_cast<GLsizei>(pass.outputs.size()), pass.outputs.data());
        glUseProgram(pass.program);
        for (std::size_t unit = 0; unit < pass.inputs.size(); ++unit)
        {
            const Input& input = pass.inputs[unit];
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glBindTexture(input.target, input.texture);
            glBindSampler(static_cast<GLuint>(unit), input.sampler);
        }
        // Remembers the most units used by one pass, so the loop at the end can unbind the
        // samplers from each of them.
        boundUnits = std::max(boundUnits, pass.inputs.size());
        // Vertices 0, 1 and 2 get uv (0, 0), (2, 0) and (0, 2), hence the corners (-1, -1), (3,
        // -1) and (-1, 3), which cover the viewport with uv from 0 to 1 inside it.
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The engine gives its filters through the textures themselves.
    for (std::size_t unit = 0; unit < boundUnits; ++unit)
        glBindSampler(static_cast<GLuint>(unit), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}
