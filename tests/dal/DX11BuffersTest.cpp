/*
 * Tests the DX11 backend's vertex, index and structured buffers, its vertex declarations and its
 * occlusion queries. Objects are made through the device interface and then cast to their DX11
 * classes, so the tests can look at the Direct3D buffers beneath. A buffer may own several copies
 * and move to the next one on a whole update or a discarding lock. Memory is checked as the
 * difference from a baseline taken in SetUp, so a refused creation has to leave that count alone.
 * Queries keep a ring of entries and report the last known result while a newer one is pending.
 */
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_OcclusionQuery.h"
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_VertexDeclaration.h"
#include "support/DX11TestDevice.h"
#include "support/VertexElements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Holds a DX11 device over a 64x32 headless window, together with helpers that reach from
// interface objects to their Direct3D resources.
class DX11BuffersTest : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
        // The device may already count memory of its own, so the tests compare against this value
        // and not against zero.
        baseline_ = device_->GetTextureMemory();
    }

    DAL_DX11_Device& Dx11() { return AsDX11(device_); }
    // The subtraction is unsigned and the cast makes it signed, so a count that fell below the
    // baseline shows as a small negative number and not as a huge positive one.
    std::int64_t Counted() const { return static_cast<std::int64_t>(device_->GetTextureMemory() - baseline_); }

    // The holder stays empty when the device refuses the buffer, so a test can check the result
    // directly for success or failure.
    RefHolder<DAL_VertexBuffer> Vertices(std::uint32_t size, bool dynamic, bool staging, std::uint32_t copies,
                                         std::uint32_t flags = 0, const void* data = nullptr)
    {
        RefHolder<DAL_VertexBuffer> buffer;
        device_->CreateVertexBuffer(&buffer, size, dynamic, staging, copies, flags, data);
        return buffer;
    }
    // The cast relies on the buffer coming from the DX11 device. The holder must not be empty, and
    // the returned reference lasts only as long as the buffer.
    static const DAL_DX11_BufferCopies& Copies(const RefHolder<DAL_VertexBuffer>& buffer)
    {
        return static_cast<DAL_DX11_VertexBuffer&>(*buffer).GetCopies();
    }
    // Reads the Direct3D memory directly, without a lock, so it also works for immutable buffers
    // and for copies that are not current.
    static Bytes Contents(const DAL_DX11_BufferCopies& copies, std::uint32_t copy)
    {
        const d3d11::Buffer& buffer = *copies.GetCopy(copy);
        return Bytes(buffer.GetMemory(), buffer.GetMemory() + buffer.GetMemorySize());
    }

    RefHolder<DAL_OcclusionQuery> Query(std::uint32_t ringSize)
    {
        RefHolder<DAL_OcclusionQuery> query;
        device_->CreateOcclusionQuery(&query, "flare", ringSize, 0, 0);
        return query;
    }
    static DAL_DX11_OcclusionQuery& Dx11Query(const RefHolder<DAL_OcclusionQuery>& query)
    {
        return static_cast<DAL_DX11_OcclusionQuery&>(*query);
    }
    // One counted frame on the immediate context, with or without a draw.
    void CountFrame(DAL_DX11_OcclusionQuery& query, bool draw, std::uint32_t sampleCount = 1)
    {
        const std::shared_ptr<d3d11::DeviceContext>& context = Dx11().GetD3DDevice().GetImmediateContext();
        query.Begin(context);
        if (draw)
            context->Draw(3, 0);
        query.End(context, sampleCount);
    }

    // Declared before the device so that it is destroyed after it: members go in reverse order,
    // and the device was created on this window.
    DAL_HeadlessWindow window_{64, 32};
    DevicePtr device_;
    std::uint64_t baseline_ = 0;
};
} // namespace

