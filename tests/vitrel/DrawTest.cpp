#include "CSESSLLinkedProgram.h"
#include "platform/D3D9TextureTypes.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/StandInControl.h"
#include "support/DrawFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using d3d9::D3DVERTEXELEMENT9;
using d3d9::DrawRecord;
using d3d9::StandInControl;

// Position (3 floats) and texture coordinate (2 floats), 20 bytes a vertex.
const float kTriangle[] = {0.0f, 0.0f, 0.5f, 0.0f, 0.0f,  //
                           1.0f, 0.0f, 0.5f, 1.0f, 0.0f,  //
                           0.0f, 1.0f, 0.5f, 0.0f, 1.0f};

// While a buffer is bound, GL reads the pointer argument of glVertexAttribPointer and
// glDrawElements as a byte offset into it; this makes such an argument from a number.
const void* Offset(uintptr_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Slot 0 carries the position and slot 1 the texture coordinate in each test. Both vertex helpers
// leave the two slots enabled, so a test that wants a slot's current value must disable it again.
class DrawTest : public DrawFixture {
 protected:
  // Needs no array buffer bound, or the two pointers would be taken as offsets. GL reads client
  // memory at draw time, which is why the source is a constant of the whole file and not a local
  // of this helper.
  void ClientTriangle() {
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, kTriangle);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, kTriangle + 3);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
  }
  // n vertices of 20 bytes from byte 64 of a new array buffer.
  void BufferVertices(uint32_t n) {
    // The 64 bytes ahead of the vertices hold 0xEE filler, so a draw that ignored the base offset
    // would read values that match no vertex.
    std::vector<uint8_t> bytes(64 + 20 * n, 0xEE);
    for (uint32_t v = 0; v < n; ++v) {
      // The three corners repeat for n above 3: vertex 4 takes corner 4 % 3 = 1, which starts at
      // float 5 of the triangle.
      std::memcpy(bytes.data() + 64 + 20 * v, kTriangle + 5 * (v % 3), 20);
    }
    // The new buffer has to be bound before the pointers are set, because each pointer call ties
    // its slot to the buffer bound at that moment. The coordinate starts 12 bytes into the vertex,
    // at 64 + 12 = 76.
    ArrayBuffer(bytes.data(), GLsizeiptr(bytes.size()));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, Offset(64));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, Offset(76));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
  }
  // Goes from the name to the GL location and from there to the linked program's record, which
  // holds the registers the linker chose. The name must be an active uniform of the current
  // program, as the result is dereferenced at once.
  const vitrel::UniformRecord& Uniform(const char* name) {
    return *Device().CurrentLinkedProgram()->Uniform(glGetUniformLocation(program_, name));
  }
};

