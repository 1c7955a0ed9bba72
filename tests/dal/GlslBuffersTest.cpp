/*
 * Runs the GL device's vertex and index buffers, vertex layouts and occlusion queries against a
 * real context. Objects are made through the general device interface and then checked from GL's
 * side, by reading back the bytes and parameters of the GL buffer behind them. A buffer can own
 * several GL copies, of which one is current, and much of the testing follows which copy that is.
 * The buffer tests borrow a context for each look, while the query tests hold the immediate
 * context and an open framebuffer from SetUp to TearDown.
 */
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_OcclusionQuery.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"
#include "support/FullScreenDraw.h"
#include "support/HeadlessDevice.h"
#include "support/RecordingCommandbuffer.h"
#include "support/VertexElements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Gives each test a fresh device on a 64 x 64 headless window, so counts of buffers, layouts and
// memory start from nothing.
class GlslBuffersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
    }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    // Returns an empty holder when the device refuses the request, so callers test the holder
    // before using it.
    RefHolder<DAL_VertexBuffer> MakeVertexBuffer(std::uint32_t size, bool dynamic, bool staging, std::uint32_t copies,
                                                 const void* data)
    {
        RefHolder<DAL_VertexBuffer> buffer;
        device_->CreateVertexBuffer(&buffer, size, dynamic, staging, copies, 0, data);
        return buffer;
    }

    // The reference points into the buffer and is valid no longer than a holder keeps that buffer.
    static const DAL_GLSL_BufferCopies& CopiesOf(const RefHolder<DAL_VertexBuffer>& buffer)
    {
        return static_cast<DAL_GLSL_VertexBuffer*>(buffer.Get())->GetCopies();
    }

    // The bytes of one GL buffer, read on a borrowed context.
    std::vector<std::uint8_t> Read(GLuint name, std::uint32_t size)
    {
        // The scope keeps a context current until the function returns, so the GL calls below must
        // stay inside it. The binding is put back to 0 so that nothing later writes to this buffer
        // by accident.
        DAL_GLSL_DeviceWorkScope scope(Gl());
        std::vector<std::uint8_t> bytes(size);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, bytes.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return bytes;
    }

    GLint BufferParameter(GLuint name, GLenum parameter)
    {
        DAL_GLSL_DeviceWorkScope scope(Gl());
        GLint value = 0;
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, parameter, &value);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return value;
    }

    // Members are destroyed in reverse order, so the device goes before the window it was made
    // for.
    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
};
} // namespace

// Data given once with no copies asked for never changes, even when the
// caller also asked for a dynamic buffer.
TEST_F(GlslBuffersTest, NoCopiesWithDataMakesAnImmutableStaticBuffer)
{
    const std::array<std::uint8_t, 8> data{1, 2, 3, 4, 5, 6, 7, 8};
    const std::array<std::uint8_t, 8> other{9, 9, 9, 9, 9, 9, 9, 9};
    // Both rounds must end alike: data together with a copy count of 0 outweighs the dynamic flag.
    for (bool dynamic : {false, true})
    {
        RefHolder<DAL_VertexBuffer> buffer = MakeVertexBuffer(8, dynamic, false, 0, data.data());
        ASSERT_TRUE(buffer) << dynamic;
        EXPECT_TRUE(CopiesOf(buffer).IsImmutable());
        EXPECT_FALSE(buffer->IsDynamic());
        // Zero copies were asked for, but one GL buffer exists and is reported.
        EXPECT_EQ(buffer->GetCopyCount(), 1u);
        const GLuint name = CopiesOf(buffer).GetCurrentName();
        EXPECT_EQ(BufferParameter(name, GL_BUFFER_USAGE), GL_STATIC_DRAW);
        // Update and Lock are both refused, and the read below proves that the refused upload left
        // the first bytes in place.
        EXPECT_FALSE(buffer->Update(other.data(), 0, 8));
        EXPECT_EQ(buffer->Lock(kDAL_LockWrite, 0), nullptr);
        EXPECT_EQ(Read(name, 8), std::vector<std::uint8_t>(data.begin(), data.end()));
    }
}

