#pragma once

#include "dal/DAL_Types.h"
#include "dal/DAL_VertexDeclaration.h"
#include "platform/D3D11Descriptions.h"

#include <cstdint>
#include <vector>

class DAL_DX11_Device;

// An immutable copy of a vertex layout with its Direct3D input elements,
// shared by everyone who asks for the same element records in the same
// order; the device makes one input layout of it per vertex shader.
class DAL_DX11_VertexDeclaration : public DAL_VertexDeclaration
{
public:
    // Joins the device's list.
    DAL_DX11_VertexDeclaration(DAL_DX11_Device& device, const DAL_VertexElement* elements, std::uint32_t count);

    static void Destroy(DAL_DX11_VertexDeclaration* declaration) { DeleteObject(declaration); }
    // Hash of the element records, every byte of them: the identity of the
    // layout.
    static std::uint64_t ComputeId(const DAL_VertexElement* elements, std::uint32_t count);

    std::uint32_t GetStride(std::uint32_t stream) const override;

    // Same count and, for a non-empty array, the same records.
    bool Matches(const DAL_VertexElement* elements, std::uint32_t count) const
    {
        return Matches(ComputeId(elements, count), count);
    }
    // The same by the records' id, for a search that hashes them once.
    bool Matches(std::uint64_t id, std::uint32_t count) const
    {
        return count == elements_.size() && (count == 0 || id == id_);
    }
    std::uint64_t GetId() const { return id_; }
    std::uint32_t GetElementCount() const { return static_cast<std::uint32_t>(elements_.size()); }
    const DAL_VertexElement* GetElements() const { return elements_.data(); }
    // One per element, per vertex, in stream order of the records; the
    // semantic names point into the declaration.
    const d3d11::InputElementDesc* GetInputElements() const { return inputElements_.data(); }

protected:
    ~DAL_DX11_VertexDeclaration() override;

private:
    DAL_DX11_Device& device_;
    std::vector<DAL_VertexElement> elements_;
    std::vector<d3d11::InputElementDesc> inputElements_;
    std::uint64_t id_;
};
