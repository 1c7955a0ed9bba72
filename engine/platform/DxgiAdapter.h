#pragma once

#include "platform/DxgiOutput.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dxgi
{
// The stand-in's one adapter: its outputs are the displays SDL lists,
// numbered by SDL's display index, or one output without modes when SDL
// lists none.
class Adapter
{
public:
    Adapter(std::string description, std::vector<std::pair<std::uint32_t, std::shared_ptr<Output>>> outputs)
        : description_(std::move(description)), outputs_(std::move(outputs))
    {
    }

    const std::string& GetDescription() const { return description_; }
    // Null when no output has that index.
    std::shared_ptr<Output> EnumOutputs(std::uint32_t index) const
    {
        const auto found = std::find_if(outputs_.begin(), outputs_.end(),
                                        [&](const auto& output) { return output.first == index; });
        return found != outputs_.end() ? found->second : nullptr;
    }

private:
    std::string description_;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<Output>>> outputs_;
};
} // namespace dxgi