TEST_F(DrawTest, TexturedTriangleReachesTheDeviceWithEverythingItReads) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // GL's default minification filter reads mipmaps, and only level 0 is given here; without a
  // plain filter the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glUniform4f(glGetUniformLocation(program_, "offset"), 0.25f, 0.5f, 0.75f, 1.0f);
  glUniform1i(glGetUniformLocation(program_, "tex"), 0);
  ClientTriangle();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();

  ASSERT_EQ(Draws().size(), 1u) << log_.Text();
  const DrawRecord draw = LastDraw();
  EXPECT_EQ(draw.primitive, d3d9::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draw.primitiveCount, 1u);
  EXPECT_EQ(draw.vertexShader, static_cast<const void*>(D3D().VertexShader()));
  EXPECT_EQ(draw.pixelShader, static_cast<const void*>(D3D().PixelShader()));
  EXPECT_NE(draw.vertexShader, nullptr);
  // Both elements read stream 0: the coordinate follows the position's three floats at byte 12.
  // The last number is the usage index, 1 for the coordinate in slot 1.
  const std::vector<D3DVERTEXELEMENT9> declaration = {
      {0, 0, d3d9::D3DDECLTYPE_FLOAT3, 0, d3d9::D3DDECLUSAGE_POSITION, 0},
      {0, 12, d3d9::D3DDECLTYPE_FLOAT2, 0, d3d9::D3DDECLUSAGE_TEXCOORD, 1},
  };
  EXPECT_EQ(draw.declaration, declaration);
  // Client arrays are interleaved into the streaming buffer unchanged.
  ASSERT_EQ(draw.streams.size(), 1u);
  EXPECT_EQ(draw.streams.at(0).stride, 20u);
  EXPECT_EQ(draw.streams.at(0).offset, 0u);
  // Three vertices of 20 bytes make 60. The size is asserted first so that the comparison below
  // can't run past the recorded bytes.
  ASSERT_EQ(draw.streams.at(0).bytes.size(), sizeof kTriangle);
  EXPECT_EQ(std::memcmp(draw.streams.at(0).bytes.data(), kTriangle, sizeof kTriangle), 0);
  // Every uniform went to its registers; the sampler reads the texture.
  const auto& offset = Uniform("offset");
  // The register comes from the link result and not from a fixed number, so the check holds
  // wherever the linker puts the uniform.
  EXPECT_EQ(draw.VertexRegister(uint32_t(offset.VertexRegister)),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  // The sampler stage is the linker's choice too. The uniform's value 0 names the GL texture unit,
  // which need not be the same number.
  const auto stage = uint32_t(Uniform("tex").PixelSampler);
  EXPECT_NE(draw.samplers.TextureAt(stage), nullptr);
  EXPECT_EQ(draw.SamplerState(stage, d3d9::D3DSAMP_MINFILTER), uint32_t{d3d9::D3DTEXF_LINEAR});
  EXPECT_EQ(draw.SamplerState(stage, d3d9::D3DSAMP_MAGFILTER), uint32_t{d3d9::D3DTEXF_LINEAR});
  EXPECT_EQ(draw.SamplerState(stage, d3d9::D3DSAMP_ADDRESSU), uint32_t{d3d9::D3DTADDRESS_CLAMP});
  EXPECT_EQ(draw.renderStates.at(d3d9::D3DRS_CULLMODE), D3DState(d3d9::D3DRS_CULLMODE));

  // Without a texture on its unit the sampler reads nothing, point-sampled.
  glBindTexture(GL_TEXTURE_2D, 0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  const DrawRecord bare = LastDraw();
  EXPECT_EQ(bare.samplers.TextureAt(stage), nullptr);
  EXPECT_EQ(bare.SamplerState(stage, d3d9::D3DSAMP_MINFILTER), uint32_t{d3d9::D3DTEXF_POINT});
  EXPECT_EQ(bare.SamplerState(stage, d3d9::D3DSAMP_MIPFILTER), uint32_t{d3d9::D3DTEXF_NONE});
  // The first draw left this stage clamped and linear, so wrap and point here show that the states
  // are written again and don't linger from the earlier texture.
  EXPECT_EQ(bare.SamplerState(stage, d3d9::D3DSAMP_ADDRESSU), uint32_t{d3d9::D3DTADDRESS_WRAP});
}

TEST_F(DrawTest, BufferArraysStartAtTheirBaseOffset) {
  BufferVertices(3);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const DrawRecord draw = LastDraw();
  ASSERT_EQ(draw.streams.count(0), 1u) << log_.Text();
  // The base goes into the stream's offset, so vertex 0 of the draw is the first one after the
  // filler.
  EXPECT_EQ(draw.streams.at(0).offset, 64u);
  EXPECT_EQ(draw.streams.at(0).stride, 20u);
  for (uint32_t v = 0; v < 3; ++v) {
    for (uint32_t c = 0; c < 5; ++c) {
      // The last argument is a byte offset inside the vertex: component c is at c * 4, which
      // matches float v * 5 + c of the source.
      EXPECT_EQ(FloatAt(draw, 0, v, c * 4), kTriangle[v * 5 + c]) << v << " " << c;
    }
  }
  // A later first moves the stream by whole vertices.
  BufferVertices(6);
  glDrawArrays(GL_POINTS, 2, 3);
  // Vertex 2 starts at byte 64 + 40 = 104. The buffer holds six vertices, so vertices 2 to 4 lie
  // inside it.
  EXPECT_EQ(LastDraw().streams.at(0).offset, 64u + 2 * 20);
}

TEST_F(DrawTest, PrimitivesFollowTheModeAndCount) {
  // Five vertices are enough for the largest count in the table below.
  const std::vector<float> vertices(5 * 5, 0.5f);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, vertices.data());
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, vertices.data() + 3);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // Points give one primitive a vertex, lines count / 2, a line strip count - 1, triangles count /
  // 3, and strips and fans count - 2. Leftover vertices are dropped, so 5 vertices as triangles
  // give 1 primitive and 3 as lines give 1.
  struct Case {
    GLenum mode;
    GLsizei count;
    d3d9::D3DPRIMITIVETYPE type;
    uint32_t primitives;  // 0: nothing reaches the device
  };
  const Case cases[] = {
      {GL_POINTS, 3, d3d9::D3DPT_POINTLIST, 3},
      {GL_LINES, 3, d3d9::D3DPT_LINELIST, 1},
      {GL_LINES, 1, d3d9::D3DPT_LINELIST, 0},
      {GL_LINE_STRIP, 3, d3d9::D3DPT_LINESTRIP, 2},
      {GL_TRIANGLES, 5, d3d9::D3DPT_TRIANGLELIST, 1},
      {GL_TRIANGLE_STRIP, 2, d3d9::D3DPT_TRIANGLESTRIP, 0},
      {GL_TRIANGLE_STRIP, 4, d3d9::D3DPT_TRIANGLESTRIP, 2},
      {GL_TRIANGLE_FAN, 3, d3d9::D3DPT_TRIANGLEFAN, 1},
  };
  for (const Case& c : cases) {
    const uint32_t before = StandInControl::DrawCount();
    glDrawArrays(c.mode, 0, c.count);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << c.mode << " " << c.count;
    if (c.primitives == 0) {
      EXPECT_EQ(StandInControl::DrawCount(), before) << c.mode << " " << c.count;
      continue;
    }
    const DrawRecord draw = LastDraw();
    EXPECT_EQ(draw.primitive, c.type) << c.mode;
    EXPECT_EQ(draw.primitiveCount, c.primitives) << c.mode << " " << c.count;
  }
  // With the unchanged counts above, this shows that a draw too short for one primitive ends
  // before the device, instead of being sent and refused.
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
}

