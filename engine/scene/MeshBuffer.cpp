/*
 * Holds a mesh's vertices and indices in device buffers, from creation through drawing, reading
 * back and refilling. Mesh data read from a file passes through BuildImmutable, which checks it
 * and converts it straight into the device's memory; dynamic buffers start empty and take their
 * counts from the unlock calls. Draw relies on those counts, on the stride and on which buffers
 * exist, so a mesh that was refused simply draws nothing. Write and ReadBack share ReadDeviceData,
 * which needs the immediate command buffer and goes through staging copies. Refill overwrites
 * contents in place and leaves counts and format as they are.
 */
#include "scene/MeshBuffer.h"

#include "core/AppendChildElement.h"
#include "core/DataElement.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "render/VertexBounds.h"
#include "scene/VertexConversion.h"
#include "scene/VertexDeclaration.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// Larger dynamic meshes cannot be reached by 16-bit indices.
constexpr std::int32_t kMaxShortIndexedVertices = 65535;
constexpr std::uint32_t kMorphResultCopies = 2;

void LogRefusedMesh(const char* why)
{
    std::fprintf(stderr, "Mesh buffer refused: %s\n", why);
}

// The immediate command buffer for a read of device memory: owned by the
// calling thread already, or taken for the read and given back afterwards.
class MeshReadAccess
{
public:
    explicit MeshReadAccess(DAL_Device& device)
    {
        device.GetImmediateCommandbuffer(&commands_);
        if (!commands_)
            return;
        // Acquire succeeds for a free buffer and for its owner; the owner
        // changed only when this read took it.
        const std::uint64_t ownerBefore = commands_->GetOwnerThread();
        usable_ = commands_->Acquire();
        // A thread that already owned the buffer sees the same owner before and after Acquire, so
        // taken_ stays false and the destructor leaves the outer ownership alone.
        taken_ = usable_ && commands_->GetOwnerThread() != ownerBefore;
    }
    ~MeshReadAccess()
    {
        if (taken_)
            commands_->Unacquire();
    }
    // A copy would carry taken_ along and give the command buffer back twice.
    MeshReadAccess(const MeshReadAccess&) = delete;
    MeshReadAccess& operator=(const MeshReadAccess&) = delete;

    bool IsUsable() const { return usable_; }
    // Call only after IsUsable returns true: the holder may be empty otherwise.
    DAL_Commandbuffer& Commands() const { return *commands_; }

private:
    RefHolder<DAL_Commandbuffer> commands_;
    bool taken_ = false;
    bool usable_ = false;
};

// A buffer the processor can read, as large as the device buffer, with at
// least its first size bytes copied into it; empty when either step fails.
// Direct3D 11 copies the region; the GL device copies only whole buffers.
RefHolder<DAL_IndexBuffer> StageCopy(DAL_Device& device, DAL_Commandbuffer& commands,
                                     const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t size)
{
    RefHolder<DAL_IndexBuffer> staging;
    // The staging buffer is 16-bit, which is why ReadDeviceData turns away 4-byte indices before
    // it gets here.
    device.CreateIndexBuffer(&staging, buffer->GetSize(), DAL_FORMAT_R16_UINT, false, true, 0, nullptr);
    // The whole-buffer copy runs only when the region copy is refused, and the staging buffer is
    // dropped only when both fail.
    if (staging && !commands.CopyIndexBufferRegion(staging, 0, buffer, 0, size) &&
        !commands.CopyIndexBuffer(staging, buffer))
        staging.Release();
    return staging;
}

RefHolder<DAL_VertexBuffer> StageCopy(DAL_Device& device, DAL_Commandbuffer& commands,
                                      const RefHolder<DAL_VertexBuffer>& buffer, std::uint32_t size)
{
    RefHolder<DAL_VertexBuffer> staging;
    device.CreateVertexBuffer(&staging, buffer->GetSize(), false, true, 0, 0, nullptr);
    if (staging && !commands.CopyVertexBufferRegion(staging, 0, buffer, 0, size) &&
        !commands.CopyVertexBuffer(staging, buffer))
        staging.Release();
    return staging;
}