TEST_F(DX11BuffersTest, CopyCountsAreClampedAndZeroCopiesWithDataMakeAnImmutableBuffer)
{
    const Bytes data(16, 0x5A);
    // Copy counts are held between 1 and 32, so 40 becomes 32 and 0 becomes 1. Zero copies
    // together with data is the special case that gives an immutable buffer. Without data, zero is
    // an ordinary single copy.
    const struct
    {
        std::uint32_t copies;
        const void* data;
        std::uint32_t expected;
        bool immutable;
    } cases[] = {{40, nullptr, 32, false}, {31, nullptr, 31, false}, {1, nullptr, 1, false},
                 {0, nullptr, 1, false},   {0, data.data(), 1, true},  {2, data.data(), 2, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.copies << (test.data != nullptr ? " with data" : ""));
        // Dynamic is requested each time, which lets the immutable case show that the request is
        // overridden. The buffer is released at the end of each round, so the count starts again
        // from zero.
        RefHolder<DAL_VertexBuffer> buffer = Vertices(16, true, false, test.copies, 0, test.data);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->GetCopyCount(), test.expected);
        EXPECT_EQ(Copies(buffer).IsImmutable(), test.immutable);
        // Every copy is charged in full: 32 copies of 16 bytes count as 512.
        EXPECT_EQ(Counted(), 16 * static_cast<std::int64_t>(test.expected));
        if (test.immutable)
        {
            // Asked dynamic, it is not: nothing writes it after creation.
            EXPECT_FALSE(buffer->IsDynamic());
            EXPECT_EQ(Copies(buffer).GetCurrent()->GetUsage(), d3d11::kUsageImmutable);
            EXPECT_FALSE(buffer->Update(data.data(), 0, 16));
            EXPECT_EQ(buffer->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0), nullptr);
            EXPECT_EQ(Contents(Copies(buffer), 0), data);
        }
    }
    EXPECT_EQ(Counted(), 0);
}

// Filled buffers take their data where the device keeps it: immutable, one
// copy, counted; a fill that refuses leaves no buffer and nothing counted.
TEST_F(DX11BuffersTest, FilledBuffersAreWrittenInPlaceOnceAndARefusedFillMakesNone)
{
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
    // A fill receives the memory to write to and reports success. Returning true keeps the buffer.
    const DAL_Device::BufferFill write = [&data](void* bytes) {
        std::memcpy(bytes, data.data(), data.size());
        return true;
    };
    RefHolder<DAL_VertexBuffer> vertices;
    RefHolder<DAL_IndexBuffer> indices;
    device_->CreateFilledVertexBuffer(&vertices, 8, write);
    device_->CreateFilledIndexBuffer(&indices, 8, DAL_FORMAT_R16_UINT, write);
    ASSERT_TRUE(vertices && indices);
    EXPECT_TRUE(Copies(vertices).IsImmutable());
    EXPECT_EQ(vertices->GetCopyCount(), 1u);
    EXPECT_EQ(Contents(Copies(vertices), 0), data);
    const DAL_DX11_BufferCopies& indexCopies = static_cast<DAL_DX11_IndexBuffer&>(*indices).GetCopies();
    EXPECT_TRUE(indexCopies.IsImmutable());
    EXPECT_EQ(Contents(indexCopies, 0), data);
    EXPECT_EQ(indices->GetFormat(), DAL_FORMAT_R16_UINT);
    // Two buffers of 8 bytes with one copy each.
    EXPECT_EQ(Counted(), 16);
    // Empties both holders, so that finding them empty after the refused fills means something and
    // the count can return to zero.
    vertices.Release();
    indices.Release();

    const DAL_Device::BufferFill refuse = [](void*) { return false; };
    device_->CreateFilledVertexBuffer(&vertices, 8, refuse);
    device_->CreateFilledIndexBuffer(&indices, 8, DAL_FORMAT_R16_UINT, refuse);
    EXPECT_FALSE(vertices);
    EXPECT_FALSE(indices);
    EXPECT_EQ(Counted(), 0);
}

TEST_F(DX11BuffersTest, WholeUpdatesRotateTheCopiesAndRangesAreCheckedIn64Bits)
{
    RefHolder<DAL_VertexBuffer> buffer = Vertices(16, false, false, 3);
    ASSERT_TRUE(buffer);
    const DAL_DX11_BufferCopies& copies = Copies(buffer);
    Bytes frame(16);
    // Starting at copy 0, each whole update moves on before it writes: rounds 1, 2, 3 and 4 land
    // in copies 1, 2, 0 and 1. The copies used before keep their bytes for draws that still read
    // them.
    for (std::uint8_t round = 1; round <= 4; ++round)
    {
        std::fill(frame.begin(), frame.end(), round);
        ASSERT_TRUE(buffer->Update(frame.data(), 0, 16));
        EXPECT_EQ(copies.GetCurrentCopy(), round % 3u);
        EXPECT_EQ(Contents(copies, round % 3u), frame);
    }
    // A part stays in the current copy.
    const std::uint8_t part[2] = {0xEE, 0xEF};
    // 14 + 2 = 16 ends exactly at the buffer's end. Moving to another copy for a partial write
    // would lose the other 14 bytes of the current contents.
    ASSERT_TRUE(buffer->Update(part, 14, 2));
    EXPECT_EQ(copies.GetCurrentCopy(), 1u);
    EXPECT_EQ(Contents(copies, 1)[15], 0xEF);

    // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits: inside a 16-byte buffer.
    const Bytes wide(0x20, 0xAA);
    const Bytes before = Contents(copies, 1);
    EXPECT_FALSE(buffer->Update(wide.data(), 0xFFFFFFF0u, 0x20));
    // 8 + 9 = 17, one byte past the end. Neither refused update may write anything or move to
    // another copy.
    EXPECT_FALSE(buffer->Update(wide.data(), 8, 9));
    EXPECT_EQ(Contents(copies, 1), before);
    EXPECT_EQ(copies.GetCurrentCopy(), 1u);
}

