/*
 * Drives the DX11 command buffer on a headless device and checks which calls take effect, which
 * are refused and what reaches the device context. The fixture acquires the immediate buffer and
 * binds a complete set of shaders, declaration and vertices; a test then changes one piece of that
 * state and looks at draw counts, the command log, context bindings or pixels read back. Two
 * conditions run through it all: the calling thread must own the buffer, and a draw needs a
 * framebuffer begun first. Presenting empties the log, so tests read it before that.
 */
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_ConstantBuffer.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_ResourceView.h"
#include "core/Platform.h"
#include "support/DX11TestDevice.h"
#include "support/VertexElements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The block sits at register b2 while the tests set it in slot 0, so a binding that followed the
// slot instead of the register would show up.
constexpr const char* kCommandbufferVertexSource = R"(
    cbuffer Placement : register(b2) { float4 shift; };
    float4 main(float4 p : POSITION) : SV_Position { return p + shift; })";
constexpr const char* kCommandbufferPixelSource = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }";
// One float4 position: four floats of 4 bytes, which is also the smallest stride the declaration
// accepts.
constexpr std::uint32_t kVertexBytes = 16;

// The immediate command buffer of a 16 x 8 headless device, owned by the
// test's thread, with a vertex shader reading one float4 position, its
// declaration and a buffer of 32 vertices bound.
class DX11CommandbufferTest : public DX11DeviceFixture
{
protected:
    // A failed ASSERT here keeps the test body from running, so tests can use the members without
    // checking them again. No framebuffer is begun, so a test that wants its draws accepted calls
    // BeginBackbuffer first.
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
        RefHolder<DAL_Commandbuffer> holder;
        device_->GetImmediateCommandbuffer(&holder);
        ASSERT_TRUE(holder);
        buffer_ = holder;
        // Ownership has to come before the setters below, because calls from a thread that does
        // not own the buffer are ignored.
        ASSERT_TRUE(buffer_->Acquire());

        device_->CreateVertexShader(&vertex_, kCommandbufferVertexSource);
        device_->CreatePixelShader(&pixel_, kCommandbufferPixelSource);
        ASSERT_TRUE(vertex_ && pixel_);
        // The semantic must match the vertex shader's POSITION input, or every draw would be
        // dropped.
        const DAL_VertexElement position = MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32A32_FLOAT, 0);
        device_->CreateVertexDeclaration(&declaration_, &position, 1);
        // 32 vertices of 16 bytes make 512 bytes. The range tests rely on this size: vertex 31 is
        // the last one a draw may reach.
        device_->CreateVertexBuffer(&vertices_, 32 * kVertexBytes, false, false, 1, 0, nullptr);
        ASSERT_TRUE(declaration_ && vertices_);
        buffer_->SetVertexShader(vertex_);
        buffer_->SetPixelShader(pixel_);
        buffer_->SetVertexDeclaration(declaration_);
        buffer_->SetVertexBuffer(vertices_, 0, kVertexBytes);
    }

    DAL_DX11_Device& Dx11() { return AsDX11(device_); }
    // The cast is unchecked and holds because the fixture's device is a DX11 one. Tests use it to
    // look at state such as the dirty flag, the streams and the context.
    DAL_DX11_Commandbuffer& Buffer() { return static_cast<DAL_DX11_Commandbuffer&>(*buffer_); }
    void BeginBackbuffer(const DAL_Colour& colour = {}) { buffer_->BeginBackbuffer(0, true, true, true, 1.0f, 0, colour); }
    // A running total, so a test that wants the primitives of one draw takes the difference before
    // and after it.
    std::uint64_t Primitives() const { return device_->GetPrimitiveCount(); }

    // Byte i holds i modulo 256, so a copied byte tells which offset it came from. In a buffer of
    // 0x8001 bytes the last byte has wrapped round to 0.
    RefHolder<DAL_StructuredBuffer> Structured(std::uint32_t bytes, bool staging = false)
    {
        std::vector<std::uint8_t> data(bytes);
        std::iota(data.begin(), data.end(), std::uint8_t{0});
        RefHolder<DAL_StructuredBuffer> made;
        device_->CreateStructuredBuffer(&made, bytes, 1, false, staging, 1, 0, data.data());
        return made;
    }

    // Members are destroyed in reverse order, so the holders let go of their objects before the
    // device goes, and the window outlives the device made on it. Keep this order when adding
    // members.
    DAL_HeadlessWindow window_{16, 8};
    DevicePtr device_;
    RefHolder<DAL_Commandbuffer> buffer_;
    RefHolder<DAL_VertexShader> vertex_;
    RefHolder<DAL_PixelShader> pixel_;
    RefHolder<DAL_VertexDeclaration> declaration_;
    RefHolder<DAL_VertexBuffer> vertices_;
};
} // namespace

