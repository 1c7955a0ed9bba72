#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DVertexDeclaration9.h"
#include "platform/StandInControl.h"
#include "support/StandInDeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace d3d9;

constexpr D3DVERTEXELEMENT9 kPosition{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0};
// Eight bytes behind the position's twelve: together they make the 20-byte vertex that Vertices
// fills.
constexpr D3DVERTEXELEMENT9 kTexCoord{0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0};

class StandInDrawTest : public StandInDeviceFixture {
 protected:
  // The scene is opened here because draws outside one are refused.
  void SetUp() override {
    StandInDeviceFixture::SetUp();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void TearDown() override {
    for (Unknown* object : made_) {
      object->Release();
    }
    StandInDeviceFixture::TearDown();
  }
  // Returns null when the device refuses the elements. The fixture keeps the reference, so a test
  // that releases a declaration itself must first take it out of made_.
  Direct3DVertexDeclaration9* Declaration(std::vector<D3DVERTEXELEMENT9> elements) {
    elements.push_back(D3DDECL_END);
    Direct3DVertexDeclaration9* declaration = nullptr;
    if (device_->CreateVertexDeclaration(elements.data(), &declaration) == D3D_OK) {
      made_.push_back(declaration);
    }
    return declaration;
  }
  // A vertex buffer of n 20-byte vertices whose floats count up from 0.
  Direct3DVertexBuffer9* Vertices(uint32_t n) {
    Direct3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(20 * n, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    // Five floats make a vertex, so vertex n starts with the value 5 * n, which tells a test which
    // vertex it got.
    for (uint32_t i = 0; i < 5 * n; ++i) {
      const float value = float(i);
      std::memcpy(static_cast<uint8_t*>(data) + 4 * i, &value, 4);
    }
    buffer->Unlock();
    made_.push_back(buffer);
    return buffer;
  }
  Direct3DIndexBuffer9* Indices(std::vector<uint16_t> indices) {
    Direct3DIndexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateIndexBuffer(uint32_t(indices.size() * 2), 0, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices.data(), indices.size() * 2);
    buffer->Unlock();
    made_.push_back(buffer);
    return buffer;
  }

  std::vector<Unknown*> made_;
};

TEST_F(StandInDrawTest, DeclarationsAreChecked) {
  EXPECT_NE(Declaration({kPosition, kTexCoord}), nullptr);
  struct Case {
    const char* what;
    std::vector<D3DVERTEXELEMENT9> elements;
  };
  D3DVERTEXELEMENT9 unknownType = kTexCoord;
  unknownType.Type = 17;
  D3DVERTEXELEMENT9 otherMethod = kTexCoord;
  otherMethod.Method = 1;
  // Offset 14 is clear of the position's bytes 0 to 11 but is not a multiple of four. The
  // overlapping case below is the reverse: 8 is a multiple of four but lies within those bytes.
  D3DVERTEXELEMENT9 oddOffset = kTexCoord;
  oddOffset.Offset = 14;
  D3DVERTEXELEMENT9 sameInput = kTexCoord;
  sameInput.Usage = D3DDECLUSAGE_POSITION;
  D3DVERTEXELEMENT9 overlapping = kTexCoord;
  overlapping.Offset = 8;
  D3DVERTEXELEMENT9 farStream = kTexCoord;
  farStream.Stream = 16;
  // The type itself exists, unlike unknownType; it is refused because the device's caps do not
  // offer it.
  D3DVERTEXELEMENT9 float16 = kTexCoord;
  float16.Type = D3DDECLTYPE_FLOAT16_2;
  const Case cases[] = {
      {"empty", {}},
      {"out of order", {kTexCoord, kPosition}},
      {"unknown type", {kPosition, unknownType}},
      {"method", {kPosition, otherMethod}},
      {"offset", {kPosition, oddOffset}},
      {"same input twice", {kPosition, sameInput}},
      {"overlapping", {kPosition, overlapping}},
      {"stream", {kPosition, farStream}},
      {"type the caps lack", {kPosition, float16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Declaration(c.elements), nullptr) << c.what;
  }
  // Without its end marker the array is read no further than 64 elements.
  std::vector<D3DVERTEXELEMENT9> endless;
  // The offsets run 0, 4, 8 and so on and the usage indexes differ, so neither an overlap nor a
  // repeated input causes the refusal.
  for (uint8_t i = 0; i < 80; ++i) {
    endless.push_back({0, uint16_t(4 * i), D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, i});
  }
  Direct3DVertexDeclaration9* declaration = nullptr;
  EXPECT_EQ(device_->CreateVertexDeclaration(endless.data(), &declaration), D3DERR_INVALIDCALL);
}

TEST_F(StandInDrawTest, DrawsAreRecordedWithTheFetchedBytes) {
  ASSERT_EQ(device_->SetVertexDeclaration(Declaration({kPosition, kTexCoord})), D3D_OK);
  ASSERT_EQ(device_->SetStreamSource(0, Vertices(5), 20, 20), D3D_OK);
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 1), D3D_OK);
  ASSERT_EQ(StandInControl::Draws().size(), 1u);
  // A copy, so that the reference to its stream stays valid whatever the next draw does to the
  // list of records.
  const DrawRecord draw = StandInControl::Draws()[0];
  EXPECT_EQ(draw.declaration, (std::vector<D3DVERTEXELEMENT9>{kPosition, kTexCoord}));
  // Stream offset 20 (one vertex) and start vertex 1: vertices 1 to 3 of
  // the stream are vertices 2 to 4 of the buffer.
  const StreamSnapshot& stream = draw.streams.at(0);
  EXPECT_EQ(stream.firstVertex, 1u);
  EXPECT_EQ(stream.vertexCount, 3u);
  EXPECT_EQ(stream.bytes.size(), 60u);
  float first = 0.0f;
  // Stream vertex 1 is buffer vertex 2, whose first float is 2 * 5 = 10. The snapshot's 60 bytes
  // are vertices 1 to 3, so asking for vertex 4 gives null.
  std::memcpy(&first, draw.Vertex(0, 1), 4);
  EXPECT_EQ(first, 10.0f);
  EXPECT_EQ(draw.Vertex(0, 4), nullptr);

  ASSERT_EQ(device_->SetIndices(Indices({0, 2, 1, 2})), D3D_OK);
  // Start index 1 skips the first entry, so the triangle reads 2, 1, 2. They are recorded as
  // 32-bit values though the buffer holds 16-bit ones.
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3D_OK);
  const DrawRecord indexed = StandInControl::Draws()[1];
  EXPECT_EQ(indexed.indices, (std::vector<uint32_t>{2, 1, 2}));
  EXPECT_EQ(indexed.streams.at(0).vertexCount, 3u);
  EXPECT_EQ(StandInControl::DrawCount(), 2u);
}

