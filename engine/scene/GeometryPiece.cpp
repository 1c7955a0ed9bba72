/*
 * Copies the material before dropping its texture tweaks, so the caller's description keeps them;
 * the vertices are copied as well.
 */
#include "scene/GeometryPiece.h"

GeometryPiece::GeometryPiece(const MaterialDesc& material, const std::vector<DecodedVertex>& vertices,
                             const Vector4& first, const Vector4& second, std::int32_t value)
    : material_(std::make_unique<MaterialDesc>(material)),
      vertices_(vertices),
      first_(first),
      second_(second),
      value_(value)
{
    material_->DropTextureTweaks();
}