TEST_F(DX11CommandbufferTest, AClearedAndPresentedFrameReadsBackAndItsDrawIsLoggedUntilThePresent)
{
    const DAL_Colour green{0.0f, 1.0f, 0.0f, 1.0f};
    BeginBackbuffer(green);
    buffer_->Draw(3, 0);
    buffer_->EndFramebuffer();

    // The work list is taken before the present, which empties it. One draw of three vertices as
    // triangles must appear as a single entry with one primitive.
    const std::vector<DAL_DX11_CommandLog::Work> work = Dx11().GetCommandLog().GetWork();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].kind, DAL_DX11_CommandLog::Kind::Draw);
    EXPECT_EQ(work[0].count, 3u);
    EXPECT_EQ(work[0].primitives, 1u);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);

    device_->Present(nullptr, false, false);
    EXPECT_TRUE(Dx11().GetCommandLog().GetWork().empty());
    std::vector<std::uint32_t> pixels(16 * 8);
    // The picture can still be read after the present. Red is the lowest byte of a pixel and alpha
    // the highest, so opaque green reads as 0xFF00FF00.
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 16, 8, 0));
    for (std::uint32_t pixel : pixels)
        ASSERT_EQ(pixel, 0xFF00FF00u);
}

TEST_F(DX11CommandbufferTest, PrimitivesAreTheCountOverTheTypesDivisorTimesTheInstances)
{
    BeginBackbuffer();
    struct Case
    {
        DAL_PrimitiveType type;
        std::uint32_t vertices;
        std::uint32_t instances;
        std::uint64_t primitives;
    };
    // Lists divide and round down: 10 vertices give 3 triangles and 7 give 3 lines. Strips and
    // points have a divisor of 1, so a strip of 10 vertices counts as 10, not the 8 triangles it
    // forms. Instances multiply the result: 6 / 3 * 4 = 8.
    const Case cases[] = {
        {DAL_PRIMITIVE_TRIANGLE_STRIP, 10, 1, 10}, {DAL_PRIMITIVE_TRIANGLES, 10, 1, 3},
        {DAL_PRIMITIVE_TRIANGLES, 6, 4, 8},        {DAL_PRIMITIVE_LINES, 7, 1, 3},
        {DAL_PRIMITIVE_POINTS, 5, 2, 10},          {DAL_PRIMITIVE_LINE_STRIP, 4, 1, 4},
    };
    for (const Case& c : cases)
    {
        const std::uint64_t before = Primitives();
        buffer_->SetPrimitiveType(c.type);
        buffer_->DrawInstanced(c.vertices, 0, c.instances);
        EXPECT_EQ(Primitives() - before, c.primitives) << "type " << c.type;
    }
    // An unknown type applies the state but draws and counts nothing.
    const std::uint32_t draws = device_->GetDrawCallCount();
    // The state must end up clean even though nothing is drawn, which shows that the commit comes
    // before the type is turned down.
    buffer_->SetPrimitiveType(static_cast<DAL_PrimitiveType>(5));
    buffer_->Draw(3, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), draws);
    EXPECT_FALSE(Buffer().IsDirty());
}

