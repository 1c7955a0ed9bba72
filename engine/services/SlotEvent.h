#pragma once

#include "services/SlotInfo.h"

#include <cstdint>
#include <vector>

// What a finished slot load or save reports.
struct SlotEvent
{
    static constexpr std::uint32_t kLoad = 1;
    static constexpr std::uint32_t kSave = 2;
    static constexpr std::uint32_t kSuccess = 0;
    static constexpr std::uint32_t kFailure = 2;

    std::uint32_t kind = 0;
    std::uint32_t result = kSuccess;
    std::uint32_t slot = 0;
    std::uint32_t reserved = 0;
};

// What a finished slot listing reports. The list lives only while the
// listeners run.
struct SlotListEvent
{
    std::uint32_t result = SlotEvent::kSuccess;
    std::vector<SlotInfo> slots;
};
