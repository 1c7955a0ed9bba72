#include "scene/MeshBuffer.h"

#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/BinaryDataCodec.h"
#include "core/VectorMath.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataElement.h"
#include "render/VertexBounds.h"
#include "scene/PackedDirection.h"

#include "support/MeshDocuments.h"
#include "support/StandInMeshDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Kind = DAL_DX11_CommandLog::Kind;
// A position of 12 bytes, a packed normal of 4 and one pair of coordinates of 8 make the 24 byte
// stride the tests expect.
constexpr VertexFormat kCubeFormat = FVF_NORMAL | FVF_TEXCOORD0;

// The bounds are a result: the constructor fills the holder when it accepts the elements, and the
// tests find it still empty after a refusal.
RefHolder<MeshBuffer> MakeMesh(DAL_Device& device, const MeshElements& elements, VertexFormat target,
                               RefHolder<VertexBounds>& bounds)
{
    return RefHolder<MeshBuffer>::Adopt(new MeshBuffer(device, elements.vertexes, elements.indices, target, bounds));
}

// Copies the raw block, so it can be compared after the element or the buffer behind it has
// changed.
std::vector<std::uint8_t> BlockOf(const DataElement* element)
{
    const auto* bytes = static_cast<const std::uint8_t*>(element->GetData());
    return std::vector<std::uint8_t>(bytes, bytes + element->GetDataLength());
}

// Views the indices as bytes in the machine's own order, two for each index, which is how a block
// in a document tree is compared.
std::vector<std::uint8_t> BytesOf(const std::vector<std::uint16_t>& indices)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(indices.data());
    return std::vector<std::uint8_t>(bytes, bytes + indices.size() * 2);
}

// Pulls the document up to its first "Indices" and "Vertexes" elements; the
// blocks may be lent from bytes.
PulledMeshData PullMesh(const std::vector<std::uint8_t>& bytes, MeshSamples::Form form,
                        PulledMeshData::Order order = PulledMeshData::Order::Natural)
{
    // The stream and reader end with this function. With the AsStored order the result may still
    // point into the caller's bytes, so those must outlive both the returned object and the
    // building of a mesh from it.
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    std::unique_ptr<DataCodec> codec;
    if (form == MeshSamples::Form::Xml)
        codec = std::make_unique<XmlDataCodec>();
    else
        codec = std::make_unique<BinaryDataCodec>();
    DataReader reader(&stream, std::move(codec));
    PulledMeshData pulled(order);
    bool more = reader.Next();
    // The loop runs to the end of the document and takes the two elements in whichever order they
    // come. Failures are reported with EXPECT because ASSERT needs a function that returns void.
    while (more)
    {
        const bool start = reader.GetNodeType() == DataPullNode::kElement;
        if (start && DataNameIs(reader.GetName()->GetName(), "Vertexes"))
        {
            DataElementReader element(reader);
            EXPECT_TRUE(pulled.ReadVertexes(element));
            // Reading an element can leave the reader already standing on the node after it.
            // Calling Next here as well would step over that node, so the loop goes on with it if
            // there is one.
            more = element.HasNode();
        }
        else if (start && DataNameIs(reader.GetName()->GetName(), "Indices"))
        {
            DataElementReader element(reader);
            EXPECT_TRUE(pulled.ReadIndices(element));
            more = element.HasNode();
        }
        else
        {
            more = reader.Next();
        }
    }
    return pulled;
}

class MeshBufferTest : public StandInMeshDevice
{
protected:
    // Has 24 vertices, four for each face, and 36 indices, so its blocks are 576 and 72 bytes
    // long. The limits tried in the tests are one step past these numbers.
    MeshSamples::Mesh cube_ = MeshSamples::MakeTexturedCube();
};
} // namespace