TEST_F(DrawTest, LineLoopsDrawTheirClosingSegment) {
  ClientTriangle();
  glDrawArrays(GL_LINE_LOOP, 0, 3);
  DrawRecord draw = LastDraw();
  EXPECT_EQ(draw.primitive, d3d9::D3DPT_LINESTRIP);
  EXPECT_EQ(draw.primitiveCount, 3u);
  // Direct3D 9 has no line loop, so the loop becomes an indexed strip that repeats its first
  // index: 3 vertices give 4 indices and 3 segments, even though the call itself had no indices.
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 0}));
  // The index buffer used for the loop is unbound once the draw is done.
  EXPECT_EQ(D3D().Indices(), nullptr);

  const GLushort shorts[] = {2, 0, 1};
  glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_SHORT, shorts);
  draw = LastDraw();
  EXPECT_EQ(draw.primitiveCount, 3u);
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{2, 0, 1, 2}));

  const GLushort inBuffer[] = {9, 1, 2, 0};
  ElementBuffer(inBuffer, sizeof inBuffer);
  // Byte 2 skips the leading 9, so the loop reads 1, 2, 0 and closes with 1. Had the 9 been
  // counted, the draw would need 10 vertices and not the 3 checked below.
  glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_SHORT, Offset(2));
  draw = LastDraw();
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{1, 2, 0, 1}));
  EXPECT_EQ(draw.numVertices, 3u);
  glDrawElements(GL_LINE_LOOP, 1, GL_UNSIGNED_SHORT, Offset(2));
  // A loop of one vertex has no segment: the count stays at the three loops drawn before, and no
  // error is raised.
  EXPECT_EQ(StandInControl::DrawCount(), 3u);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(DrawTest, ArgumentChecksAndCulling) {
  ClientTriangle();
  // Mode and count are both wrong here, so the error tells which is checked first: the count in
  // glDrawArrays, but the mode in glDrawElements further down.
  glDrawArrays(0x77, 0, -1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glDrawArrays(GL_TRIANGLES, -1, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  glDrawElements(0x77, -1, GL_UNSIGNED_SHORT, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glDrawElements(GL_TRIANGLES, -1, GL_UNSIGNED_SHORT, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});

  // Both faces culled: triangles draw nothing, other modes draw; the
  // arguments are checked all the same.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);
  glDrawArrays(GL_TRIANGLES, 0, -1);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_VALUE});
  // Type 0 is no index type. The error still comes although the culled fan would draw nothing, so
  // skipping must come after the argument checks.
  glDrawElements(GL_TRIANGLE_FAN, 3, 0, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(StandInControl::DrawCount(), 0u);
  // Points and lines have no front or back face, so culling both faces leaves them alone.
  glDrawArrays(GL_POINTS, 0, 3);
  glDrawArrays(GL_LINES, 0, 2);
  EXPECT_EQ(StandInControl::DrawCount(), 2u);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(StandInControl::DrawCount(), 3u);

  // Formats outside the table; no program draws nothing without an
  // error, as OpenGL ES has it.
  glVertexAttribPointer(1, 2, GL_FIXED, GL_FALSE, 0, kTriangle);
  // Two fixed-point components here and three normalized unsigned bytes below are legal formats in
  // OpenGL ES 2.0, yet a draw that reads them ends in an error. The draw count of 3 at the end
  // shows that neither reached the device.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glVertexAttribPointer(1, 3, GL_UNSIGNED_BYTE, GL_TRUE, 0, kTriangle);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  glUseProgram(0);
  // Slot 1 still has the format refused just before, so the absence of an error also shows that a
  // missing program ends the draw before the formats are looked at.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_TRUE(log_.Contains("No program in use: nothing drawn !"));
  EXPECT_EQ(StandInControl::DrawCount(), 3u);
}

TEST_F(DrawTest, ClientIndicesChooseTheirBufferAndAreWidened) {
  // Client arrays as long as the largest index reaches.
  const std::vector<float> vertices(65536 * 5, 0.5f);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, vertices.data());
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, vertices.data() + 3);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // "largest" is the value of the last index, and "small" tells which of the two streaming index
  // buffers must take the draw. The limits are met from both sides: 1024 indices fit the small
  // buffer and 1025 need the large one, while index 65535 is drawn and 65536, which doesn't fit 16
  // bits, is refused.
  struct Case {
    GLsizei count;
    GLenum type;
    uint32_t largest;
    bool small;
    GLenum error;
  };
  const Case cases[] = {
      {1024, GL_UNSIGNED_SHORT, 2, true, GL_NO_ERROR},
      {1025, GL_UNSIGNED_SHORT, 2, false, GL_NO_ERROR},
      {524289, GL_UNSIGNED_SHORT, 2, false, GL_INVALID_OPERATION},
      {3, GL_UNSIGNED_BYTE, 255, true, GL_NO_ERROR},
      {3, GL_UNSIGNED_INT, 65535, true, GL_NO_ERROR},
      {3, GL_UNSIGNED_INT, 65536, true, GL_INVALID_OPERATION},
      {3, GL_FLOAT, 2, true, GL_INVALID_ENUM},
  };
  for (const Case& c : cases) {
    // Indices 0, 1, 2, ... with the largest placed last.
    std::vector<uint32_t> values(size_t(c.count));
    for (size_t i = 0; i < values.size(); ++i) {
      values[i] = uint32_t(i % 3);
    }
    // The others are at most 2, so a search for the largest index that stopped before the last one
    // would give too few vertices.
    values.back() = c.largest;
    std::vector<uint8_t> bytes;
    const size_t width = c.type == GL_UNSIGNED_BYTE ? 1 : c.type == GL_UNSIGNED_SHORT ? 2 : 4;
    for (uint32_t value : values) {
      // Copies the low bytes of each value, which come first in little-endian memory: 255 at width
      // 1 gives FF, and 65535 at width 4 gives FF FF 00 00.
      bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&value),
                   reinterpret_cast<const uint8_t*>(&value) + width);
    }
    const uint32_t before = StandInControl::DrawCount();
    // Points make a whole primitive of each index, so no count in the table loses its tail.
    glDrawElements(GL_POINTS, c.count, c.type, bytes.data());
    EXPECT_EQ(glGetError(), c.error) << c.count << " " << c.largest;
    if (c.error != GL_NO_ERROR) {
      EXPECT_EQ(StandInControl::DrawCount(), before);
      continue;
    }
    const DrawRecord draw = LastDraw();
    // The argument is an index count that picks a buffer: 1 falls in the small one's range and
    // 1025 is the first count in the large one's.
    EXPECT_EQ(draw.indexBuffer, static_cast<const void*>(Device().StreamingIndices(
                                    c.small ? 1 : 1025)))
        << c.count;
    // Vertices are counted from 0 up to the largest index, so index 255 makes 256 vertices
    // although only three are drawn.
    EXPECT_EQ(draw.numVertices, c.largest + 1);
    EXPECT_EQ(draw.indices.back(), c.largest);
    EXPECT_EQ(draw.indices.size(), size_t(c.count));
  }
}