// Every draw is checked before anything runs; a refused one counts and
// logs nothing.
TEST_F(DX11CommandbufferTest, DrawsOutsideTheBoundStateAreDropped)
{
    // The fixture has bound everything else, so the missing framebuffer is the only reason for
    // this refusal. The later cases likewise restore the state they changed, so that each refusal
    // has a single cause.
    buffer_->Draw(3, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 0u) << "no framebuffer";
    BeginBackbuffer();

    // 30 vertices from vertex 3 end at 33, one past the 32 in the buffer. The next draw uses
    // exactly 32 and is accepted, which fixes the limit as inclusive.
    buffer_->Draw(30, 3);
    EXPECT_EQ(device_->GetDrawCallCount(), 0u) << "vertices past the buffer";
    buffer_->Draw(32, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);

    // A stride of 8 cannot hold the 16 bytes of the declared float4.
    buffer_->SetVertexBuffer(vertices_, 0, 8);
    buffer_->Draw(3, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u) << "stride shorter than the declaration's";
    buffer_->SetVertexBuffer(vertices_, 0, kVertexBytes);

    // The format and offset equal those of the valid declaration; only the semantic name differs,
    // so the refusal comes from matching names with the shader's input.
    const DAL_VertexElement normal = MakeVertexElement(0, "NORMAL", 0, DAL_FORMAT_R32G32B32A32_FLOAT, 0);
    RefHolder<DAL_VertexDeclaration> other;
    device_->CreateVertexDeclaration(&other, &normal, 1);
    buffer_->SetVertexDeclaration(other);
    buffer_->Draw(3, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u) << "declaration without the shader's POSITION";
    buffer_->SetVertexDeclaration(declaration_);

    // Six 16-bit indices, 12 bytes in all. They name vertices 0 to 5, well inside the vertex
    // buffer, so only the index range can fail below.
    const std::uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    RefHolder<DAL_IndexBuffer> index;
    device_->CreateIndexBuffer(&index, sizeof(indices), DAL_FORMAT_R16_UINT, false, false, 1, indices);
    buffer_->DrawIndexed(3, 0, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u) << "no index buffer";
    buffer_->SetIndexBuffer(index, 0);
    // Three indices from index 4 would end at 7, past the six there are.
    buffer_->DrawIndexed(3, 4, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u) << "indices past the buffer";
    // The six indices fill the whole buffer, so a draw of all six no longer fits once the start is
    // moved.
    buffer_->SetIndexBuffer(index, 2);
    buffer_->DrawIndexed(6, 0, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u) << "the offset pushes the range past the buffer";
    buffer_->SetIndexBuffer(index, 0);
    buffer_->DrawIndexed(6, 0, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 2u);
    // Of the nine draws issued, only the full 32 vertex draw and this last indexed one were
    // accepted, and the log agrees with the counter.
    EXPECT_EQ(Dx11().GetCommandLog().GetWork().size(), 2u);
}