// GL is handed the filled bytes as data given once; a refused fill makes no
// buffer.
TEST_F(GlslBuffersTest, FilledBuffersAreImmutableWithTheFilledBytes)
{
    const std::vector<std::uint8_t> data{1, 2, 3, 4, 5, 6, 7, 8};
    RefHolder<DAL_VertexBuffer> buffer;
    device_->CreateFilledVertexBuffer(&buffer, 8, [&data](void* bytes) {
        std::memcpy(bytes, data.data(), data.size());
        return true;
    });
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(CopiesOf(buffer).IsImmutable());
    EXPECT_EQ(Read(CopiesOf(buffer).GetCurrentName(), 8), data);
    // The holder still has the first buffer at this point; the refused fill must leave it empty
    // instead of keeping the old one.
    device_->CreateFilledVertexBuffer(&buffer, 8, [](void*) { return false; });
    EXPECT_FALSE(buffer);
}

TEST_F(GlslBuffersTest, UsageFollowsTheFlags)
{
    // The temporary holder lives to the end of the statement, which keeps the reference from
    // CopiesOf valid while the usage is read.
    EXPECT_EQ(CopiesOf(MakeVertexBuffer(4, true, false, 1, nullptr)).GetUsage(), GLenum{GL_DYNAMIC_DRAW});
    EXPECT_EQ(CopiesOf(MakeVertexBuffer(4, false, true, 1, nullptr)).GetUsage(), GLenum{GL_STREAM_DRAW});
    EXPECT_EQ(CopiesOf(MakeVertexBuffer(4, false, false, 1, nullptr)).GetUsage(), GLenum{GL_STATIC_DRAW});
}

TEST_F(GlslBuffersTest, WholeUploadsRotateTheCopiesAndPartialOnesWriteInPlace)
{
    RefHolder<DAL_VertexBuffer> buffer = MakeVertexBuffer(4, true, false, 3, nullptr);
    ASSERT_TRUE(buffer);
    const DAL_GLSL_BufferCopies& copies = CopiesOf(buffer);
    // The ring moves on before the bytes are written: starting at copy 0, uploads 1, 2 and 3 land
    // in copies 1, 2 and 0.
    for (std::uint8_t upload = 1; upload <= 3; ++upload)
    {
        const std::array<std::uint8_t, 4> data{upload, upload, upload, upload};
        ASSERT_TRUE(buffer->Update(data.data(), 0, 4));
        EXPECT_EQ(copies.GetCurrentCopy(), upload % 3u);
        EXPECT_EQ(Read(copies.GetName(upload % 3u), 4), std::vector<std::uint8_t>(4, upload));
    }
    // A partial upload must stay on the current copy. Moving on to copy 1 would mix the new byte
    // with the 1s left there by the first upload; in place, copy 0 becomes 3, 3, 7, 3.
    const std::uint8_t patch = 7;
    ASSERT_TRUE(buffer->Update(&patch, 2, 1));
    EXPECT_EQ(copies.GetCurrentCopy(), 0u);
    EXPECT_EQ(Read(copies.GetName(0), 4), (std::vector<std::uint8_t>{3, 3, 7, 3}));
}

// Offset plus length past the end writes nothing, also where 32-bit
// arithmetic would wrap round to a small number.
TEST_F(GlslBuffersTest, UploadsOutsideTheBufferWriteNothing)
{
    RefHolder<DAL_VertexBuffer> buffer = MakeVertexBuffer(16, true, false, 1, nullptr);
    ASSERT_TRUE(buffer);
    std::array<std::uint8_t, 32> data{};
    data.fill(0xAB);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 16, which would look like a write ending exactly at
    // the buffer's end.
    EXPECT_FALSE(buffer->Update(data.data(), 0xFFFFFFF0u, 0x20));
    EXPECT_FALSE(buffer->Update(data.data(), 8, 9));
    // An offset past the end is refused even with nothing to write.
    EXPECT_FALSE(buffer->Update(data.data(), 17, 0));
    // 8 + 8 = 16 ends exactly at the buffer's end and is allowed.
    EXPECT_TRUE(buffer->Update(data.data(), 8, 8));
    const std::vector<std::uint8_t> bytes = Read(CopiesOf(buffer).GetCurrentName(), 16);
    EXPECT_EQ(bytes[7], 0u);
    EXPECT_EQ(bytes[8], 0xABu);
}