TEST_F(DrawTest, ElementBuffersGiveTheirLargestIndexFromTheirOwnCopy) {
  ClientTriangle();
  const GLushort indices[] = {0, 2, 1, 1};
  ElementBuffer(indices, sizeof indices);
  // Client indices of this type are drawn when their values fit 16 bits, but from an element
  // buffer the type itself is refused. The null pointer is offset 0 here, not missing data.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
  // A range past the buffer's end is refused before anything reads it.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, Offset(4));
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});

  // Three 2-byte indices from byte 2 end at byte 8, exactly the buffer's size, while from byte 4
  // they would end at 10. Byte 2 becomes start index 2 / 2 = 1.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, Offset(2));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const DrawRecord draw = LastDraw();
  EXPECT_TRUE(draw.indexed);
  EXPECT_EQ(draw.startIndex, 1u);
  EXPECT_EQ(draw.indices, (std::vector<uint32_t>{2, 1, 1}));
  EXPECT_EQ(draw.numVertices, 3u);
  // The largest index was found without a read lock on a write-only device buffer, which is why a
  // copy of the indices has to be kept.
  EXPECT_EQ(StandInControl::WriteOnlyReadLocks(), 0u);
  EXPECT_EQ(D3D().Indices(), nullptr);

  // Byte indices of a buffer are drawn as well, widened into the
  // streaming index buffer.
  const GLubyte bytes[] = {2, 0, 1, 2, 1};
  ElementBuffer(bytes, sizeof bytes);
  // Three bytes from byte 1 end at 4 of 5 and read 0, 1, 2. From byte 3 they would end at 6, so
  // the second call below is refused.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, Offset(1));
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  const DrawRecord widened = LastDraw();
  EXPECT_EQ(widened.indexBuffer, static_cast<const void*>(Device().StreamingIndices(1)));
  EXPECT_EQ(widened.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(widened.numVertices, 3u);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, Offset(3));
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST_F(DrawTest, BufferVertexCountStopsAtTheBufferEnd) {
  BufferVertices(3);
  const GLushort indices[] = {0, 1, 2};
  ElementBuffer(indices, sizeof indices);
  // 124 bytes from byte 64 hold 3 vertices, not 124 / 20.
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  // The base has to be taken off before dividing: (124 - 64) / 20 = 3, while 124 / 20 gives 6, and
  // three of those would lie past the end.
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u) << log_.Text();
  const DrawRecord draw = LastDraw();
  EXPECT_EQ(draw.numVertices, 3u);
  // Vertex 2, byte 4 is its y coordinate, float 2 * 5 + 1 = 11 of the triangle.
  EXPECT_EQ(FloatAt(draw, 0, 2, 4), kTriangle[11]);

  // A first that starts the stream past the buffer is refused.
  glDrawArrays(GL_POINTS, 4, 1);
  // Vertex 4 would start at byte 64 + 4 * 20 = 144 of a 124-byte buffer.
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
}