TEST_F(DX11BuffersTest, LocksMapOnlyDynamicOrStagingBuffersOnceAndDiscardMovesToTheNextCopy)
{
    RefHolder<DAL_VertexBuffer> dynamic = Vertices(32, true, false, 2);
    ASSERT_TRUE(dynamic);
    const DAL_DX11_BufferCopies& copies = Copies(dynamic);
    // A discarding lock gives up the old contents, so it can move from copy 0 to copy 1 and hand
    // out that copy's memory without waiting for earlier draws.
    void* first = dynamic->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copies.GetCurrentCopy(), 1u);
    EXPECT_EQ(first, copies.GetCopy(1)->GetMemory());
    // The buffer is still locked, so the second lock fails. It must also leave the current copy in
    // place, or the pointer already handed out would belong to the wrong one.
    EXPECT_EQ(dynamic->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0), nullptr);
    EXPECT_EQ(copies.GetCurrentCopy(), 1u);
    std::memset(first, 0x33, 32);
    dynamic->Unlock();
    EXPECT_FALSE(copies.IsLocked());
    // No overwrite keeps the copy; a plain write Direct3D refuses on a
    // dynamic buffer.
    EXPECT_NE(dynamic->Lock(kDAL_LockWrite | kDAL_LockNoOverwrite | kDAL_LockDoNotWait, 0), nullptr);
    EXPECT_EQ(copies.GetCurrentCopy(), 1u);
    dynamic->Unlock();
    EXPECT_EQ(dynamic->Lock(kDAL_LockWrite, 0), nullptr);
    // Dynamic buffers are locked, not updated.
    EXPECT_FALSE(dynamic->Update(first, 0, 4));

    const Bytes data(8, 0x42);
    RefHolder<DAL_VertexBuffer> staging = Vertices(8, false, true, 1, 0, data.data());
    ASSERT_TRUE(staging);
    const auto* read = static_cast<const std::uint8_t*>(staging->Lock(kDAL_LockRead, 0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bytes(read, read + 8), data);
    staging->Unlock();
    // A second Unlock with nothing locked has no effect. The same goes for the Unlock after the
    // refused lock at the end of this test.
    staging->Unlock();

    RefHolder<DAL_VertexBuffer> plain = Vertices(8, false, false, 1);
    // Neither dynamic nor staging, so the CPU has no access to this buffer at all.
    EXPECT_EQ(plain->Lock(kDAL_LockRead | kDAL_LockWrite, 0), nullptr);
    plain->Unlock();
}

