#pragma once

#include "platform/D3D9Types.h"
#include "platform/D3D9VertexTypes.h"
#include "platform/SamplerStages.h"

#include <cstdint>
#include <map>
#include <vector>

namespace d3d9 {

// The bytes one stream gave a draw: the fetched vertices from firstVertex
// on, each stride bytes apart (the last one only up to its elements' end).
struct StreamSnapshot {
  const void* buffer = nullptr;
  uint32_t offset = 0;
  uint32_t stride = 0;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  std::vector<uint8_t> bytes;
};

// What one accepted draw read: its call, the declaration, the stream
// bytes and indices, and the shader, constant, sampler and render state.
struct DrawRecord {
  bool indexed = false;
  D3DPRIMITIVETYPE primitive = D3DPT_POINTLIST;
  uint32_t primitiveCount = 0;
  uint32_t startVertex = 0;
  int32_t baseVertex = 0;
  uint32_t minIndex = 0;
  uint32_t numVertices = 0;
  uint32_t startIndex = 0;
  const void* indexBuffer = nullptr;
  std::vector<uint32_t> indices;
  std::vector<D3DVERTEXELEMENT9> declaration;
  std::map<uint32_t, StreamSnapshot> streams;
  const void* vertexShader = nullptr;
  const void* pixelShader = nullptr;
  std::vector<float> vertexConstants;
  std::vector<float> pixelConstants;
  SamplerStages samplers;
  std::map<uint32_t, uint32_t> renderStates;

  // The bytes of a fetched vertex in a stream, or null.
  const uint8_t* Vertex(uint32_t stream, uint32_t vertex) const;
  // Four consecutive floats of a constant register; zeros past the end.
  std::vector<float> VertexRegister(uint32_t index) const;
  std::vector<float> PixelRegister(uint32_t index) const;
  uint32_t SamplerState(uint32_t stage, D3DSAMPLERSTATETYPE type) const;
};

// Vertices a primitive list of that type and count reads; 0 for an
// unknown type.
uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, uint32_t primitiveCount);

}  // namespace d3d9