// Copies the first size bytes of the buffer into the vector through a
// staging copy, since neither device maps an immutable buffer; false when
// the copy cannot be made or read.
template <typename Buffer, typename Value>
bool ReadDeviceBuffer(DAL_Device& device, DAL_Commandbuffer& commands, const RefHolder<Buffer>& buffer,
                      std::vector<Value>& out, std::size_t size)
{
    // Both callers have compared size with the buffer's GetSize by now.
    const RefHolder<Buffer> source = StageCopy(device, commands, buffer, static_cast<std::uint32_t>(size));
    if (!source)
        return false;
    const void* data = source->Lock(kDAL_LockRead, 0);
    if (data == nullptr)
        return false;
    // The size must be a multiple of the element size, since the division rounds down while the
    // copy below moves the full size: 36 indices are 72 bytes and give 36 elements. A failure
    // before this point leaves the vector as it was.
    out.resize(size / sizeof(Value));
    std::memcpy(out.data(), data, size);
    source->Unlock();
    return true;
}

// One writing lock at a time: null while locked or without the buffer.
void* LockMeshStorage(DAL_Buffer* buffer, bool& locked, bool discard)
{
    if (locked || buffer == nullptr)
        return nullptr;
    void* data = buffer->Lock(kDAL_LockWrite | (discard ? kDAL_LockDiscard : 0), 0);
    // A failed lock leaves the flag clear, so the matching unlock call does nothing and a later
    // lock can try again.
    locked = data != nullptr;
    return data;
}

// A new count of -1 keeps the count; nothing unless locked.
void UnlockMeshStorage(DAL_Buffer* buffer, bool& locked, std::int32_t newCount, std::int32_t& count)
{
    if (!locked)
        return;
    buffer->Unlock();
    // This is how a dynamic mesh gets its size: unlocking with 120 after filling 120 vertices of a
    // 400-vertex buffer makes Draw use 120.
    if (newCount != -1)
        count = newCount;
    locked = false;
}

// Replaces the buffer's contents from offset 0: by an update, or, for a
// dynamic buffer the device does not update, through a discarding lock.
bool ReplaceBufferContents(DAL_Buffer& buffer, const void* data, std::uint32_t size)
{
    if (buffer.Update(data, 0, size))
        return true;
    // An immutable buffer cannot be locked for writing, so it keeps its contents and the caller is
    // told.
    if (!buffer.IsDynamic())
        return false;
    void* target = buffer.Lock(kDAL_LockWrite | kDAL_LockDiscard, 0);
    if (target == nullptr)
        return false;
    std::memcpy(target, data, size);
    buffer.Unlock();
    return true;
}
} // namespace

MeshBuffer::MeshBuffer(DAL_Device& device, const MeshData& data, VertexFormat targetFormat,
                       RefHolder<VertexBounds>& bounds)
    : device_(&device)
{
    BuildImmutable(data, targetFormat, bounds);
}

MeshBuffer::MeshBuffer(DAL_Device& device, const DataElement* vertexes, const DataElement* indices,
                       VertexFormat targetFormat, RefHolder<VertexBounds>& bounds)
    : device_(&device)
{
    // Only a view: its pointers lead into the elements' own data, so the elements must live until
    // BuildImmutable has copied from them.
    MeshData data;
    if (const char* fault = ReadMeshElements(vertexes, indices, data))
    {
        LogRefusedMesh(fault);
        return;
    }
    BuildImmutable(data, targetFormat, bounds);
}