TEST_F(DrawTest, InterleavedClientDataChoosesItsStreamingBuffer) {
  // The limits are in bytes: 128 * 32 = 4096 still fits the small buffer, 129 * 32 = 4128 needs
  // the large one, and 131072 * 32 = 4194304 is the most that one takes.
  struct Case {
    GLsizei vertices;  // 32 bytes each: two float4 arrays
    bool small;
    GLenum error;
  };
  const Case cases[] = {
      {128, true, GL_NO_ERROR},
      {129, false, GL_NO_ERROR},
      {131072, false, GL_NO_ERROR},
      {131073, false, GL_INVALID_OPERATION},
  };
  std::vector<float> data(131073 * 4);
  // Each float equals its own index. The largest, 524291, is well below 2^24, so a float holds
  // each of them exactly and equality can be tested.
  std::iota(data.begin(), data.end(), 0.0f);
  // Both slots read the same tightly packed array, so each streamed vertex holds the same four
  // floats twice.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, data.data());
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, data.data());
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  for (const Case& c : cases) {
    const uint32_t before = StandInControl::DrawCount();
    glDrawArrays(GL_POINTS, 0, c.vertices);
    EXPECT_EQ(glGetError(), c.error) << c.vertices;
    if (c.error != GL_NO_ERROR) {
      EXPECT_EQ(StandInControl::DrawCount(), before);
      continue;
    }
    const DrawRecord draw = LastDraw();
    // The argument is a size in bytes, one on each side of the border between the two buffers.
    EXPECT_EQ(draw.streams.at(0).buffer,
              static_cast<const void*>(Device().StreamingVertices(c.small ? 4096 : 4097)));
    EXPECT_EQ(draw.streams.at(0).stride, 32u);
    // Reads slot 1 of the last vertex, 16 bytes in, to show that the copy reaches the end: for 128
    // vertices the value is 127 * 4 = 508.
    EXPECT_EQ(FloatAt(draw, 0, uint32_t(c.vertices - 1), 16),
              float((c.vertices - 1) * 4));
  }
}

