#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/RenderGeometry.h"
#include "scene/DecodedVertex.h"
#include "scene/MeshData.h"
#include "scene/VertexFormat.h"

#include <cstdint>
#include <vector>

class DAL_Commandbuffer;
class DAL_Device;
class DataElement;
class DataNode;
class VertexBounds;

// The vertices and indices of one mesh in device buffers, with the vertex
// declaration of their format. Indices are 16-bit, three per triangle,
// except in dynamic buffers made for more than 65535 vertices, whose
// indices are 32-bit. Drawn, locked and filled on the thread that owns the
// device's immediate command buffer; built on any thread.
class MeshBuffer : public RefCounted, public RenderGeometry
{
public:
    // Immutable buffers from mesh data read from a file, converted from its
    // format into the target format. The bounds of the converted positions
    // go to the holder. Data that cannot make a mesh (see
    // FindMeshDataFault) leaves the buffer empty and is logged once.
    MeshBuffer(DAL_Device& device, const MeshData& data, VertexFormat targetFormat,
               RefHolder<VertexBounds>& bounds);
    // The same from the "Vertexes" and "Indices" elements of a document
    // tree (indices may be null).
    MeshBuffer(DAL_Device& device, const DataElement* vertexes, const DataElement* indices,
               VertexFormat targetFormat, RefHolder<VertexBounds>& bounds);
    // Dynamic buffers the caller fills, with the given numbers of rotating
    // copies. An empty declaration holder makes one for the format; a given
    // one is shared, with its stride.
    MeshBuffer(DAL_Device& device, std::int32_t vertexCapacity, std::uint32_t indexCapacity, VertexFormat format,
               std::uint32_t vertexCopies, std::uint32_t indexCopies,
               const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride);
    // A morph result: shares the declaration and index buffer, and owns a
    // dynamic vertex buffer of two rotating copies for vertexCount vertices.
    MeshBuffer(DAL_Device& device, const RefHolder<DAL_VertexDeclaration>& declaration, std::int32_t stride,
               VertexFormat format, std::int32_t vertexCount, const RefHolder<DAL_IndexBuffer>& indexBuffer,
               std::uint32_t indexCount);

    // Null while locked or without the buffer; discard asks for a fresh
    // rotating copy.
    void* LockVertices(bool discard);
    // A new count of -1 keeps the count; nothing unless locked.
    void UnlockVertices(std::int32_t newCount);
    void* LockIndices(bool discard);
    void UnlockIndices(std::int32_t newCount);

    // The whole buffer as a triangle list, instanced above one instance;
    // nothing without vertices.
    void Draw(DAL_Commandbuffer& commands, std::uint32_t instanceCount) const override;
    // Appends "Indices" (when there are indices) and "Vertexes" (when there
    // are vertices) to the mesh element, read back from the device. Nothing
    // while another thread owns the immediate command buffer, and nothing
    // for 32-bit indices, which the document form cannot hold.
    void Write(DataNode& meshElement) const;
    // The vertices through the indices (or in order), placed by the matrix;
    // empty while another thread owns the immediate command buffer, without
    // vertices, or when the read fails. Bounds are set only when records
    // come back.
    std::vector<DecodedVertex> ReadBack(const Matrix4& matrix, Vector4& minimum, Vector4& maximum) const;
    // The first count 16-bit indices of an index buffer, read back as Write
    // reads them; false while another thread owns the immediate command
    // buffer, or when the buffer is shorter or the read fails.
    static bool ReadIndices(DAL_Device& device, const RefHolder<DAL_IndexBuffer>& buffer, std::uint32_t count,
                            std::vector<std::uint16_t>& indices);
    // Overwrites the buffers' contents from re-read elements; counts, format
    // and declaration stay. Elements that do not hold this buffer's counts
    // are refused whole; false also when a buffer keeps its contents (an
    // immutable one on Direct3D 11).
    bool Refill(const DataElement* vertexes, const DataElement* indices);

    const RefHolder<DAL_IndexBuffer>& GetIndexBuffer() const { return indexBuffer_; }
    const RefHolder<DAL_VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }
    const RefHolder<DAL_VertexDeclaration>& GetDeclaration() const { return declaration_; }
    std::int32_t GetIndexCount() const { return indexCount_; }
    std::uint32_t GetIndexCapacity() const { return indexCapacity_; }
    std::int32_t GetVertexCount() const { return vertexCount_; }
    std::int32_t GetVertexCapacity() const { return vertexCapacity_; }
    std::int32_t GetStride() const { return stride_; }
    VertexFormat GetFormat() const { return format_; }
    // Bytes of one index: 2, or 4 in large dynamic buffers.
    std::uint32_t GetIndexSize() const { return indexSize_; }

    // Set when the device lost the contents; cleared by whoever refills them.
    bool contentsLost = false;

private:
    ~MeshBuffer() override;

    void BuildImmutable(const MeshData& data, VertexFormat targetFormat, RefHolder<VertexBounds>& bounds);
    // Reads the device buffers into memory (through staging copies on
    // Direct3D 11), with direction words as packed words; false when the
    // command buffer is another thread's or a read fails.
    bool ReadDeviceData(std::vector<std::uint16_t>& indices, std::vector<std::uint8_t>& vertices) const;

    DAL_Device* device_;
    RefHolder<DAL_IndexBuffer> indexBuffer_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<DAL_VertexDeclaration> declaration_;
    std::int32_t indexCount_ = 0;
    std::uint32_t indexCapacity_ = 0;
    std::int32_t vertexCount_ = 0;
    std::int32_t vertexCapacity_ = 0;
    std::int32_t stride_ = 0;
    VertexFormat format_ = 0;
    std::uint32_t indexSize_ = 2;
    bool indicesLocked_ = false;
    bool verticesLocked_ = false;
};
