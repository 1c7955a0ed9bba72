#include "platform/StandInControl.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using d3d9::DrawRecord;
using d3d9::StandInControl;

const void* Offset(uintptr_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Position v is (v, 10 + v, 20 + v), texture coordinate v (30 + v, 40 + v).
float PositionOf(uint32_t v, uint32_t component) { return float(v + 10 * component); }
float CoordinateOf(uint32_t v, uint32_t component) { return float(v + 30 + 10 * component); }

// One array of four vertices in a buffer's bytes: at an offset, every
// stride bytes (0: tightly packed).
struct ArrayPlace {
  uintptr_t offset;
  GLsizei stride;
};

using VertexStreamsTest = DrawFixture;

// In ES 2.0 a stride of 0 means tightly packed whatever else the buffer
// holds: arrays of one buffer that are not interleaved are runs of their
// own, and each is read from where it lies.
TEST_F(VertexStreamsTest, ArraysOfOneBufferAreReadWhereverTheyLie) {
  struct Case {
    const char* layout;
    ArrayPlace position;
    ArrayPlace coordinate;
    size_t bufferBytes;
    // Stride and offset of each stream, in stream order, for a draw from
    // vertex 1.
    std::vector<std::pair<uint32_t, uint32_t>> streams;
  };
  const Case cases[] = {
      {"one after the other", {0, 0}, {48, 0}, 80, {{12, 12}, {8, 56}}},
      {"one after the other behind 4 KB",
       {4096, 0},
       {4096 + 48, 0},
       4096 + 80,
       {{12, 4108}, {8, 4152}}},
      {"coordinates first", {32, 0}, {0, 0}, 80, {{8, 8}, {12, 44}}},
      {"interleaved", {0, 20}, {12, 20}, 80, {{20, 20}}},
      {"interleaved, padded to 32 and the last vertex cut short",
       {0, 32},
       {12, 32},
       116,
       {{32, 32}}},
      {"the same stride, but not within one vertex", {0, 16}, {64, 16}, 128, {{16, 16}, {16, 80}}},
      {"strides of their own", {0, 24}, {96, 12}, 144, {{24, 24}, {12, 108}}},
  };
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    std::vector<uint8_t> bytes(c.bufferBytes, 0xEE);
    for (uint32_t v = 0; v < 4; ++v) {
      for (uint32_t component = 0; component < 3; ++component) {
        const float value = PositionOf(v, component);
        const GLsizei stride = c.position.stride != 0 ? c.position.stride : 12;
        std::memcpy(&bytes[c.position.offset + v * stride + component * 4], &value, 4);
      }
      for (uint32_t component = 0; component < 2; ++component) {
        const float value = CoordinateOf(v, component);
        const GLsizei stride = c.coordinate.stride != 0 ? c.coordinate.stride : 8;
        std::memcpy(&bytes[c.coordinate.offset + v * stride + component * 4], &value, 4);
      }
    }
    const GLuint buffer = ArrayBuffer(bytes.data(), GLsizeiptr(bytes.size()));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, c.position.stride, Offset(c.position.offset));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, c.coordinate.stride,
                          Offset(c.coordinate.offset));
    glDrawArrays(GL_POINTS, 1, 3);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
    const DrawRecord draw = LastDraw();
    ASSERT_EQ(draw.streams.size(), c.streams.size());
    for (uint32_t stream = 0; stream < c.streams.size(); ++stream) {
      EXPECT_EQ(draw.streams.at(stream).stride, c.streams[stream].first) << stream;
      EXPECT_EQ(draw.streams.at(stream).offset, c.streams[stream].second) << stream;
    }
    for (uint32_t v = 0; v < 3; ++v) {
      for (uint32_t component = 0; component < 3; ++component) {
        EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_POSITION, v, component),
                  PositionOf(v + 1, component))
            << "vertex " << v;
      }
      for (uint32_t component = 0; component < 2; ++component) {
        EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_TEXCOORD, v, component),
                  CoordinateOf(v + 1, component))
            << "vertex " << v;
      }
    }
    // Indexed draws reach the vertices every stream holds, no more.
    const GLushort indices[] = {0, 3, 2};
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    EXPECT_EQ(LastDraw().numVertices, 4u);
    glDeleteBuffers(1, &buffer);
  }
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
}

// A draw that reads past the end of its buffer is refused by the device,
// and the client learns it from glGetError.
TEST_F(VertexStreamsTest, ADrawTheDeviceRefusesAnswersInvalidOperation) {
  const float positions[9] = {};
  ArrayBuffer(positions, sizeof positions);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  glDrawArrays(GL_TRIANGLES, 0, 6);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 1u);
  EXPECT_EQ(Draws().size(), 1u);
}

}  // namespace
