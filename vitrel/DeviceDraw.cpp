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

constexpr const char* kUnit = "Draw";
// A disabled slot streams its current value as one float4.
constexpr uint32_t kConstantBytes = 16;

bool IsMatrixType(GLenum type) {
  return type == GL_FLOAT_MAT2 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
}

// What a sampler without a texture reads through.
void ApplyDefaultSampler(Direct3DDevice9& device, uint32_t stage) {
  CheckD3DResult(device.SetTexture(stage, nullptr), __LINE__, kUnit);
  const struct {
    D3DSAMPLERSTATETYPE type;
    uint32_t value;
  } states[] = {
      {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
      {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
      {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
  };
  for (const auto& state : states) {
    CheckD3DResult(device.SetSamplerState(stage, state.type, state.value), __LINE__, kUnit);
  }
}

// Locks a streaming buffer whole for new contents; null (logged) when the
// lock fails.
uint8_t* LockForWriting(Direct3DVertexBuffer9* buffer) {
  void* data = nullptr;
  if (!CheckD3DResult(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), __LINE__, kUnit)) {
    return nullptr;
  }
  return static_cast<uint8_t*>(data);
}

}  // namespace

// The program's attribute list resolved against the slots, in list order.
struct Device::DrawInputs {
  struct Entry {
    const VertexAttributeSlot* slot = nullptr;
    VertexArrayFormat format;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
  };
  std::vector<Entry> entries;
  uint32_t constantSize = 0;
  uint32_t arraySize = 0;
  bool anyEnabled = false;
  GLsizei commonStride = 0;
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

bool Device::PrepareDraw(GLint first, int64_t* vertexCount) {
  const CSESSLLinkedProgram* linked = CurrentLinkedProgram();
  if (linked == nullptr || linked->Attributes().empty() || d3dDevice_ == nullptr) {
    return false;
  }
  const bool fromBuffer = arrayBuffer_ != 0;
  DrawInputs inputs;
  for (const AttributeRecord& attribute : linked->Attributes()) {
    if (IsMatrixType(attribute.Type)) {
      SetFailureSite(kUnit, __LINE__);
      LogGLESError("Matrix types not supported as input !");
      return false;
    }
    if (attribute.Location < 0 || uint32_t(attribute.Location) >= kVertexAttributeSlots) {
      SetFailureSite(kUnit, __LINE__);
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
      inputs.constantSize += kConstantBytes;
    } else {
      const bool known =
          fromBuffer ? VertexArrayFormat::ForBuffer(slot.type, slot.size, slot.normalized,
                                                    &entry.format)
                     : VertexArrayFormat::ForClient(slot.type, slot.size, slot.normalized,
                                                    &entry.format);
      if (!known) {
        return false;
      }
      if (!inputs.anyEnabled) {
        inputs.anyEnabled = true;
        inputs.commonStride = slot.stride;
      }
      inputs.arraySize += fromBuffer ? entry.format.sourceBytes : entry.format.streamBytes;
    }
    inputs.entries.push_back(entry);
  }
  // Without an enabled array a buffer gives no stride: the current values
  // are streamed as for client arrays.
  std::vector<D3DVERTEXELEMENT9> elements;
  const bool prepared = fromBuffer && inputs.anyEnabled
                            ? PrepareBufferStreams(inputs, first, vertexCount, &elements)
                            : PrepareClientStreams(inputs, first, *vertexCount, &elements);
  return prepared && !elements.empty() && SetDeclaration(std::move(elements));
}

bool Device::PrepareBufferStreams(const DrawInputs& inputs, GLint first, int64_t* vertexCount,
                                  std::vector<D3DVERTEXELEMENT9>* elements) {
  const GLsizei stride = inputs.commonStride == 0 ? GLsizei(inputs.arraySize) : inputs.commonStride;
  if (uint32_t(stride) < inputs.arraySize || stride == 0) {
    return false;
  }
  uintptr_t base = UINTPTR_MAX;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (!entry.slot->enabled) {
      continue;
    }
    if (entry.slot->stride != 0 && entry.slot->stride != stride) {
      return false;
    }
    base = std::min(base, reinterpret_cast<uintptr_t>(entry.slot->pointer));
  }
  const CSBuffer* buffer = BoundBuffer(GL_ARRAY_BUFFER);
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

  Direct3DVertexBuffer9* constants = nullptr;
  if (inputs.constantSize != 0) {
    constants = StreamingVertices(uint64_t(*vertexCount) * inputs.constantSize);
    uint8_t* out = constants != nullptr ? LockForWriting(constants) : nullptr;
    if (out == nullptr) {
      return false;
    }
    for (int64_t v = 0; v < *vertexCount; ++v) {
      for (const DrawInputs::Entry& entry : inputs.entries) {
        if (!entry.slot->enabled) {
          std::memcpy(out, entry.slot->current, kConstantBytes);
          out += kConstantBytes;
        }
      }
    }
    CheckD3DResult(constants->Unlock(), __LINE__, kUnit);
  }

  uint16_t disabledBefore = 0;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    if (entry.slot->enabled) {
      const uintptr_t delta = reinterpret_cast<uintptr_t>(entry.slot->pointer) - base;
      // A declaration offset has 16 bits: a larger one would read the
      // wrong bytes.
      if (delta > 0xFFFF) {
        return false;
      }
      elements->push_back(D3DVERTEXELEMENT9{0, uint16_t(delta), entry.format.declType,
                                            D3DDECLMETHOD_DEFAULT, entry.usage,
                                            entry.usageIndex});
    } else {
      elements->push_back(D3DVERTEXELEMENT9{1, uint16_t(kConstantBytes * disabledBefore++),
                                            D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT,
                                            entry.usage, entry.usageIndex});
    }
  }
  CheckD3DResult(d3dDevice_->SetStreamSource(0, realisation->VertexBuffer(), uint32_t(offset),
                                             uint32_t(stride)),
                 __LINE__, kUnit);
  CheckD3DResult(d3dDevice_->SetStreamSource(1, constants, 0,
                                             constants != nullptr ? inputs.constantSize : 0),
                 __LINE__, kUnit);
  return true;
}