TEST_F(DX11CommandbufferTest, CallsOfAThreadThatDoesNotOwnTheBufferChangeNothing)
{
    // Capturing starts before the thread does and is collected after the join, so the text holds
    // whatever the other thread reported.
    testing::internal::CaptureStderr();
    std::thread([&] {
        EXPECT_FALSE(buffer_->Acquire()) << "owned by the test's thread";
        buffer_->SetPrimitiveType(DAL_PRIMITIVE_POINTS);
        EXPECT_EQ(buffer_->InsertFence(), nullptr);
    }).join();
    const std::string reported = testing::internal::GetCapturedStderr();
    // The fixture sets no primitive type, so triangles is the buffer's initial one and shows that
    // the other thread's points did not get in.
    EXPECT_EQ(Buffer().GetPrimitiveType(), static_cast<std::uint32_t>(DAL_PRIMITIVE_TRIANGLES));
#ifndef NDEBUG
    // The report is only expected in builds without NDEBUG. It names the first call from the wrong
    // thread, and the later InsertFence stays silent.
    EXPECT_NE(reported.find("SetPrimitiveType"), std::string::npos);
    EXPECT_EQ(reported.find("InsertFence"), std::string::npos) << "reported once";
#endif

    // An owner of 0 means the buffer is free. The thread that just gave it up is then treated like
    // any other stranger until it acquires the buffer again.
    buffer_->Unacquire();
    EXPECT_EQ(buffer_->GetOwnerThread(), 0u);
    BeginBackbuffer();
    EXPECT_FALSE(Buffer().HasFramebuffer()) << "ignored after Unacquire too";
    std::thread([&] {
        EXPECT_TRUE(buffer_->Acquire());
        // Without this release the test's thread could not take the buffer back below.
        buffer_->Unacquire();
    }).join();
    EXPECT_TRUE(buffer_->Acquire());
}

TEST_F(DX11CommandbufferTest, SettersKeepTheirLimitsAndOnlyRealChangesDirtyTheState)
{
    // Too many scissor rectangles are cut to the first 16, whereas too many vertex streams make
    // the whole call do nothing.
    std::array<DAL_Rect, 20> rectangles{};
    buffer_->SetScissorRects(rectangles.data(), 20);
    EXPECT_EQ(Buffer().GetScissorCount(), 16u);

    const std::array<RefHolder<DAL_VertexBuffer>, 5> streams{vertices_, vertices_, vertices_, vertices_, vertices_};
    const std::uint32_t offsets[5] = {4, 4, 4, 4, 4};
    const std::uint32_t strides[5] = {16, 16, 16, 16, 16};
    buffer_->SetVertexBuffers(streams.data(), 4, offsets, strides);
    buffer_->SetVertexBuffers(streams.data(), 5, offsets, strides);
    EXPECT_EQ(Buffer().GetStreamOffset(3), 4u) << "count 5 is ignored whole";
    // Setting fewer streams than before also clears the rest: streams 2 and 3 lose their buffer,
    // offset and stride instead of keeping those of the earlier call.
    buffer_->SetVertexBuffers(streams.data(), 2, offsets, strides);
    EXPECT_TRUE(Buffer().GetStreamBuffer(1));
    for (std::uint32_t stream : {2u, 3u})
    {
        EXPECT_FALSE(Buffer().GetStreamBuffer(stream));
        EXPECT_EQ(Buffer().GetStreamOffset(stream), 0u);
        EXPECT_EQ(Buffer().GetStreamStride(stream), 0u);
    }

    RefHolder<DAL_BlendState> blend;
    device_->CreateBlendState(&blend);
    buffer_->SetBlendState(blend, {1, 1, 1, 1});
    // The fixture's setters have left the state dirty, so it is committed first; otherwise the
    // checks below could not tell which call dirtied it.
    buffer_->Flush();
    ASSERT_FALSE(Buffer().IsDirty());
    buffer_->SetBlendState(blend, {1, 1, 1, 1});
    EXPECT_FALSE(Buffer().IsDirty());
    // The blend object is the same, so a changed factor alone is enough to dirty the state.
    buffer_->SetBlendState(blend, {0.5f, 1, 1, 1});
    EXPECT_TRUE(Buffer().IsDirty());
}

TEST_F(DX11CommandbufferTest, FramebuffersDoNotNestAndResetStateReleasesThemOnlyWhenAsked)
{
    BeginBackbuffer();
    ASSERT_TRUE(Buffer().HasFramebuffer());
    RefHolder<DAL_Framebuffer> other;
    device_->CreateFramebuffer(&other, "other", 0, 0);
    // The backbuffer is still begun, so beginning another framebuffer returns false.
    EXPECT_FALSE(buffer_->BeginFramebuffer(other, false, false, false, 1.0f, 0, nullptr));

    // Passing false drops the bindings, stream 0 among them, but keeps the framebuffer. Passing
    // true releases that too and leaves it no longer begun.
    buffer_->ResetState(false);
    EXPECT_TRUE(Buffer().HasFramebuffer());
    EXPECT_FALSE(Buffer().GetStreamBuffer(0));
    buffer_->ResetState(true);
    EXPECT_FALSE(Buffer().HasFramebuffer());
    EXPECT_FALSE(Dx11().GetBackbufferFramebuffer()->IsBegun());
}

