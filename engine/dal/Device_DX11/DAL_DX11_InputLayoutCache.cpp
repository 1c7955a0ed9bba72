/*
 * Finds or makes the input layout for a draw, going from the shader's own list to the device's
 * records and then to Direct3D. Later draws with the same elements stop at the first scan.
 */
#include "dal/Device_DX11/DAL_DX11_InputLayoutCache.h"

const DAL_DX11_InputLayoutRecord& DAL_DX11_InputLayoutCache::Lookup(d3d11::Device& device,
                                                                    const DAL_DX11_LayoutRequest& request,
                                                                    DAL_DX11_ShaderLayouts& shaderLayouts)
{
    CriticalSectionGuard guard(lock_);
    for (const DAL_DX11_InputLayoutRecord* record : shaderLayouts)
    {
        // Compares the hash alone, so one list must serve one signature only.
        if (record->elementHash == request.elementHash)
            return *record;
    }
    for (const DAL_DX11_InputLayoutRecord& record : records_)
    {
        if (record.elementHash == request.elementHash && record.signatureId == request.signatureId)
        {
            shaderLayouts.push_back(&record);
            return record;
        }
    }
    // A refused layout is stored as null too, so the same request is not tried again.
    records_.push_back({request.elementHash, request.signatureId,
                        device.CreateInputLayout(request.elements, request.elementCount, request.signature,
                                                 request.signatureSize)});
    // A deque's push_back does not move its elements, which keeps these pointers good.
    shaderLayouts.push_back(&records_.back());
    return records_.back();
}

std::size_t DAL_DX11_InputLayoutCache::GetCount() const
{
    CriticalSectionGuard guard(lock_);
    return records_.size();
}

void DAL_DX11_InputLayoutCache::Clear()
{
    CriticalSectionGuard guard(lock_);
    records_.clear();
}
