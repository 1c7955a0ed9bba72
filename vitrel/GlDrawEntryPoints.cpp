// The two gl draw entry points: glDrawArrays and glDrawElements.
#include "CSBuffer.h"
#include "CSIndexBuffer.h"
#include "ClientIndices.h"
#include "EntryFrame.h"
#include "PrimitiveMapping.h"
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"

#include <algorithm>
#include <cstdint>

using vitrel::Device;
using vitrel::OnCurrentDevice;
using vitrel::PrimitiveMapping;

namespace {

constexpr const char* kGlDrawEntryPointsUnit = "Draw";
// 16-bit indices reach vertices 0 to 65535.
constexpr int64_t kMaxIndexedVertices = 65536;

// With both faces culled no triangle survives, whatever the arguments.
bool CullsEverything(const Device& device, GLenum mode) {
  const vitrel::RenderState& state = device.State();
  return (state.enabled & vitrel::kCullFaceBit) != 0 && state.cullFace == GL_FRONT_AND_BACK &&
         PrimitiveMapping::IsTriangleMode(mode);
}

// Bytes and shorts, and client ints up to 65535.
bool IsIndexType(GLenum type) {
  return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

// The framebuffer, the render state and the program; false, with the
// error recorded where there is one, when the draw stops. Without a
// program in use OpenGL ES draws nothing and reports no error.
bool BeginDraw(Device& device, int line) {
  if (!device.BindCurrentFramebuffer(line)) {
    return false;
  }
  if (device.CurrentLinkedProgram() == nullptr) {
    vitrel::SetFailureSite(kGlDrawEntryPointsUnit, line);
    vitrel::LogGLESMessage("No program in use: nothing drawn !");
    return false;
  }
  device.ApplyRenderState();
  if (!device.ApplyProgram()) {
    device.RecordGLError(GL_INVALID_OPERATION, line);
    return false;
  }
  return true;
}

// A draw the device refuses is logged and answers the client with the GL
// error it stands for.
void IssueDraw(Device& device, d3d9::HRESULT result, int line) {
  if (vitrel::CheckD3DResult(result, line, kGlDrawEntryPointsUnit)) {
    return;
  }
  const bool memory = result == d3d9::E_OUTOFMEMORY || result == d3d9::D3DERR_OUTOFVIDEOMEMORY;
  device.RecordGLError(memory ? GL_OUT_OF_MEMORY : GL_INVALID_OPERATION, line);
}

// Too many primitives for the device are logged and sent all the same.
void CheckDeviceLimit(const Device& device, uint32_t primitives) {
  const uint32_t maximum = device.Caps().MaxPrimitiveCount;
  if (primitives > maximum) {
    vitrel::SetFailureSite(kGlDrawEntryPointsUnit, __LINE__);
    vitrel::LogGLESMessage("%i > %i => Device limit !", int(primitives), int(maximum));
  }
}

// Fills the streaming index buffer for count indices through fill (false
// to give up); null when no buffer fits or the lock fails.
template <class Fill>
d3d9::Direct3DIndexBuffer9* StreamIndices(const Device& device, uint64_t count, Fill fill) {
  d3d9::Direct3DIndexBuffer9* buffer = device.StreamingIndices(count);
  void* data = nullptr;
  if (buffer == nullptr ||
      !vitrel::CheckD3DResult(buffer->Lock(0, 0, &data, d3d9::D3DLOCK_DISCARD), __LINE__,
                              kGlDrawEntryPointsUnit)) {
    return nullptr;
  }
  const bool filled = fill(static_cast<uint16_t*>(data));
  vitrel::CheckD3DResult(buffer->Unlock(), __LINE__, kGlDrawEntryPointsUnit);
  return filled ? buffer : nullptr;
}

// Where a glDrawElements reads its indices from, and the vertices they
// reach (-1 while unknown).
struct IndexSource {
  d3d9::Direct3DIndexBuffer9* buffer = nullptr;
  uint32_t start = 0;
  int64_t vertices = -1;
};

// Short indices are drawn from the buffer's own Direct3D index buffer;
// byte indices, and a line loop's (with the first appended, so that the
// closing segment is drawn), go through the streaming one, converted from
// the buffer's contents.
bool FromElementBuffer(Device& device, GLenum mode, GLsizei count, GLenum type,
                       const void* indices, IndexSource* source) {
  const vitrel::CSBuffer* buffer = device.BoundBuffer(GL_ELEMENT_ARRAY_BUFFER);
  if (buffer == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    return false;
  }
  if (type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_BYTE) {
    device.RecordGLError(GL_INVALID_ENUM, __LINE__);
    return false;
  }
  vitrel::CSIndexBuffer* realisation = buffer->IndexRealisation();
  if (realisation == nullptr || realisation->IndexBuffer() == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    return false;
  }
  // The buffer's size bounds the range the draw reads.
  const uint64_t indexBytes = type == GL_UNSIGNED_SHORT ? 2 : 1;
  const uint64_t start = reinterpret_cast<uintptr_t>(indices) / indexBytes;
  const uint64_t available = buffer->Size() / indexBytes;
  if (start > available || uint64_t(count) > available - start) {
    device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    return false;
  }
  const bool loop = mode == GL_LINE_LOOP;
  const bool streamed = loop || type != GL_UNSIGNED_SHORT;
  if (streamed || device.StreamsEachDraw()) {
    // The indices themselves are read: how many vertices they reach, and
    // the streamed copy of byte indices or of a loop with its first again
    // at its end.
    const bool read = realisation->Read([&](const uint8_t* bytes) {
      const uint8_t* drawn = bytes + start * indexBytes;
      if (device.StreamsEachDraw()) {
        source->vertices =
            int64_t(type == GL_UNSIGNED_SHORT ? vitrel::LargestShortIndex(drawn, size_t(count))
                                              : *std::max_element(drawn, drawn + count)) +
            1;
      }
      if (streamed) {
        source->buffer =
            StreamIndices(device, uint64_t(count) + (loop ? 1 : 0), [&](uint16_t* out) {
              uint32_t largest = 0;
              vitrel::ConvertClientIndices(type, drawn, size_t(count), out, &largest);
              if (loop) {
                out[count] = out[0];
              }
              return true;
            });
      }
    });
    if (!read || (streamed && source->buffer == nullptr)) {
      device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
      return false;
    }
  }
  if (!streamed) {
    source->buffer = realisation->IndexBuffer();
    source->start = uint32_t(start);
  }
  return true;
}

bool FromClientMemory(Device& device, GLenum mode, GLsizei count, GLenum type,
                      const void* indices, IndexSource* source) {
  const bool loop = mode == GL_LINE_LOOP;
  uint32_t largest = 0;
  source->buffer =
      indices == nullptr
          ? nullptr
          : StreamIndices(device, uint64_t(count) + (loop ? 1 : 0), [&](uint16_t* out) {
              if (!vitrel::ConvertClientIndices(type, indices, size_t(count), out, &largest) ||
                  (type == GL_UNSIGNED_INT && largest >= kMaxIndexedVertices)) {
                return false;
              }
              if (loop) {
                out[count] = out[0];
              }
              return true;
            });
  if (source->buffer == nullptr) {
    device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
    return false;
  }
  source->vertices = int64_t(largest) + 1;
  return true;
}

}  // namespace

extern "C" {

void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  OnCurrentDevice([=](Device& device) {
    // A negative first vertex would fetch from before the arrays.
    if (count < 0 || first < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    if (!PrimitiveMapping::IsDrawMode(mode)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    if (count == 0 || CullsEverything(device, mode) || !BeginDraw(device, __LINE__)) {
      return;
    }
    if (device.DrawStateChanged() || device.StreamsEachDraw() ||
        first != device.LastFirstVertex()) {
      int64_t vertices = count;
      if (!device.PrepareDraw(first, &vertices)) {
        device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
        return;
      }
      device.NotePrepared(first);
    }
    const PrimitiveMapping primitives = PrimitiveMapping::Map(mode, uint32_t(count));
    if (primitives.count == 0) {
      return;
    }
    d3d9::Direct3DDevice9* d3dDevice = device.D3DDevice();
    if (mode == GL_LINE_LOOP) {
      // The closing segment needs the first vertex again: the loop goes
      // through streamed indices.
      d3d9::Direct3DIndexBuffer9* loop =
          count <= kMaxIndexedVertices
              ? StreamIndices(device, uint64_t(count) + 1,
                              [count](uint16_t* out) {
                                for (GLsizei i = 0; i < count; ++i) {
                                  out[i] = uint16_t(i);
                                }
                                out[count] = 0;
                                return true;
                              })
              : nullptr;
      if (loop != nullptr) {
        CheckDeviceLimit(device, uint32_t(count));
        vitrel::CheckD3DResult(d3dDevice->SetIndices(loop), __LINE__, kGlDrawEntryPointsUnit);
        IssueDraw(device,
                  d3dDevice->DrawIndexedPrimitive(primitives.type, 0, 0, uint32_t(count), 0,
                                                  uint32_t(count)),
                  __LINE__);
        vitrel::CheckD3DResult(d3dDevice->SetIndices(nullptr), __LINE__, kGlDrawEntryPointsUnit);
        return;
      }
      vitrel::SetFailureSite(kGlDrawEntryPointsUnit, __LINE__);
      vitrel::LogGLESMessage("Line loop of %i vertices drawn without its closing segment !",
                             int(count));
    }
    CheckDeviceLimit(device, primitives.count);
    IssueDraw(device, d3dDevice->DrawPrimitive(primitives.type, 0, primitives.count), __LINE__);
  });
}

void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  OnCurrentDevice([=](Device& device) {
    if (!PrimitiveMapping::IsDrawMode(mode) || !IsIndexType(type)) {
      device.RecordGLError(GL_INVALID_ENUM, __LINE__);
      return;
    }
    if (count < 0) {
      device.RecordGLError(GL_INVALID_VALUE, __LINE__);
      return;
    }
    if (count == 0 || CullsEverything(device, mode) || !BeginDraw(device, __LINE__)) {
      return;
    }
    IndexSource source;
    const bool ready = device.ElementArrayBufferBinding() != 0
                           ? FromElementBuffer(device, mode, count, type, indices, &source)
                           : FromClientMemory(device, mode, count, type, indices, &source);
    if (!ready) {
      return;
    }
    d3d9::Direct3DDevice9* d3dDevice = device.D3DDevice();
    vitrel::CheckD3DResult(d3dDevice->SetIndices(source.buffer), __LINE__, kGlDrawEntryPointsUnit);
    if (device.DrawStateChanged() || device.StreamsEachDraw() || source.vertices < 0 ||
        device.LastFirstVertex() != 0) {
      if (!device.PrepareDraw(0, &source.vertices)) {
        device.RecordGLError(GL_INVALID_OPERATION, __LINE__);
        vitrel::CheckD3DResult(d3dDevice->SetIndices(nullptr), __LINE__, kGlDrawEntryPointsUnit);
        return;
      }
      device.NotePrepared(0);
    }
    PrimitiveMapping primitives = PrimitiveMapping::Map(mode, uint32_t(count));
    if (mode == GL_LINE_LOOP && primitives.count != 0) {
      primitives.count = uint32_t(count);
    }
    if (primitives.count != 0) {
      CheckDeviceLimit(device, primitives.count);
      IssueDraw(device,
                d3dDevice->DrawIndexedPrimitive(primitives.type, 0, 0, uint32_t(source.vertices),
                                                source.start, primitives.count),
                __LINE__);
    }
    vitrel::CheckD3DResult(d3dDevice->SetIndices(nullptr), __LINE__, kGlDrawEntryPointsUnit);
  });
}

}  // extern "C"
