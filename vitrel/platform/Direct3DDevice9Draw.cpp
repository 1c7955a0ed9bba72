// The vertex input and draw operations of the stand-in device.
#include "platform/Direct3DBuffer9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DVertexDeclaration9.h"
#include "platform/DrawRecord.h"
#include "platform/StandInControl.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

namespace d3d9 {
namespace {

// The capability bit a declaration type needs; 0 for the types every
// device reads.
uint32_t DeclTypeCap(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_UBYTE4:
      return D3DDTCAPS_UBYTE4;
    case D3DDECLTYPE_UBYTE4N:
      return D3DDTCAPS_UBYTE4N;
    case D3DDECLTYPE_SHORT2N:
      return D3DDTCAPS_SHORT2N;
    case D3DDECLTYPE_SHORT4N:
      return D3DDTCAPS_SHORT4N;
    case D3DDECLTYPE_USHORT2N:
      return D3DDTCAPS_USHORT2N;
    case D3DDECLTYPE_USHORT4N:
      return D3DDTCAPS_USHORT4N;
    case D3DDECLTYPE_UDEC3:
      return D3DDTCAPS_UDEC3;
    case D3DDECLTYPE_DEC3N:
      return D3DDTCAPS_DEC3N;
    case D3DDECLTYPE_FLOAT16_2:
      return D3DDTCAPS_FLOAT16_2;
    case D3DDECLTYPE_FLOAT16_4:
      return D3DDTCAPS_FLOAT16_4;
    default:
      // Unknown types also end up here. The caller still refuses them, because DeclTypeSize gives
      // 0 for a type outside its table.
      return 0;
  }
}

bool IsEnd(const D3DVERTEXELEMENT9& element) {
  // Both fields must match. An unused type on another stream is not an end, and its size of 0 gets
  // it refused as an element.
  return element.Stream == 0xFF && element.Type == D3DDECLTYPE_UNUSED;
}

// Every refused draw is counted, for tests and the exit report.
HRESULT Refuse() {
  StandInControl::NoteRefusedDraw();
  return D3DERR_INVALIDCALL;
}

}  // namespace

