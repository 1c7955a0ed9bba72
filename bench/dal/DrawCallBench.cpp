/*
 * Times a frame of 10000 small draws, once through the engine's command buffer and once with plain
 * GL calls, to show what the engine's layer adds to a draw. Both sides run on a HeadlessDevice of
 * their own, use the same triangle and shader texts, and alternate between two blend states and
 * two colours. CommandbufferDraws and RawGlDraws create their objects in the constructor; the
 * benchmark functions then check IsReady, run DrawFrame untimed through WarmUp, and time it.
 */
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"

#include "RawGlProgram.h"
#include "WarmUp.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
constexpr std::uint32_t kDraws = 10000;
constexpr std::int32_t kEdge = 64;
// Blend factor codes: source alpha, its inverse, one.
constexpr std::uint32_t kSourceAlpha = 4;
constexpr std::uint32_t kInverseSourceAlpha = 5;
constexpr std::uint32_t kOne = 1;

constexpr char kVertexSource[] = "#version 150\n"
                                 "in vec4 POSITION;\n"
                                 "void main() { gl_Position = POSITION; }\n";
constexpr char kPixelSource[] = "#version 150\n"
                                "uniform vec4 _Colour;\n"
                                "out vec4 FragmentOUT_0;\n"
                                "void main() { FragmentOUT_0 = _Colour; }\n";
// A few pixels in one corner: the draws cost the driver little but the call.
constexpr float kTriangle[9] = {-1.0f, -1.0f, 0.5f, -0.9f, -1.0f, 0.5f, -1.0f, -0.9f, 0.5f};
// Indexed by the draw's lowest bit: even draws take the first colour, odd draws the second.
constexpr float kColours[2][4] = {{1.0f, 0.5f, 0.25f, 0.5f}, {0.25f, 0.5f, 1.0f, 0.5f}};

// Lets unique_ptr end a device through Destroy() in place of delete.
struct DeviceDeleter
{
    void operator()(DAL_Device* device) const
    {
        if (device != nullptr)
            device->Destroy();
    }
};
using DevicePtr = std::unique_ptr<DAL_Device, DeviceDeleter>;

// A GL device on an off-screen window, made as the engine makes one.
struct HeadlessDevice
{
    // Members are destroyed in reverse order, so the device goes before the window it was created
    // on; keep the window first.
    DAL_HeadlessWindow window{kEdge, kEdge};
    DevicePtr device;

    HeadlessDevice()
    {
        // Create() takes no device type, so the type has to be requested before it.
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        device.reset(DAL_Device::Create(kEdge, kEdge, false, &window, 0, false, 0, false, 0));
    }
};