TEST_F(GlslBuffersTest, CopyCountsAreClampedPerKind)
{
    // Both kinds are asked for 40 copies; vertex buffers stop at 32 and index buffers at 8.
    RefHolder<DAL_VertexBuffer> vertices = MakeVertexBuffer(4, true, false, 40, nullptr);
    RefHolder<DAL_IndexBuffer> indices;
    device_->CreateIndexBuffer(&indices, 4, DAL_FORMAT_R16_UINT, true, false, 40, nullptr);
    ASSERT_TRUE(vertices);
    ASSERT_TRUE(indices);
    EXPECT_EQ(vertices->GetCopyCount(), 32u);
    EXPECT_EQ(indices->GetCopyCount(), 8u);
    EXPECT_EQ(indices->GetFormat(), DAL_FormatWord{DAL_FORMAT_R16_UINT});
    // This 40 is 32 + 8 real copies of 4 bytes each, 160 bytes in all. Counting the requested
    // copies would give 320.
    EXPECT_EQ(device_->GetTextureMemory(), 40u * 4u);
    vertices.Release();
    indices.Release();
    // Dropping the last references gives back the memory of all copies and takes the buffer off
    // the device's list.
    EXPECT_EQ(device_->GetTextureMemory(), 0u);
    EXPECT_EQ(Gl().GetVertexBuffers().Count(), 0u);
}

TEST_F(GlslBuffersTest, IndexBuffersNeedA16Or32BitIndexFormat)
{
    RefHolder<DAL_IndexBuffer> indices;
    // R16_UNORM is as wide as R16_UINT but is no integer index format, and the refused buffer must
    // not stay on the device's list.
    device_->CreateIndexBuffer(&indices, 4, DAL_FORMAT_R16_UNORM, false, false, 1, nullptr);
    EXPECT_FALSE(indices);
    EXPECT_EQ(Gl().GetIndexBuffers().Count(), 0u);
    device_->CreateIndexBuffer(&indices, 4, DAL_FORMAT_R32_UINT, false, false, 1, nullptr);
    EXPECT_TRUE(indices);
}

TEST_F(GlslBuffersTest, LockFlagsChooseTheAccessAndDiscardRotates)
{
    // One lock: the flags passed, the GL access expected, and the copy that must be current
    // afterwards.
    struct Case
    {
        std::uint32_t flags;
        GLint access;
        std::uint32_t copyAfter;
    };
    RefHolder<DAL_VertexBuffer> buffer = MakeVertexBuffer(16, true, false, 2, nullptr);
    ASSERT_TRUE(buffer);
    // The rows share one buffer, so the order counts: the first three stay on copy 0, and the
    // discard comes last because it moves the buffer to copy 1. Flags of 0 give the same access as
    // read and write together.
    for (const Case& c : {Case{kDAL_LockRead, GL_READ_ONLY, 0}, Case{0, GL_READ_WRITE, 0},
                          Case{kDAL_LockRead | kDAL_LockWrite, GL_READ_WRITE, 0},
                          Case{kDAL_LockWrite | kDAL_LockDiscard, GL_WRITE_ONLY, 1}})
    {
        auto* address = static_cast<std::uint8_t*>(buffer->Lock(c.flags, 4));
        ASSERT_NE(address, nullptr) << c.flags;
        EXPECT_EQ(CopiesOf(buffer).GetCurrentCopy(), c.copyAfter) << c.flags;
        EXPECT_EQ(BufferParameter(CopiesOf(buffer).GetCurrentName(), GL_BUFFER_ACCESS), c.access) << c.flags;
        // A second lock while the first is held returns null and leaves the first mapping alone,
        // so one Unlock is enough.
        EXPECT_EQ(buffer->Lock(c.flags, 0), nullptr) << "locked twice";
        buffer->Unlock();
        EXPECT_EQ(BufferParameter(CopiesOf(buffer).GetCurrentName(), GL_BUFFER_MAPPED), GL_FALSE);
    }
    // The address returned is the mapping plus the offset.
    auto* start = static_cast<std::uint8_t*>(buffer->Lock(kDAL_LockWrite, 0));
    ASSERT_NE(start, nullptr);
    start[5] = 0x5A;
    buffer->Unlock();
    EXPECT_EQ(Read(CopiesOf(buffer).GetCurrentName(), 16)[5], 0x5Au);
    // An offset beyond the 16 bytes is refused, so there is nothing to unlock.
    EXPECT_EQ(buffer->Lock(kDAL_LockWrite, 17), nullptr);
    // Locking needs a dynamic or a staging buffer; this one is neither, the next is staging.
    EXPECT_EQ(MakeVertexBuffer(16, false, false, 1, nullptr)->Lock(kDAL_LockWrite, 0), nullptr);
    EXPECT_NE(MakeVertexBuffer(16, false, true, 1, nullptr)->Lock(kDAL_LockRead, 0), nullptr);
}

