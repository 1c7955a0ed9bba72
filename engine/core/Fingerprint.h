#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A 64-bit FNV-1a digest of the bytes fed to it, in order: tells one state
// from another cheaply. Not for untrusted input that wants two states to
// meet.
class Fingerprint
{
public:
    void AddBytes(const void* data, std::size_t length);
    // A value without padding bytes, whose every byte means something.
    template <typename T>
    requires std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>
    void Add(const T& value) { AddBytes(&value, sizeof value); }
    void Add(bool value) { Add(static_cast<std::uint8_t>(value ? 1 : 0)); }
    void Add(const Vector4& value) { AddBytes(&value, sizeof value); }
    void Add(const Matrix4& value) { AddBytes(&value, sizeof value); }
    std::uint64_t Get() const { return state_; }

private:
    static constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001B3ull;

    std::uint64_t state_ = kOffsetBasis;
};
