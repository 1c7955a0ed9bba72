#pragma once

#include <cstdint>

// Result codes, event codes and time units of the filter graph. Failures
// are negative, as the graph's callers test them.
namespace DirectShow
{
using Result = std::int32_t;

constexpr Result S_OK = 0;
constexpr Result S_FALSE = 1;
constexpr Result E_FAIL = static_cast<Result>(0x80004005u);
constexpr Result E_INVALIDARG = static_cast<Result>(0x80070057u);
constexpr Result E_POINTER = static_cast<Result>(0x80004003u);
constexpr Result E_NOINTERFACE = static_cast<Result>(0x80004002u);
constexpr Result E_ABORT = static_cast<Result>(0x80004004u);
constexpr Result E_UNEXPECTED = static_cast<Result>(0x8000FFFFu);

constexpr bool Failed(Result result) { return result < 0; }
constexpr bool Succeeded(Result result) { return result >= 0; }

// Event codes of the graph's event queue.
constexpr std::int32_t EC_COMPLETE = 0x01;
constexpr std::int32_t EC_PAUSED = 0x0E;

// Media time: 100-nanosecond units.
using ReferenceTime = std::int64_t;
constexpr ReferenceTime kUnitsPerSecond = 10000000;
constexpr ReferenceTime kUnitsPerMillisecond = 10000;

// Volume levels in hundredths of a decibel: silence and full volume.
constexpr std::int32_t kVolumeSilence = -10000;
constexpr std::int32_t kVolumeFull = 0;

enum class TimeFormat
{
    MediaTime,
    Frame,
};
} // namespace DirectShow