TEST_F(GlslBuffersTest, LayoutsWithTheSameElementsInTheSameOrderAreShared)
{
    const std::array<DAL_VertexElement, 3> elements{MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0),
                                                    MakeVertexElement(0, "COLOR", 0, DAL_FORMAT_R8G8B8A8_UNORM, 12),
                                                    MakeVertexElement(1, "TEXCOORD", 0, DAL_FORMAT_R16G16_FLOAT, 0)};
    // The same elements with the same offsets, but the first two swapped: order alone makes this a
    // different layout.
    const std::array<DAL_VertexElement, 3> reordered{elements[1], elements[0], elements[2]};
    RefHolder<DAL_VertexDeclaration> first;
    RefHolder<DAL_VertexDeclaration> second;
    RefHolder<DAL_VertexDeclaration> other;
    device_->CreateVertexDeclaration(&first, elements.data(), 3);
    device_->CreateVertexDeclaration(&second, elements.data(), 3);
    device_->CreateVertexDeclaration(&other, reordered.data(), 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), other.Get());
    // A stream's stride is where its last element ends: in stream 0 the colour starts at 12 and
    // takes 4 bytes, giving 16. Stream 1 holds two half floats, 4 bytes, and stream 2 has no
    // elements.
    EXPECT_EQ(first->GetStride(0), 16u);
    EXPECT_EQ(first->GetStride(1), 4u);
    EXPECT_EQ(first->GetStride(2), 0u);
    // Three requests leave two layouts, as the first two share one object.
    EXPECT_EQ(Gl().GetVertexDeclarations().Count(), 2u);

    RefHolder<DAL_VertexDeclaration> emptyA;
    RefHolder<DAL_VertexDeclaration> emptyB;
    device_->CreateVertexDeclaration(&emptyA, nullptr, 0);
    // With a count of 0 the element pointer does not matter, so both requests get the same empty
    // layout.
    device_->CreateVertexDeclaration(&emptyB, elements.data(), 0);
    ASSERT_TRUE(emptyA);
    EXPECT_EQ(emptyA.Get(), emptyB.Get());
    EXPECT_EQ(emptyA->GetStride(0), 0u);
}

// Occlusion counts from real draws: an 8 x 8 colour target fully covered
// passes 64 samples per query.
class GlslOcclusionQueryTest : public GlslBuffersTest
{
protected:
    // The context is acquired first because the steps after it use GL directly. The colour target
    // is attached before Begin, and the drawing helper is built once the framebuffer is open. The
    // 8 x 8 size is what makes a full draw count 64.
    void SetUp() override
    {
        GlslBuffersTest::SetUp();
        ASSERT_TRUE(Gl().GetImmediate()->Acquire());
        device_->CreateRenderbuffer(&colour_, 8, 8, DAL_FORMAT_R8G8B8A8_UNORM, 0);
        device_->CreateFramebuffer(&framebuffer_, "query", 0, 0);
        ASSERT_TRUE(colour_);
        framebuffer_->SetRenderbuffer(colour_, 0);
        ASSERT_TRUE(Framebuffer().Begin(&commandbuffer_, false, false, false, 1.0f, 0, nullptr));
        draw_ = std::make_unique<FullScreenDraw>();
        ASSERT_TRUE(draw_->IsLinked());
    }
    // Undoes SetUp backwards: the helper goes while the context is current, the framebuffer is
    // ended before it and its target are released, and the context is given up last. The check
    // covers a SetUp that stopped before making the framebuffer.
    void TearDown() override
    {
        draw_.reset();
        if (framebuffer_)
            Framebuffer().End();
        framebuffer_.Release();
        colour_.Release();
        Gl().GetImmediate()->Unacquire();
    }

