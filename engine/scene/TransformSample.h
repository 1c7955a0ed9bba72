#pragma once

#include "core/Vector4.h"

#include <cstdint>

// A key track sampled as a transform: scale, rotation quaternion (x, y, z, w)
// and translation. The spare row is what blending adds up beside them;
// sampling leaves it as it was.
struct TransformSample
{
    Vector4 scale;
    Vector4 rotation;
    Vector4 spare;
    Vector4 translation;
};

// The root-motion flags word with which a caller samples the "Hips" node.
namespace RootMotionFlags
{
// Bits 0-2: translation x, y, z becomes 0.
constexpr std::uint32_t kZeroTranslationX = 0x1;
constexpr std::uint32_t kZeroRotation = 0x38;
// Bits 6-8: translation x, y, z is taken from the reference frame unless
// zeroed.
constexpr std::uint32_t kReferenceTranslationX = 0x40;
constexpr std::uint32_t kReferenceRotation = 0xE00;
constexpr std::uint32_t kAnyReference = 0xFC0;
constexpr std::uint32_t kReferenceFrameShift = 16;

constexpr std::uint32_t ReferenceFrame(std::uint32_t flags) { return flags >> kReferenceFrameShift; }
} // namespace RootMotionFlags