// Reads up to 32768 bytes reuse the buffer's own staging buffer; longer
// ones make a temporary one. Both give the buffer's bytes.
TEST_F(DX11CommandbufferTest, ReadStructuredBufferSwitchesStagingPastThirtyTwoKilobytes)
{
    // 0x8000 is the last size served by the buffer's own staging buffer and 0x8001 the first that
    // is not.
    for (std::uint32_t size : {0x8000u, 0x8001u})
    {
        const RefHolder<DAL_StructuredBuffer> source = Structured(size);
        ASSERT_TRUE(source);
        // The filler 0xEE differs from both expected last bytes, 0xFF for the first size and 0 for
        // the second, so a read that wrote nothing would fail.
        std::vector<std::uint8_t> read(size, 0xEE);
        ASSERT_TRUE(buffer_->ReadStructuredBuffer(source, read.data(), size));
        EXPECT_EQ(Buffer().LastReadUsedOwnStaging(), size == 0x8000u);
        EXPECT_EQ(read[size - 1], static_cast<std::uint8_t>(size - 1));
        // The destination holds only size bytes, so the refusal has to come before anything is
        // written.
        EXPECT_FALSE(buffer_->ReadStructuredBuffer(source, read.data(), size + 1)) << "longer than the buffer";
    }
}

