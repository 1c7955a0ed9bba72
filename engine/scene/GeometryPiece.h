#pragma once

#include "core/Vector4.h"
#include "render/MaterialDesc.h"
#include "scene/DecodedVertex.h"

#include <cstdint>
#include <memory>
#include <vector>

// A piece of a mesh part's geometry handed out with a copy of its material:
// the working description without its texture tweaks, the decoded
// vertices, and the two vectors and the value its creator gives.
class GeometryPiece
{
public:
    GeometryPiece(const MaterialDesc& material, const std::vector<DecodedVertex>& vertices, const Vector4& first,
                  const Vector4& second, std::int32_t value);

    const MaterialDesc& GetMaterial() const { return *material_; }
    const std::vector<DecodedVertex>& GetVertices() const { return vertices_; }
    const Vector4& GetFirst() const { return first_; }
    const Vector4& GetSecond() const { return second_; }
    std::int32_t GetValue() const { return value_; }

private:
    std::unique_ptr<MaterialDesc> material_;
    std::vector<DecodedVertex> vertices_;
    Vector4 first_;
    Vector4 second_;
    std::int32_t value_;
};
