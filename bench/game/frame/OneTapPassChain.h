#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <vector>

// The floor of a frame's pass chain on the GL device: every draw and colour
// clear of one recorded frame, replayed into the same framebuffers and
// viewports as a full-viewport pass whose shader takes one tap of the
// texture the draw read on unit 0. What the real frame takes beyond it is
// the work of its shaders. Depth clears are left out: they cost llvmpipe
// next to nothing. Needs the GL context current on the thread that records
// and replays.
class OneTapPassChain
{
public:
    OneTapPassChain() = default;
    ~OneTapPassChain();
    OneTapPassChain(const OneTapPassChain&) = delete;
    OneTapPassChain& operator=(const OneTapPassChain&) = delete;

    // Runs frame with the device's draw and clear entry points watched;
    // false when it drew nothing.
    bool Record(const std::function<void()>& frame);
    // Draws the recorded passes once; the caller presents.
    void Replay();

    std::size_t PassCount() const { return passes_.size(); }

private:
    struct Pass
    {
        GLint framebuffer = 0;
        std::array<GLint, 4> viewport{};
        // Zero for a clear.
        GLint source = 0;
        bool clear = false;
    };

    void RecordPass(bool clear);
    void MakeProgram();

    std::vector<Pass> passes_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint sampler_ = 0;
    GLuint blank_ = 0;
};
