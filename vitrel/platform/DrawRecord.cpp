/*
 * Reads recorded draws back by vertex, shader register and sampler state, and works out how many
 * vertices a primitive count needs.
 */
#include "platform/DrawRecord.h"

#include <cstddef>

namespace d3d9 {
namespace {

std::vector<float> Register(const std::vector<float>& registers, uint32_t index) {
  std::vector<float> values(4, 0.0f);
  for (size_t c = 0; c < 4; ++c) {
    // A register is four floats, so index 2 reads floats 8 to 11. Those past the end stay 0.
    const size_t at = size_t(index) * 4 + c;
    if (at < registers.size()) {
      values[c] = registers[at];
    }
  }
  return values;
}

}  // namespace

// The vertex number counts from the start of the stream, not of the snapshot. For an indexed draw,
// add baseVertex to the recorded index. Null means the stream or vertex was not captured.
const uint8_t* DrawRecord::Vertex(uint32_t stream, uint32_t vertex) const {
  const auto found = streams.find(stream);
  if (found == streams.end()) {
    return nullptr;
  }
  const StreamSnapshot& snapshot = found->second;
  if (vertex < snapshot.firstVertex || vertex - snapshot.firstVertex >= snapshot.vertexCount) {
    return nullptr;
  }
  return snapshot.bytes.data() + size_t(vertex - snapshot.firstVertex) * snapshot.stride;
}

std::vector<float> DrawRecord::VertexRegister(uint32_t index) const {
  return Register(vertexConstants, index);
}

std::vector<float> DrawRecord::PixelRegister(uint32_t index) const {
  return Register(pixelConstants, index);
}

uint32_t DrawRecord::SamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type) const {
  uint32_t value = 0;
  samplers.GetState(stage, type, &value);
  return value;
}

uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, uint32_t primitiveCount) {
  const uint64_t count = primitiveCount;
  uint64_t vertices = 0;
  switch (type) {
    case D3DPT_POINTLIST:
      vertices = count;
      break;
    case D3DPT_LINELIST:
      vertices = count * 2;
      break;
    case D3DPT_LINESTRIP:
      vertices = count + 1;
      break;
    case D3DPT_TRIANGLELIST:
      vertices = count * 3;
      break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      vertices = count + 2;
      break;
  }
  // Counted in 64 bits so that overflow shows: 1431655766 listed triangles need 4294967298
  // vertices and give 0, which the draws refuse.
  return vertices <= UINT32_MAX ? uint32_t(vertices) : 0;
}

}  // namespace d3d9
