#pragma once

#include "platform/D3D11Resource.h"

#include <memory>

namespace d3d11
{
// A 2D texture (or array of them) in host memory.
class Texture2D : public Resource
{
public:
    // The device checks the description first; null when the memory cannot
    // be laid out or had, or initial data is given with too short pitches.
    static std::shared_ptr<Texture2D> Make(const Texture2DDesc& desc, const SubresourceData* initialData);

    const Texture2DDesc& GetDesc() const { return desc_; }

private:
    explicit Texture2D(const Texture2DDesc& desc);

    Texture2DDesc desc_;
};
} // namespace d3d11
