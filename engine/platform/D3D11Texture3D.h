#pragma once

#include "platform/D3D11Resource.h"

#include <memory>

namespace d3d11
{
// A volume texture in host memory: each mip holds its slices one after the
// other, depthPitch apart.
class Texture3D : public Resource
{
public:
    // The device checks the description first; null when the memory cannot
    // be laid out or had, or initial data is given with too short pitches.
    static std::shared_ptr<Texture3D> Make(const Texture3DDesc& desc, const SubresourceData* initialData);

    const Texture3DDesc& GetDesc() const { return desc_; }

private:
    explicit Texture3D(const Texture3DDesc& desc);

    Texture3DDesc desc_;
};
} // namespace d3d11
