#pragma once

#include "dal/DAL_Types.h"
#include "dal/DAL_VertexDeclaration.h"

#include <cstdint>
#include <vector>

class DAL_GLSL_Device;

// An immutable copy of a vertex layout, shared by everyone who asks for the
// same elements in the same order.
class DAL_GLSL_VertexDeclaration : public DAL_VertexDeclaration
{
public:
    // Joins the device's list.
    DAL_GLSL_VertexDeclaration(DAL_GLSL_Device& device, const DAL_VertexElement* elements, std::uint32_t count);

    // Hash of the element records, the identity of the layout.
    static std::uint64_t ComputeId(const DAL_VertexElement* elements, std::uint32_t count);

    std::uint32_t GetStride(std::uint32_t stream) const override;

    std::uint64_t GetId() const { return id_; }
    std::uint32_t GetElementCount() const { return static_cast<std::uint32_t>(elements_.size()); }
    const DAL_VertexElement* GetElements() const { return elements_.data(); }
    // Same elements, same order.
    bool Matches(std::uint64_t id, std::uint32_t count) const;
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_VertexDeclaration() override;

private:
    DAL_GLSL_Device& device_;
    std::vector<DAL_VertexElement> elements_;
    std::uint64_t id_;
};