TEST_F(MeshBufferTest, TheGeneratedCubeReadsInBothFormsAndDrawsAsOneListOf36Indices)
{
    BeginDrawing();
    for (const MeshSamples::Form form : kMeshForms)
    {
        SCOPED_TRACE(MeshFormName(form));
        const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, form), form);
        RefHolder<VertexBounds> bounds;
        const RefHolder<MeshBuffer> mesh = MakeMesh(*device_, FindMeshElements(*document), kCubeFormat, bounds);
        ASSERT_TRUE(mesh->GetVertexBuffer() && mesh->GetIndexBuffer() && mesh->GetDeclaration());
        EXPECT_EQ(mesh->GetIndexCount(), 36);
        EXPECT_EQ(mesh->GetVertexCount(), 24);
        EXPECT_EQ(mesh->GetStride(), 24);
        ASSERT_TRUE(bounds);
        // The cube itself reaches 1 in each direction, as the read-back test shows; the bounds are
        // kept a tenth wider.
        EXPECT_FLOAT_EQ(bounds->GetMinimum().x, -1.1f);
        EXPECT_FLOAT_EQ(bounds->GetMaximum().z, 1.1f);

        // Drops what has been logged up to now, including the previous form's draw, so that Work
        // holds this one call.
        AsDX11(device_).GetCommandLog().Clear();
        mesh->Draw(*commands_, 1);
        const auto work = Work();
        ASSERT_EQ(work.size(), 1u);
        EXPECT_EQ(work[0].kind, Kind::DrawIndexed);
        EXPECT_EQ(work[0].count, 36u);
        // A triangle list uses three indices for each triangle: 36 / 3 = 12.
        EXPECT_EQ(work[0].primitives, 12u);
    }
}

TEST_F(MeshBufferTest, WriteGivesBackTheGeneratedBytesAndARereadWritesThemAgain)
{
    for (const MeshSamples::Form form : kMeshForms)
    {
        SCOPED_TRACE(MeshFormName(form));
        const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, form), form);
        RefHolder<VertexBounds> bounds;
        const RefHolder<MeshBuffer> mesh = MakeMesh(*device_, FindMeshElements(*document), kCubeFormat, bounds);

        // The command buffer is free: the write takes it and gives it back.
        BinaryDataElement written("Mesh");
        mesh->Write(written);
        // An owner of 0 means no thread holds the command buffer. A write that kept it would block
        // the next user.
        EXPECT_EQ(commands_->GetOwnerThread(), 0u);
        // The order of the children is part of the written form: indices first, vertices last. The
        // reads below rely on it.
        const DataElement* indices = written.GetFirstChild()->AsElement();
        ASSERT_NE(indices, nullptr);
        EXPECT_STREQ(indices->GetName().CStr(), "Indices");
        EXPECT_EQ(indices->GetDataType(), ValueType::U16);
        EXPECT_EQ(indices->FindAttribute("Count")->GetU32(), 36u);
        EXPECT_EQ(BlockOf(indices), BytesOf(cube_.indices));
        const DataElement* vertexes = written.GetLastChild()->AsElement();
        EXPECT_STREQ(vertexes->GetName().CStr(), "Vertexes");
        EXPECT_EQ(vertexes->GetDataType(), ValueType::U32);
        EXPECT_EQ(vertexes->FindAttribute("Count")->GetU32(), 24u);
        EXPECT_EQ(vertexes->FindAttribute("Format")->GetU32(), kCubeFormat);
        EXPECT_EQ(BlockOf(vertexes), cube_.vertexBytes);

        RefHolder<VertexBounds> again;
        // The elements just written serve as the source, without saving a document in between.
        // They belong to written, which has to stay alive until the new buffer is made.
        const RefHolder<MeshBuffer> reread = MakeMesh(*device_, {vertexes, indices}, kCubeFormat, again);
        // Writes into the other kind of element, to show that the block's bytes do not depend on
        // the element that holds them.
        XmlDataElement rewritten("Mesh");
        reread->Write(rewritten);
        EXPECT_EQ(BlockOf(rewritten.GetFirstChild()->AsElement()), BlockOf(indices));
        EXPECT_EQ(BlockOf(rewritten.GetLastChild()->AsElement()), BlockOf(vertexes));
    }
}