MeshBuffer::MeshBuffer(DAL_Device& device, std::int32_t vertexCapacity, std::uint32_t indexCapacity,
                       VertexFormat format, std::uint32_t vertexCopies, std::uint32_t indexCopies,
                       const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride)
    : device_(&device), indexCapacity_(indexCapacity), vertexCapacity_(vertexCapacity), format_(format)
{
    // Chosen before the declaration is made, in the same order as in BuildImmutable. The result is
    // not needed here because no vertex is converted.
    ChooseDirectionStorage(&device);
    if (declaration)
    {
        declaration_ = declaration;
        stride_ = stride;
    }
    else
    {
        stride_ = static_cast<std::int32_t>(CreateVertexDeclaration(device, format, declaration_));
    }
    // The vertex capacity decides the width, not the number of indices. With 65535 vertices the
    // largest index is 65534 and 16 bits do; with 65536 the indices become 32-bit.
    const bool wideIndices = vertexCapacity > kMaxShortIndexedVertices;
    indexSize_ = wideIndices ? 4 : 2;
    // Multiplied in 64 bits so that the check below sees the true size: 1073741824 indices of 4
    // bytes would wrap to 0 in 32 bits.
    const std::uint64_t indexBytes = std::uint64_t{indexCapacity} * indexSize_;
    // Negative values are clamped first, since -1 cast to unsigned would ask for 4294967295
    // vertices.
    const std::uint64_t vertexBytes = std::uint64_t{static_cast<std::uint32_t>(std::max(vertexCapacity, 0))} *
                                      static_cast<std::uint32_t>(std::max(stride_, 0));
    if (indexBytes > UINT32_MAX || vertexBytes > UINT32_MAX)
    {
        // The capacities, stride and declaration stay recorded, but without buffers the lock calls
        // return null and Draw returns at once.
        LogRefusedMesh("the capacity does not fit a device buffer");
        return;
    }
    // With no index capacity the holder stays empty, and Draw takes that as a mesh without
    // indices.
    if (indexCapacity != 0)
        device.CreateIndexBuffer(&indexBuffer_, static_cast<std::uint32_t>(indexBytes),
                                 wideIndices ? DAL_FORMAT_R32_UINT : DAL_FORMAT_R16_UINT, true, false, indexCopies,
                                 nullptr);
    if (vertexBytes != 0)
        device.CreateVertexBuffer(&vertexBuffer_, static_cast<std::uint32_t>(vertexBytes), true, false, vertexCopies, 0,
                                  nullptr);
}

MeshBuffer::MeshBuffer(DAL_Device& device, const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride,
                       VertexFormat format, std::int32_t vertexCount, const RefHolder<DAL_IndexBuffer>& indexBuffer,
                       std::uint32_t indexCount)
    : device_(&device),
      indexBuffer_(indexBuffer),
      declaration_(declaration),
      indexCount_(static_cast<std::int32_t>(indexCount)),
      indexCapacity_(indexCount),
      vertexCount_(vertexCount),
      vertexCapacity_(vertexCount),
      stride_(stride),
      format_(format)
{
    // The width comes from the shared buffer's own format, because the vertex count says nothing
    // about how that buffer was made.
    if (indexBuffer_)
        indexSize_ = indexBuffer_->GetFormat() == DAL_FORMAT_R32_UINT ? 4 : 2;
    // The vertex count is already set to the full capacity, so the mesh can be drawn after an
    // unlock with -1. A zero, negative or oversized product leaves the vertex buffer out, and Draw
    // then does nothing.
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(std::max(vertexCount, 0))} *
                                static_cast<std::uint32_t>(std::max(stride, 0));
    if (bytes != 0 && bytes <= UINT32_MAX)
        device.CreateVertexBuffer(&vertexBuffer_, static_cast<std::uint32_t>(bytes), true, false, kMorphResultCopies,
                                  0, nullptr);
}

MeshBuffer::~MeshBuffer()
{
    declaration_.Release();
    vertexBuffer_.Release();
    indexBuffer_.Release();
}