TEST_F(DX11BuffersTest, ShaderAccessFlagsBindTheCopiesAsDirect3DTakesThem)
{
    // 0xC0 is 0x40 and 0x80 together and gives raw views next to the vertex binding. With 0x40
    // alone, as tried below, the buffer would be structured.
    RefHolder<DAL_VertexBuffer> raw = Vertices(64, false, false, 1, 0xC0);
    ASSERT_TRUE(raw);
    const d3d11::BufferDesc& rawDesc = Copies(raw).GetCurrent()->GetDesc();
    EXPECT_EQ(rawDesc.bindFlags,
              d3d11::kBindVertexBuffer | d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess);
    EXPECT_EQ(rawDesc.miscFlags, d3d11::kMiscBufferAllowRawViews);
    // Structured with stride 0, which Direct3D refuses: no buffer.
    EXPECT_FALSE(Vertices(64, false, false, 1, 0x40));
    // Only the raw buffer is registered. The refused one left no entry behind.
    EXPECT_EQ(Dx11().GetVertexBuffers().Count(), 1u);

    RefHolder<DAL_IndexBuffer> indices;
    // The access flags travel in the same number as the format. GetFormat still contains them, so
    // DAL_FormatValue has to strip them before comparing.
    device_->CreateIndexBuffer(&indices, 12, DAL_FORMAT_R16_UINT | DAL_DX11_IndexBuffer::kFormatShaderAccess |
                                                 DAL_DX11_IndexBuffer::kFormatRawViews,
                               false, false, 1, nullptr);
    ASSERT_TRUE(indices);
    EXPECT_EQ(DAL_FormatValue(indices->GetFormat()), DAL_FORMAT_R16_UINT);
    EXPECT_EQ(static_cast<DAL_DX11_IndexBuffer&>(*indices).GetCopies().GetCurrent()->GetDesc().bindFlags,
              d3d11::kBindIndexBuffer | d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess);

    RefHolder<DAL_StructuredBuffer> elements;
    device_->CreateStructuredBuffer(&elements, 10, 12, false, false, 1, 0, nullptr);
    ASSERT_TRUE(elements);
    EXPECT_EQ(elements->GetSize(), 120u);
    EXPECT_EQ(elements->GetKind(), DAL_KIND_STRUCTUREDBUFFER);
    const d3d11::BufferDesc& structured =
        static_cast<DAL_DX11_StructuredBuffer&>(*elements).GetCopies().GetCurrent()->GetDesc();
    EXPECT_EQ(structured.miscFlags, d3d11::kMiscBufferStructured);
    EXPECT_EQ(structured.structureByteStride, 12u);
    // Count times size past 32 bits would wrap to a small buffer.
    RefHolder<DAL_StructuredBuffer> wrapped;
    // 0x10000001 * 16 is 0x100000010, which is just 16 in 32 bits. The size has to be checked in a
    // wider type, or a tiny buffer would pass for a huge one.
    device_->CreateStructuredBuffer(&wrapped, 0x10000001u, 16, false, false, 1, 0, nullptr);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(Counted(), 64 + 12 + 120);
}

TEST_F(DX11BuffersTest, EqualElementRecordsShareOneDeclarationWithItsInputElements)
{
    // The arguments are stream, semantic, semantic index, format and byte offset. Streams 0 and 1
    // are used, and the shorter declaration below leaves out the only element of stream 1.
    const DAL_VertexElement elements[] = {
        MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0),
        MakeVertexElement(0, "TEXCOORD", 1, DAL_FORMAT_R32G32_FLOAT, 12),
        MakeVertexElement(1, "COLOR", 0, DAL_FORMAT_R8G8B8A8_UNORM, 0),
    };
    RefHolder<DAL_VertexDeclaration> first;
    RefHolder<DAL_VertexDeclaration> second;
    RefHolder<DAL_VertexDeclaration> shorter;
    device_->CreateVertexDeclaration(&first, elements, 3);
    device_->CreateVertexDeclaration(&second, elements, 3);
    device_->CreateVertexDeclaration(&shorter, elements, 2);
    ASSERT_TRUE(first && shorter);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), shorter.Get());
    // A stride is the end of the last element in its stream: offset 12 plus 8 bytes for two floats
    // makes 20. Stream 1 holds one 4-byte colour, and a stream without elements has stride 0.
    EXPECT_EQ(first->GetStride(0), 20u);
    EXPECT_EQ(first->GetStride(1), 4u);
    EXPECT_EQ(first->GetStride(2), 0u);

    const auto& declaration = static_cast<DAL_DX11_VertexDeclaration&>(*first);
    const d3d11::InputElementDesc& texcoord = declaration.GetInputElements()[1];
    EXPECT_STREQ(texcoord.semanticName, "TEXCOORD");
    EXPECT_EQ(texcoord.semanticIndex, 1u);
    EXPECT_EQ(texcoord.format, DXGI_FORMAT_R32G32_FLOAT);
    EXPECT_EQ(declaration.GetInputElements()[2].inputSlot, 1u);

    first.Release();
    second.Release();
    // The shared declaration leaves the device's list once both of its holders are released. The
    // shorter one remains.
    EXPECT_EQ(Dx11().GetVertexDeclarations().Count(), 1u);
}

