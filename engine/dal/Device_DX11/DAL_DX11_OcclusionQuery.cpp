/*
 * Counts visible samples through a ring of queries, so that results are read some frames late
 * instead of waited for. Begin and End work on the entry at current_, and End moves on by one.
 * GetResult then looks at that next entry, which is the oldest in a full ring.
 */
#include "dal/Device_DX11/DAL_DX11_OcclusionQuery.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"

#include <algorithm>

DAL_DX11_OcclusionQuery::DAL_DX11_OcclusionQuery(DAL_DX11_Device& device, const char* name, std::uint32_t ringSize)
    : device_(device), name_(name != nullptr ? name : ""), ringSize_(std::clamp(ringSize, 1u, kMaxRingSize))
{
    // Entries past the ring size keep a null query and are not reached, as current_ wraps at
    // ringSize_.
    for (std::uint32_t index = 0; index < ringSize_; ++index)
        entries_[index].query = device_.GetD3DDevice().CreateQuery({d3d11::kQueryOcclusion, 0});
    device_.GetOcclusionQueries().Add(this);
}

DAL_DX11_OcclusionQuery::~DAL_DX11_OcclusionQuery()
{
    device_.GetOcclusionQueries().Remove(this);
}

void DAL_DX11_OcclusionQuery::Begin(const std::shared_ptr<d3d11::DeviceContext>& context)
{
    Entry& entry = entries_[current_];
    if (active_ || context == nullptr || entry.query == nullptr)
        return;
    entry.endedOn.reset();
    entry.sampleCount = 0;
    context->Begin(*entry.query);
    active_ = true;
}

void DAL_DX11_OcclusionQuery::End(const std::shared_ptr<d3d11::DeviceContext>& context, std::uint32_t sampleCount)
{
    if (!active_ || context == nullptr)
        return;
    Entry& entry = entries_[current_];
    context->End(*entry.query);
    entry.endedOn = context;
    // A count of 0 would divide by zero: it counts as one sample.
    entry.sampleCount = std::max(sampleCount, 1u);
    active_ = false;
    // With a ring of 3, ending entries 0, 1 and 2 comes back to 0, the next to be read.
    current_ = (current_ + 1) % ringSize_;
}

std::uint32_t DAL_DX11_OcclusionQuery::GetResult()
{
    if (active_)
        return kNoResult;
    Entry& entry = entries_[current_];
    // Nothing to read here: the ring has not yet come round, or this entry was already read.
    if (entry.endedOn == nullptr)
        return lastResult_;
    // One poll: a GPU that does not answer (a lost device) must not hang
    // the caller, who asks again next time.
    std::uint64_t samples = kNoResult;
    if (!entry.endedOn->GetData(*entry.query, &samples, 0))
        return lastResult_;
    const auto low = static_cast<std::uint32_t>(samples);
    // 4000 samples at 4 per pixel give 1000; the no-result value is passed on undivided.
    lastResult_ = low != kNoResult ? low / entry.sampleCount : kNoResult;
    entry.endedOn.reset();
    entry.sampleCount = 0;
    return lastResult_;
}
