/*
 * Times a frame of 10,000 tiny textured quads drawn through the engine's overlay layer and through
 * plain OpenGL. Both sides start the renderer on a headless GL device and take their rectangles
 * from QuadRect, with the same texels and colour. Each draws one frame before the timed loop and
 * ends every frame with a finish call, so the cost of a frame is not carried into the next. The GL
 * objects of the plain side live inside a device work scope, which must outlast them.
 */
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "render/Renderer.h"
#include "ui/Layer2D.h"
#include "ui/Layer2DStack.h"

#include "RawGlProgram.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kQuads = 10000;
// 10,000 quads therefore take two draws, one of 8192 and one of 1808.
constexpr std::uint32_t kQuadsPerDraw = 8192;
constexpr std::int32_t kEdge = 64;
// Quads of a tenth of a pixel on a 100 x 100 grid: the frame costs what
// recording and streaming cost, not the rasteriser.
constexpr std::uint32_t kGrid = 100;
// On the 64-pixel edge this is 0.096 pixel, while the grid step of 0.01 is 0.64 pixel, so
// neighbouring quads do not overlap.
constexpr float kQuadSize = 0.0015f;
// The top byte is alpha: 0xC0 is 192 of 255, about 0.75, so the quads really blend.
constexpr std::uint32_t kQuadColour = 0xC0FFFFFFu;
// Stored little-endian, the bytes of each texel lie in the order red, green, blue, alpha, which
// makes the four red, green, blue and white.
constexpr std::uint32_t kTexels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};

// Positions are fractions of the target, counted row by row. Quad 205 is column 5 of row 2, so it
// starts at x 0.05, y 0.02 and ends at 0.0515, 0.0215. The division by kGrid for the row is an
// integer one and has to happen before the cast.
Layer2DRect QuadRect(std::uint32_t quad)
{
    const float x = static_cast<float>(quad % kGrid) / kGrid;
    const float y = static_cast<float>(quad / kGrid) / kGrid;
    return {x, x + kQuadSize, y, y + kQuadSize};
}

// The renderer started on the headless GL device, as the engine starts it.
struct StartedRenderer
{
    // Declared before the renderer, which receives its address in Init, so the window is destroyed
    // after it.
    DAL_HeadlessWindow window{kEdge, kEdge};
    Renderer renderer;

    StartedRenderer()
    {
        // Replaced before Init runs, so a sleep requested through this hook takes no time.
        renderer.bootImageSleep = [](std::chrono::milliseconds) {};
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        renderer.Init(kEdge, kEdge, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1);
    }
    ~StartedRenderer() { renderer.Shutdown(); }
    StartedRenderer(const StartedRenderer&) = delete;
    StartedRenderer& operator=(const StartedRenderer&) = delete;

    // Gives back an empty holder when the texture cannot be created, which the caller has to test.
    // The device must not be null here.
    RefHolder<DAL_Texture2D> Texture() const
    {
        RefHolder<DAL_Texture2D> texture;
        renderer.device->CreateTexture2D(&texture, 2, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0,
                                         0);
        // The last argument is the length of a row: 2 texels of 4 bytes.
        if (texture)
            texture->Upload(0, kTexels, DAL_FORMAT_R8G8B8A8_UNORM, 8);
        return texture;
    }
};

void OverlayLayer(benchmark::State& state)
{
    StartedRenderer started;
    Renderer& renderer = started.renderer;
    Layer2D* overlay = Layer2DStack::Find(renderer, Layer2D::kOverlayId);
    // The device is tested first because Texture() dereferences it. As a later local than the
    // renderer's owner, the texture is released before the shutdown.
    const RefHolder<DAL_Texture2D> texture = renderer.device != nullptr ? started.Texture() : nullptr;
    // Acquire stands last, so when an earlier test fails the context was not taken and the early
    // return has nothing to give back.
    if (overlay == nullptr || !texture || !renderer.context->Acquire())
    {
        state.SkipWithError("no renderer, overlay layer or texture");
        return;
    }
    const Matrix4 identity = IdentityMatrix();
    // Begin and the draw calls come first, then Flush hands the layer to the context while the
    // back buffer is bound. Flush therefore has to stay between BeginBackbuffer and
    // EndFramebuffer.
    const auto frame = [&] {
        overlay->Begin({}, {}, true, 0.0f, 0.0f);
        for (std::uint32_t quad = 0; quad < kQuads; ++quad)
            overlay->DrawTextureRect(texture, true, kQuadColour, QuadRect(quad));
        renderer.context->BeginBackbuffer(0, true, false, false, 1.0f, 0, DAL_Colour{0, 0, 0, 1});
        overlay->Flush(renderer.context, true, 0.0f, identity, identity, nullptr);
        renderer.context->EndFramebuffer();
        renderer.context->Finish();
    };
    // The driver builds its shader variants on first use.
    frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kQuads);
    // Pairs with the Acquire above and comes before the shutdown that runs when the function
    // returns.
    renderer.context->ResetState(true);
    renderer.context->Unacquire();
}

// Maps positions from 0 to 1 with y pointing down onto clip space from -1 to 1 with y pointing up:
// (0.05, 0.02) becomes (-0.9, 0.96).
constexpr char kRawVertexSource[] = "#version 150\n"
                                    "in vec4 POSITION;\n"
                                    "in vec4 TEXCOORD0;\n"
                                    "in vec4 COLOR0;\n"
                                    "out vec2 uv;\n"
                                    "out vec4 colour;\n"
                                    "void main()\n"
                                    "{\n"
                                    "    gl_Position = vec4(POSITION.x * 2.0 - 1.0, 1.0 - POSITION.y * 2.0, 0.0, 1.0);\n"
                                    "    uv = TEXCOORD0.xy;\n"
                                    "    colour = COLOR0;\n"
                                    "}\n";