bool Device::PrepareClientStreams(const DrawInputs& inputs, GLint first, int64_t vertexCount,
                                  std::vector<D3DVERTEXELEMENT9>* elements) {
  if (vertexCount < 0) {
    return false;
  }
  const uint32_t vertexSize = inputs.arraySize + inputs.constantSize;
  Direct3DVertexBuffer9* stream = StreamingVertices(uint64_t(vertexCount) * vertexSize);
  uint8_t* out = stream != nullptr ? LockForWriting(stream) : nullptr;
  if (out == nullptr) {
    return false;
  }
  for (int64_t v = 0; v < vertexCount; ++v) {
    for (const DrawInputs::Entry& entry : inputs.entries) {
      const VertexAttributeSlot& slot = *entry.slot;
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
  CheckD3DResult(stream->Unlock(), __LINE__, kUnit);

  uint32_t offset = 0;
  for (const DrawInputs::Entry& entry : inputs.entries) {
    const bool enabled = entry.slot->enabled;
    elements->push_back(D3DVERTEXELEMENT9{
        0, uint16_t(offset), enabled ? entry.format.declType : uint8_t(D3DDECLTYPE_FLOAT4),
        D3DDECLMETHOD_DEFAULT, entry.usage, entry.usageIndex});
    offset += enabled ? entry.format.streamBytes : kConstantBytes;
  }
  CheckD3DResult(d3dDevice_->SetStreamSource(0, stream, 0, vertexSize), __LINE__, kUnit);
  CheckD3DResult(d3dDevice_->SetStreamSource(1, nullptr, 0, 0), __LINE__, kUnit);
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
    CheckD3DResult(d3dDevice_->SetVertexDeclaration(cached), __LINE__, kUnit);
    return true;
  }
  Direct3DVertexDeclaration9* created = nullptr;
  if (!CheckD3DResult(d3dDevice_->CreateVertexDeclaration(elements.data(), &created), __LINE__,
                      kUnit)) {
    return false;
  }
  CheckD3DResult(d3dDevice_->SetVertexDeclaration(created), __LINE__, kUnit);
  declarations_.Store(key, created, std::move(elements));
  return true;
}

}  // namespace vitrel
