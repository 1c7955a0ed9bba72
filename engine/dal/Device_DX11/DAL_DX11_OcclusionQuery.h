#pragma once

#include "core/String.h"
#include "dal/DAL_OcclusionQuery.h"
#include "platform/D3D11DeviceContext.h"
#include "platform/D3D11Query.h"

#include <array>
#include <cstdint>
#include <memory>

class DAL_DX11_Device;

// A ring of 1 to 16 Direct3D occlusion queries: each frame's query is read
// once the ring has come round to its entry, by when the GPU has usually
// answered. Reading never waits for it.
class DAL_DX11_OcclusionQuery : public DAL_OcclusionQuery
{
public:
    static constexpr std::uint32_t kMaxRingSize = 16;

    // Joins the device's list; the ring size is clamped to 1-16.
    DAL_DX11_OcclusionQuery(DAL_DX11_Device& device, const char* name, std::uint32_t ringSize);

    static void Destroy(DAL_DX11_OcclusionQuery* query) { DeleteObject(query); }

    const char* GetName() const override { return name_.CStr(); }
    // While a query is open, the no-result value. Else the oldest ended
    // entry not yet read, when its context has the answer: its samples
    // divided by the sample count it ended with; else the last result again.
    std::uint32_t GetResult() override;

    // Called by the command buffer drawing the counted geometry; an entry
    // begun again drops a result nobody read.
    void Begin(const std::shared_ptr<d3d11::DeviceContext>& context);
    // The sample count turns samples into pixels: the target's samples per
    // pixel.
    void End(const std::shared_ptr<d3d11::DeviceContext>& context, std::uint32_t sampleCount);

    // Whether Direct3D made the first query; the device hands out no query
    // without it.
    bool HasQuery() const { return entries_[0].query != nullptr; }
    std::uint32_t GetRingSize() const { return ringSize_; }
    bool IsActive() const { return active_; }

protected:
    ~DAL_DX11_OcclusionQuery() override;

private:
    struct Entry
    {
        std::shared_ptr<d3d11::Query> query;
        std::uint32_t sampleCount = 0;
        // Set from End until the result is read.
        std::shared_ptr<d3d11::DeviceContext> endedOn;
    };

    DAL_DX11_Device& device_;
    String name_;
    std::uint32_t ringSize_;
    std::uint32_t current_ = 0;
    std::uint32_t lastResult_ = kNoResult;
    bool active_ = false;
    std::array<Entry, kMaxRingSize> entries_;
};