// Works in an order that lets each failure undo little: shape check, index copy with its range
// check, target format, declaration and size limits, then vertices and bounds. Counts are set only
// after the last refusal, and the caller's bounds holder is replaced only at the end, so a refused
// mesh leaves both untouched.
void MeshBuffer::BuildImmutable(const MeshData& data, VertexFormat targetFormat, RefHolder<VertexBounds>& bounds)
{
    if (const char* fault = FindMeshShapeFault(data))
    {
        LogRefusedMesh(fault);
        return;
    }
    // The indices are checked as they are copied into the device's buffer;
    // a device that refuses the buffer before the copy has them checked
    // apart.
    bool indicesChecked = false;
    bool indicesFit = true;
    if (data.indexCount != 0)
        device_->CreateFilledIndexBuffer(&indexBuffer_, data.indexCount * 2, DAL_FORMAT_R16_UINT, [&](void* bytes) {
            indicesChecked = true;
            // The outcome is kept outside the lambda as well, so that a bad index can be told
            // apart from a device that made no buffer.
            indicesFit = CopyMeshIndices(data, bytes);
            return indicesFit;
        });
    // A mesh without indices comes this way too; the check then has no index to walk over and
    // passes.
    if (!indicesChecked)
        indicesFit = FindMeshDataFault(data) == nullptr;
    if (!indicesFit || !IsKnownVertexFormat(targetFormat))
    {
        // The format is tested after the index copy, so an index buffer may already exist and has
        // to go. A bad index is the fault logged when both are wrong.
        indexBuffer_.Release();
        LogRefusedMesh(indicesFit ? "the target format has unknown bits" : kMeshIndexFault);
        return;
    }
    // The same choice goes to the converters below, and ReadDeviceData later undoes it through
    // GetDirectionStorage.
    const DirectionStorage storage = ChooseDirectionStorage(device_);
    format_ = targetFormat;
    stride_ = static_cast<std::int32_t>(CreateVertexDeclaration(*device_, targetFormat, declaration_));
    const std::uint64_t vertexBytes = std::uint64_t{data.vertexCount} * static_cast<std::uint32_t>(stride_);
    // Sizes are 32-bit for the device and counts are kept signed, hence the two kinds of limit.
    // For example, 150000000 vertices of 32 bytes need 4800000000 bytes, more than the 4294967295
    // that fit.
    if (vertexBytes > UINT32_MAX || data.vertexCount > INT32_MAX || data.indexCount > INT32_MAX)
    {
        LogRefusedMesh("the mesh does not fit a device buffer");
        indexBuffer_.Release();
        declaration_.Release();
        return;
    }
    // Set before the vertex buffer is asked for, so the counts stand even if the device refuses
    // it; Draw tests the buffer as well as the count.
    indexCount_ = static_cast<std::int32_t>(data.indexCount);
    indexCapacity_ = data.indexCount;
    vertexCount_ = static_cast<std::int32_t>(data.vertexCount);
    vertexCapacity_ = vertexCount_;
    // Converted straight into the device's buffer; the bounds come from the
    // vertices even when the device refuses the buffer before the walk.
    PositionExtent extent;
    bool converted = false;
    // Writes all vertices to the given memory and widens the extent on the way. The shape check
    // admits only units 1 and 4, so the other branch means words in machine order.
    const auto convert = [&](void* bytes) {
        if (data.vertexReversedUnit == 4)
            ConvertReversedVerticesFor(storage, bytes, targetFormat, data.vertices, data.format, data.vertexCount,
                                       extent);
        else
            ConvertVerticesFor(storage, bytes, targetFormat, data.vertices, data.format, data.vertexCount, extent);
        converted = true;
        return true;
    };
    if (vertexBytes != 0)
        device_->CreateFilledVertexBuffer(&vertexBuffer_, static_cast<std::uint32_t>(vertexBytes), convert);
    // Scratch memory stands in for the refused buffer just to obtain the extent. The temporary
    // array lives until the end of this statement, which covers the whole conversion.
    if (!converted && vertexBytes != 0)
        convert(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(vertexBytes)).get());
    bounds.Reset(new VertexBounds(extent));
}

void* MeshBuffer::LockVertices(bool discard)
{
    // Vertices and indices have separate flags, so both can be locked at the same time.
    return LockMeshStorage(vertexBuffer_.Get(), verticesLocked_, discard);
}

void MeshBuffer::UnlockVertices(std::int32_t newCount)
{
    UnlockMeshStorage(vertexBuffer_.Get(), verticesLocked_, newCount, vertexCount_);
}

void* MeshBuffer::LockIndices(bool discard)
{
    return LockMeshStorage(indexBuffer_.Get(), indicesLocked_, discard);
}