// Model files are pulled in the chunk form; the XML document tree masks its
// blocks, which only its own loader removes. Blocks lent in their stored
// order make the same buffers as blocks copied out.
TEST_F(MeshBufferTest, PulledElementsMakeTheSameMeshAsTheTree)
{
    const std::vector<std::uint8_t> bytes = MeshSamples::MakeModelDocument({cube_}, MeshSamples::Form::Binary);
    for (const PulledMeshData::Order order : {PulledMeshData::Order::Natural, PulledMeshData::Order::AsStored})
    {
        const bool lent = order == PulledMeshData::Order::AsStored;
        SCOPED_TRACE(lent ? "lent" : "copied");
        const PulledMeshData pulled = PullMesh(bytes, MeshSamples::Form::Binary, order);
        ASSERT_TRUE(pulled.HasVertexes() && pulled.HasIndices());
        // The unit is the size of the groups whose bytes are still reversed. A lent block stays as
        // stored, so vertices need turning in groups of four bytes and indices in groups of two; a
        // copied block is already turned, and 1 means there is nothing left to do.
        EXPECT_EQ(pulled.View().vertexReversedUnit, lent ? 4u : 1u);
        EXPECT_EQ(pulled.View().indexReversedUnit, lent ? 2u : 1u);
        RefHolder<VertexBounds> bounds;
        const auto mesh = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(*device_, pulled.View(), kCubeFormat, bounds));
        BinaryDataElement written("Mesh");
        mesh->Write(written);
        ASSERT_EQ(written.GetChildCount(), 2u);
        // Lent or copied, the bytes must end up the same, so a reversal left out or done twice
        // shows up here.
        EXPECT_EQ(BlockOf(written.GetFirstChild()->AsElement()), BytesOf(cube_.indices));
        EXPECT_EQ(BlockOf(written.GetLastChild()->AsElement()), cube_.vertexBytes);
        ASSERT_TRUE(bounds);
        EXPECT_FLOAT_EQ(bounds->GetMinimum().x, -1.1f);
        EXPECT_FLOAT_EQ(bounds->GetMaximum().z, 1.1f);
    }
    // An index checked as it is copied refuses the mesh as one checked
    // before.
    MeshSamples::Mesh damaged = cube_;
    // The vertices are numbered 0 to 23, so 24 is the first index out of range. It stands sixth of
    // 36, so a check made during copying meets it after some indices have already been copied, and
    // the mesh must still end up empty.
    damaged.indices[5] = 24;
    const std::vector<std::uint8_t> damagedBytes =
        MeshSamples::MakeModelDocument({damaged}, MeshSamples::Form::Binary);
    const PulledMeshData pulled = PullMesh(damagedBytes, MeshSamples::Form::Binary, PulledMeshData::Order::AsStored);
    RefHolder<VertexBounds> bounds;
    const auto mesh = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(*device_, pulled.View(), kCubeFormat, bounds));
    EXPECT_FALSE(mesh->GetVertexBuffer());
    EXPECT_FALSE(mesh->GetIndexBuffer());
    EXPECT_FALSE(bounds);
}

