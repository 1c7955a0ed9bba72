/*
 * Turns SDL's displays into monitor records and keeps them for later callers.
 * EnumerateDisplayModes fills the shared list under a mutex the first time displays are found, and
 * ForgetDisplayModes empties it so that the next call reads again. The check for a supported size
 * bypasses that list and asks SDL directly.
 */
#include "dal/DAL_DisplayModes.h"

#include <algorithm>
#include <mutex>

namespace
{
constexpr double kDefaultRefreshRate = 60.0;
// Adapter descriptions and output names are cut to this many bytes.
constexpr std::size_t kMaxNameBytes = 255;

std::mutex monitorsMutex;
std::vector<MonitorRecord> monitors;

// Cuts at a character boundary so the name stays valid UTF-8.
std::string CutName(const std::string& text)
{
    if (text.size() <= kMaxNameBytes)
        return text;
    std::size_t length = kMaxNameBytes;
    // Looks at the first byte to be dropped and steps back while it is a continuation byte
    // (10xxxxxx). With a two-byte character at 254 and 255, length goes from 255 to 254 and the
    // whole character is left out.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}

bool ContainsOrigin(const SdlDisplays::Display& display)
{
    // Widened to 64 bits so position plus size cannot overflow. The right and bottom edges are
    // exclusive: left -1920 with width 1920 ends at 0 and does not contain the origin.
    return display.left <= 0 && 0 < static_cast<std::int64_t>(display.left) + display.width && display.top <= 0 &&
           0 < static_cast<std::int64_t>(display.top) + display.height;
}
} // namespace

std::vector<DisplayModeSize> DAL_DistinctModeSizes(const std::vector<SdlDisplays::Mode>& modes)
{
    std::vector<DisplayModeSize> sizes;
    for (const SdlDisplays::Mode& mode : modes)
    {
        const DisplayModeSize size{mode.width, mode.height};
        // Modes that differ only in something other than size, such as refresh rate, collapse into
        // one entry.
        if (size.width != 0 && std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    }
    return sizes;
}

std::vector<MonitorRecord> DAL_MakeMonitorRecords(const std::vector<SdlDisplays::Display>& displays,
                                                  const std::string& driverName)
{
    constexpr std::uint32_t kAdapter = 0;
    // Names count from 1 while ids count from 0, so adapter 0 gives a name starting with "#1 - ".
    const std::string adapterPart = "#" + std::to_string(kAdapter + 1) + " - " + CutName(driverName);
    std::vector<MonitorRecord> records;
    for (const SdlDisplays::Display& display : displays)
    {
        if (records.size() == kDAL_MaxOutputs)
            break;
        MonitorRecord record;
        const std::string name = adapterPart + " - " + CutName(display.name);
        record.name.Assign(name.data(), static_cast<std::uint32_t>(name.size()));
        // The output index goes into the upper 16 bits: adapter 0 with display 2 gives 0x20000.
        record.displayId = DAL_MakeDisplayId(kAdapter, static_cast<std::uint32_t>(display.index));
        record.width = display.width;
        record.height = display.height;
        record.left = display.left;
        record.top = display.top;
        record.refreshRate = display.refreshRate > 0 ? display.refreshRate : kDefaultRefreshRate;
        record.primary = ContainsOrigin(display);
        record.modes = DAL_DistinctModeSizes(display.modes);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<MonitorRecord> EnumerateDisplayModes()
{
    std::lock_guard<std::mutex> lock(monitorsMutex);
    // An empty list counts as not read yet, so a failed or empty reading is tried again on the
    // next call.
    if (!monitors.empty())
        return monitors;
    std::vector<SdlDisplays::Display> displays;
    std::string driverName;
    if (SdlDisplays::List(displays, driverName, kDAL_MaxOutputs, kDAL_MaxDisplayModes))
        monitors = DAL_MakeMonitorRecords(displays, driverName);
    return monitors;
}

void ForgetDisplayModes()
{
    std::lock_guard<std::mutex> lock(monitorsMutex);
    monitors.clear();
}

bool DAL_DX11_IsDisplayModeSupported(std::int64_t displayId, std::int32_t width, std::int32_t height)
{
    std::vector<SdlDisplays::Mode> modes;
    // Only the output half of the id is used; the adapter half is ignored. If the modes cannot be
    // listed, the size counts as unsupported.
    if (!SdlDisplays::ListModes(static_cast<std::int32_t>(DAL_DisplayOutput(displayId)), modes, kDAL_MaxDisplayModes))
        return false;
    return std::any_of(modes.begin(), modes.end(),
                       [&](const SdlDisplays::Mode& mode) { return mode.width == width && mode.height == height; });
}
