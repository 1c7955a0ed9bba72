#pragma once

#include "platform/D3D11Descriptions.h"

#include <cstdint>

namespace d3d11
{
// An occlusion query. The stand-in rasterises nothing: the context that
// ends a query gives it the samples its draws since the query began
// counted, which the query hands out once its context's latency of polls
// has passed.
class Query
{
public:
    explicit Query(const QueryDesc& desc) : desc_(desc) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QueryDesc& GetDesc() const { return desc_; }

    // The context's side. Beginning drops a result not yet read.
    void Begin(std::uint64_t drawCount);
    // False unless the query was begun.
    bool End(std::uint64_t drawCount, std::uint64_t samplesIfDrawn, std::uint32_t latency);
    // False while building, never issued, or still within its latency.
    bool Poll(std::uint64_t* samples);

private:
    enum class State
    {
        Idle,
        Building,
        Issued,
    };

    QueryDesc desc_;
    State state_ = State::Idle;
    std::uint64_t drawsAtBegin_ = 0;
    std::uint64_t samples_ = 0;
    std::uint32_t pollsLeft_ = 0;
};
} // namespace d3d11