TEST_F(StandInDrawTest, DrawsReadingOutsideTheirInputsAreRefused) {
  Direct3DVertexBuffer9* vertices = Vertices(3);
  device_->SetVertexDeclaration(Declaration({kPosition, kTexCoord}));
  struct Case {
    const char* what;
    uint32_t offset;
    uint32_t stride;
    uint32_t startVertex;
  };
  // The buffer has 60 bytes, three vertices. A stride of 16 ends before the texture coordinate
  // does, at byte 20; start vertex 1 needs a vertex 3; offset 20 leaves two vertices for a
  // triangle.
  const Case cases[] = {
      {"element past the stride", 0, 16, 0},
      {"vertex past the buffer", 0, 20, 1},
      {"offset past the buffer", 20, 20, 0},
  };
  for (const Case& c : cases) {
    device_->SetStreamSource(0, vertices, c.offset, c.stride);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, c.startVertex, 1), D3DERR_INVALIDCALL)
        << c.what;
  }
  device_->SetStreamSource(0, vertices, 0, 20);
  device_->SetIndices(Indices({0, 1, 3}));
  // Index 3 is outside the vertices 0 to 2 that the call names.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
  // Two points from index 2 on need a fourth index, and the buffer has three.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 3, 2, 2), D3DERR_INVALIDCALL);
  // Indices 0 and 1 are good, but the call names four vertices and the buffer holds three.
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 6u);

  // A stream the declaration reads without a buffer, no declaration, and
  // draws outside the scene are refused too.
  device_->SetStreamSource(0, nullptr, 0, 0);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
  device_->SetStreamSource(0, vertices, 0, 20);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
  // The scene is reopened so that the missing declaration is what the next draw is refused for.
  device_->BeginScene();
  device_->SetVertexDeclaration(nullptr);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(StandInControl::DrawCount(), 1u);
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 9u);
}

TEST_F(StandInDrawTest, ObjectsThatGoLeaveTheDeviceAndLimitsComeFromTheCaps) {
  Direct3DVertexBuffer9* vertices = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(60, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices,
                                        nullptr),
            D3D_OK);
  device_->SetStreamSource(0, vertices, 0, 20);
  Direct3DVertexDeclaration9* declaration = Declaration({kPosition});
  device_->SetVertexDeclaration(declaration);
  // A read-only lock of a write-only buffer is refused and counted.
  void* data = nullptr;
  EXPECT_EQ(vertices->Lock(0, 0, &data, D3DLOCK_READONLY), D3DERR_INVALIDCALL);
  EXPECT_EQ(StandInControl::WriteOnlyReadLocks(), 1u);
  // This drops the test's own reference. Being set as a stream does not keep the buffer alive, and
  // the device forgets it, so the draw finds no stream.
  vertices->Release();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
  // Without this, TearDown would release the declaration a second time.
  made_.clear();
  declaration->Release();
  EXPECT_EQ(device_->VertexDeclaration(), nullptr);

  D3DCAPS9 caps;
  device_->GetDeviceCaps(&caps);
  EXPECT_EQ(caps.MaxPrimitiveCount, 0xFFFFFu);
  StandInControl::SelectProfile(CapsProfile::ShaderModel2);
  StandInControl::SetMaxPrimitiveCount(7);
  direct3D_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  EXPECT_EQ(caps.MaxPrimitiveCount, 7u);
}

}  // namespace