// The same draws with plain GL objects and the fewest calls that express
// the two blend states and the two colours.
class RawGlDraws
{
public:
    RawGlDraws()
    {
        program_ = LinkRawGlProgram(kVertexSource, kPixelSource);
        colour_ = glGetUniformLocation(program_, "_Colour");
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
        const GLint position = glGetAttribLocation(program_, "POSITION");
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        // Three floats feed a vec4, and GL sets the missing w to 1. The stride is 3 * 4 = 12
        // bytes, and the null pointer means offset 0 in the buffer bound at this moment, so the
        // buffer must be bound before this call.
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        // The vertex array has recorded the buffer along with the attribute, so DrawFrame binds
        // just the vertex array.
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~RawGlDraws()
    {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteProgram(program_);
    }
    // A copy would delete the same GL objects a second time.
    RawGlDraws(const RawGlDraws&) = delete;
    RawGlDraws& operator=(const RawGlDraws&) = delete;

    // The location is also -1 when the program did not link, so this one test covers the shaders
    // as well.
    bool IsReady() const { return colour_ >= 0; }

    // What stays the same for the frame is set before the loop, which leaves three GL calls for
    // each draw: blend function, colour and the draw itself.
    void DrawFrame() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kEdge, kEdge);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glUseProgram(program_);
        glBindVertexArray(vertexArray_);
        for (std::uint32_t draw = 0; draw < kDraws; ++draw)
        {
            // Neighbouring draws differ in both blend state and colour, so each draw has to pay
            // for a real change of state.
            const std::uint32_t odd = draw & 1u;
            if (odd != 0)
                glBlendFunc(GL_ONE, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glUniform4fv(colour_, 1, kColours[odd]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        // Waits until GL has carried out the frame, so the time covers the draws and not merely
        // their queueing.
        glFinish();
    }

private:
    GLuint program_ = 0;
    GLint colour_ = -1;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
};

// The device objects of the draws, set through the immediate command buffer.
class CommandbufferDraws
{
public:
    // Keeps a reference to the command buffer, which must outlive this object. Nothing is reported
    // from here: the program and the state objects are tested before they are used, and IsReady
    // tells afterwards whether the set is complete.
    CommandbufferDraws(DAL_Device& device, DAL_Commandbuffer& commands) : commands_(commands)
    {
        // Local holders: the two shaders are let go at the end of the constructor, and the linked
        // program is what DrawFrame uses.
        RefHolder<DAL_VertexShader> vertex;
        RefHolder<DAL_PixelShader> pixel;
        device.CreateVertexShader(&vertex, kVertexSource);
        device.CreatePixelShader(&pixel, kPixelSource);
        device.CreateLinkedShader(&program_, vertex, pixel, nullptr);
        if (program_)
        {
            program_->CreateConstantBlock(&constants_, 0);
            // The parameter is looked up without the underscore that the shader text puts before
            // the name; RawGlDraws asks GL for "_Colour".
            colour_ = program_->FindParameter("Colour");
        }
        device.CreateVertexBuffer(&vertices_, sizeof(kTriangle), false, false, 1, 0, kTriangle);
        DAL_VertexElement position;
        std::strncpy(position.semantic, "POSITION", sizeof(position.semantic) - 1);
        position.format = DAL_FORMAT_R32G32B32_FLOAT;
        device.CreateVertexDeclaration(&layout_, &position, 1);

        device.CreateDepthStencilState(&noDepth_);
        if (noDepth_)
        {
            noDepth_->SetDepth(false, false, 1);
            noDepth_->Create();
        }
        // Row 0 is alpha blending and row 1 is additive, the order in which RawGlDraws chooses by
        // odd. Colour and alpha get the same factors because glBlendFunc sets both at once.
        const std::uint32_t factors[2][2] = {{kSourceAlpha, kInverseSourceAlpha}, {kOne, kOne}};
        for (std::size_t i = 0; i < 2; ++i)
        {
            device.CreateBlendState(&blends_[i]);
            if (!blends_[i])
                continue;
            blends_[i]->SetBlendEnable(0, true);
            blends_[i]->SetColourBlend(0, factors[i][0], factors[i][1], 0);
            blends_[i]->SetAlphaBlend(0, factors[i][0], factors[i][1], 0);
            blends_[i]->Create();
        }
    }

    bool IsReady() const
    {
        // program_ needs no test of its own, since constants_ and colour_ are filled only when it
        // exists.
        return constants_ && colour_ != nullptr && vertices_ && layout_ && noDepth_ && blends_[0] && blends_[1];
    }

    // Follows the same plan as RawGlDraws::DrawFrame: shared state first, then blend state, colour
    // and draw in the loop. A change to one side's loop must be made in the other too, or the
    // ratio compares different work.
    void DrawFrame()
    {
        const DAL_Colour black{0.0f, 0.0f, 0.0f, 1.0f};
        const DAL_Colour factor{1.0f, 1.0f, 1.0f, 1.0f};
        commands_.BeginBackbuffer(0, true, true, false, 1.0f, 0, black);
        commands_.SetDepthStencilState(noDepth_, 0);
        commands_.SetLinkedShader(program_);
        commands_.SetLinkedConstantBuffer(0, constants_);
        commands_.SetVertexDeclaration(layout_);
        commands_.SetVertexBuffer(vertices_, 0, 12);
        for (std::uint32_t draw = 0; draw < kDraws; ++draw)
        {
            const std::uint32_t odd = draw & 1u;
            commands_.SetBlendState(blends_[odd], factor);
            // The block stays bound for the whole frame; just the colour in it changes between
            // draws.
            program_->SetFloat4(constants_, colour_, kColours[odd]);
            commands_.Draw(3, 0);
        }
        commands_.EndFramebuffer();
        commands_.ResetState(true);
        commands_.Finish();
    }

private:
    DAL_Commandbuffer& commands_;
    RefHolder<DAL_LinkedShader> program_;
    RefHolder<DAL_ConstantBuffer> constants_;
    const DAL_ShaderParameter* colour_ = nullptr;
    RefHolder<DAL_VertexBuffer> vertices_;
    RefHolder<DAL_VertexDeclaration> layout_;
    RefHolder<DAL_DepthStencilState> noDepth_;
    RefHolder<DAL_BlendState> blends_[2];
};

void Commandbuffer(benchmark::State& state)
{
    // Declared before the command buffer's holder, so the holder lets go of the command buffer
    // before the device is destroyed.
    HeadlessDevice headless;
    RefHolder<DAL_Commandbuffer> commands;
    if (headless.device)
        headless.device->GetImmediateCommandbuffer(&commands);
    // Without a device the holder is still empty, so this test covers both cases. Once Acquire
    // succeeds, each path below must reach Unacquire.
    if (!commands || !commands->Acquire())
    {
        state.SkipWithError("no GL device or command buffer");
        return;
    }
    {
        // The enclosing block ends before Unacquire, so the draws' objects are released while the
        // command buffer is still acquired.
        CommandbufferDraws draws(*headless.device, *commands);
        if (!draws.IsReady())
        {
            // Does not return here, because the command buffer still has to be given back.
            state.SkipWithError("the draws' objects could not be made");
        }
        else
        {
            // The driver builds its shader variants for each blend state on first use.
            WarmUp([&] { draws.DrawFrame(); });
            for (auto _ : state)
                draws.DrawFrame();
            state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDraws);
        }
    }
    commands->Unacquire();
}

// Uses the engine's device just for its window and context; the draws themselves go straight to
// GL.
void RawGl(benchmark::State& state)
{
    HeadlessDevice headless;
    if (!headless.device)
    {
        state.SkipWithError("no GL device");
        return;
    }
    // Declared before draws and so destroyed after it: the GL objects are deleted while the work
    // scope still holds.
    DAL_GLSL_DeviceWorkScope work(static_cast<DAL_GLSL_Device&>(*headless.device));
    const RawGlDraws draws;
    if (!work.HasContext() || !draws.IsReady())
    {
        state.SkipWithError("no GL context or program");
        return;
    }
    // The driver builds its shader variants for each blend state on first use.
    WarmUp([&] { draws.DrawFrame(); });
    for (auto _ : state)
        draws.DrawFrame();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDraws);
}
} // namespace

// Registered first, so the ratio table takes the engine's side as ours and raw GL as the peer.
BENCHMARK(Commandbuffer)->Name("Draws10000@DAL_GLSL_Commandbuffer")->Unit(benchmark::kMillisecond);
BENCHMARK(RawGl)->Name("Draws10000@rawGL")->Unit(benchmark::kMillisecond);
