/*
 * Records one frame's draws and colour clears as a list of passes, then replays each draw as a
 * triangle that samples one texture once, and each clear as a clear. Record takes the framebuffer,
 * viewport and texture from the GL state just ahead of each watched call. Passes hold only GL
 * names, so the frame's textures and framebuffers must still exist when Replay runs.
 */
#include "OneTapPassChain.h"

#include "GlDrawWatch.h"
#include "RawGlProgram.h"

namespace
{
// A triangle over the whole viewport from the vertex index alone.
constexpr const char* kOneTapVertexSource = R"(#version 150
out vec2 uv;
void main()
{
    uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kOneTapPixelSource = R"(#version 150
uniform sampler2D source;
in vec2 uv;
out vec4 colour;
void main()
{
    colour = texture(source, uv);
}
)";
} // namespace

OneTapPassChain::~OneTapPassChain()
{
    // Zero until a replay has run MakeProgram, so a chain that never replayed makes no GL calls
    // here.
    if (program_ == 0)
        return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteSamplers(1, &sampler_);
    glDeleteTextures(1, &blank_);
}

bool OneTapPassChain::Record(const std::function<void()>& frame)
{
    passes_.clear();
    GlDrawWatch::Run(frame, [this](bool clear) { RecordPass(clear); });
    return !passes_.empty();
}

void OneTapPassChain::RecordPass(bool clear)
{
    Pass pass;
    pass.clear = clear;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &pass.framebuffer);
    glGetIntegerv(GL_VIEWPORT, pass.viewport.data());
    if (!clear)
    {
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        // The binding query answers for the active unit, so unit 0 is selected for it and the
        // frame's own unit put back.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &pass.source);
        glActiveTexture(static_cast<GLenum>(unit));
        // A pass never reads the target it draws into.
        GLint target = 0;
        // The default framebuffer has no GL_COLOR_ATTACHMENT0 to query; target stays 0 for it.
        if (pass.framebuffer != 0)
            glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &target);
        // A source of 0 makes Replay bind the blank texture.
        if (target == pass.source)
            pass.source = 0;
    }
    passes_.push_back(pass);
}

void OneTapPassChain::MakeProgram()
{
    program_ = LinkRawGlProgram(kOneTapVertexSource, kOneTapPixelSource);
    glGenVertexArrays(1, &vertexArray_);
    glGenSamplers(1, &sampler_);
    // The default minifying filter needs mipmaps; nearest lets single-level textures such as
    // blank_ be sampled.
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // What a pass without an input of its own reads.
    glGenTextures(1, &blank_);
    glBindTexture(GL_TEXTURE_2D, blank_);
    const GLubyte black[4] = {0, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "source"), 0);
}

void OneTapPassChain::Replay()
{
    if (program_ == 0)
        MakeProgram();
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Scissor and colour mask limit glClearBufferfv too, so values left by the frame would affect
    // the clears as well as the draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const Pass& pass : passes_)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(pass.framebuffer));
        glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
        if (pass.clear)
        {
            glClearBufferfv(GL_COLOR, 0, clearColour);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pass.source != 0 ? pass.source : static_cast<GLint>(blank_)));
        // Vertices 0, 1 and 2 get uv (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and
        // (-1,3), which cover the viewport.
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}