TEST_F(DrawTest, DisabledSlotsGiveTheirCurrentValueToEveryVertex) {
  // GL fills the components not given with 0 for z and 1 for w, hence the four floats expected
  // below.
  glVertexAttrib2f(1, 0.25f, 0.75f);
  const std::vector<float> current = {0.25f, 0.75f, 0.0f, 1.0f};
  auto floatsAt = [](const DrawRecord& draw, uint32_t stream, uint32_t vertex,
                         uint32_t offset) {
    std::vector<float> values;
    for (uint32_t c = 0; c < 4; ++c) {
      values.push_back(FloatAt(draw, stream, vertex, offset + c * 4));
    }
    return values;
  };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, kTriangle);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  DrawRecord draw = LastDraw();
  // With client arrays the value is interleaved behind the position, at byte 12 of the same
  // stream, and is always four floats wide.
  EXPECT_EQ(draw.declaration[1],
            (D3DVERTEXELEMENT9{0, 12, d3d9::D3DDECLTYPE_FLOAT4, 0, d3d9::D3DDECLUSAGE_TEXCOORD,
                               1}));
  for (uint32_t v = 0; v < 3; ++v) {
    EXPECT_EQ(floatsAt(draw, 0, v, 12), current) << v;
  }

  BufferVertices(3);
  glDisableVertexAttribArray(1);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  draw = LastDraw();
  // With the position in a buffer there is nothing to interleave with, so the value gets a stream
  // of its own, written out once for each vertex at 16 bytes a step.
  EXPECT_EQ(draw.declaration[1],
            (D3DVERTEXELEMENT9{1, 0, d3d9::D3DDECLTYPE_FLOAT4, 0, d3d9::D3DDECLUSAGE_TEXCOORD,
                               1}));
  EXPECT_EQ(draw.streams.at(1).stride, 16u);
  for (uint32_t v = 0; v < 3; ++v) {
    EXPECT_EQ(floatsAt(draw, 1, v, 0), current) << v;
  }
  // With no array enabled the buffer gives no stride: the current values
  // are streamed as for client arrays.
  glDisableVertexAttribArray(0);
  glVertexAttrib1f(0, 5.0f);
  glDrawArrays(GL_POINTS, 0, 2);
  draw = LastDraw();
  // Two slots of four floats make 32 bytes. Vertex 1 is read below, not vertex 0, to show that the
  // values are repeated.
  EXPECT_EQ(draw.streams.at(0).stride, 32u);
  EXPECT_EQ(floatsAt(draw, 0, 1, 0), (std::vector<float>{5.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(floatsAt(draw, 0, 1, 16), current);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Four vertices: position v is (v, 10 + v, 20 + v), texture coordinate v
// is (30 + v, 40 + v); kept apart, interleaved (20 bytes a vertex), and
// the coordinates once more behind 16 bytes of something else.
struct SplitVertices {
  float positions[4 * 3];
  float coordinates[4 * 2];
  float interleaved[4 * 5];
  // The coordinates start at float 4, which is the byte 16 that the test below passes as its
  // offset.
  float offsetCoordinates[4 + 4 * 2];
  // No value occurs twice among the positions and coordinates, so a wrong read shows its source:
  // 21 can only be z of vertex 1, and 43 only the second coordinate of vertex 3.
  SplitVertices() {
    for (int v = 0; v < 4; ++v) {
      const float position[3] = {float(v), 10.0f + float(v), 20.0f + float(v)};
      const float coordinate[2] = {30.0f + float(v), 40.0f + float(v)};
      std::memcpy(positions + 3 * v, position, sizeof position);
      std::memcpy(coordinates + 2 * v, coordinate, sizeof coordinate);
      std::memcpy(interleaved + 5 * v, position, sizeof position);
      std::memcpy(interleaved + 5 * v + 3, coordinate, sizeof coordinate);
      std::memcpy(offsetCoordinates + 4 + 2 * v, coordinate, sizeof coordinate);
    }
  }
};

TEST_F(DrawTest, ArraysInSeveralBuffersAndInClientMemoryReadOneStreamEach) {
  const SplitVertices data;
  const GLuint interleaved = ArrayBuffer(data.interleaved, sizeof data.interleaved);
  const GLuint positions = ArrayBuffer(data.positions, sizeof data.positions);
  const GLuint coordinates = ArrayBuffer(data.coordinates, sizeof data.coordinates);
  const GLuint offsetCoordinates =
      ArrayBuffer(data.offsetCoordinates, sizeof data.offsetCoordinates);
  // Where an array is: the buffer bound when it is set (0: client memory).
  struct Array {
    // Decides how the pointer below is read: an offset for a buffer, an address for 0. A stride of
    // 0 means tightly packed, so 12 bytes for a position and 8 for a coordinate.
    GLuint buffer;
    GLsizei stride;
    const void* pointer;
  };
  const Array interleavedPosition{interleaved, 20, Offset(0)};
  const Array interleavedCoordinate{interleaved, 20, Offset(12)};
  const Array ownPosition{positions, 0, Offset(0)};
  const Array ownCoordinate{coordinates, 0, Offset(0)};
  const Array coordinateFromByte16{offsetCoordinates, 0, Offset(16)};
  const Array clientPosition{0, 0, data.positions};
  const Array clientCoordinate{0, 0, data.coordinates};
  // A buffer stream's offset is its array's offset plus one stride, as in 16 + 8 = 24. Buffers
  // take the first streams and client data comes last, even when slot 0 is the client array; then
  // the coordinate is stream 0 and the position stream 1.
  struct Case {
    const char* layout;
    Array position;
    Array coordinate;
    // Stride and offset of each stream, in stream order.
    std::vector<std::pair<uint32_t, uint32_t>> streams;
  };
  // The draw starts at vertex 1: buffer streams start a vertex in, client
  // memory is copied from vertex 1 on.
  const Case cases[] = {
      {"interleaved in one buffer", interleavedPosition, interleavedCoordinate, {{20, 20}}},
      {"a buffer each", ownPosition, ownCoordinate, {{12, 12}, {8, 8}}},
      {"a buffer each, one read from byte 16", ownPosition, coordinateFromByte16,
       {{12, 12}, {8, 24}}},
      {"a buffer and client memory", ownPosition, clientCoordinate, {{12, 12}, {8, 0}}},
      {"client memory and a buffer", clientPosition, ownCoordinate, {{8, 8}, {12, 0}}},
      {"client memory only", clientPosition, clientCoordinate, {{20, 0}}},
  };
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  for (const Case& c : cases) {
    // Must come before the pointer call, which keeps the buffer bound at that time. Binding 0 is
    // what makes the next pointer a client address.
    glBindBuffer(GL_ARRAY_BUFFER, c.position.buffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, c.position.stride, c.position.pointer);
    glBindBuffer(GL_ARRAY_BUFFER, c.coordinate.buffer);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, c.coordinate.stride, c.coordinate.pointer);
    // What is bound at draw time does not matter.
    glBindBuffer(GL_ARRAY_BUFFER, interleaved);
    glDrawArrays(GL_POINTS, 1, 3);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << c.layout << "\n" << log_.Text();
    const DrawRecord draw = LastDraw();
    ASSERT_EQ(draw.streams.size(), c.streams.size()) << c.layout;
    for (uint32_t stream = 0; stream < c.streams.size(); ++stream) {
      EXPECT_EQ(draw.streams.at(stream).stride, c.streams[stream].first) << c.layout;
      EXPECT_EQ(draw.streams.at(stream).offset, c.streams[stream].second) << c.layout;
    }
    for (uint32_t v = 0; v < 3; ++v) {
      for (uint32_t component = 0; component < 3; ++component) {
        // The value is looked up by usage, whatever stream it ended up in, so one check serves
        // each layout. Vertex v of the draw is source vertex v + 1 because the draw starts at 1.
        EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_POSITION, v, component),
                  data.positions[3 * (v + 1) + component])
            << c.layout << " vertex " << v;
      }
      for (uint32_t component = 0; component < 2; ++component) {
        EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_TEXCOORD, v, component),
                  data.coordinates[2 * (v + 1) + component])
            << c.layout << " vertex " << v;
      }
    }
  }
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
}

