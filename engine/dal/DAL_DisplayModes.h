#pragma once

#include "dal/MonitorRecord.h"
#include "platform/SdlDisplays.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kDAL_MaxOutputs = 128;
constexpr std::size_t kDAL_MaxDisplayModes = 1024;

// The monitors of this run, read on the first call that finds any; later
// monitor changes are not seen. Safe from any thread; returns a copy so a
// caller never reads the list while another call builds it.
std::vector<MonitorRecord> EnumerateDisplayModes();
// Drops the monitors read so far: the next call reads the displays again,
// for a video driver chosen afresh.
void ForgetDisplayModes();

// Whether the display named by the id offers exactly this size.
bool DAL_DX11_IsDisplayModeSupported(std::int64_t displayId, std::int32_t width, std::int32_t height);

// Display id of adapter and output indices.
constexpr std::int64_t DAL_MakeDisplayId(std::uint32_t adapter, std::uint32_t output)
{
    return static_cast<std::int64_t>((adapter & 0xFFFFu) | ((output & 0xFFFFu) << 16));
}
constexpr std::uint32_t DAL_DisplayAdapter(std::int64_t displayId)
{
    return static_cast<std::uint32_t>(displayId & 0xFFFF);
}
constexpr std::uint32_t DAL_DisplayOutput(std::int64_t displayId)
{
    return static_cast<std::uint32_t>((displayId >> 16) & 0xFFFF);
}

// Each size once, in first-seen order; sizes of width 0 are dropped.
std::vector<DisplayModeSize> DAL_DistinctModeSizes(const std::vector<SdlDisplays::Mode>& modes);

// The records of SDL's displays: one adapter (index 0) named after the video
// driver, one output per display.
std::vector<MonitorRecord> DAL_MakeMonitorRecords(const std::vector<SdlDisplays::Display>& displays,
                                                  const std::string& driverName);
