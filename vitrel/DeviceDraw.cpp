// The draw preparation of a Device: the program step and the vertex
// streams and declaration.
#include "CSBuffer.h"
#include "CSESSLLinkedProgram.h"
#include "CSTexture.h"
#include "CSVertexBuffer.h"
#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "Md5.h"
#include "VertexArrayFormat.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"

#include <algorithm>
#include <cstring>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kDeviceDrawUnit = "Draw";
// A disabled slot streams its current value as one float4.
constexpr uint32_t kConstantBytes = 16;

bool IsMatrixType(GLenum type) {
  return type == GL_FLOAT_MAT2 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
}

// What a sampler without a texture reads through.
void ApplyDefaultSampler(Direct3DDevice9& device, uint32_t stage) {
  CheckD3DResult(device.SetTexture(stage, nullptr), __LINE__, kDeviceDrawUnit);
  const struct {
    D3DSAMPLERSTATETYPE type;
    uint32_t value;
  } states[] = {
      {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
      {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
      {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
  };
  for (const auto& state : states) {
    CheckD3DResult(device.SetSamplerState(stage, state.type, state.value), __LINE__, kDeviceDrawUnit);
  }
}

// Locks a streaming buffer whole for new contents; null (logged) when the
// lock fails.
uint8_t* LockForWriting(Direct3DVertexBuffer9* buffer) {
  void* data = nullptr;
  if (!CheckD3DResult(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), __LINE__, kDeviceDrawUnit)) {
    return nullptr;
  }
  return static_cast<uint8_t*>(data);
}

}  // namespace

// The program's attribute list resolved against the slots, in list order.
// Arrays in a buffer object are read from the buffer itself: arrays of one
// buffer that lie within one stride of each other, with that stride, are
// interleaved and share a stream; every other array is a run of its own
// (a stride of 0 is the array's own size) and has a stream of its own.
// What the draw streams itself (current values and client arrays) goes
// into one stream after them.
struct Device::DrawInputs {
  struct Entry {
    const VertexAttributeSlot* slot = nullptr;
    VertexArrayFormat format;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
    // The buffer stream of an enabled array in a buffer, or -1.
    int stream = -1;
  };
  struct BufferStream {
    GLuint buffer = 0;
    GLsizei stride = 0;
    // The offset of the stream's first array in the buffer, and the bytes
    // one vertex of its arrays spans from there.
    uintptr_t base = 0;
    uint32_t span = 0;
  };
  std::vector<Entry> entries;
  std::vector<BufferStream> streams;
  // Bytes per vertex of the streamed stream.
  uint32_t streamedSize = 0;
  bool clientArrays = false;

  // Gives every enabled array in a buffer its stream.
  void AssignBufferStreams();
};

void Device::DrawInputs::AssignBufferStreams() {
  std::vector<Entry*> arrays;
  for (Entry& entry : entries) {
    if (entry.slot->enabled && entry.slot->buffer != 0) {
      arrays.push_back(&entry);
    }
  }
  std::stable_sort(arrays.begin(), arrays.end(), [](const Entry* a, const Entry* b) {
    return a->slot->buffer != b->slot->buffer ? a->slot->buffer < b->slot->buffer
                                              : reinterpret_cast<uintptr_t>(a->slot->pointer) <
                                                    reinterpret_cast<uintptr_t>(b->slot->pointer);
  });
  for (Entry* entry : arrays) {
    const VertexAttributeSlot& slot = *entry->slot;
    const uintptr_t offset = reinterpret_cast<uintptr_t>(slot.pointer);
    const GLsizei stride = slot.stride != 0 ? slot.stride : GLsizei(entry->format.sourceBytes);
    // Declaration offsets have 16 bits and are multiples of four.
    const uintptr_t delta = streams.empty() ? 0 : offset - streams.back().base;
    const bool joins = !streams.empty() && streams.back().buffer == slot.buffer &&
                       streams.back().stride == stride && delta % 4 == 0 && delta <= 0xFFFF &&
                       delta + entry->format.sourceBytes <= uintptr_t(stride);
    if (!joins) {
      streams.push_back({slot.buffer, stride, offset, 0});
    }
    BufferStream& stream = streams.back();
    stream.span = std::max(stream.span, uint32_t(offset - stream.base) + entry->format.sourceBytes);
    entry->stream = int(streams.size() - 1);
  }
}

bool Device::ApplyProgram() {
  const CSESSLLinkedProgram* linked = CurrentLinkedProgram();
  if (linked == nullptr || d3dDevice_ == nullptr || !linked->SamplerUnitsAgree()) {
    return false;
  }
  linked->BindShaders();
  for (const UniformRecord& uniform : linked->Uniforms()) {
    if (!uniform.IsSampler()) {
      uniform.UploadVertex();
      uniform.UploadPixel();
      continue;
    }
    // Each sampler type reads its own target's binding on the unit; a
    // texture without images samples as none.
    CSTexture* texture =
        UnitTexture(uint32_t(uniform.SamplerUnit),
                    uniform.Type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
    for (const int32_t stage : {uniform.PixelSampler, uniform.VertexSampler}) {
      if (stage < 0) {
        continue;
      }
      if (texture != nullptr && texture->IsDefined()) {
        texture->BindToSampler(uint32_t(stage));
      } else {
        ApplyDefaultSampler(*d3dDevice_, uint32_t(stage));
      }
    }
  }
  return true;
}

bool Device::StreamsEachDraw() {
  const CSESSLLinkedProgram* linked = CurrentLinkedProgram();
  if (linked == nullptr) {
    return true;
  }
  bool buffers = false;
  bool client = false;
  for (const AttributeRecord& attribute : linked->Attributes()) {
    const VertexAttributeSlot* slot = AttributeSlot(GLuint(attribute.Location));
    if (slot != nullptr && slot->enabled) {
      (slot->buffer != 0 ? buffers : client) = true;
    }
  }
  return client || !buffers;
}

bool Device::PrepareDraw(GLint first, int64_t* vertexCount) {
  const CSESSLLinkedProgram* linked = CurrentLinkedProgram();
  if (linked == nullptr || linked->Attributes().empty() || d3dDevice_ == nullptr) {
    return false;
  }
  DrawInputs inputs;
  for (const AttributeRecord& attribute : linked->Attributes()) {
    if (IsMatrixType(attribute.Type)) {
      SetFailureSite(kDeviceDrawUnit, __LINE__);
      LogGLESError("Matrix types not supported as input !");
      return false;
    }
    if (attribute.Location < 0 || uint32_t(attribute.Location) >= kVertexAttributeSlots) {
      SetFailureSite(kDeviceDrawUnit, __LINE__);
      LogGLESError("Bound index is out of range [%i] !", attribute.Location);
      return false;
    }
    DrawInputs::Entry entry;
    entry.slot = &attributeSlots_[attribute.Location];
    if (!InputSlotUsage(attribute.InputSlot, &entry.usage, &entry.usageIndex)) {
      return false;
    }
    const VertexAttributeSlot& slot = *entry.slot;
    if (!slot.enabled) {
      inputs.streamedSize += kConstantBytes;
    } else if (slot.buffer == 0) {
      if (!VertexArrayFormat::ForClient(slot.type, slot.size, slot.normalized, &entry.format)) {
        return false;
      }
      inputs.streamedSize += entry.format.streamBytes;
      inputs.clientArrays = true;
    } else if (!VertexArrayFormat::ForBuffer(slot.type, slot.size, slot.normalized,
                                             &entry.format)) {
      return false;
    }
    inputs.entries.push_back(entry);
  }
  inputs.AssignBufferStreams();
  // Without an array in a buffer the stream count is the draw's own.
  int64_t bufferVertices = *vertexCount;
  std::vector<D3DVERTEXELEMENT9> elements;
  for (size_t stream = 0; stream < inputs.streams.size(); ++stream) {
    int64_t vertices = 0;
    if (!PrepareBufferStream(inputs, int(stream), first, &vertices, &elements)) {
      return false;
    }
    bufferVertices = stream == 0 ? vertices : std::min(bufferVertices, vertices);
  }
  // Client memory is copied for the vertices the draw reads; current
  // values alone fill as many vertices as the buffers hold.
  const int64_t streamedVertices = inputs.clientArrays ? *vertexCount : bufferVertices;
  const uint32_t streamedStream = uint32_t(inputs.streams.size());
  if (inputs.streamedSize != 0 &&
      !PrepareStreamedStream(inputs, streamedStream, first, streamedVertices, &elements)) {
    return false;
  }
  const uint32_t streams = streamedStream + (inputs.streamedSize != 0 ? 1 : 0);
  for (uint32_t stream = streams; stream < streamsInUse_; ++stream) {
    CheckD3DResult(d3dDevice_->SetStreamSource(stream, nullptr, 0, 0), __LINE__, kDeviceDrawUnit);
  }
  streamsInUse_ = streams;
  if (!inputs.clientArrays) {
    *vertexCount = bufferVertices;
  }
  return !elements.empty() && SetDeclaration(std::move(elements));
}

bool Device::PrepareBufferStream(const DrawInputs& inputs, int stream, GLint first,
                                 int64_t* vertexCount, std::vector<D3DVERTEXELEMENT9>* elements) {
  const DrawInputs::BufferStream& arrays = inputs.streams[size_t(stream)];
  if (arrays.stride <= 0) {
    return false;
  }
  // A buffer deleted since its arrays were set is not read.
  const auto* buffer = static_cast<const CSBuffer*>(LookupObject(kBufferObject, arrays.buffer));
  const CSVertexBuffer* realisation = buffer != nullptr ? buffer->VertexRealisation() : nullptr;
  if (realisation == nullptr || realisation->VertexBuffer() == nullptr) {
    return false;
  }
  // The stream starts inside the buffer and holds the vertices whose
  // arrays all lie behind its start.
  const int64_t size = buffer->Size();
  if (arrays.base > uint64_t(size)) {
    return false;
  }
  const int64_t offset = int64_t(arrays.base) + int64_t(first) * arrays.stride;
  if (offset < 0 || offset > size) {
    return false;
  }
  const int64_t left = size - offset;
  *vertexCount = left < arrays.span ? 0 : (left - arrays.span) / arrays.stride + 1;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (entry.stream != stream) {
      continue;
    }
    const uintptr_t delta = reinterpret_cast<uintptr_t>(entry.slot->pointer) - arrays.base;
    elements->push_back(D3DVERTEXELEMENT9{uint16_t(stream), uint16_t(delta), entry.format.declType,
                                          D3DDECLMETHOD_DEFAULT, entry.usage, entry.usageIndex});
  }
  CheckD3DResult(d3dDevice_->SetStreamSource(uint32_t(stream), realisation->VertexBuffer(),
                                             uint32_t(offset), uint32_t(arrays.stride)),
                 __LINE__, kDeviceDrawUnit);
  return true;
}

bool Device::PrepareStreamedStream(const DrawInputs& inputs, uint32_t stream, GLint first,
                                   int64_t vertexCount,
                                   std::vector<D3DVERTEXELEMENT9>* elements) {
  if (vertexCount < 0) {
    return false;
  }
  const uint32_t vertexSize = inputs.streamedSize;
  Direct3DVertexBuffer9* buffer = StreamingVertices(uint64_t(vertexCount) * vertexSize);
  uint8_t* out = buffer != nullptr ? LockForWriting(buffer) : nullptr;
  if (out == nullptr) {
    return false;
  }
  for (int64_t v = 0; v < vertexCount; ++v) {
    for (const DrawInputs::Entry& entry : inputs.entries) {
      const VertexAttributeSlot& slot = *entry.slot;
      if (entry.stream >= 0) {
        continue;
      }
      if (!slot.enabled) {
        std::memcpy(out, slot.current, kConstantBytes);
        out += kConstantBytes;
        continue;
      }
      if (slot.pointer == nullptr) {
        std::memset(out, 0, entry.format.streamBytes);
      } else {
        // The client's pointer, stride and first are taken as given.
        const int64_t step = slot.stride != 0 ? slot.stride : entry.format.sourceBytes;
        const uintptr_t address =
            reinterpret_cast<uintptr_t>(slot.pointer) + uintptr_t((first + v) * step);
        entry.format.Convert(reinterpret_cast<const uint8_t*>(address), out);
      }
      out += entry.format.streamBytes;
    }
  }
  CheckD3DResult(buffer->Unlock(), __LINE__, kDeviceDrawUnit);

  uint32_t offset = 0;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (entry.stream >= 0) {
      continue;
    }
    const bool enabled = entry.slot->enabled;
    elements->push_back(D3DVERTEXELEMENT9{
        uint16_t(stream), uint16_t(offset),
        enabled ? entry.format.declType : uint8_t(D3DDECLTYPE_FLOAT4), D3DDECLMETHOD_DEFAULT,
        entry.usage, entry.usageIndex});
    offset += enabled ? entry.format.streamBytes : kConstantBytes;
  }
  CheckD3DResult(d3dDevice_->SetStreamSource(stream, buffer, 0, vertexSize), __LINE__, kDeviceDrawUnit);
  return true;
}

bool Device::SetDeclaration(std::vector<D3DVERTEXELEMENT9> elements) {
  std::stable_sort(elements.begin(), elements.end(),
                   [](const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
                     return a.Stream != b.Stream ? a.Stream < b.Stream : a.Offset < b.Offset;
                   });
  elements.push_back(D3DDECL_END);
  const auto key =
      int64_t(MD5Key64(elements.data(), elements.size() * sizeof(D3DVERTEXELEMENT9)));
  if (Direct3DVertexDeclaration9* cached = declarations_.Find(key)) {
    CheckD3DResult(d3dDevice_->SetVertexDeclaration(cached), __LINE__, kDeviceDrawUnit);
    return true;
  }
  Direct3DVertexDeclaration9* created = nullptr;
  if (!CheckD3DResult(d3dDevice_->CreateVertexDeclaration(elements.data(), &created), __LINE__,
                      kDeviceDrawUnit)) {
    return false;
  }
  CheckD3DResult(d3dDevice_->SetVertexDeclaration(created), __LINE__, kDeviceDrawUnit);
  declarations_.Store(key, created, std::move(elements));
  return true;
}

}  // namespace vitrel
