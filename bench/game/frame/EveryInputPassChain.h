#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The floor of a frame's pass chain on the GL device: every draw and colour
// clear of one recorded frame, replayed into the same framebuffers and
// viewports as a full-viewport pass whose shader reads each texture the draw
// read once, through the filters and addressing the engine gave it, and
// writes every colour target the draw wrote. What the real frame takes
// beyond it is the arithmetic of its shaders and their extra taps. Depth
// clears are left out: they cost llvmpipe next to nothing. Needs the GL
// context current on the thread that records and replays.
class EveryInputPassChain
{
public:
    EveryInputPassChain() = default;
    ~EveryInputPassChain();
    EveryInputPassChain(const EveryInputPassChain&) = delete;
    EveryInputPassChain& operator=(const EveryInputPassChain&) = delete;

    // Runs frame with the device's draw and clear entry points watched;
    // false when it drew nothing.
    bool Record(const std::function<void()>& frame);
    // Draws the recorded passes once; the caller presents.
    void Replay();

    std::size_t PassCount() const { return passes_.size(); }

private:
    // A texture as the draw sampled it: its kind, name and the sampler
    // object that carries the filters and addressing it had.
    struct Input
    {
        GLenum target = GL_TEXTURE_2D;
        GLuint texture = 0;
        GLuint sampler = 0;
    };

    struct Pass
    {
        GLint framebuffer = 0;
        std::array<GLint, 4> viewport{};
        // The draw buffer a colour clear cleared; -1 for a draw.
        GLint clearedBuffer = -1;
        std::vector<Input> inputs;
        // The colour targets the draw wrote, as its draw buffers.
        std::vector<GLenum> outputs;
        GLuint program = 0;
    };

    void RecordPass(bool clear);
    std::vector<Input> RecordInputs(GLint drawTarget);
    GLuint SamplerLike(GLenum target);
    GLuint ProgramFor(const std::vector<Input>& inputs, std::size_t outputs);

    std::vector<Pass> passes_;
    // Programs by their inputs' kinds and output count, samplers by their
    // parameters: both shared by the passes.
    std::map<std::string, GLuint> programs_;
    std::map<std::array<GLint, 6>, GLuint> samplers_;
    GLuint vertexArray_ = 0;
};