// No texture unit is assigned to the sampler here, so it keeps GL's initial value of 0.
constexpr char kRawPixelSource[] = "#version 150\n"
                                   "uniform sampler2D picture;\n"
                                   "in vec2 uv;\n"
                                   "in vec4 colour;\n"
                                   "out vec4 FragmentOUT_0;\n"
                                   "void main() { FragmentOUT_0 = texture(picture, uv) * colour; }\n";

// The same quads written straight into one mapped buffer with plain GL and
// drawn with one call per kQuadsPerDraw quads.
class RawGlQuads
{
public:
    RawGlQuads()
    {
        program_ = LinkRawGlProgram(kRawVertexSource, kRawPixelSource);
        // The link result is only stored here. The caller asks IsReady before it draws.
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ready_ = linked == GL_TRUE;

        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
        // The texture has a single level, and GL's default minifying filter expects mipmaps,
        // without which the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);

        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        // Reserves storage without filling it. DrawFrame maps this full size, so the storage has
        // to exist first.
        glBufferData(GL_ARRAY_BUFFER, kBufferBytes, nullptr, GL_STREAM_DRAW);
        // The offsets follow Layer2DVertex: four floats of position, four of texture coordinates,
        // then the colour at byte 32. The colour is normalised, so a byte of 255 reaches the
        // shader as 1.0. The vertex array must be bound here, as it records these settings.
        Attribute("POSITION", 4, GL_FLOAT, GL_FALSE, 0);
        Attribute("TEXCOORD0", 4, GL_FLOAT, GL_FALSE, 16);
        Attribute("COLOR0", 4, GL_UNSIGNED_BYTE, GL_TRUE, 32);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~RawGlQuads()
    {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteTextures(1, &texture_);
        glDeleteProgram(program_);
    }
    // A copy would delete the same GL names a second time.
    RawGlQuads(const RawGlQuads&) = delete;
    RawGlQuads& operator=(const RawGlQuads&) = delete;

    bool IsReady() const { return ready_; }

    void DrawFrame() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kEdge, kEdge);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        // The old contents are declared worthless, so the driver may hand out new storage instead
        // of waiting for draws that still read the last frame.
        auto* vertices = static_cast<Layer2DVertex*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, kBufferBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        for (std::uint32_t quad = 0; quad < kQuads; ++quad)
        {
            const Layer2DRect rect = QuadRect(quad);
            // Clockwise on screen from the top left. The corners are put together in a local array
            // because the mapping is for writing only and must not be read back.
            const Layer2DVertex corners[4] = {{{rect.left, rect.top, 0, 1}, {0, 0, 0, 0}, kQuadColour},
                                              {{rect.right, rect.top, 0, 1}, {1, 0, 1, 0}, kQuadColour},
                                              {{rect.right, rect.bottom, 0, 1}, {1, 1, 1, 1}, kQuadColour},
                                              {{rect.left, rect.bottom, 0, 1}, {0, 1, 0, 1}, kQuadColour}};
            // Two triangles share the diagonal from corner 0 to corner 2, which makes six vertices
            // a quad.
            for (const int corner : {0, 1, 2, 0, 2, 3})
                *vertices++ = corners[corner];
        }
        // The buffer has to be unmapped before a draw may read from it.
        glUnmapBuffer(GL_ARRAY_BUFFER);
        // The first draw covers vertices 0 to 49,151 and the second the remaining 10,848, since
        // min cuts the last batch to the quads left.
        for (std::uint32_t first = 0; first < kQuads; first += kQuadsPerDraw)
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6),
                         static_cast<GLsizei>(std::min(kQuadsPerDraw, kQuads - first) * 6));
        // Bindings and blending are put back so that the frame leaves none of them set for the
        // device's own work.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        glFinish();
    }

private:
    // Room for 60,000 vertices, one frame's worth without an index buffer.
    static constexpr GLsizeiptr kBufferBytes = GLsizeiptr{kQuads} * 6 * sizeof(Layer2DVertex);

    void Attribute(const char* name, GLint size, GLenum type, GLboolean normalised, std::uintptr_t offset) const
    {
        const GLint location = glGetAttribLocation(program_, name);
        // GL reports -1 for an attribute that is not active in the linked program, and such a
        // number must not be used as an index.
        if (location < 0)
            return;
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalised, sizeof(Layer2DVertex),
                              reinterpret_cast<const void*>(offset));
    }

    GLuint program_ = 0;
    GLuint texture_ = 0;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    bool ready_ = false;
};

void RawGl(benchmark::State& state)
{
    StartedRenderer started;
    if (started.renderer.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    // The cast relies on StartedRenderer having requested the GLSL device type. Locals are
    // destroyed in reverse order, so the quads delete their GL objects while this scope and the
    // renderer still exist.
    DAL_GLSL_DeviceWorkScope work(static_cast<DAL_GLSL_Device&>(*started.renderer.device));
    const RawGlQuads quads;
    if (!work.HasContext() || !quads.IsReady())
    {
        state.SkipWithError("no GL context or program");
        return;
    }
    // An untimed frame takes the costs of first use, as in the overlay benchmark.
    quads.DrawFrame();
    for (auto _ : state)
        quads.DrawFrame();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kQuads);
}
} // namespace

BENCHMARK(OverlayLayer)->Name("TexturedQuads10000@Layer2D")->Unit(benchmark::kMillisecond);
BENCHMARK(RawGl)->Name("TexturedQuads10000@rawGL")->Unit(benchmark::kMillisecond);