TEST_F(DX11CommandbufferTest, RegionCopiesRefuseRangesPastEitherBuffer)
{
    const RefHolder<DAL_StructuredBuffer> source = Structured(64);
    const RefHolder<DAL_StructuredBuffer> target = Structured(64, true);
    struct Case
    {
        std::uint32_t destinationOffset;
        std::uint32_t sourceOffset;
        std::uint32_t size;
        bool copied;
    };
    // 33 + 32 = 65 is one byte past a 64 byte buffer on either side. In the last case 0xFFFFFFF0 +
    // 32 wraps to 16 in 32 bits, so a check on the wrapped sum would let it through.
    const Case cases[] = {
        {0, 0, 64, true}, {32, 16, 32, true}, {33, 0, 32, false}, {0, 33, 32, false}, {0xFFFFFFF0u, 0, 32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer_->CopyStructuredBufferRegion(target, c.destinationOffset, source, c.sourceOffset, c.size),
                  c.copied)
            << c.destinationOffset << " " << c.sourceOffset << " " << c.size;
    std::array<std::uint8_t, 64> read{};
    ASSERT_TRUE(buffer_->ReadStructuredBuffer(target, read.data(), 64));
    EXPECT_EQ(read[32], 16u) << "the second copy put source byte 16 at 32";
    // A whole copy is refused when the sizes differ, here 64 and 32 bytes.
    EXPECT_FALSE(buffer_->CopyStructuredBuffer(target, Structured(32)));
}

// Constant blocks bind at their own register, whatever slot they were set
// in, and are uploaded by the draw.
TEST_F(DX11CommandbufferTest, ADrawCommitsBlocksAtTheirRegisters)
{
    DAL_Shader::BlockHolder block;
    vertex_->CreateConstantBlock(&block, 0);
    ASSERT_TRUE(block);
    const float shift[4] = {1, 2, 3, 4};
    vertex_->SetFloat4(block, vertex_->FindParameter("shift"), shift);
    buffer_->SetVertexConstantBuffer(0, block);
    BeginBackbuffer();
    buffer_->Draw(3, 0);
    const d3d11::StageBindings& bindings = Buffer().GetContext().Bindings(d3d11::ShaderStage::Vertex);
    const auto& committed = static_cast<DAL_DX11_ConstantBuffer&>(*block);
    // The block was set in slot 0, but register 0 stays empty because the shader declares it at
    // b2.
    EXPECT_EQ(bindings.GetConstantBuffer(0), nullptr);
    ASSERT_EQ(bindings.GetConstantBuffer(2), committed.GetD3DBuffer());
    EXPECT_FALSE(committed.IsDirty());
    float uploaded[4] = {};
    std::memcpy(uploaded, committed.GetD3DBuffer()->GetMemory(), sizeof(uploaded));
    EXPECT_EQ(uploaded[3], 4.0f);

    // A change anywhere in the program has the next draw commit again.
    const std::uint32_t before = committed.GetCurrentBuffer();
    // The values are the same as before, so it is the write itself, not a new value, that brings
    // on another upload. Each upload moves to the next of four buffers, with 3 followed by 0.
    vertex_->SetFloat4(block, vertex_->FindParameter("shift"), shift);
    buffer_->Draw(3, 0);
    EXPECT_EQ(committed.GetCurrentBuffer(), (before + 1) % 4);
}

TEST_F(DX11CommandbufferTest, ResetRebuildsTheBackbufferWhileTheBufferHasItBound)
{
    BeginBackbuffer();
    // The framebuffer is deliberately not ended first: the reset has to release it from the
    // command buffer before the backbuffer can be rebuilt.
    ASSERT_TRUE(device_->Reset(32, 24, false, nullptr, true, 0));
    EXPECT_FALSE(Buffer().HasFramebuffer());
    EXPECT_EQ(buffer_->GetOwnerThread(), Platform::GetCurrentThreadId()) << "the caller keeps the buffer";
    // A width of 7 is refused, and the 32 x 24 backbuffer of the previous reset stays in use.
    EXPECT_FALSE(device_->Reset(7, 24, false, nullptr, true, 0));
    EXPECT_EQ(Dx11().GetBackbuffer()->GetDesc().width, 32u) << "a refused size keeps the chain";
    BeginBackbuffer({1, 0, 0, 1});
    buffer_->EndFramebuffer();
    std::vector<std::uint32_t> pixels(32 * 24);
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 32, 24, 0));
    EXPECT_EQ(pixels.back(), 0xFF0000FFu);
}