TEST_F(MeshBufferTest, ReadBackExpandsTheIndicesAndConvertsToTheTargetFormat)
{
    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, MeshSamples::Form::Binary),
                                           MeshSamples::Form::Binary);
    RefHolder<VertexBounds> bounds;
    // Colours and a second set of coordinates are added, the normal kept.
    const VertexFormat target = kCubeFormat | FVF_COLOR0 | FVF_TEXCOORD1;
    const RefHolder<MeshBuffer> mesh = MakeMesh(*device_, FindMeshElements(*document), target, bounds);
    // The added colour takes 4 bytes and the second pair of coordinates 8: 24 + 4 + 8 = 36.
    ASSERT_EQ(mesh->GetStride(), 36);

    Matrix4 shifted = IdentityMatrix();
    // Row 3 holds the translation. Moving by 5 along x turns the cube's -1 to 1 into 4 to 6, which
    // shows that low and high are measured after the matrix is applied.
    shifted.rows[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    Vector4 low{}, high{};
    const std::vector<DecodedVertex> records = mesh->ReadBack(shifted, low, high);
    // There is one record for each index, not for each vertex: the 24 vertices become 36 records,
    // and record 2 is the vertex that index 2 names.
    ASSERT_EQ(records.size(), 36u);
    EXPECT_FLOAT_EQ(low.x, 4.0f);
    EXPECT_FLOAT_EQ(high.x, 6.0f);
    // Index 2 of the first face is its corner (1, 1): u = 1, v = 0.
    EXPECT_FLOAT_EQ(records[2].texcoords[0][0], 1.0f);
    EXPECT_FLOAT_EQ(records[2].texcoords[0][1], 0.0f);
    // What the target format has and the source lacks is filled with zeros.
    EXPECT_EQ(records[2].texcoords[1][0], 0.0f);
    EXPECT_EQ(records[2].color0, 0u);
    const Vector4 normal = UnpackNormal(records[2].normal);
    // A ten-bit signed component moves in steps of about 1 / 511, or 0.002, so the tolerance
    // allows for about one and a half steps.
    EXPECT_NEAR(normal.x, 1.0f, 3e-3f);
}

TEST_F(MeshBufferTest, DamagedElementsAreRefusedWithoutReadingPastTheirBlocks)
{
    // Each entry breaks one thing in an otherwise good cube. The lambdas capture nothing, which is
    // what lets them be stored as plain function pointers.
    struct Damage
    {
        const char* what;
        void (*apply)(DataElement& vertexes, DataElement& indices);
    };
    // The counts go one past the blocks: 25 vertices need 600 of 576 bytes, and 37 indices need 74
    // of 72. The huge count is -1 as a signed 32-bit number, and -1 * 24 = -24 would pass for a
    // size that fits, so sizes must be worked out in a type wide enough.
    const Damage damages[] = {
        {"vertex count past the block",
         [](DataElement& vertexes, DataElement&) { vertexes.FindAttribute("Count")->SetU32(25); }},
        {"unknown format bit",
         [](DataElement& vertexes, DataElement&) { vertexes.FindAttribute("Format")->SetU32(0x4021); }},
        {"format wider than the block",
         [](DataElement& vertexes, DataElement&) { vertexes.FindAttribute("Format")->SetU32(0x23); }},
        {"index count past the block",
         [](DataElement&, DataElement& indices) { indices.FindAttribute("Count")->SetU32(37); }},
        {"index past the vertices",
         [](DataElement&, DataElement& indices) {
             // Overwrites the first index in place. The copy goes through memcpy, so the block
             // need not be aligned for 16-bit access.
             const std::uint16_t outside = 24;
             std::memcpy(const_cast<void*>(indices.GetData()), &outside, sizeof(outside));
         }},
        {"no format", [](DataElement& vertexes, DataElement&) { vertexes.RemoveAttributeByName("Format"); }},
        {"no index count", [](DataElement&, DataElement& indices) { indices.RemoveAttributeByName("Count"); }},
        {"huge count",
         [](DataElement& vertexes, DataElement&) { vertexes.FindAttribute("Count")->SetU32(0xFFFFFFFFu); }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        // Loaded afresh for each entry, because the damage is done to the tree itself and would
        // otherwise add up.
        const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, MeshSamples::Form::Binary),
                                               MeshSamples::Form::Binary);
        const MeshElements elements = FindMeshElements(*document);
        damage.apply(*const_cast<DataElement*>(elements.vertexes), *const_cast<DataElement*>(elements.indices));
        RefHolder<VertexBounds> bounds;
        const RefHolder<MeshBuffer> mesh = MakeMesh(*device_, elements, kCubeFormat, bounds);
        EXPECT_FALSE(mesh->GetVertexBuffer());
        EXPECT_FALSE(mesh->GetIndexBuffer());
        EXPECT_FALSE(bounds);
        EXPECT_EQ(mesh->GetVertexCount(), 0);
        Vector4 low{}, high{};
        // A refused mesh can still be used: it counts no vertices, and reading it back gives an
        // empty list, not a failure.
        EXPECT_TRUE(mesh->ReadBack(IdentityMatrix(), low, high).empty());
    }
}