void MeshBuffer::UnlockIndices(std::int32_t newCount)
{
    UnlockMeshStorage(indexBuffer_.Get(), indicesLocked_, newCount, indexCount_);
}

void MeshBuffer::Draw(DAL_Commandbuffer& commands, std::uint32_t instanceCount) const
{
    // A dynamic buffer has a count of zero until an unlock call gives it one.
    if (!vertexBuffer_ || vertexCount_ == 0)
        return;
    commands.SetVertexDeclaration(declaration_);
    const std::uint32_t offset = 0;
    const auto stride = static_cast<std::uint32_t>(stride_);
    commands.SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
    commands.SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    // The presence of the buffer decides, not the index count: an indexed mesh whose count is
    // still 0 issues an indexed draw of nothing instead of drawing its vertices in order.
    if (indexBuffer_)
    {
        commands.SetIndexBuffer(indexBuffer_, 0);
        const auto count = static_cast<std::uint32_t>(indexCount_);
        // Counts of 0 and 1 both take the plain draw, so an instance count of 0 still draws the
        // mesh once.
        if (instanceCount > 1)
            commands.DrawIndexedInstanced(count, 0, 0, instanceCount);
        else
            commands.DrawIndexed(count, 0, 0);
        return;
    }
    // Passes an empty holder so that the index buffer of a mesh drawn earlier does not stay set.
    commands.SetIndexBuffer(RefHolder<DAL_IndexBuffer>(), 0);
    const auto count = static_cast<std::uint32_t>(vertexCount_);
    if (instanceCount > 1)
        commands.DrawInstanced(count, 0, instanceCount);
    else
        commands.Draw(count, 0);
}

bool MeshBuffer::ReadDeviceData(std::vector<std::uint16_t>& indices, std::vector<std::uint8_t>& vertices) const
{
    // Tested before the command buffer is taken. This refusal is logged, while the failures below
    // are silent.
    if (indexSize_ != 2)
    {
        LogRefusedMesh("32-bit indices have no document form");
        return false;
    }
    // Held until the function returns, so both reads happen under one ownership.
    const MeshReadAccess access(*device_);
    if (!access.IsUsable() || !vertexBuffer_ || vertexCount_ <= 0)
        return false;
    const std::size_t indexBytes = std::size_t{static_cast<std::uint32_t>(std::max(indexCount_, 0))} * 2;
    const std::size_t vertexBytes =
        std::size_t{static_cast<std::uint32_t>(vertexCount_)} * static_cast<std::uint32_t>(stride_);
    // Counts can come from unlock calls, so they are held against the real buffer sizes. A missing
    // index buffer counts as 0 bytes: 300 indices without one fail, no indices pass.
    if (indexBytes > (indexBuffer_ ? indexBuffer_->GetSize() : 0) || vertexBytes > vertexBuffer_->GetSize())
        return false;
    // Without indices the vector is left as given, which the callers take to mean a mesh in vertex
    // order. If the vertex read fails the indices may already be filled, so the vectors count only
    // when the result is true.
    const bool read =
        (indexBytes == 0 || ReadDeviceBuffer(*device_, access.Commands(), indexBuffer_, indices, indexBytes)) &&
        ReadDeviceBuffer(*device_, access.Commands(), vertexBuffer_, vertices, vertexBytes);
    if (!read)
        return false;
    // Direction words come back in the form the device keeps them.
    RestoreDirections(vertices.data(), format_, static_cast<std::uint32_t>(vertexCount_), GetDirectionStorage());
    return true;
}

bool MeshBuffer::ReadIndices(DAL_Device& device, const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t count,
                             std::vector<std::uint16_t>& indices)
{
    const MeshReadAccess access(device);
    // Widened before doubling, so that with a 64-bit size_t a large count cannot wrap and slip
    // under the size test.
    const std::size_t bytes = std::size_t{count} * 2;
    if (!access.IsUsable() || !buffer || bytes > buffer->GetSize())
        return false;
    return ReadDeviceBuffer(device, access.Commands(), buffer, indices, bytes);
}

