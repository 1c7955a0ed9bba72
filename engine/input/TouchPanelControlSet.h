#pragma once

#include "input/InputControlSet.h"

// Any finger (0), fingers 1 to 5 touching, and their positions (6 to 10).
class TouchPanelControlSet final : public InputControlSet
{
public:
    explicit TouchPanelControlSet(std::uint32_t supportedGestures);

    // The gesture kinds the panel can report.
    std::uint32_t GetSupportedGestures() const { return supportedGestures_; }

private:
    std::uint32_t supportedGestures_;
};
