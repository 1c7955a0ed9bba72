/*
 * Checks which thread may use a DX11 command buffer and when. In the first test three threads
 * fight over the immediate buffer, and counters kept beside it show whether two were ever inside
 * at once. In the second, one shared drawing routine runs on two threads, recording into a
 * deferred buffer and drawing on the immediate one. The command log then tells recorded draws from
 * executed ones: recording adds nothing to the count until the deferred buffer is executed. Both
 * tests take a buffer with Acquire before using it and join their threads before reading results.
 */
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using DX11CommandbufferThreadsTest = DX11DeviceFixture;

// Threads that take the buffer at the same moment never both own it, and
// what the owner sets stays its own until it gives the buffer back.
TEST_F(DX11CommandbufferThreadsTest, AcquireLetsOneThreadOwnTheBufferAtATime)
{
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    RefHolder<DAL_Commandbuffer> buffer;
    device->GetImmediateCommandbuffer(&buffer);
    ASSERT_TRUE(buffer);
    auto& commands = static_cast<DAL_DX11_Commandbuffer&>(*buffer);

    // owners counts the threads between Acquire and Unacquire and must never exceed 1. overlaps
    // collects evidence of a second owner, and turns counts the rounds that got in.
    std::atomic<int> owners{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> turns{0};
    auto contend = [&](DAL_PrimitiveType type) {
        for (int round = 0; round < 2000; ++round)
        {
            // A refused Acquire uses up the round instead of being retried, so turns can end
            // anywhere up to 3 * 2000 = 6000.
            if (!buffer->Acquire())
                continue;
            // fetch_add returns the count from before the addition: a sole owner gets 0, while a
            // second thread inside would get 1 or more.
            if (owners.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            buffer->SetPrimitiveType(type);
            // Every thread sets a different type, so reading back another value means that a
            // thread without ownership wrote to the buffer.
            if (commands.GetPrimitiveType() != static_cast<std::uint32_t>(type))
                overlaps.fetch_add(1);
            turns.fetch_add(1);
            // The count drops before the buffer is given back. The other way round, the next owner
            // could get in, still see 1 and report an overlap that never happened.
            owners.fetch_sub(1);
            buffer->Unacquire();
        }
    };
    std::vector<std::thread> threads;
    for (DAL_PrimitiveType type : {DAL_PRIMITIVE_POINTS, DAL_PRIMITIVE_LINES, DAL_PRIMITIVE_TRIANGLES})
        threads.emplace_back(contend, type);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Without a successful turn, the zero overlaps above would prove nothing.
    EXPECT_GT(turns.load(), 0);
    EXPECT_EQ(buffer->GetOwnerThread(), 0u);
}

// A deferred buffer records on its own thread, committing its constant
// block through its own context, while the owner of the immediate buffer
// draws; the immediate buffer then plays what was recorded.
TEST_F(DX11CommandbufferThreadsTest, ADeferredBufferRecordsOnItsThreadWhileTheImmediateOneDraws)
{
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    RefHolder<DAL_VertexShader> vertex;
    device->CreateVertexShader(&vertex, R"(
        cbuffer Placement : register(b0) { float4 shift; };
        float4 main(float4 p : POSITION) : SV_Position { return p + shift; })");
    DAL_VertexElement position;
    std::strcpy(position.semantic, "POSITION");
    position.format = DAL_FORMAT_R32G32B32A32_FLOAT;
    RefHolder<DAL_VertexDeclaration> declaration;
    device->CreateVertexDeclaration(&declaration, &position, 1);
    RefHolder<DAL_VertexBuffer> vertices;
    // Room for three vertices of four 32-bit floats, which fits the stride of 16 that the drawing
    // routine binds.
    device->CreateVertexBuffer(&vertices, 3 * 16, false, false, 1, 0, nullptr);
    RefHolder<DAL_Texture2D> target;
    device->CreateTexture2D(&target, 16, 16, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false, 0, 0);
    RefHolder<DAL_Rendertarget> view;
    device->CreateRendertarget(&view, RefHolder<DAL_Texture>(target), DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
    RefHolder<DAL_Framebuffer> offscreen;
    device->CreateFramebuffer(&offscreen, "offscreen", 0, 0);
    ASSERT_TRUE(vertex && declaration && vertices && view && offscreen);
    offscreen->SetRendertarget(view, 0);
    RefHolder<DAL_Commandbuffer> immediate;
    RefHolder<DAL_Commandbuffer> deferred;
    device->GetImmediateCommandbuffer(&immediate);
    device->CreateDeferredCommandbuffer(&deferred);
    ASSERT_TRUE(immediate && deferred && immediate->Acquire());

    constexpr int kDraws = 200;
    // Runs on both threads at once. The shader, declaration and vertex buffer are shared, while
    // the command buffer and the framebuffer differ for each caller.
    auto draw = [&](DAL_Commandbuffer& buffer, const RefHolder<DAL_Framebuffer>& framebuffer) {
        // Each call makes its own constant block, so the two threads never write their shift into
        // the same one.
        DAL_Shader::BlockHolder block;
        vertex->CreateConstantBlock(&block, 0);
        const DAL_ShaderParameter* shift = vertex->FindParameter("shift");
        buffer.BeginFramebuffer(framebuffer, false, false, false, 1.0f, 0, nullptr);
        buffer.SetVertexShader(vertex);
        buffer.SetVertexDeclaration(declaration);
        buffer.SetVertexBuffer(vertices, 0, 16);
        buffer.SetVertexConstantBuffer(0, block);
        for (int i = 0; i < kDraws; ++i)
        {
            // The shift changes from draw to draw (0, 1, 2 up to 199), so each Draw has new
            // constants to commit.
            const float value[4] = {static_cast<float>(i), 0, 0, 0};
            vertex->SetFloat4(block, shift, value);
            buffer.Draw(3, 0);
        }
        buffer.EndFramebuffer();
        buffer.ResetState(true);
    };
    std::thread recorder([&] {
        // A failed assertion here leaves just this lambda; the test itself goes on to the join.
        ASSERT_TRUE(deferred->Acquire());
        draw(*deferred, offscreen);
        deferred->Unacquire();
    });
    draw(*immediate, RefHolder<DAL_Framebuffer>(AsDX11(device).GetBackbufferFramebuffer()));
    recorder.join();
    // The recorder has finished by now, yet just the 200 immediate draws are counted. Executing
    // the recording below brings the count to 400.
    EXPECT_EQ(AsDX11(device).GetCommandLog().GetDrawCount(), static_cast<std::uint32_t>(kDraws));
    // The recorder gave the deferred buffer back, so this thread can take it over before playing
    // it.
    ASSERT_TRUE(deferred->Acquire());
    device->ExecuteCommandbuffer(deferred);
    EXPECT_EQ(AsDX11(device).GetCommandLog().GetDrawCount(), static_cast<std::uint32_t>(2 * kDraws));
    deferred.Release();
    immediate.Release();
}