TEST_F(DrawTest, IndexedDrawsBesideClientArraysAndDeletedBuffers) {
  const SplitVertices data;
  const GLuint positions = ArrayBuffer(data.positions, sizeof data.positions);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, Offset(0));
  // Without this the address of the client coordinates would be taken as an offset into the
  // position buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, data.coordinates);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // Indices from a buffer: the client array is copied up to the largest.
  const GLushort indices[] = {3, 0, 2};
  ElementBuffer(indices, sizeof indices);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
  const DrawRecord draw = LastDraw();
  // The largest index is 3, so vertices 0 to 3 are needed and four are copied from client memory,
  // although index 1 is not used.
  EXPECT_EQ(draw.numVertices, 4u);
  EXPECT_EQ(draw.streams.at(1).vertexCount, 4u);
  EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_TEXCOORD, 3, 1), data.coordinates[7]);
  EXPECT_EQ(InputAt(draw, d3d9::D3DDECLUSAGE_POSITION, 3, 2), data.positions[11]);

  // Current values alone fill as many vertices as the indices reach.
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
  EXPECT_EQ(LastDraw().numVertices, 4u);
  // Enabling is enough to bring both arrays back: disabling a slot doesn't drop its pointer or
  // buffer.
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);

  // An array whose buffer is gone is not read.
  glDeleteBuffers(1, &positions);
  const uint32_t before = StandInControl::DrawCount();
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_OPERATION});
  EXPECT_EQ(StandInControl::DrawCount(), before);
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
}

TEST_F(DrawTest, ClientConversionKeepsSignedBytesAndLargeShorts) {
  const int8_t bytes[] = {-128, -1, 0, 127};
  const GLushort shorts[] = {40000, 65535};
  struct Case {
    GLenum type;
    GLint size;
    GLboolean normalized;
    const void* data;
    std::vector<float> expected;
  };
  // Normalized signed bytes follow (2c + 1) / 255: -128 gives -1, 0 gives 1/255 and 127 gives 1,
  // so zero isn't kept exactly. The shorts lie above 32767; read as signed, 40000 would turn into
  // -25536.
  const Case cases[] = {
      {GL_BYTE, 4, GL_FALSE, bytes, {-128.0f, -1.0f, 0.0f, 127.0f}},
      {GL_BYTE, 4, GL_TRUE, bytes, {-255.0f / 255.0f, -1.0f / 255.0f, 1.0f / 255.0f, 1.0f}},
      {GL_UNSIGNED_SHORT, 2, GL_FALSE, shorts, {40000.0f, 65535.0f}},
  };
  glEnableVertexAttribArray(1);
  for (const Case& c : cases) {
    glVertexAttribPointer(1, c.size, c.type, c.normalized, 0, c.data);
    glDrawArrays(GL_POINTS, 0, 1);
    ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    const DrawRecord draw = LastDraw();
    // The four float types have consecutive values, so size 4 gives FLOAT4 and size 2 gives
    // FLOAT2: the converted data keeps its component count.
    EXPECT_EQ(draw.declaration[1].Type, d3d9::D3DDECLTYPE_FLOAT1 + c.size - 1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // Slot 0 is disabled and puts its four-float current value first, so the converted array
      // starts at byte 16.
      EXPECT_FLOAT_EQ(FloatAt(draw, 0, 0, 16 + uint32_t(i) * 4), c.expected[i]) << c.type;
    }
  }
}

