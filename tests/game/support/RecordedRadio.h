#pragma once

#include "game/world/RadioSink.h"

#include <cstdint>
#include <utility>
#include <vector>

// The pilot radio as the world sees it, keeping what it was asked.
struct RecordedRadio : RadioSink
{
    using Said = std::pair<std::int32_t, std::int32_t>;

    void PlayMessage(std::int32_t message, std::int32_t voice) override { said.emplace_back(message, voice); }

    std::vector<Said> said;
};
