/*
 * Checks how a vertex format's bits fix the record's size and element offsets, how directions pack
 * into one word, and how vertex blocks are converted, decoded and declared. Records are plain byte
 * vectors filled and read at offsets worked out by hand from the format. The conversion tests
 * compare different routes to one result, such as a whole block against single vertices, and fill
 * their targets with unlike bytes first so that anything left unwritten shows. The declaration
 * test asks a device which direction storage it takes, the same choice the conversion tests pass
 * in directly.
 */
#include "scene/DecodedVertex.h"
#include "scene/PackedDirection.h"
#include "scene/VertexConversion.h"
#include "scene/VertexDeclaration.h"
#include "scene/VertexFormat.h"

#include "core/RefHolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/VertexBounds.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct FormatCase
{
    VertexFormat format;
    std::uint32_t size;
    std::uint32_t elements;
};

struct PackCase
{
    float x, y, z;
    std::uint32_t word;
};

// The offset counts bytes, and the type of the value decides how many are written: 1.0f and
// 0x3FFFFFFFu each take four. memcpy avoids an aligned typed access into the byte array. Nothing
// checks the end, so offset plus the value's size must stay within the vector.
template <typename T>
void PutAt(std::vector<std::uint8_t>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The type has to be named by the caller, as nothing can deduce it. A wider type reads
// neighbouring fields at once: a 64-bit read covers both floats of a texture coordinate pair.
template <typename T>
T GetAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}
} // namespace

TEST(VertexFormatLayout, SizesAndDeclarationElementsFollowTheSetBits)
{
    // Position is present even with no bits set and takes 12 bytes. Normal and texture coordinates
    // add 4 and 8, giving 24. The skin bit is the one that adds two elements, weights and indices
    // of 4 bytes each. All bits together give 12 + 8 + 3 * 4 + 2 * 4 + 8 * 8 = 104 bytes in 1 + 2
    // + 3 + 2 + 8 = 16 elements.
    const FormatCase cases[] = {
        {0, 12, 1},
        {FVF_NORMAL | FVF_TEXCOORD0, 24, 3},
        {FVF_SKIN, 20, 3},
        {FVF_COLOR0 | FVF_COLOR1, 20, 3},
        {FVF_TEXCOORD7, 20, 2},
        {kVertexFormatBits, 104, 16},
    };
    for (const FormatCase& test : cases)
    {
        SCOPED_TRACE(test.format);
        EXPECT_EQ(GetVertexSize(test.format), test.size);
        DAL_VertexElement elements[kMaxVertexElements];
        const std::uint32_t count = BuildVertexElements(test.format, DAL_FORMAT_R10G10B10A2_UNORM, elements);
        EXPECT_EQ(count, test.elements);
        EXPECT_STREQ(elements[0].semantic, "POSITION");
        // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a field of a
        // packed record, hence the local copy.
        const std::uint32_t firstOffset = elements[0].offset;
        EXPECT_EQ(firstOffset, 0u);
    }
    // A bit outside the known set is reported as unknown, yet the size function just passes over
    // it: 12 + 4 = 16 for position and normal.
    EXPECT_FALSE(IsKnownVertexFormat(0x4000));
    EXPECT_EQ(GetVertexSize(0x4000 | FVF_NORMAL), 16u);
}