// A deferred buffer's clears, draws and copies wait for the immediate buffer
// to execute it; its log joins the frame's then.
TEST_F(DX11CommandbufferTest, DeferredWorkRunsWhenTheImmediateBufferExecutesIt)
{
    RefHolder<DAL_Commandbuffer> deferred;
    device_->CreateDeferredCommandbuffer(&deferred);
    ASSERT_TRUE(deferred);
    EXPECT_EQ(deferred->GetOwnerThread(), 0u) << "made free";
    ASSERT_TRUE(deferred->Acquire());
    // The fixture bound its shaders and vertices on the immediate buffer, so the deferred one is
    // given its own here.
    deferred->SetVertexShader(vertex_);
    deferred->SetPixelShader(pixel_);
    deferred->SetVertexDeclaration(declaration_);
    deferred->SetVertexBuffer(vertices_, 0, kVertexBytes);
    deferred->BeginBackbuffer(0, true, false, false, 1.0f, 0, {0, 0, 1, 1});
    deferred->Draw(6, 0);
    deferred->EndFramebuffer();
    const RefHolder<DAL_StructuredBuffer> source = Structured(64);
    const RefHolder<DAL_StructuredBuffer> target = Structured(64, true);
    std::vector<std::uint8_t> zeros(64, 0);
    // The target was filled with the same pattern as the source, so it is zeroed to tell copied
    // bytes from those already there.
    std::memcpy(target->Lock(1, 0), zeros.data(), 64);
    target->Unlock();
    // Source bytes 8 to 23 go to the start of the target, which explains the 8 and 23 checked
    // after execution. The refused copy would end at 60 + 16 = 76, past 64.
    EXPECT_TRUE(deferred->CopyStructuredBufferRegion(target, 0, source, 8, 16));
    EXPECT_FALSE(deferred->CopyStructuredBufferRegion(target, 60, source, 0, 16)) << "checked when recorded";
    std::array<std::uint8_t, 64> read{};
    EXPECT_FALSE(deferred->ReadStructuredBuffer(target, read.data(), 64)) << "a deferred buffer cannot read";

    EXPECT_TRUE(Dx11().GetCommandLog().GetWork().empty());
    std::vector<std::uint32_t> pixels(16 * 8);
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 16, 8, 0));
    EXPECT_EQ(pixels[0], 0u) << "not cleared yet";
    ASSERT_TRUE(buffer_->ReadStructuredBuffer(target, read.data(), 64));
    EXPECT_EQ(read[0], 0u) << "not copied yet";

    device_->ExecuteCommandbuffer(deferred);
    // Only now does the draw appear in the log, with 6 / 3 = 2 primitives. The pixel becomes
    // opaque blue, whose byte is the third from the bottom.
    ASSERT_EQ(Dx11().GetCommandLog().GetWork().size(), 1u);
    EXPECT_EQ(Dx11().GetCommandLog().GetWork()[0].primitives, 2u);
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 16, 8, 0));
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    ASSERT_TRUE(buffer_->ReadStructuredBuffer(target, read.data(), 64));
    EXPECT_EQ(read[0], 8u);
    EXPECT_EQ(read[15], 23u);
    // Executing recorded work leaves the immediate buffer's state dirty, so its next draw commits
    // its own bindings again.
    EXPECT_TRUE(Buffer().IsDirty());

    // Once this thread gives up the deferred buffer, executing it does nothing and the log keeps
    // its single entry.
    deferred->Unacquire();
    device_->ExecuteCommandbuffer(deferred);
    EXPECT_EQ(Dx11().GetCommandLog().GetWork().size(), 1u) << "the caller must own both";
    deferred->Acquire();
    deferred.Release();
}

TEST_F(DX11CommandbufferTest, ASingleThreadedDeviceMakesNoDeferredBuffers)
{
    DAL_HeadlessWindow window{8, 8};
    // The requested type is a static setting that has to be in place before Create is called. This
    // device is separate from the fixture's and has its own window.
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    const DevicePtr single(DAL_Device::Create(8, 8, false, &window, 0, true, 0, false, 0));
    ASSERT_NE(single, nullptr);
    RefHolder<DAL_Commandbuffer> deferred;
    single->CreateDeferredCommandbuffer(&deferred);
    EXPECT_FALSE(deferred);
}

// With calls recorded, the log holds each call of the owner with its
// arguments, refused ones too; other threads' calls leave nothing.
TEST_F(DX11CommandbufferTest, TheCallLogHoldsEveryOwnersCallWithItsArguments)
{
    DAL_DX11_CommandLog& log = Dx11().GetCommandLog();
    // Recording starts after SetUp, so the fixture's own binding calls are not in the expected
    // list.
    log.SetRecordingCalls(true);
    buffer_->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLE_STRIP);
    // No framebuffer is begun, so this draw is refused, yet it must still be logged with its
    // arguments.
    buffer_->Draw(4, 1);
    const DAL_Rect rectangle{1, 5, 2, 6};
    buffer_->SetScissorRect(rectangle);
    buffer_->SetBlendState(RefHolder<DAL_BlendState>(), {0.5f, 1, 0, 1});
    buffer_->ClearDepthStencil(true, false, 0.25f, 7, 0);
    std::thread([&] { buffer_->Draw(3, 0); }).join();
    const std::vector<std::string> expected = {
        "SetPrimitiveType(4)",
        "Draw(4, 1)",
        "SetScissorRect({1 5 2 6})",
        "SetBlendState(null, {0.5 1 0 1})",
        "ClearDepthStencil(true, false, 0.25, 7, 0)",
    };
    EXPECT_EQ(log.GetCalls(), expected);
    device_->Present(nullptr, false, false);
    EXPECT_TRUE(log.GetCalls().empty()) << "kept per frame";
}