// Checks the whole array before making anything, so the draw code can rely on a declaration's
// elements being ordered, free of overlap and of known size. The output pointer is null after a
// refusal in the loop, for an empty array and when memory runs out.
HRESULT Direct3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                 Direct3DVertexDeclaration9** declaration) {
  if (elements == nullptr || declaration == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  *declaration = nullptr;
  std::vector<D3DVERTEXELEMENT9> kept;
  std::set<std::pair<uint8_t, uint8_t>> inputs;
  for (uint32_t index = 0; !IsEnd(elements[index]); ++index) {
    const D3DVERTEXELEMENT9& element = elements[index];
    const uint32_t size = DeclTypeSize(element.Type);
    const uint32_t cap = DeclTypeCap(element.Type);
    // The index test bounds the walk over an array that has no end element. The emplace fails when
    // a usage and usage index pair appears twice, since a shader input can have only one source.
    if (index == MAXD3DDECLLENGTH || element.Stream >= caps_.MaxStreams || size == 0 ||
        (cap != 0 && (caps_.DeclTypes & cap) == 0) || element.Method != D3DDECLMETHOD_DEFAULT ||
        element.Usage > D3DDECLUSAGE_SAMPLE || element.Offset % 4 != 0 ||
        !inputs.emplace(element.Usage, element.UsageIndex).second) {
      return D3DERR_INVALIDCALL;
    }
    if (!kept.empty()) {
      const D3DVERTEXELEMENT9& previous = kept.back();
      const bool sameStream = previous.Stream == element.Stream;
      // Streams must not go down, and within a stream each element starts at or after the end of
      // the one before. After a 12-byte element at offset 0, offset 12 is accepted and offset 8 is
      // refused.
      if (previous.Stream > element.Stream ||
          (sameStream && uint32_t(previous.Offset) + DeclTypeSize(previous.Type) > element.Offset)) {
        return D3DERR_INVALIDCALL;
      }
    }
    kept.push_back(element);
  }
  if (kept.empty()) {
    return D3DERR_INVALIDCALL;
  }
  *declaration = new (std::nothrow) Direct3DVertexDeclaration9(this, std::move(kept));
  return *declaration != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT Direct3DDevice9::SetVertexDeclaration(Direct3DVertexDeclaration9* declaration) {
  // The declaration's destructor calls ForgetDeclaration, which keeps this pointer from outliving
  // the object. Null is accepted here and makes later draws fail.
  declaration_ = declaration;
  return D3D_OK;
}

// Buffer and stride are not compared with the declaration here, because either may still change
// before the draw. CaptureVertices does that check.
HRESULT Direct3DDevice9::SetStreamSource(uint32_t stream, Direct3DVertexBuffer9* buffer,
                                         uint32_t offset, uint32_t stride) {
  if (stream >= caps_.MaxStreams || stream >= std::size(streams_) ||
      (offset != 0 && (caps_.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) == 0)) {
    return D3DERR_INVALIDCALL;
  }
  streams_[stream] = StreamSource{buffer, offset, stride};
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetIndices(Direct3DIndexBuffer9* buffer) {
  indices_ = buffer;
  return D3D_OK;
}

void Direct3DDevice9::ForgetDeclaration(const Direct3DVertexDeclaration9* declaration) {
  if (declaration_ == declaration) {
    declaration_ = nullptr;
  }
}

void Direct3DDevice9::ForgetBuffer(const Direct3DBuffer9* buffer) {
  // The same buffer may be bound to several streams, so the loop goes on after a match.
  for (StreamSource& stream : streams_) {
    if (stream.buffer == buffer) {
      stream = StreamSource{};
    }
  }
  if (indices_ == buffer) {
    indices_ = nullptr;
  }
}

// Copies the vertex bytes a draw can read into the record, one snapshot per stream, so later
// writes to the buffers don't change what was recorded. Callers must have checked that a
// declaration is set. A failure has already been counted by Refuse.
HRESULT Direct3DDevice9::CaptureVertices(uint64_t first, uint64_t count,
                                         DrawRecord* record) const {
  record->declaration = declaration_->Elements();
  // Every element is checked before any bytes are copied. An element must fit inside the stride,
  // so a stride of 0 is refused.
  for (const D3DVERTEXELEMENT9& element : record->declaration) {
    const StreamSource& source = streams_[element.Stream];
    if (source.buffer == nullptr ||
        uint32_t(element.Offset) + DeclTypeSize(element.Type) > source.stride) {
      return Refuse();
    }
  }
  for (const D3DVERTEXELEMENT9& element : record->declaration) {
    // Elements that share a stream share its snapshot, so only the first of them copies.
    if (record->streams.count(element.Stream) != 0) {
      continue;
    }
    const StreamSource& source = streams_[element.Stream];
    uint32_t end = 0;
    for (const D3DVERTEXELEMENT9& other : record->declaration) {
      if (other.Stream == element.Stream) {
        end = std::max(end, uint32_t(other.Offset) + DeclTypeSize(other.Type));
      }
    }
    // The last vertex needs only the bytes up to the end of its furthest element, not a full
    // stride. With stride 32, elements ending at 24, offset 0, first 2 and count 3, begin is 64
    // and length is 2 * 32 + 24 = 88, so a buffer of 152 bytes is enough.
    const uint64_t begin = source.offset + first * source.stride;
    const uint64_t length = count == 0 ? 0 : (count - 1) * source.stride + end;
    if (begin + length > source.buffer->Length()) {
      return Refuse();
    }
    StreamSnapshot& snapshot = record->streams[element.Stream];
    snapshot.buffer = source.buffer;
    snapshot.offset = source.offset;
    snapshot.stride = source.stride;
    snapshot.firstVertex = uint32_t(first);
    snapshot.vertexCount = uint32_t(count);
    snapshot.bytes.assign(source.buffer->Contents() + begin,
                          source.buffer->Contents() + begin + length);
  }
  return D3D_OK;
}

void Direct3DDevice9::CaptureState(DrawRecord* record) const {
  record->vertexShader = vertexShader_;
  record->pixelShader = pixelShader_;
  record->vertexConstants = vertexConstants_;
  record->pixelConstants = pixelConstants_;
  record->samplers = samplers_;
  record->renderStates = renderStates_;
}

HRESULT Direct3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                       uint32_t primitiveCount) {
  const uint32_t vertices = VerticesForPrimitives(type, primitiveCount);
  // The primitive count has its own test because a strip or fan of 0 primitives still gives 2
  // vertices. A vertex count of 0 means an unknown type or a count too large for 32 bits.
  if (declaration_ == nullptr || !inScene_ || primitiveCount == 0 || vertices == 0) {
    return Refuse();
  }
  DrawRecord record;
  record.primitive = type;
  record.primitiveCount = primitiveCount;
  record.startVertex = startVertex;
  const HRESULT captured = CaptureVertices(startVertex, vertices, &record);
  // CaptureVertices has counted this refusal, so calling Refuse again would count it twice.
  if (Failed(captured)) {
    return captured;
  }
  CaptureState(&record);
  // Reached only once every check has passed, so a refused draw leaves no partial record.
  StandInControl::RecordDraw(std::move(record));
  return D3D_OK;
}

// Checks the index range, then each index, and then captures the vertices from baseVertex +
// minIndex on. The recorded indices stay as the buffer holds them, without baseVertex added.
HRESULT Direct3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex,
                                              uint32_t minIndex, uint32_t numVertices,
                                              uint32_t startIndex, uint32_t primitiveCount) {
  const uint32_t count = VerticesForPrimitives(type, primitiveCount);
  if (declaration_ == nullptr || !inScene_ || primitiveCount == 0 || count == 0 ||
      indices_ == nullptr || numVertices == 0) {
    return Refuse();
  }
  const uint32_t indexBytes = indices_->Format() == D3DFMT_INDEX32 ? 4 : 2;
  // Widened to 64 bits so that a large startIndex can't wrap past the check. Start 6 with 36
  // two-byte indices needs 84 bytes.
  if ((uint64_t(startIndex) + count) * indexBytes > indices_->Length()) {
    return Refuse();
  }
  DrawRecord record;
  record.indexed = true;
  record.indexBuffer = indices_;
  record.primitive = type;
  record.primitiveCount = primitiveCount;
  record.baseVertex = baseVertex;
  record.minIndex = minIndex;
  record.numVertices = numVertices;
  record.startIndex = startIndex;
  const uint8_t* indexData = indices_->Contents() + size_t(startIndex) * indexBytes;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t index = 0;
    // A 16-bit index fills the two low bytes of the zeroed value, which relies on little-endian
    // order.
    std::copy_n(indexData + size_t(i) * indexBytes, indexBytes,
                reinterpret_cast<uint8_t*>(&index));
    // Subtracting avoids an overflow in minIndex + numVertices, and the first test keeps the
    // subtraction from wrapping. With minIndex 10 and numVertices 4, 10 to 13 pass and 14 is
    // refused.
    if (index < minIndex || index - minIndex >= numVertices) {
      return Refuse();
    }
    record.indices.push_back(index);
  }
  // baseVertex may be negative as long as the sum is not: -5 with minIndex 10 starts at vertex 5,
  // while -12 gives -2 and is refused.
  const int64_t first = int64_t(baseVertex) + minIndex;
  if (first < 0) {
    return Refuse();
  }
  const HRESULT captured = CaptureVertices(uint64_t(first), numVertices, &record);
  if (Failed(captured)) {
    return captured;
  }
  CaptureState(&record);
  StandInControl::RecordDraw(std::move(record));
  return D3D_OK;
}

}  // namespace d3d9
