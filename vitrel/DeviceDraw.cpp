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
// Arrays in a buffer object are read from one stream per buffer, in the
// order the list first names each buffer; what the draw streams itself
// (current values and client arrays) goes into one stream after them.
struct Device::DrawInputs {
  struct Entry {
    const VertexAttributeSlot* slot = nullptr;
    VertexArrayFormat format;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
    // The buffer group of an enabled array in a buffer, or -1.
    int group = -1;
  };
  struct BufferGroup {
    GLuint buffer = 0;
    uint32_t arraySize = 0;
    GLsizei commonStride = 0;
  };
  std::vector<Entry> entries;
  std::vector<BufferGroup> groups;
  // Bytes per vertex of the streamed stream.
  uint32_t streamedSize = 0;
  bool clientArrays = false;
};

bool Device::ApplyProgram() {
  const CSESSLLinkedProgram* linked = CurrentLinkedProgram();
  if (linked == nullptr || d3dDevice_ == nullptr) {
    return false;
  }
  linked->BindShaders();
  for (const UniformRecord& uniform : linked->Uniforms()) {
    if (!uniform.IsSampler()) {
      uniform.UploadVertex();
      uniform.UploadPixel();
      continue;
    }
    if (uniform.SamplerUnit < 0 || uniform.SamplerUnit >= kTextureUnits) {
      return false;
    }
    CSTexture* texture = UnitTexture(uint32_t(uniform.SamplerUnit));
    for (const int32_t stage : {uniform.PixelSampler, uniform.VertexSampler}) {
      if (stage < 0) {
        continue;
      }
      if (texture != nullptr) {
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
    } else {
      if (!VertexArrayFormat::ForBuffer(slot.type, slot.size, slot.normalized, &entry.format)) {
        return false;
      }
      const auto group = std::find_if(
          inputs.groups.begin(), inputs.groups.end(),
          [&](const DrawInputs::BufferGroup& known) { return known.buffer == slot.buffer; });
      entry.group = int(group - inputs.groups.begin());
      if (group == inputs.groups.end()) {
        // The first array of a buffer gives its stream's stride.
        inputs.groups.push_back({slot.buffer, 0, slot.stride});
      }
      inputs.groups[size_t(entry.group)].arraySize += entry.format.sourceBytes;
    }
    inputs.entries.push_back(entry);
  }
  // Without an array in a buffer the stream count is the draw's own.
  int64_t bufferVertices = *vertexCount;
  std::vector<D3DVERTEXELEMENT9> elements;
  for (size_t group = 0; group < inputs.groups.size(); ++group) {
    int64_t vertices = 0;
    if (!PrepareBufferStream(inputs, int(group), first, &vertices, &elements)) {
      return false;
    }
    bufferVertices = group == 0 ? vertices : std::min(bufferVertices, vertices);
  }
  // Client memory is copied for the vertices the draw reads; current
  // values alone fill as many vertices as the buffers hold.
  const int64_t streamedVertices = inputs.clientArrays ? *vertexCount : bufferVertices;
  const uint32_t streamedStream = uint32_t(inputs.groups.size());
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

bool Device::PrepareBufferStream(const DrawInputs& inputs, int group, GLint first,
                                 int64_t* vertexCount, std::vector<D3DVERTEXELEMENT9>* elements) {
  const DrawInputs::BufferGroup& arrays = inputs.groups[size_t(group)];
  const GLsizei stride = arrays.commonStride == 0 ? GLsizei(arrays.arraySize) : arrays.commonStride;
  if (uint32_t(stride) < arrays.arraySize || stride == 0) {
    return false;
  }
  uintptr_t base = UINTPTR_MAX;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (entry.group != group) {
      continue;
    }
    if (entry.slot->stride != 0 && entry.slot->stride != stride) {
      return false;
    }
    base = std::min(base, reinterpret_cast<uintptr_t>(entry.slot->pointer));
  }
  // A buffer deleted since its arrays were set is not read.
  CSRefBase* object = LookupObject(arrays.buffer);
  const CSBuffer* buffer = object != nullptr && object->Kind() == kBufferObject
                               ? static_cast<CSBuffer*>(object)
                               : nullptr;
  const CSVertexBuffer* realisation = buffer != nullptr ? buffer->VertexRealisation() : nullptr;
  if (realisation == nullptr || realisation->VertexBuffer() == nullptr) {
    return false;
  }
  // The stream starts inside the buffer and holds only what lies behind
  // its start.
  const int64_t size = buffer->Size();
  if (base > uint64_t(size)) {
    return false;
  }
  const int64_t offset = int64_t(base) + int64_t(first) * stride;
  if (offset < 0 || offset > size) {
    return false;
  }
  *vertexCount = (size - offset) / stride;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (entry.group != group) {
      continue;
    }
    const uintptr_t delta = reinterpret_cast<uintptr_t>(entry.slot->pointer) - base;
    // A declaration offset has 16 bits: a larger one would read the wrong
    // bytes.
    if (delta > 0xFFFF) {
      return false;
    }
    elements->push_back(D3DVERTEXELEMENT9{uint16_t(group), uint16_t(delta), entry.format.declType,
                                          D3DDECLMETHOD_DEFAULT, entry.usage, entry.usageIndex});
  }
  CheckD3DResult(d3dDevice_->SetStreamSource(uint32_t(group), realisation->VertexBuffer(),
                                             uint32_t(offset), uint32_t(stride)),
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
      if (entry.group >= 0) {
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
    if (entry.group >= 0) {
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
