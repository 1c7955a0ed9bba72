#pragma once

#include "core/String.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

// A dotted version text ("1.0.0.9"): up to four decimal parts, missing
// parts 0. Parts are 32-bit, so that 1.0.0.256 stays above 1.0.0.0.
class VersionNumber
{
public:
    // Longer texts are read only this far.
    static constexpr std::size_t kMaxTextLength = 19;

    explicit VersionNumber(const char* text);

    std::uint32_t Part(std::size_t index) const { return index < parts_.size() ? parts_[index] : 0; }
    auto operator<=>(const VersionNumber& other) const = default;

private:
    std::array<std::uint32_t, 4> parts_{};
};

// Logs both texts and the outcome; true when second is the newer version.
bool CompareVersions(const String& first, const String& second);