    DAL_GLSL_Framebuffer& Framebuffer() { return *static_cast<DAL_GLSL_Framebuffer*>(framebuffer_.Get()); }

    // The pointer is borrowed: query_ owns the query, and the next MakeQuery replaces it. It is
    // null when the device made no query.
    DAL_GLSL_OcclusionQuery* MakeQuery(std::uint32_t ringSize)
    {
        device_->CreateOcclusionQuery(&query_, "visible", ringSize, 0, 0);
        return static_cast<DAL_GLSL_OcclusionQuery*>(query_.Get());
    }
    // One counted draw; covering=false draws nothing.
    void CountedDraw(DAL_GLSL_OcclusionQuery& query, bool covering)
    {
        // Begin and End are called even when nothing is drawn, so each call takes one place in the
        // ring and an empty one counts 0 samples.
        query.Begin(&commandbuffer_);
        if (covering)
            draw_->Draw(8, 8);
        query.End(&commandbuffer_, Framebuffer().GetSampleCount());
    }

    RecordingCommandbuffer commandbuffer_;
    RefHolder<DAL_Renderbuffer> colour_;
    RefHolder<DAL_Framebuffer> framebuffer_;
    // Members of this class are destroyed before those of the base fixture, so the query is
    // released while device_ still exists.
    RefHolder<DAL_OcclusionQuery> query_;
    std::unique_ptr<FullScreenDraw> draw_;
};

TEST_F(GlslOcclusionQueryTest, ARingOfFourReadsEachQueryFourQueriesLater)
{
    // With four places, a result is read when the ring comes round to it. The covering draw is
    // query 1, and its 64 appears after query 4 has ended; the fifth query then brings up the 0 of
    // query 2.
    DAL_GLSL_OcclusionQuery* query = MakeQuery(4);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetRingSize(), 4u);
    EXPECT_STREQ(query->GetName(), "visible");
    EXPECT_EQ(query->GetResult(), DAL_OcclusionQuery::kNoResult);
    CountedDraw(*query, true);
    // glFinish waits for the GPU, so a missing result below comes from the ring and not from
    // timing.
    glFinish();
    EXPECT_EQ(query->GetResult(), DAL_OcclusionQuery::kNoResult);
    for (int i = 0; i < 3; ++i)
        CountedDraw(*query, false);
    glFinish();
    EXPECT_EQ(query->GetResult(), 64u);
    // Read once; the value stays until another query finishes.
    EXPECT_EQ(query->GetResult(), 64u);
    CountedDraw(*query, false);
    glFinish();
    EXPECT_EQ(query->GetResult(), 0u);
}

TEST_F(GlslOcclusionQueryTest, ARingOfOneReadsTheQueryJustEnded)
{
    DAL_GLSL_OcclusionQuery* query = MakeQuery(1);
    ASSERT_NE(query, nullptr);
    query->Begin(&commandbuffer_);
    EXPECT_TRUE(query->IsActive());
    // The one place in the ring is still counting, so there is no result until End.
    EXPECT_EQ(query->GetResult(), DAL_OcclusionQuery::kNoResult);
    draw_->Draw(8, 8);
    query->End(&commandbuffer_, 1);
    glFinish();
    EXPECT_EQ(query->GetResult(), 64u);
}

TEST_F(GlslOcclusionQueryTest, RingSizesAndKindsAreChecked)
{
    // Ring sizes are held between 1 and 16: 0 becomes 1 and 40 becomes 16.
    EXPECT_EQ(MakeQuery(0)->GetRingSize(), 1u);
    EXPECT_EQ(MakeQuery(40)->GetRingSize(), 16u);
    RefHolder<DAL_OcclusionQuery> other;
    // The last argument is the kind: 1 is refused and leaves the holder empty, while 0 makes a
    // query even without a name, which then reads as an empty string.
    device_->CreateOcclusionQuery(&other, "kind", 2, 0, 1);
    EXPECT_FALSE(other);
    device_->CreateOcclusionQuery(&other, nullptr, 2, 0, 0);
    ASSERT_TRUE(other);
    EXPECT_STREQ(other->GetName(), "");
}