TEST(VertexFormatLayout, EveryBitDeclaresItsSemanticAtItsOffset)
{
    DAL_VertexElement elements[kMaxVertexElements];
    // The format passed in is what normal, tangent and binormal are declared with. Blend weights
    // and colours use the same byte format here, but theirs does not come from this argument.
    ASSERT_EQ(BuildVertexElements(kVertexFormatBits, DAL_FORMAT_R8G8B8A8_UNORM, elements), 16u);
    struct Expected
    {
        const char* semantic;
        std::uint8_t index;
        DAL_FormatWord format;
        std::uint32_t offset;
    };
    // Offsets grow in the order of the table, by 4 bytes for each element between position and the
    // texture coordinates. These start at 40 and take 8 bytes each, so the last is at 40 + 7 * 8 =
    // 96 and ends at the full size of 104.
    const Expected expected[] = {
        {"POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0},  {"BLENDWEIGHT", 0, DAL_FORMAT_R8G8B8A8_UNORM, 12},
        {"BLENDINDICES", 0, DAL_FORMAT_R8G8B8A8_UINT, 16}, {"NORMAL", 0, DAL_FORMAT_R8G8B8A8_UNORM, 20},
        {"TANGENT", 0, DAL_FORMAT_R8G8B8A8_UNORM, 24},   {"BINORMAL", 0, DAL_FORMAT_R8G8B8A8_UNORM, 28},
        {"COLOR", 0, DAL_FORMAT_R8G8B8A8_UNORM, 32},     {"COLOR", 1, DAL_FORMAT_R8G8B8A8_UNORM, 36},
        {"TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT, 40},    {"TEXCOORD", 7, DAL_FORMAT_R32G32_FLOAT, 96},
    };
    for (const Expected& want : expected)
    {
        SCOPED_TRACE(want.semantic);
        // The semantic alone is not enough, since COLOR and TEXCOORD occur under several indices.
        // Searching leaves the order of the elements open; their offsets are what count.
        const auto found = std::find_if(std::begin(elements), std::begin(elements) + 16, [&](const DAL_VertexElement& e) {
            return std::strcmp(e.semantic, want.semantic) == 0 && e.index == want.index;
        });
        ASSERT_NE(found, std::begin(elements) + 16);
        // The records are packed: compare copies of their fields.
        const DAL_FormatWord format = found->format;
        const std::uint32_t offset = found->offset;
        const std::uint32_t stream = found->stream;
        EXPECT_EQ(format, want.format);
        EXPECT_EQ(offset, want.offset);
        EXPECT_EQ(stream, 0u);
    }
}

TEST(PackedDirection, PacksClampsAndUnpacks)
{
    // Each component in -1 to 1 maps to 0 to 1023 and loses its fraction: 0 becomes 511.5, so 511
    // (0x1FF). x takes the low ten bits, y the next ten and z the ten above, so (0, 0, 1) gives
    // 0x3FF, 0x1FF, 0x1FF from the top. Values outside the range clamp, -5 to 0 and 7 to 1023, and
    // a non-number becomes 0. The top two bits stay clear.
    const PackCase cases[] = {
        {0, 0, 1, 0x3FF7FDFFu},  {-1, -1, -1, 0u},       {1, 1, 1, 0x3FFFFFFFu},
        {-5, 0, 7, 0x3FF7FC00u}, {2, -3, 0, 0x1FF003FFu}, {NAN, 1, -1, 0x000FFC00u},
    };
    for (const PackCase& test : cases)
    {
        SCOPED_TRACE(test.word);
        EXPECT_EQ(PackNormal(test.x, test.y, test.z), test.word);
    }
    // A zero word stands for (-1, -1, -1). Unpacking scales that to length 1, so each component is
    // -1 divided by the square root of 3.
    const Vector4 down = UnpackNormal(0);
    EXPECT_NEAR(down.x, -0.57735f, 1e-4f);
    EXPECT_NEAR(down.y, -0.57735f, 1e-4f);
    EXPECT_NEAR(down.z, -0.57735f, 1e-4f);
    // Zero has no exact code: 511 unpacks to about -0.00098. That is why x gets a tolerance of
    // 1e-3 while z, hardly changed by the scaling, gets a finer one.
    const Vector4 up = UnpackNormal(PackNormal(0, 0, 1));
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    EXPECT_NEAR(up.x, 0.0f, 1e-3f);
}

TEST(PackedDirection, TheByteFormKeepsTheTopBitsAndWidensBack)
{
    EXPECT_EQ(StoreDirection(0x3FFFFFFFu, DirectionStorage::Bytes8), 0x00FFFFFFu);
    // Each ten-bit part loses its two low bits: 1023 becomes 255 and 511 becomes 127 (0x7F). The
    // parts also move together into three bytes, leaving the top byte zero.
    EXPECT_EQ(StoreDirection(0x3FF7FDFFu, DirectionStorage::Bytes8), 0x00FF7F7Fu);
    EXPECT_EQ(StoreDirection(0x3FF7FDFFu, DirectionStorage::Packed10), 0x3FF7FDFFu);
    // Full scale must come back as full scale. Shifting 255 left by two would give 1020, so the
    // low bits have to be filled as well; in the same way 127 returns as 509 (0x1FD), not 508.
    EXPECT_EQ(RestoreDirection(0x00FFFFFFu, DirectionStorage::Bytes8), 0x3FFFFFFFu);
    // 511 survives as its top eight bits.
    EXPECT_EQ(RestoreDirection(0x00FF7F7Fu, DirectionStorage::Bytes8), 0x3FF7F5FDu);
    // Packed storage passes the word through untouched in both directions, so callers need no
    // separate path for it.
    EXPECT_EQ(RestoreDirection(0x12345678u, DirectionStorage::Packed10), 0x12345678u);
}

TEST(VertexConversion, AddedAttributesReadZeroAndDroppedOnesGo)
{
    // Position, normal, texture coordinates 0.
    std::vector<std::uint8_t> source(24);
    PutAt(source, 0, 1.0f);
    PutAt(source, 4, 2.0f);
    PutAt(source, 8, 3.0f);
    PutAt(source, 12, 0x3FFFFFFFu);
    PutAt(source, 16, 0.25f);
    PutAt(source, 20, 0.75f);
    const VertexFormat wide = FVF_NORMAL | FVF_TANGENT | FVF_TEXCOORD0 | FVF_TEXCOORD1;
    // The wide record is 12 + 4 + 4 + 8 + 8 = 36 bytes. The 0xCD filling proves that zeros found
    // later were written by the conversion and were not there before.
    std::vector<std::uint8_t> widened(GetVertexSize(wide), 0xCD);
    ConvertVerticesFor(DirectionStorage::Bytes8, widened.data(), wide, source.data(), FVF_NORMAL | FVF_TEXCOORD0, 1);
    EXPECT_EQ(GetAt<float>(widened, 8), 3.0f);
    EXPECT_EQ(GetAt<std::uint32_t>(widened, 12), 0x00FFFFFFu);
    // The tangent now sits at 16, where the source had its texture coordinates, so these move to
    // 20. An attribute the source lacks is written as zero.
    EXPECT_EQ(GetAt<std::uint32_t>(widened, 16), 0u);
    EXPECT_EQ(GetAt<float>(widened, 20), 0.25f);
    EXPECT_EQ(GetAt<float>(widened, 24), 0.75f);
    EXPECT_EQ(GetAt<std::uint64_t>(widened, 28), 0u);

    std::vector<std::uint8_t> back(24, 0xCD);
    // CopyVertices changes the layout but leaves direction words as they are: the normal stays in
    // byte form, 0x00FFFFFF. Storing it a second time would shift bits out of a word already
    // converted.
    CopyVertices(back.data(), FVF_NORMAL | FVF_TEXCOORD0, widened.data(), wide, 1);
    EXPECT_EQ(GetAt<std::uint32_t>(back, 12), 0x00FFFFFFu);
    EXPECT_EQ(GetAt<float>(back, 16), 0.25f);
    EXPECT_EQ(GetAt<float>(back, 20), 0.75f);

    // Equal formats convert in place; only direction words change.
    ConvertVerticesFor(DirectionStorage::Bytes8, source.data(), FVF_NORMAL | FVF_TEXCOORD0, source.data(),
                       FVF_NORMAL | FVF_TEXCOORD0, 1);
    EXPECT_EQ(GetAt<std::uint32_t>(source, 12), 0x00FFFFFFu);
    EXPECT_EQ(GetAt<float>(source, 20), 0.75f);
    // Turns the stored words back in place. The format is needed to find them, and the storage
    // must be the one they were converted with.
    RestoreDirections(source.data(), FVF_NORMAL | FVF_TEXCOORD0, 1, DirectionStorage::Bytes8);
    EXPECT_EQ(GetAt<std::uint32_t>(source, 12), 0x3FFFFFFFu);
    // The first value goes into the high half of the word and the second into the low half.
    EXPECT_EQ(PackShortPair(0x1234, 0xABCD), 0x1234ABCDu);
}

TEST(VertexConversion, AWholeBlockConvertsAsItsVerticesOneByOne)
{
    constexpr std::uint32_t kCount = 5;
    const VertexFormat sourceFormat = FVF_NORMAL | FVF_TEXCOORD0;
    const std::uint32_t sourceSize = GetVertexSize(sourceFormat);
    std::vector<std::uint8_t> source(sourceSize * kCount);
    // The factor 37 is odd, so the 5 * 24 = 120 bytes are all different, and a byte copied from
    // the wrong place changes the result.
    for (std::size_t byte = 0; byte < source.size(); ++byte)
        source[byte] = static_cast<std::uint8_t>(byte * 37 + 11);
    // Dropped coordinates, an unchanged layout, and two added colours.
    const VertexFormat targets[] = {FVF_NORMAL, sourceFormat, FVF_NORMAL | FVF_COLOR0 | FVF_COLOR1};
    for (const VertexFormat target : targets)
    {
        // Both storages run over every target, since byte storage must rewrite the normal even
        // where the layout is unchanged.
        for (const DirectionStorage storage : {DirectionStorage::Packed10, DirectionStorage::Bytes8})
        {
            SCOPED_TRACE(target);
            const std::uint32_t targetSize = GetVertexSize(target);
            std::vector<std::uint8_t> whole(targetSize * kCount, 0xCD);
            // Filled differently from the whole block, so that a byte neither conversion writes
            // makes the two unequal.
            std::vector<std::uint8_t> single(targetSize * kCount, 0xAB);
            ConvertVerticesFor(storage, whole.data(), target, source.data(), sourceFormat, kCount);
            for (std::uint32_t vertex = 0; vertex < kCount; ++vertex)
                ConvertVerticesFor(storage, &single[vertex * targetSize], target, &source[vertex * sourceSize],
                                   sourceFormat, 1);
            EXPECT_EQ(whole, single);
            // The walk that also takes the positions writes the same bytes,
            // and its box is the one read back from the written block, bit
            // for bit.
            std::vector<std::uint8_t> measured(targetSize * kCount, 0xEF);
            PositionExtent extent;
            ConvertVerticesFor(storage, measured.data(), target, source.data(), sourceFormat, kCount, extent);
            EXPECT_EQ(measured, whole);
            const auto fromExtent = RefHolder<VertexBounds>::Adopt(new VertexBounds(extent));
            // Reads positions from the converted block, so the stride is the target's size.
            // Positions are copied unchanged, which is why both routes can agree exactly.
            const auto readBack = RefHolder<VertexBounds>::Adopt(new VertexBounds(whole.data(), targetSize, kCount));
            // Comparing bytes is stricter than comparing floats: it tells -0 from 0, and it
            // accepts non-numbers with equal bits, which == would not.
            EXPECT_EQ(std::memcmp(&fromExtent->GetMinimum(), &readBack->GetMinimum(), sizeof(Vector4)), 0);
            EXPECT_EQ(std::memcmp(&fromExtent->GetMaximum(), &readBack->GetMaximum(), sizeof(Vector4)), 0);
            // No vertices: neither block is touched, and neither need exist.
            ConvertVerticesFor(storage, nullptr, target, nullptr, sourceFormat, 0);
        }
    }
}

// The chunk form stores a vertex block as 4-byte words with their bytes
// reversed; converting it as stored gives the bytes and the box of turning
// it first and converting it as usual.
TEST(VertexConversion, ABlockOfReversedWordsConvertsAsTheTurnedBlock)
{
    constexpr std::uint32_t kCount = 7;
    const VertexFormat sourceFormat = FVF_SKIN | FVF_NORMAL | FVF_TANGENT | FVF_COLOR0 | FVF_TEXCOORD0 | FVF_TEXCOORD1;
    const std::uint32_t sourceSize = GetVertexSize(sourceFormat);
    std::vector<std::uint8_t> natural(sourceSize * kCount);
    for (std::size_t byte = 0; byte < natural.size(); ++byte)
        natural[byte] = static_cast<std::uint8_t>(byte * 53 + 7);
    std::vector<std::uint8_t> stored(natural.size());
    // Reverses each group of four bytes, so 07 3C 71 A6 is stored as A6 71 3C 07. Every attribute
    // takes a multiple of four bytes, so the block splits into whole words with none left over.
    for (std::size_t word = 0; word < natural.size(); word += 4)
        std::reverse_copy(natural.begin() + word, natural.begin() + word + 4, stored.begin() + word);
    // Leading parts of the record of several lengths (the position alone
    // up to the whole record), attributes dropped between kept ones, and
    // added ones.
    const VertexFormat targets[] = {0,
                                    FVF_SKIN,
                                    FVF_SKIN | FVF_NORMAL,
                                    FVF_SKIN | FVF_NORMAL | FVF_TANGENT | FVF_COLOR0,
                                    sourceFormat & ~FVF_TEXCOORD1,
                                    sourceFormat,
                                    FVF_NORMAL | FVF_TEXCOORD1,
                                    FVF_NORMAL | FVF_BINORMAL | FVF_COLOR1 | FVF_TEXCOORD0};
    for (const VertexFormat target : targets)
    {
        for (const DirectionStorage storage : {DirectionStorage::Packed10, DirectionStorage::Bytes8})
        {
            SCOPED_TRACE(target);
            const std::uint32_t targetSize = GetVertexSize(target);
            std::vector<std::uint8_t> expected(targetSize * kCount, 0xCD);
            std::vector<std::uint8_t> converted(targetSize * kCount, 0xAB);
            PositionExtent expectedExtent;
            PositionExtent extent;
            // The ordinary conversion of the unreversed block is the yardstick; the tests above
            // check it by itself.
            ConvertVerticesFor(storage, expected.data(), target, natural.data(), sourceFormat, kCount, expectedExtent);
            ConvertReversedVerticesFor(storage, converted.data(), target, stored.data(), sourceFormat, kCount, extent);
            EXPECT_EQ(converted, expected);
            EXPECT_EQ(std::memcmp(&extent.GetMinimum(), &expectedExtent.GetMinimum(), sizeof(Vector4)), 0);
            EXPECT_EQ(std::memcmp(&extent.GetMaximum(), &expectedExtent.GetMaximum(), sizeof(Vector4)), 0);
        }
    }
}

TEST(DecodedVertices, IndicesExpandAndTheMatrixPlacesPointsAndTurnsDirections)
{
    // Two vertices of position, normal and colour 0.
    const VertexFormat format = FVF_NORMAL | FVF_COLOR0;
    // A record takes 12 + 4 + 4 = 20 bytes: position at 0, normal at 12, colour at 16.
    std::vector<std::uint8_t> vertices(2 * 20);
    for (int v = 0; v < 2; ++v)
    {
        PutAt(vertices, v * 20 + 0, float(v));
        PutAt(vertices, v * 20 + 4, 0.0f);
        PutAt(vertices, v * 20 + 8, 0.0f);
        PutAt(vertices, v * 20 + 12, PackNormal(1, 0, 0));
        // The colours differ in their lowest byte by vertex number, so a decoded record shows
        // which vertex it came from.
        PutAt(vertices, v * 20 + 16, 0xFF00FF00u + v);
    }
    // A quarter turn about z (x goes to y), then a shift by (10, 0, 0).
    Matrix4 matrix = IdentityMatrix();
    // With row vectors, row 0 is where the x axis goes and row 3 is the shift. Vertex 1 at (1, 0,
    // 0) turns to (0, 1, 0) and lands at (10, 1, 0).
    matrix.rows[0] = {0, 1, 0, 0};
    matrix.rows[1] = {-1, 0, 0, 0};
    matrix.rows[3] = {10, 0, 0, 1};
    const std::uint16_t indices[] = {1, 0, 1};
    std::vector<DecodedVertex> records;
    Vector4 low{}, high{};
    ASSERT_TRUE(DecodeVertices(indices, vertices.data(), 2, 20, format, 3, false, matrix, records, low, high));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FLOAT_EQ(records[0].position[0], 10.0f);
    EXPECT_FLOAT_EQ(records[0].position[1], 1.0f);
    EXPECT_EQ(records[0].color0, 0xFF00FF01u);
    EXPECT_EQ(records[1].color0, 0xFF00FF00u);
    // The normal turns with the matrix but takes no shift. It has been packed to ten bits again
    // after the turn, hence the wide tolerance.
    const Vector4 turned = UnpackNormal(records[0].normal);
    EXPECT_NEAR(turned.x, 0.0f, 3e-3f);
    EXPECT_NEAR(turned.y, 1.0f, 3e-3f);
    // The format has no texture coordinates, so the record holds zeros there.
    EXPECT_EQ(records[0].texcoords[0][0], 0.0f);
    // The box is that of the placed points, not of the source: vertex 0 lands at y 0 and vertex 1
    // at y 1.
    EXPECT_FLOAT_EQ(low.y, 0.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    EXPECT_FLOAT_EQ(high.w, 1.0f);

    // An index past the vertices is refused before anything is read.
    const std::uint16_t outside[] = {0, 2};
    EXPECT_FALSE(DecodeVertices(outside, vertices.data(), 2, 20, format, 2, false, matrix, records, low, high));
    // Here the indices are null and the stated size is 12, where the format takes 20; this input
    // is refused too.
    EXPECT_FALSE(DecodeVertices(nullptr, vertices.data(), 2, 12, format, 2, false, matrix, records, low, high));
}

class VertexDeclarationTest : public DX11DeviceFixture
{
protected:
    // As a fixture member the window outlives the device, which is a local of the test body and is
    // released first.
    DAL_HeadlessWindow window_{16, 16};
};

TEST_F(VertexDeclarationTest, TheDeviceDecidesHowDirectionWordsAreDeclaredEachTime)
{
    DevicePtr device = CreateDX11Device(window_, 16, 16);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(AskDirectionStorage(device.get()), DirectionStorage::Packed10);
    EXPECT_EQ(GetDirectionFormat(device.get()), DAL_FORMAT_R10G10B10A2_UNORM);
    RefHolder<DAL_VertexDeclaration> declaration;
    EXPECT_EQ(CreateVertexDeclaration(*device, FVF_NORMAL | FVF_TEXCOORD0, declaration), 24u);
    ASSERT_TRUE(declaration);
    EXPECT_EQ(declaration->GetStride(0), 24u);

    // From here the same device refuses the ten-bit format for vertex buffers. The answers below
    // must change with it, so the choice cannot be remembered from the first query.
    AsDX11(device).GetD3DDevice().RefuseVertexBufferFormat(DAL_ToDXGIFormat(DAL_FORMAT_R10G10B10A2_UNORM));
    EXPECT_EQ(AskDirectionStorage(device.get()), DirectionStorage::Bytes8);
    EXPECT_EQ(GetDirectionFormat(device.get()), DAL_FORMAT_R8G8B8A8_UNORM);
    RefHolder<DAL_VertexDeclaration> fallback;
    // Both direction formats take four bytes, so the stride stays 24. The declaration must still
    // be another one, as the first describes the normal in the refused format.
    EXPECT_EQ(CreateVertexDeclaration(*device, FVF_NORMAL | FVF_TEXCOORD0, fallback), 24u);
    ASSERT_TRUE(fallback);
    EXPECT_FALSE(fallback == declaration);
    // Without a device to ask, the packed form is the answer.
    EXPECT_EQ(AskDirectionStorage(nullptr), DirectionStorage::Packed10);
}