TEST_F(DrawTest, DeclarationsAreSharedByLayout) {
  BufferVertices(6);
  glDrawArrays(GL_POINTS, 0, 3);
  EXPECT_EQ(Device().DeclarationCache().Size(), 1u);
  // The same layout in another program.
  ASSERT_NE(UseProgram(kVertexSource, kFragmentSource), 0u);
  glDrawArrays(GL_POINTS, 0, 3);
  // All pointers moved by one vertex.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, Offset(84));
  // Both offsets grow by 20, from 64 and 76 to 84 and 96. The shift goes into the stream's offset
  // and leaves the places inside the vertex alone, so the cached declaration still fits.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, Offset(96));
  glDrawArrays(GL_POINTS, 0, 3);
  EXPECT_EQ(LastDraw().streams.at(0).offset, 84u);
  EXPECT_EQ(Device().DeclarationCache().Size(), 1u);
  // Another arrangement inside the vertex: texture coordinate first.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, Offset(92));
  // Counted from byte 84 the coordinate is now at 0 and the position at 8, where they were at 12
  // and 0. That is a different declaration, so the cache grows to 2.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, Offset(84));
  glDrawArrays(GL_POINTS, 0, 3);
  EXPECT_EQ(Device().DeclarationCache().Size(), 2u);
  EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
  EXPECT_EQ(Draws().size(), 4u);
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
}

TEST_F(DrawTest, PrimitivesBeyondTheDeviceLimitAreLoggedAndDrawn) {
  // The limit is read when the device is made.
  StandInControl::SetMaxPrimitiveCount(2);
  // Has to follow the new limit, and the arrays are set only afterwards, on the device that the
  // draw will use.
  RemakeDevice();
  ClientTriangle();
  glDrawArrays(GL_POINTS, 0, 3);
  // Going over the limit is only reported: the draw below still carries all 3 primitives and isn't
  // cut to 2.
  EXPECT_TRUE(log_.Contains("3 > 2 => Device limit !"));
  EXPECT_EQ(LastDraw().primitiveCount, 3u);
}

TEST_F(DrawTest, IncompleteFramebufferStopsTheDraw) {
  ClientTriangle();
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  // A new framebuffer has no attachment and is therefore incomplete until one is added.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  EXPECT_EQ(glGetError(), GLenum{GL_INVALID_FRAMEBUFFER_OPERATION});
  EXPECT_EQ(StandInControl::DrawCount(), 0u);
}

// A depth texture of either type GL_OES_depth_texture names is rendered
// into as a shadow map's framebuffer and then sampled by a later draw.
TEST_F(DrawTest, DepthTexturesOfBothTypesAreRenderedToAndSampled) {
  const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  ASSERT_NE(extensions.find("GL_OES_depth_texture"), std::string::npos);
  ClientTriangle();
  glEnable(GL_DEPTH_TEST);
  glViewport(0, 0, 160, 120);
  // Pairs each GL type with the Direct3D depth format its surface must have: 16 bits for shorts,
  // 24 bits of depth for ints.
  const struct {
    GLenum type;
    d3d9::D3DFORMAT format;
  } rows[] = {{GL_UNSIGNED_SHORT, d3d9::D3DFMT_D16}, {GL_UNSIGNED_INT, d3d9::D3DFMT_D24X8}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 160, 120, 0, GL_DEPTH_COMPONENT, row.type,
                 nullptr);
    // OpenGL ES 2.0 needs a filter without mipmaps and clamping on both axes to sample a texture
    // whose size isn't a power of two, such as 160 x 120.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The program samples unit 0, so the texture is taken off it before it becomes the depth
    // target; otherwise the draw would read what it writes.
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE})
        << log_.Text();
    d3d9::Direct3DSurface9* depth = nullptr;
    // The depth surface is checked before the clear and the draw, so the binding must already have
    // reached the device by now. The call hands out a reference, which the Release below gives
    // back.
    ASSERT_EQ(D3D().GetDepthStencilSurface(&depth), d3d9::D3D_OK);
    EXPECT_EQ(depth->Format(), row.format);
    EXPECT_EQ(depth->Width(), 160u);
    depth->Release();

    glClear(GL_DEPTH_BUFFER_BIT);
    const uint32_t before = StandInControl::DrawCount();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
    EXPECT_EQ(StandInControl::DrawCount(), before + 1);

    // The texture must stop being the target before it is bound for sampling, the reverse of the
    // steps above.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << log_.Text();
    EXPECT_EQ(StandInControl::DrawCount(), before + 2);
    const auto stage = uint32_t(Uniform("tex").PixelSampler);
    EXPECT_NE(LastDraw().samplers.TextureAt(stage), nullptr);
    // Each row makes its own objects and deletes them, so the second format doesn't start with the
    // first one's texture or framebuffer bound.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
  }
  EXPECT_EQ(StandInControl::RefusedDrawCount(), 0u);
  EXPECT_FALSE(log_.Contains("GLES2 ERR")) << log_.Text();
}

}  // namespace