TEST_F(MeshBufferTest, LocksCountAndDrawWithoutIndicesInstancedOnlyAboveOne)
{
    BeginDrawing();
    // Room for 64 vertices and no indices. With no declaration and a stride of 0 passed in, the
    // buffer makes its own declaration and takes the stride of 24 from the format.
    const auto mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, 64, 0, kCubeFormat, 2, 0, RefHolder<DAL_VertexDeclaration>(), 0));
    ASSERT_TRUE(mesh->GetVertexBuffer() && mesh->GetDeclaration());
    EXPECT_FALSE(mesh->GetIndexBuffer());
    EXPECT_EQ(mesh->GetStride(), 24);
    // Without an index buffer there is nothing to lock, and the caller gets null.
    EXPECT_EQ(mesh->LockIndices(false), nullptr);

    // Nothing to draw until vertices are counted.
    mesh->Draw(*commands_, 1);
    EXPECT_TRUE(Work().empty());
    void* vertices = mesh->LockVertices(true);
    ASSERT_NE(vertices, nullptr);
    // A second lock while the first is open gives null, so two writers cannot hold the same
    // memory.
    EXPECT_EQ(mesh->LockVertices(true), nullptr);
    // Clears the whole capacity, 24 * 64 = 1536 bytes, not just the ten vertices counted below.
    std::memset(vertices, 0, 24 * 64);
    // The number passed on unlocking becomes the count that Draw uses; the capacity stays at 64.
    mesh->UnlockVertices(10);
    EXPECT_EQ(mesh->GetVertexCount(), 10);
    ASSERT_NE(mesh->LockVertices(true), nullptr);
    // A negative count ends the lock and keeps the count from before.
    mesh->UnlockVertices(-1);
    EXPECT_EQ(mesh->GetVertexCount(), 10);
    // No lock is open at this point, so the call changes nothing and the 3 is not taken over.
    mesh->UnlockVertices(3);
    EXPECT_EQ(mesh->GetVertexCount(), 10);

    // Zero and one instance both give a plain draw; from two up an instanced call would be needed,
    // tried here with four. The draw before any vertex was counted left no entry, so there are
    // three in all.
    for (const std::uint32_t instances : {0u, 1u, 4u})
        mesh->Draw(*commands_, instances);
    const auto work = Work();
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(work[0].kind, Kind::Draw);
    EXPECT_EQ(work[1].kind, Kind::Draw);
    EXPECT_EQ(work[2].kind, Kind::DrawInstanced);
    EXPECT_EQ(work[2].count, 10u);
    EXPECT_EQ(work[2].instances, 4u);
}

TEST_F(MeshBufferTest, DynamicIndicesAreSizedByTheirWidth)
{
    const auto small = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, 100, 300, kCubeFormat, 1, 1, RefHolder<DAL_VertexDeclaration>(), 0));
    ASSERT_TRUE(small->GetIndexBuffer());
    EXPECT_EQ(small->GetIndexBuffer()->GetFormat(), DAL_FORMAT_R16_UINT);
    // 300 indices of two bytes each. The buffer below holds as many of four bytes, hence 1200.
    EXPECT_EQ(small->GetIndexBuffer()->GetSize(), 600u);

    // Past 65535 vertices the indices take four bytes each, and the buffer
    // holds all of them.
    const auto large = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, 70000, 300, FVF_NORMAL, 1, 1, small->GetDeclaration(), 16));
    ASSERT_TRUE(large->GetIndexBuffer());
    EXPECT_EQ(large->GetIndexBuffer()->GetFormat(), DAL_FORMAT_R32_UINT);
    EXPECT_EQ(large->GetIndexBuffer()->GetSize(), 1200u);
    EXPECT_EQ(large->GetIndexSize(), 4u);
    // A declaration passed in is shared and not made again, and the stride then comes from the
    // last argument.
    EXPECT_TRUE(large->GetDeclaration() == small->GetDeclaration());
    EXPECT_EQ(large->GetStride(), 16);
    // The document form holds 16-bit indices only.
    BinaryDataElement written("Mesh");
    large->Write(written);
    EXPECT_EQ(written.GetChildCount(), 0u);
}

