/*
 * Steps a query from begun to issued to readable, counting polls down instead of waiting on a GPU.
 */
#include "platform/D3D11Query.h"

namespace d3d11
{
void Query::Begin(std::uint64_t drawCount)
{
    state_ = State::Building;
    drawsAtBegin_ = drawCount;
}

bool Query::End(std::uint64_t drawCount, std::uint64_t samplesIfDrawn, std::uint32_t latency)
{
    if (state_ != State::Building)
        return false;
    state_ = State::Issued;
    // Begun and ended at 5 draws gives 0; ended at 7 gives samplesIfDrawn once, not per draw.
    samples_ = drawCount != drawsAtBegin_ ? samplesIfDrawn : 0;
    pollsLeft_ = latency;
    return true;
}

bool Query::Poll(std::uint64_t* samples)
{
    if (state_ != State::Issued)
        return false;
    // With latency 2, two polls fail and the third succeeds, as do later ones until Begin.
    if (pollsLeft_ != 0)
    {
        --pollsLeft_;
        return false;
    }
    if (samples != nullptr)
        *samples = samples_;
    return true;
}
} // namespace d3d11