TEST_F(DX11CommandbufferTest, ScissorRectanglesReachTheContextInItsEdgeOrder)
{
    std::array<DAL_Rect, 20> rectangles{};
    // A DAL_Rect is ordered left, right, top, bottom, while the context's rectangle goes left,
    // top, right, bottom. The four edges get different values so that a swapped pair is noticed:
    // for i = 15 they are 15, 25, 16 and 35.
    for (std::int32_t i = 0; i < 20; ++i)
        rectangles[static_cast<std::size_t>(i)] = {i, i + 10, i + 1, i + 20};
    buffer_->SetScissorRects(rectangles.data(), 20);
    const d3d11::DeviceContext& context = Buffer().GetContext();
    ASSERT_EQ(context.GetScissorCount(), 16u);
    // Index 15 is the last of the 16 rectangles kept. No draw or flush comes before this, so the
    // setter itself passes them on to the context.
    const d3d11::Rect& last = context.GetScissorRect(15);
    EXPECT_EQ(last.left, 15);
    EXPECT_EQ(last.top, 16);
    EXPECT_EQ(last.right, 25);
    EXPECT_EQ(last.bottom, 35);
}

// The block in compute slot 0 binds its unordered-access views for the
// dispatch only.
TEST_F(DX11CommandbufferTest, ADispatchBindsTheComputeViewsOnlyWhileItRuns)
{
    RefHolder<DAL_ComputeShader> compute;
    device_->CreateComputeShader(&compute, R"(
        RWStructuredBuffer<uint> Output : register(u0);
        [numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID) { Output[id.x] = id.x; })");
    ASSERT_TRUE(compute);
    RefHolder<DAL_StructuredBuffer> words;
    device_->CreateStructuredBuffer(&words, 4, 4, false, false, 1, 0, nullptr);
    RefHolder<DAL_ResourceView> unordered;
    device_->CreateResourceView(&unordered, RefHolder<DAL_Resource>(words), false, 0);
    DAL_Shader::BlockHolder block;
    compute->CreateConstantBlock(&block, 0);
    ASSERT_TRUE(unordered && block);
    compute->SetResourceView(block, compute->FindParameter("Output"), unordered);
    auto& table = static_cast<DAL_DX11_ConstantBuffer&>(*block);
    // Binding into a separate context first shows that the block does put the view at u0. The null
    // found after the dispatch can then only mean that it was unbound again.
    d3d11::DeviceContext side;
    table.BindResources(side, d3d11::ShaderStage::Compute);
    EXPECT_EQ(side.Bindings(d3d11::ShaderStage::Compute).GetUnorderedAccessView(0),
              static_cast<DAL_DX11_ResourceView&>(*unordered).GetUnorderedView());

    // With no compute shader set the dispatch is dropped, and neither the context's counter nor
    // the log moves; the single log entry below belongs to the second dispatch.
    buffer_->Dispatch(4, 1, 1);
    EXPECT_EQ(Buffer().GetContext().GetDispatchCount(), 0u) << "no compute shader set";
    buffer_->SetComputeShader(compute);
    buffer_->SetComputeConstantBuffer(0, block);
    buffer_->Dispatch(4, 1, 1);
    EXPECT_EQ(Buffer().GetContext().GetDispatchCount(), 1u);
    EXPECT_EQ(Buffer().GetContext().Bindings(d3d11::ShaderStage::Compute).GetUnorderedAccessView(0), nullptr);
    const std::vector<DAL_DX11_CommandLog::Work> work = Dx11().GetCommandLog().GetWork();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].kind, DAL_DX11_CommandLog::Kind::Dispatch);
}
