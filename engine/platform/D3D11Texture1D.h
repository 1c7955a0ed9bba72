#pragma once

#include "platform/D3D11Resource.h"

#include <memory>

namespace d3d11
{
// A 1D texture (or array of them) in host memory: one row a mip.
class Texture1D : public Resource
{
public:
    // The device checks the description first; null when the memory cannot
    // be laid out or had, or initial data is given with too short pitches.
    static std::shared_ptr<Texture1D> Make(const Texture1DDesc& desc, const SubresourceData* initialData);

    const Texture1DDesc& GetDesc() const { return desc_; }

private:
    explicit Texture1D(const Texture1DDesc& desc);

    Texture1DDesc desc_;
};
} // namespace d3d11