void MeshBuffer::Write(DataNode& meshElement) const
{
    std::vector<std::uint16_t> indices;
    std::vector<std::uint8_t> vertices;
    // Both blocks are read before anything is appended, so a failed read leaves the mesh element
    // unchanged.
    if (!ReadDeviceData(indices, vertices))
        return;
    if (!indices.empty())
    {
        if (DataElement* element = AppendChildElement(meshElement, "Indices"))
        {
            // The names and types written here are those ReadMeshElements and PulledMeshData look
            // for; change them together.
            element->AddU32("Count", static_cast<std::uint32_t>(indexCount_));
            element->SetData(indices.data(), static_cast<std::uint32_t>(indices.size() * 2), true);
            element->SetDataType(ValueType::U16);
        }
    }
    if (DataElement* element = AppendChildElement(meshElement, "Vertexes"))
    {
        element->AddU32("Count", static_cast<std::uint32_t>(vertexCount_));
        element->AddU32("Format", format_);
        element->SetData(vertices.data(), static_cast<std::uint32_t>(vertices.size()), true);
        // ReadBlock derives a block's swap unit from its data type, and apart from 1 the shape
        // check takes only 4 for vertices and 2 for indices.
        element->SetDataType(ValueType::U32);
    }
}

std::vector<DecodedVertex> MeshBuffer::ReadBack(const Matrix4& matrix, Vector4& minimum, Vector4& maximum) const
{
    std::vector<DecodedVertex> records;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint8_t> vertices;
    if (!ReadDeviceData(indices, vertices))
        return records;
    const bool indexed = !indices.empty();
    // One record per index when there are indices, else one per vertex: a quad of 4 vertices and 6
    // indices asks for 6.
    const auto count = static_cast<std::uint32_t>(indexed ? indices.size() : static_cast<std::size_t>(vertexCount_));
    if (!DecodeVertices(indexed ? indices.data() : nullptr, vertices.data(), static_cast<std::uint32_t>(vertexCount_),
                        static_cast<std::uint32_t>(stride_), format_, count, false, matrix, records, minimum,
                        maximum))
    {
        LogRefusedMesh("an index names no vertex");
        // Decoding may have stopped partway, and callers recognise failure by an empty result.
        records.clear();
    }
    return records;
}

bool MeshBuffer::Refill(const DataElement* vertexes, const DataElement* indices)
{
    MeshData data;
    // A buffer without indices ignores an index element. One with indices but no element gets a
    // count of 0 and is refused by the comparison below.
    const char* fault = ReadMeshElements(vertexes, indexCount_ != 0 ? indices : nullptr, data);
    // Everything is compared before the first write, so a refusal leaves both buffers as they
    // were. Elements hold 16-bit indices, so 32-bit buffers are refused even when the counts
    // agree.
    if (fault == nullptr && (data.vertexCount != static_cast<std::uint32_t>(vertexCount_) ||
                             data.indexCount != static_cast<std::uint32_t>(indexCount_) || indexSize_ != 2))
        fault = "the elements do not hold the buffer's counts";
    if (fault != nullptr)
    {
        LogRefusedMesh(fault);
        return false;
    }
    // A failed index write does not stop the vertex write; the result only remembers it. The
    // contentsLost flag is left for the caller to clear.
    bool refilled = true;
    if (indexCount_ != 0 && indexBuffer_)
        refilled = ReplaceBufferContents(*indexBuffer_, data.indices, data.indexCount * 2);
    if (!vertexBuffer_)
        return refilled;
    // Converted to the buffer's own format and stride, whatever format the elements have.
    std::vector<std::uint8_t> converted(std::size_t{data.vertexCount} * static_cast<std::uint32_t>(stride_));
    ConvertVertices(converted.data(), format_, data.vertices, data.format, data.vertexCount);
    // The vertex write stands first in the condition on purpose: with refilled in front, a failed
    // index write would skip it.
    return ReplaceBufferContents(*vertexBuffer_, converted.data(), static_cast<std::uint32_t>(converted.size())) &&
           refilled;
}