TEST_F(DX11BuffersTest, QueryRingsHoldOneToSixteenEntriesAndAnOptionGivesNoQuery)
{
    // The temporary holder lives until the end of the full expression, so the reference stays
    // valid for this one call. Ring sizes are clamped at both ends: 0 becomes 1 and 20 becomes 16.
    EXPECT_EQ(Dx11Query(Query(0)).GetRingSize(), 1u);
    EXPECT_EQ(Dx11Query(Query(20)).GetRingSize(), 16u);
    RefHolder<DAL_OcclusionQuery> refused;
    // The last argument is the option, which the Query helper leaves at 0. Any other setting
    // tested here gives no query.
    device_->CreateOcclusionQuery(&refused, "flare", 4, 0, 1);
    EXPECT_FALSE(refused);
    EXPECT_STREQ(Query(1)->GetName(), "flare");
}

// Nothing is rasterised: a query answers the viewport's pixels when its
// frame drew, else 0.
TEST_F(DX11BuffersTest, QueriesAnswerTheViewportWhenDrawnOnceTheRingComesRound)
{
    const d3d11::Viewport viewport{0.0f, 0.0f, 64.0f, 32.0f, 0.0f, 1.0f};
    Dx11().GetImmediateContext().RSSetViewports(1, &viewport);
    RefHolder<DAL_OcclusionQuery> single = Query(1);
    DAL_DX11_OcclusionQuery& query = Dx11Query(single);
    // Before the first finished frame there is nothing to report, and kNoResult keeps that apart
    // from a true count of 0.
    EXPECT_EQ(query.GetResult(), DAL_OcclusionQuery::kNoResult);
    query.Begin(Dx11().GetD3DDevice().GetImmediateContext());
    EXPECT_EQ(query.GetResult(), DAL_OcclusionQuery::kNoResult);
    Dx11().GetImmediateContext().Draw(3, 0);
    query.End(Dx11().GetD3DDevice().GetImmediateContext(), 1);
    EXPECT_EQ(query.GetResult(), 64u * 32);
    EXPECT_EQ(query.GetResult(), 64u * 32);
    // A frame without a draw replaces the earlier 2048 with 0, so an old result does not linger
    // once a new answer has arrived.
    CountFrame(query, false);
    EXPECT_EQ(query.GetResult(), 0u);
    // Samples over the target's samples per pixel; a count of 0 as one.
    Dx11().GetImmediateContext().SetOcclusionSamples(400);
    // 400 samples at 4 per pixel are reported as 100 pixels.
    CountFrame(query, true, 4);
    EXPECT_EQ(query.GetResult(), 100u);
    CountFrame(query, true, 0);
    EXPECT_EQ(query.GetResult(), 400u);

    // With two entries the result lags by a frame. After the first frame nothing is reported.
    // After the second, which drew nothing, the first frame's 400 comes back.
    RefHolder<DAL_OcclusionQuery> ring = Query(2);
    DAL_DX11_OcclusionQuery& ringed = Dx11Query(ring);
    CountFrame(ringed, true);
    EXPECT_EQ(ringed.GetResult(), DAL_OcclusionQuery::kNoResult);
    CountFrame(ringed, false);
    EXPECT_EQ(ringed.GetResult(), 400u);
}

// A GPU that never answers (a lost device) must not hold the caller.
TEST_F(DX11BuffersTest, AnUnansweredQueryGivesTheLastResultAndIsReadOnALaterCall)
{
    RefHolder<DAL_OcclusionQuery> single = Query(1);
    DAL_DX11_OcclusionQuery& query = Dx11Query(single);
    d3d11::DeviceContext& context = Dx11().GetImmediateContext();
    context.SetOcclusionSamples(7);
    CountFrame(query, true);
    EXPECT_EQ(query.GetResult(), 7u);

    context.SetOcclusionSamples(9);
    // With the largest possible latency the answer does not arrive within the test. GetResult must
    // return at once with the previous 7 and not wait in a loop.
    context.SetQueryLatency(std::numeric_limits<std::uint32_t>::max());
    CountFrame(query, true);
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(query.GetResult(), 7u);

    // At a latency of 1 the first read still finds no answer and repeats 7. The second read gets
    // the 9, so a pending query is tried again on later calls and not dropped.
    context.SetQueryLatency(1);
    CountFrame(query, true);
    EXPECT_EQ(query.GetResult(), 7u);
    EXPECT_EQ(query.GetResult(), 9u);
}
