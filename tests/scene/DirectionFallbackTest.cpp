#include "scene/MeshBuffer.h"
#include "scene/PackedDirection.h"

#include "core/BinaryDataElement.h"
#include "core/VectorMath.h"
#include "dal/DAL_DXGIFormats.h"
#include "render/VertexBounds.h"

#include "support/DX11TestDevice.h"
#include "support/MeshDocuments.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
int FallbackFault(int code, const char* what)
{
    std::fprintf(stderr, "direction fallback: %s\n", what);
    return code;
}

// The first mesh of the process meets a device that refuses 10-bit vertex
// data: directions are stored as bytes, and what is read back from the
// device is a packed word again. 0 when all holds, else the failed step.
int RunCubeOnARefusingDevice()
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 16, 16);
    if (device == nullptr)
        return FallbackFault(1, "no device");
    AsDX11(device).GetD3DDevice().RefuseVertexBufferFormat(DAL_ToDXGIFormat(DAL_FORMAT_R10G10B10A2_UNORM));

    const MeshSamples::Mesh cube = MeshSamples::MakeTexturedCube();
    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube}, MeshSamples::Form::Binary),
                                           MeshSamples::Form::Binary);
    const MeshElements elements = FindMeshElements(*document);
    RefHolder<VertexBounds> bounds;
    const auto mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device, elements.vertexes, elements.indices, FVF_NORMAL | FVF_TEXCOORD0, bounds));
    if (!mesh->GetVertexBuffer() || ChooseDirectionStorage(nullptr) != DirectionStorage::Bytes8)
        return FallbackFault(2, "the storage is not the byte form");

    // The first vertex lies on the +x face: its normal (1, 0, 0) is packed
    // 0x1FF7FFFF, stored 0x007F7FFF and written back widened.
    BinaryDataElement written("Mesh");
    mesh->Write(written);
    const DataNode* vertexes = written.GetLastChild();
    if (vertexes == nullptr || const_cast<DataNode*>(vertexes)->AsElement()->GetDataLength() != cube.vertexBytes.size())
        return FallbackFault(3, "nothing written");
    std::uint32_t normal = 0;
    std::memcpy(&normal, static_cast<const std::uint8_t*>(const_cast<DataNode*>(vertexes)->AsElement()->GetData()) + 12,
                sizeof(normal));
    if (normal != 0x1FD7F7FFu)
        return FallbackFault(4, "the written normal is not a packed word");

    Vector4 low{}, high{};
    const std::vector<DecodedVertex> records = mesh->ReadBack(IdentityMatrix(), low, high);
    if (records.size() != 36)
        return FallbackFault(5, "no records");
    const Vector4 unpacked = UnpackNormal(records[0].normal);
    if (std::fabs(unpacked.x - 1.0f) > 1e-2f || std::fabs(unpacked.y) > 1e-2f)
        return FallbackFault(6, "the read-back normal turned");
    return 0;
}
} // namespace

// The storage is chosen once per process, so the case runs in a child of
// its own, started afresh.
TEST(DirectionFallback, ADeviceRefusingTenBitVerticesGetsBytesAndPackedWordsComeBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunCubeOnARefusingDevice()), ::testing::ExitedWithCode(0), "");
}