TEST_F(MeshBufferTest, AMorphResultSharesDeclarationAndIndicesAndOwnsTwoVertexCopies)
{
    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, MeshSamples::Form::Binary),
                                           MeshSamples::Form::Binary);
    RefHolder<VertexBounds> bounds;
    const RefHolder<MeshBuffer> base = MakeMesh(*device_, FindMeshElements(*document), kCubeFormat, bounds);
    // The declaration and the index buffer are taken from the base mesh, so both meshes refer to
    // the same objects; only the vertices are the morph's own.
    const auto morph = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, base->GetDeclaration(), 24, kCubeFormat, 24, base->GetIndexBuffer(), 36));
    EXPECT_TRUE(morph->GetIndexBuffer() == base->GetIndexBuffer());
    EXPECT_TRUE(morph->GetDeclaration() == base->GetDeclaration());
    ASSERT_TRUE(morph->GetVertexBuffer());
    EXPECT_TRUE(morph->GetVertexBuffer()->IsDynamic());
    EXPECT_EQ(morph->GetVertexBuffer()->GetCopyCount(), 2u);
    // The size is that of one copy, 24 vertices of 24 bytes, even though the buffer keeps two.
    EXPECT_EQ(morph->GetVertexBuffer()->GetSize(), 24u * 24u);
    EXPECT_EQ(morph->GetIndexCount(), 36);
}

TEST_F(MeshBufferTest, RefillTakesOnlyElementsOfTheBuffersCounts)
{
    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube_}, MeshSamples::Form::Xml),
                                           MeshSamples::Form::Xml);
    const MeshElements elements = FindMeshElements(*document);
    // A dynamic buffer of the cube's counts, refilled from the elements.
    const auto mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, 24, 36, kCubeFormat, 1, 1, RefHolder<DAL_VertexDeclaration>(), 0));
    // A buffer made from capacities holds no counted elements yet. Locking and unlocking sets the
    // counts to 36 and 24, which Refill then compares with the elements. Nothing is written while
    // locked, so the bytes checked below can come only from Refill.
    ASSERT_NE(mesh->LockIndices(true), nullptr);
    mesh->UnlockIndices(36);
    ASSERT_NE(mesh->LockVertices(true), nullptr);
    mesh->UnlockVertices(24);
    ASSERT_TRUE(mesh->Refill(elements.vertexes, elements.indices));
    BinaryDataElement written("Mesh");
    mesh->Write(written);
    ASSERT_EQ(written.GetChildCount(), 2u);
    EXPECT_EQ(BlockOf(written.GetFirstChild()->AsElement()), BytesOf(cube_.indices));
    EXPECT_EQ(BlockOf(written.GetLastChild()->AsElement()), cube_.vertexBytes);

    // The first 30 indices are still valid ones, so the number of indices alone makes the elements
    // unfit for a buffer that counts 36.
    MeshSamples::Mesh smaller = cube_;
    smaller.indices.resize(30);
    const auto other = LoadMeshDocument(MeshSamples::MakeModelDocument({smaller}, MeshSamples::Form::Xml),
                                        MeshSamples::Form::Xml);
    const MeshElements shorter = FindMeshElements(*other);
    EXPECT_FALSE(mesh->Refill(shorter.vertexes, shorter.indices));
    // Both elements are needed; good indices without vertices are refused too.
    EXPECT_FALSE(mesh->Refill(nullptr, elements.indices));
}
