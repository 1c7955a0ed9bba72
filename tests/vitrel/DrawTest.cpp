#include "support/DrawFixture.h"

#include "platform/StandInControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using d3d9::D3DVERTEXELEMENT9;

class DrawTest : public DrawFixture {};

// Position (3 floats) and texture coordinate (2 floats), 20 bytes a vertex.
std::vector<float> Triangle() {
  return {0.0f, 0.0f, 0.5f, 0.0f, 0.0f,   //
          1.0f, 0.0f, 0.5f, 1.0f, 0.0f,   //
          0.0f, 1.0f, 0.5f, 0.0f, 1.0f};
}

TEST_F(DrawTest, BufferArraysStartAtTheirBaseOffset) {
  std::vector<uint8_t> bytes(64, 0xEE);
  const std::vector<float> vertices = Triangle();
  const auto* raw = reinterpret_cast<const uint8_t*>(vertices.data());
  bytes.insert(bytes.end(), raw, raw + vertices.size() * sizeof(float));
  ArrayBuffer(bytes.data(), GLsizeiptr(bytes.size()));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(64));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(76));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});

  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u) << log_.Text();
  const d3d9::DrawRecord& draw = draws[0];
  EXPECT_FALSE(draw.indexed);
  EXPECT_EQ(draw.primitive, d3d9::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draw.primitiveCount, 1u);
  ASSERT_EQ(draw.declaration.size(), 2u);
  EXPECT_EQ(draw.declaration[0], (D3DVERTEXELEMENT9{0, 0, d3d9::D3DDECLTYPE_FLOAT3, 0,
                                                     d3d9::D3DDECLUSAGE_POSITION, 0}));
  EXPECT_EQ(draw.declaration[1].Offset, 12);
  EXPECT_EQ(draw.declaration[1].Type, d3d9::D3DDECLTYPE_FLOAT2);
  EXPECT_EQ(draw.declaration[1].Usage, d3d9::D3DDECLUSAGE_TEXCOORD);
  ASSERT_EQ(draw.streams.count(0), 1u);
  EXPECT_EQ(draw.streams.at(0).offset, 64u);
  EXPECT_EQ(draw.streams.at(0).stride, 20u);
  for (uint32_t v = 0; v < 3; ++v) {
    for (uint32_t c = 0; c < 5; ++c) {
      EXPECT_EQ(FloatAt(draw, 0, v, c * 4), vertices[v * 5 + c]) << v << " " << c;
    }
  }
}

}  // namespace
