/*
 * Drives the command buffer's drawing side and judges it by what GL ends up with: texels read
 * back, GL state queried, and the device's running counts of draw calls and primitives. Tests bind
 * a program, constants and vertices, often through UseTriangles, and many draw inside DrawnTexels,
 * which begins a target cleared to blue, runs the draw and ends the framebuffer before reading.
 * Blend state changes wait for a flush, so a test that alters GL directly can tell whether
 * anything was sent. Draws need both a begun framebuffer and a program, or nothing is drawn or
 * counted.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "support/DrawingDevice.h"
#include "support/RecordingCommandbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstring>

namespace
{
constexpr DAL_Colour kHalfGreen{0.0f, 1.0f, 0.0f, 0.5f};
constexpr std::uint32_t kGreenTexel = 0xFF00FF00u;
// A triangle over the whole viewport, at depth z.
std::vector<float> FullTriangle(float z) { return {-1.0f, -1.0f, z, 3.0f, -1.0f, z, -1.0f, 3.0f, z}; }

// Channels may differ by one step from blending's rounding.
bool Near(std::uint32_t texel, std::uint32_t expected)
{
    // Compares the four 8-bit channels one by one, because a step of one in a high channel is a
    // large difference in the whole number. 0xFF7F8000 is near 0xFF808000, as 127 and 128 differ
    // by 1; with 126 in that place it is not.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((texel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

class GlslCommandbufferTest : public DrawingDevice
{
protected:
    // Each call makes a new object with equal settings, which the render state test uses to tell
    // an equal state from the same one. Blending kHalfGreen over opaque blue has to give half
    // green and half blue and leave alpha at 255.
    RefHolder<DAL_BlendState> AlphaBlend()
    {
        RefHolder<DAL_BlendState> blend;
        device_->CreateBlendState(&blend);
        blend->SetBlendEnable(0, true);
        blend->SetColourBlend(0, 4, 5, 0);
        blend->SetAlphaBlend(0, 0, 1, 0);
        return blend;
    }
    // Depth is written as well as tested: without the write the nearer triangle would leave no
    // mark, and a later one behind it would meet only the cleared depth and pass everywhere.
    RefHolder<DAL_DepthStencilState> DepthLess()
    {
        RefHolder<DAL_DepthStencilState> depth;
        device_->CreateDepthStencilState(&depth);
        depth->SetDepth(true, true, 2);
        return depth;
    }
    // Draws into a fresh target cleared to blue; the target's texels.
    std::vector<std::uint32_t> DrawnTexels(const std::function<void()>& draw)
    {
        Target target = MakeTarget();
        EXPECT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &kDrawBlue));
        draw();
        commandbuffer_->EndFramebuffer();
        return Texels(target.texture);
    }
    std::uint64_t PrimitivesOf(DAL_PrimitiveType type, std::uint32_t count, std::uint32_t instances = 1)
    {
        Target target = MakeTarget();
        commandbuffer_->BeginFramebuffer(target.framebuffer, false, false, false, 1.0f, 0, nullptr);
        commandbuffer_->SetPrimitiveType(type);
        // The device's count runs on across draws, so the result is the difference around this one
        // draw. The caller must have bound a program and vertices first, and the type set here
        // stays set afterwards.
        const std::uint64_t before = device_->GetPrimitiveCount();
        commandbuffer_->DrawInstanced(count, 0, instances);
        commandbuffer_->EndFramebuffer();
        return device_->GetPrimitiveCount() - before;
    }
};
} // namespace

TEST_F(GlslCommandbufferTest, ATriangleFillsItsHalfOfARenderTargetTexture)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] { commandbuffer_->Draw(3, 0); });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 20, 30), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 60, 60), kBlueTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 40, 30), kBlueTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);
    EXPECT_EQ(device_->GetPrimitiveCount(), 1u);
}

// The red triangle is nearer: the half-transparent green one behind it
// blends over the blue clear only where the depth test lets it.
TEST_F(GlslCommandbufferTest, TheBackBufferTakesBlendingAndTheDepthTest)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    commandbuffer_->SetDepthStencilState(DepthLess(), 0);
    commandbuffer_->BeginBackbuffer(0, true, true, false, 1.0f, 0, kDrawBlue);
    commandbuffer_->Draw(3, 0);
    commandbuffer_->SetLinkedConstantBuffer(0, Constants(program_, kHalfGreen));
    commandbuffer_->SetVertexBuffer(Positions(FullTriangle(0.5f)), 0, 12);
    commandbuffer_->SetBlendState(AlphaBlend(), DAL_Colour{1.0f, 1.0f, 1.0f, 1.0f});
    commandbuffer_->Draw(3, 0);
    // Both read-backs here are refused, one with a null destination and one with a valid
    // destination while the framebuffer is begun; the same call succeeds after EndFramebuffer.
    EXPECT_FALSE(device_->ReadBackbuffer(nullptr, kSize, kSize, 0));
    std::vector<std::uint32_t> pixels(kSize * kSize);
    EXPECT_FALSE(device_->ReadBackbuffer(pixels.data(), kSize, kSize, 0)) << "a framebuffer is begun";
    commandbuffer_->EndFramebuffer();
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), kSize, kSize, 0));

    EXPECT_EQ(TexelAt(pixels, kSize, 4, 4), kRedTexel);
    // Half of green 255 and half of blue 255 are 127.5 each, hence 0x80 in both channels; the
    // rounding may go either way, so Near allows 0x7F.
    EXPECT_TRUE(Near(TexelAt(pixels, kSize, 60, 60), 0xFF808000u)) << std::hex << TexelAt(pixels, kSize, 60, 60);
    EXPECT_EQ(device_->GetDrawCallCount(), 2u);
}

TEST_F(GlslCommandbufferTest, AnOcclusionQueryCountsTheDrawnPixels)
{
    RefHolder<DAL_OcclusionQuery> query;
    device_->CreateOcclusionQuery(&query, "half", 1, 0, 0);
    ASSERT_TRUE(query);
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        commandbuffer_->BeginQuery(query);
        commandbuffer_->Draw(3, 0);
        commandbuffer_->EndQuery(query);
    });
    commandbuffer_->Finish();
    const auto drawn = static_cast<std::uint32_t>(std::count(texels.begin(), texels.end(), kRedTexel));
    // With a kSize of 64 the triangle covers half of 4096 texels, give or take the diagonal: 2016
    // texels lie strictly below it. The bound keeps the comparison below from passing with zero on
    // both sides.
    EXPECT_GT(drawn, 2000u);
    EXPECT_EQ(query->GetResult(), drawn);
}

// The rectangle is GL's own: its top edge is the lower one in a read-back.
TEST_F(GlslCommandbufferTest, AViewportRectangleCountsFromGlsLowerLeftCorner)
{
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        // The rectangle covers columns 0 to 31 and rows 0 to 15. The triangle reaches past it, but
        // GL clips primitives to the view volume, so the pixels beyond stay blue without a
        // scissor.
        commandbuffer_->SetViewport(DAL_Rect{0, 32, 0, 16}, 0.0f, 1.0f);
        commandbuffer_->Draw(3, 0);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 0, 0), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 31, 15), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 32, 15), kBlueTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 31, 16), kBlueTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 0, 63), kBlueTexel);
}

TEST_F(GlslCommandbufferTest, RenderStatesReachGlOnlyWhenTheyChange)
{
    const RefHolder<DAL_BlendState> blend = AlphaBlend();
    const RefHolder<DAL_BlendState> sameBlend = AlphaBlend();
    const DAL_Colour factor{0.5f, 0.5f, 0.5f, 0.5f};
    commandbuffer_->SetBlendState(blend, factor);
    EXPECT_TRUE(Commands().IsDirty());
    commandbuffer_->Flush();
    EXPECT_FALSE(Commands().IsDirty());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // The same state and factor again leave the flag as it was.
    commandbuffer_->SetBlendState(blend, factor);
    EXPECT_FALSE(Commands().IsDirty());
    // An equal state sets the flag but sends nothing: GL keeps what it was
    // changed to behind the command buffer's back.
    glDisable(GL_BLEND);
    commandbuffer_->SetBlendState(sameBlend, factor);
    EXPECT_TRUE(Commands().IsDirty());
    commandbuffer_->Flush();
    // Still disabled, so Flush compared the state's values with those last applied and found
    // nothing to send.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Another factor is a change.
    commandbuffer_->SetBlendState(sameBlend, DAL_Colour{1.0f, 0.5f, 0.5f, 0.5f});
    // Only the red part of the factor moved, from 0.5 to 1.0, yet blending comes back on, so a
    // change sends the enable along with the factor.
    commandbuffer_->Flush();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Forgetting the applied states sends them all again.
    glDisable(GL_BLEND);
    Commands().ForgetAppliedState();
    commandbuffer_->Flush();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // Setting a state locks it.
    bool locked = blend->IsCreated();
    EXPECT_TRUE(locked);
}

// A value written after the last draw reaches GL although the constant
// buffer stays the same one: the state generation moved.
TEST_F(GlslCommandbufferTest, ConstantsWrittenBetweenDrawsAreSentAgain)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    RefHolder<DAL_ConstantBuffer> constants = Constants(program_, kDrawRed);
    commandbuffer_->SetLinkedConstantBuffer(0, constants);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        commandbuffer_->Draw(3, 0);
        // Writes into the buffer that is already bound, with no further SetLinkedConstantBuffer,
        // so the second draw has to notice the change on its own.
        program_->SetVector(constants, program_->FindParameter("Colour"), DAL_Colour{0.0f, 1.0f, 0.0f, 1.0f});
        // This triangle is the other half of the target, so both colours stay visible and the red
        // one shows that the write did not reach back to the first draw.
        commandbuffer_->SetVertexBuffer(Positions({1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f}), 0, 12);
        commandbuffer_->Draw(3, 0);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 60, 60), kGreenTexel);
}

TEST_F(GlslCommandbufferTest, AfterResetStateDrawsAreTriangleListsAgain)
{
    commandbuffer_->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLE_STRIP);
    commandbuffer_->ResetState(true);
    EXPECT_EQ(Commands().GetPrimitiveType(), static_cast<std::uint32_t>(DAL_PRIMITIVE_TRIANGLES));
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    Target target = MakeTarget();
    commandbuffer_->BeginFramebuffer(target.framebuffer, false, false, false, 1.0f, 0, nullptr);
    commandbuffer_->Draw(6, 0);
    // Six vertices make 6 / 3 = 2 triangles as a list but 6 - 2 = 4 as a strip, so the count tells
    // which type the draw used.
    EXPECT_EQ(device_->GetPrimitiveCount(), 2u);
    // Resetting ends the framebuffer: draws after it draw nothing.
    commandbuffer_->ResetState(true);
    EXPECT_FALSE(Commands().HasFramebuffer());
    // Everything a draw needs but the framebuffer is bound again, so its absence is what stops the
    // next draw; the call count stays at the 1 from before the reset.
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    commandbuffer_->Draw(3, 0);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);
    EXPECT_FALSE(static_cast<DAL_GLSL_Framebuffer&>(*target.framebuffer).IsBound());
}

TEST_F(GlslCommandbufferTest, PrimitiveCountsFollowTheType)
{
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    // Primitives follow from count and type, times the instances: 7 vertices give 7 / 2 = 3 lines,
    // 10 give 3 triangles as a list and 10 - 2 = 8 as a strip, and 6 in 4 instances give 2 * 4 =
    // 8. A strip too short for one primitive must give 0; counts are unsigned, so a plain
    // subtraction would wrap.
    const struct
    {
        DAL_PrimitiveType type;
        std::uint32_t count;
        std::uint32_t instances;
        std::uint64_t primitives;
    } cases[] = {
        {DAL_PRIMITIVE_POINTS, 5, 1, 5},          {DAL_PRIMITIVE_LINES, 7, 1, 3},
        {DAL_PRIMITIVE_LINE_STRIP, 5, 1, 4},      {DAL_PRIMITIVE_LINE_STRIP, 1, 1, 0},
        {DAL_PRIMITIVE_TRIANGLES, 10, 1, 3},      {DAL_PRIMITIVE_TRIANGLE_STRIP, 10, 1, 8},
        {DAL_PRIMITIVE_TRIANGLE_STRIP, 2, 1, 0},  {DAL_PRIMITIVE_TRIANGLES, 6, 4, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrimitivesOf(c.type, c.count, c.instances), c.primitives) << c.type << " " << c.count;
}

TEST_F(GlslCommandbufferTest, AnUnknownPrimitiveTypeDrawsNothingAndLeavesNoVertexInputBound)
{
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        commandbuffer_->SetPrimitiveType(static_cast<DAL_PrimitiveType>(5));
        commandbuffer_->Draw(3, 0);
        // Asked inside the callback, right after the draw. A vertex array left bound by a draw
        // that gives up would record later index buffer bindings made through GL.
        EXPECT_EQ(ReadInt(GL_VERTEX_ARRAY_BINDING), 0);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kBlueTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 0u);
}

TEST_F(GlslCommandbufferTest, DrawsWithoutFramebufferOrProgramDrawNothing)
{
    UseTriangles(FullTriangle(0.0f), kDrawRed);
    // Program and vertices are bound here, so the missing framebuffer stops this draw; inside the
    // callback it is the other way round, with a framebuffer but no program.
    commandbuffer_->Draw(3, 0);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        commandbuffer_->SetLinkedShader(nullptr);
        commandbuffer_->Draw(3, 0);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kBlueTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 0u);
    EXPECT_EQ(device_->GetPrimitiveCount(), 0u);
}

TEST_F(GlslCommandbufferTest, VertexBufferCountsOutsideOneToEightChangeNothingAndFewerEmptyTheRest)
{
    std::array<RefHolder<DAL_VertexBuffer>, 9> buffers;
    std::array<std::uint32_t, 9> offsets{};
    std::array<std::uint32_t, 9> strides{};
    // Each slot gets its own offset and stride, for instance 12 and 15 in slot 3, so a mixed-up
    // slot shows.
    for (std::uint32_t i = 0; i < 9; ++i)
    {
        buffers[i] = Positions(kLowerLeftTriangle);
        offsets[i] = i * 4;
        strides[i] = 12 + i;
    }
    commandbuffer_->SetVertexBuffers(buffers.data(), 8, offsets.data(), strides.data());
    const std::array<std::uint32_t, 9> otherOffsets{};
    // The buffers are shifted by one and the offsets are zero, so if either of the refused calls,
    // with counts 9 and 0, stored anything, the checks below would see it.
    commandbuffer_->SetVertexBuffers(buffers.data() + 1, 9, otherOffsets.data(), otherOffsets.data());
    commandbuffer_->SetVertexBuffers(buffers.data() + 1, 0, otherOffsets.data(), otherOffsets.data());
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Commands().GetStreamBuffer(i), dynamic_cast<DAL_GLSL_VertexBuffer*>(buffers[i].Get()));
        EXPECT_EQ(Commands().GetStreamOffset(i), i * 4);
        EXPECT_EQ(Commands().GetStreamStride(i), 12 + i);
    }
    commandbuffer_->SetVertexBuffers(buffers.data(), 2, offsets.data(), strides.data());
    EXPECT_EQ(Commands().GetStreamBuffer(1), dynamic_cast<DAL_GLSL_VertexBuffer*>(buffers[1].Get()));
    for (std::uint32_t i = 2; i < 8; ++i)
    {
        EXPECT_EQ(Commands().GetStreamBuffer(i), nullptr);
        EXPECT_EQ(Commands().GetStreamOffset(i), 0u);
        EXPECT_EQ(Commands().GetStreamStride(i), 0u);
        // A count of 1 is the test's own holder, so the emptied slot has given up its reference.
        EXPECT_EQ(buffers[i]->GetRefCount(), 1);
    }
}

// Sixteen 32-bit indices, all of the unused vertex 3 but the triangle at
// places 12 to 14: first index 10 after an offset of 8 bytes reaches it.
TEST_F(GlslCommandbufferTest, IndexedDrawsStartAtFirstIndexTimesIndexSizePlusTheOffset)
{
    std::vector<float> vertices = kLowerLeftTriangle;
    vertices.insert(vertices.end(), {0.5f, 0.5f, 0.0f});
    UseTriangles(vertices, kDrawRed);
    std::array<std::uint32_t, 16> indices;
    indices.fill(3);
    // Without the offset the draw would start at index 10 and read 3, 3, 0, a triangle without
    // area, and texel 4, 4 would stay blue.
    indices[12] = 0;
    indices[13] = 1;
    indices[14] = 2;
    RefHolder<DAL_IndexBuffer> indexBuffer;
    device_->CreateIndexBuffer(&indexBuffer, sizeof(indices), DAL_FORMAT_R32_UINT, false, false, 1, indices.data());
    ASSERT_TRUE(indexBuffer);
    commandbuffer_->SetIndexBuffer(indexBuffer, 8);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        // First index 10 at 4 bytes each is byte 40; the offset of 8 makes it 48, which is index
        // 12. For the second draw 8 + 13 * 4 is 60, and three indices would run to byte 72 of a
        // 64-byte buffer.
        commandbuffer_->DrawIndexed(3, 10, 0);
        // Past the buffer's end: nothing read, nothing counted.
        commandbuffer_->DrawIndexed(3, 13, 0);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 60, 60), kBlueTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);
}

TEST_F(GlslCommandbufferTest, IndexedDrawsNeedAnIndexBufferOfSixteenOrThirtyTwoBitIndices)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    const std::array<std::uint16_t, 4> indices{0, 1, 2, 0};
    RefHolder<DAL_IndexBuffer> indexBuffer;
    device_->CreateIndexBuffer(&indexBuffer, sizeof(indices), DAL_FORMAT_R16_UINT, false, false, 1, indices.data());
    const std::vector<std::uint32_t> texels = DrawnTexels([&] {
        commandbuffer_->DrawIndexed(3, 0, 0);
        commandbuffer_->SetIndexBuffer(indexBuffer, 0);
        commandbuffer_->DrawIndexedInstanced(3, 0, 0, 2);
    });
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);
    // One call with two instances of one triangle counts as 1 draw and 1 * 2 = 2 primitives.
    EXPECT_EQ(device_->GetPrimitiveCount(), 2u);
}

TEST_F(GlslCommandbufferTest, AFramebufferBegunElsewhereOrASecondOneIsRefused)
{
    Target first = MakeTarget();
    Target second = MakeTarget();
    RecordingCommandbuffer other;
    auto& glSecond = static_cast<DAL_GLSL_Framebuffer&>(*second.framebuffer);
    ASSERT_TRUE(glSecond.Begin(&other, false, false, false, 1.0f, 0, nullptr));
    EXPECT_FALSE(commandbuffer_->BeginFramebuffer(second.framebuffer, false, false, false, 1.0f, 0, nullptr));
    glSecond.End();
    EXPECT_FALSE(commandbuffer_->BeginFramebuffer(nullptr, false, false, false, 1.0f, 0, nullptr));
    ASSERT_TRUE(commandbuffer_->BeginFramebuffer(first.framebuffer, false, false, false, 1.0f, 0, nullptr));
    // The first framebuffer is still begun, so a second is refused, and the refusal must leave the
    // first bound and the second untouched.
    EXPECT_FALSE(commandbuffer_->BeginFramebuffer(second.framebuffer, false, false, false, 1.0f, 0, nullptr));
    EXPECT_TRUE(static_cast<DAL_GLSL_Framebuffer&>(*first.framebuffer).IsBound());
    EXPECT_FALSE(glSecond.IsBound());
    // A framebuffer whose attachments disagree cannot begin.
    RefHolder<DAL_Framebuffer> empty;
    device_->CreateFramebuffer(&empty, "empty", 0, 0);
    // Ended first, so that the refusal below comes from the framebuffer without attachments and
    // not from one still begun.
    commandbuffer_->EndFramebuffer();
    EXPECT_FALSE(commandbuffer_->BeginFramebuffer(empty, false, false, false, 1.0f, 0, nullptr));
}

// Units that may still hold textures are emptied before the next
// framebuffer, so no texture is read while being drawn into.
TEST_F(GlslCommandbufferTest, UnbindingResourcesEmptiesTheTextureUnitsAtTheNextFramebuffer)
{
    Target target = MakeTarget();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*target.texture).GetGLTexture());
    glActiveTexture(GL_TEXTURE0);
    commandbuffer_->UnbindResources();
    ASSERT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, false, false, false, 1.0f, 0, nullptr));
    // The binding query answers for the active unit, so unit 3 is made active again before it and
    // unit 0 is restored after.
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(GlslCommandbufferTest, ATexturedDrawSamplesThroughTheDefaultSampler)
{
    const char* pixelText = "#version 150\n"
                            "uniform sampler2D _Picture;\n"
                            "out vec4 FragmentOUT_0;\n"
                            "void main() { FragmentOUT_0 = texture(_Picture, vec2(0.5)); }\n";
    RefHolder<DAL_LinkedShader> program = Program(kVertexText, pixelText);
    ASSERT_TRUE(program);
    RefHolder<DAL_Texture2D> picture;
    device_->CreateTexture2D(&picture, 2, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    const std::array<std::uint32_t, 4> green{kGreenTexel, kGreenTexel, kGreenTexel, kGreenTexel};
    ASSERT_TRUE(picture->Upload(0, green.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8));
    RefHolder<DAL_ConstantBuffer> constants;
    program->CreateConstantBlock(&constants, 0);
    // The sampler _Picture in the shader text is found as the parameter Picture_TEXTUREALIAS,
    // without the underscore in front.
    program->SetTexture(constants, program->FindParameter("Picture_TEXTUREALIAS"), RefHolder<DAL_Texture>(picture));
    commandbuffer_->SetLinkedShader(program);
    commandbuffer_->SetLinkedConstantBuffer(0, constants);
    commandbuffer_->SetVertexDeclaration(PositionLayout());
    commandbuffer_->SetVertexBuffer(Positions(FullTriangle(0.0f)), 0, 12);
    const std::vector<std::uint32_t> texels = DrawnTexels([&] { commandbuffer_->Draw(3, 0); });
    EXPECT_EQ(TexelAt(texels, kSize, 32, 32), kGreenTexel);
}

TEST_F(GlslCommandbufferTest, TheDeviceHandsOutItsOneCommandBuffer)
{
    RefHolder<DAL_Commandbuffer> again;
    EXPECT_EQ(device_->GetImmediateCommandbuffer(&again), &again);
    EXPECT_EQ(again.Get(), commandbuffer_.Get());
    EXPECT_EQ(Gl().GetCommandbuffers().Count(), 1u);
    EXPECT_EQ(Gl().GetImmediate(), commandbuffer_.Get());
}

// A reset starts the frame over: bindings are dropped and the window's
// framebuffer takes the new size.
TEST_F(GlslCommandbufferTest, ADeviceResetDropsTheBindingsAndResizesTheWindowsFramebuffer)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    commandbuffer_->BeginBackbuffer(0, false, false, false, 1.0f, 0, kDrawBlue);
    ASSERT_TRUE(device_->Reset(32, 16, false, nullptr, false, 0));
    EXPECT_FALSE(Commands().HasFramebuffer());
    EXPECT_EQ(Commands().GetStreamBuffer(0), nullptr);
    EXPECT_EQ(Gl().GetInternalBackbuffer()->GetWidth(), 32u);
    EXPECT_EQ(Gl().GetInternalBackbuffer()->GetHeight(), 16u);
    commandbuffer_->BeginBackbuffer(0, false, false, false, 1.0f, 0, kDrawBlue);
    // No viewport is set by hand, so the width and height in places 2 and 3 come from beginning
    // the resized framebuffer.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
}

// The device goes while its command buffer still holds a begun framebuffer,
// a program, buffers and states: the teardown lets go of them first.
TEST(GlslCommandbufferShutdownTest, TheDeviceGoesWhileTheCommandBufferHoldsObjects)
{
    DAL_HeadlessWindow window(32, 32);
    DevicePtr device = CreateHeadlessDevice(window, 32, 32);
    ASSERT_NE(device, nullptr);
    RefHolder<DAL_Commandbuffer> commandbuffer;
    device->GetImmediateCommandbuffer(&commandbuffer);
    ASSERT_TRUE(commandbuffer->Acquire());
    RefHolder<DAL_LinkedShader> program = LinkProgram(*device, kVertexText, kPixelText);
    RefHolder<DAL_ConstantBuffer> constants;
    program->CreateConstantBlock(&constants, 0);
    RefHolder<DAL_VertexBuffer> buffer;
    device->CreateVertexBuffer(&buffer, 36, false, false, 1, 0, kLowerLeftTriangle.data());
    RefHolder<DAL_BlendState> blend;
    device->CreateBlendState(&blend);
    commandbuffer->SetLinkedShader(program);
    commandbuffer->SetLinkedConstantBuffer(0, constants);
    commandbuffer->SetVertexBuffer(buffer, 0, 12);
    commandbuffer->SetBlendState(blend, DAL_Colour{});
    commandbuffer->BeginBackbuffer(0, true, false, false, 1.0f, 0, kDrawBlue);
    // The test gives up its own references while the command buffer still has the objects bound,
    // so the teardown has to release what is left.
    program.Release();
    constants.Release();
    buffer.Release();
    blend.Release();
    commandbuffer.Detach();
    device.reset();
}
