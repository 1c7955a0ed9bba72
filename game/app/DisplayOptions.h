#pragma once

#include "core/String.h"
#include "dal/MonitorRecord.h"

#include <cstdint>
#include <vector>

class Application;

// The display choices of the options menus: full screen, vertical sync, the
// screen size among the chosen monitor's modes, the monitor, the 3D view
// mode and the picture's detail. They live in the application's flags word and settings, and every
// change is saved to the user's "app.ini" at once; most take effect at the
// next start.
class DisplayOptions
{
public:
    // Taken when the chosen size cannot be read back from its mode.
    static constexpr std::int32_t kFallbackWidth = 1024;
    static constexpr std::int32_t kFallbackHeight = 768;
    static constexpr std::int32_t kViewModeCount = 4;
    static constexpr const char* kViewModeKeys[kViewModeCount] = {
        "translate3DViewOff", "translate3DViewNative", "translate3DViewAnaglyph", "translate3DViewHSplit"};

    DisplayOptions(Application& application, std::vector<MonitorRecord> monitors);

    void ToggleFullScreen();
    void ToggleVSync();
    // Moves the screen size by step through the chosen monitor's modes,
    // smallest first, stopping at either end; a size not among them counts
    // as the first. The chosen mode as "<width>x<height>"; empty, with
    // nothing changed, without monitors or modes.
    String StepResolution(std::int32_t step);
    // Moves the chosen monitor by step, stopping at either end. Another
    // monitor is taken in full screen at its largest mode. Its name; empty,
    // with nothing changed, without monitors.
    String StepMonitor(std::int32_t step);
    // Moves the 3D view mode by step within 0..3; the translation key of the
    // chosen mode.
    const char* Step3DViewMode(std::int32_t step);
    // Moves the detail level by step, stopping at either end; the level
    // follows the quality setting (absent: the highest), and a step sets
    // both its quality and its HDR kind. The translation key of the level.
    const char* StepDetail(std::int32_t step);

private:
    // The monitor's modes, smallest first, so the last is the largest.
    std::vector<DisplayModeSize> GetModes(std::size_t monitor) const;
    // The monitor setting, 0 when it names no monitor.
    std::size_t GetMonitorIndex() const;
    static std::int32_t Clamp(std::int64_t index, std::int32_t count);
    void Save();

    Application& application_;
    std::vector<MonitorRecord> monitors_;
};
