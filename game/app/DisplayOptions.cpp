/*
 * Steps through or toggles the display choices, writing each change into the application's
 * settings or flags and saving it before returning. The step methods share one path: the stored
 * setting becomes a list index, Clamp moves it by the step, and the entry it lands on is written
 * back and described in the result. A step of 0 writes and saves nothing, so a menu can ask for
 * the current text that way.
 */
#include "game/app/DisplayOptions.h"

#include "game/app/DetailLevels.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/StartupSettings.h"

#include <algorithm>
#include <cstdio>

DisplayOptions::DisplayOptions(Application& application, std::vector<MonitorRecord> monitors)
    : application_(application), monitors_(std::move(monitors))
{
}

void DisplayOptions::ToggleFullScreen()
{
    application_.SetFlag(ApplicationFlag::kFullScreen, !application_.TestFlag(ApplicationFlag::kFullScreen));
    Save();
}

void DisplayOptions::ToggleVSync()
{
    application_.SetFlag(ApplicationFlag::kVSync, !application_.TestFlag(ApplicationFlag::kVSync));
    Save();
}

String DisplayOptions::StepResolution(std::int32_t step)
{
    if (monitors_.empty())
        return String();
    const std::vector<DisplayModeSize> modes = GetModes(GetMonitorIndex());
    if (modes.empty())
        return String();
    const DisplayModeSize current{application_.GetSetting(ApplicationSetting::kWidth),
                                  application_.GetSetting(ApplicationSetting::kHeight)};
    // With 800x600, 1024x768 and 1280x720 listed and 1000x700 stored, the index starts at 0 and a
    // step of 1 takes 1024x768.
    const auto found = std::find(modes.begin(), modes.end(), current);
    std::int32_t index = found == modes.end() ? 0 : static_cast<std::int32_t>(found - modes.begin());
    const std::int32_t count = static_cast<std::int32_t>(modes.size());
    if (step != 0)
    {
        // Widened to 64 bits before adding, so a huge step cannot overflow. At index 2 of 3 a step
        // of 1 gives 3, which Clamp brings back to 2.
        index = Clamp(static_cast<std::int64_t>(index) + step, count);
        DisplayModeSize chosen = modes[static_cast<std::size_t>(index)];
        if (chosen.width <= 0 || chosen.height <= 0)
            chosen = {kFallbackWidth, kFallbackHeight};
        application_.SetSetting(ApplicationSetting::kWidth, chosen.width);
        application_.SetSetting(ApplicationSetting::kHeight, chosen.height);
        Save();
    }
    const DisplayModeSize& shown = modes[static_cast<std::size_t>(index)];
    // Two 32-bit numbers of up to 11 characters, the "x" and the closing zero need 24 bytes at
    // most.
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", shown.width, shown.height);
    return String(text);
}

String DisplayOptions::StepMonitor(std::int32_t step)
{
    if (monitors_.empty())
        return String();
    const std::int32_t count = static_cast<std::int32_t>(monitors_.size());
    const std::int32_t current = static_cast<std::int32_t>(GetMonitorIndex());
    std::int32_t index = current;
    if (step != 0)
    {
        index = Clamp(static_cast<std::int64_t>(index) + step, count);
        application_.SetSetting(ApplicationSetting::kAdapter, index);
        const std::vector<DisplayModeSize> modes = GetModes(static_cast<std::size_t>(index));
        // The stored size belongs to the old monitor and the new one may not offer it, so the last
        // of the ascending modes replaces it. A step against either end leaves index equal to
        // current, and then size and full screen stay as they are.
        if (index != current && !modes.empty())
        {
            application_.SetSetting(ApplicationSetting::kWidth, modes.back().width);
            application_.SetSetting(ApplicationSetting::kHeight, modes.back().height);
            application_.SetFlag(ApplicationFlag::kFullScreen, true);
        }
        Save();
    }
    return monitors_[static_cast<std::size_t>(index)].name;
}

const char* DisplayOptions::Step3DViewMode(std::int32_t step)
{
    // Clamped before any use, because a stored value outside 0..3 would read past kViewModeKeys. A
    // stored 7 counts as 3, so a step of -1 gives 2.
    std::int32_t index = Clamp(application_.GetSetting(ApplicationSetting::kStereoMode), kViewModeCount);
    if (step != 0)
    {
        index = Clamp(static_cast<std::int64_t>(index) + step, kViewModeCount);
        application_.SetSetting(ApplicationSetting::kStereoMode, index);
        Save();
    }
    return kViewModeKeys[index];
}

const char* DisplayOptions::StepDetail(std::int32_t step)
{
    constexpr std::int32_t count = static_cast<std::int32_t>(DetailLevels::kLevels.size());
    // The levels stand in the renderer's quality order.
    std::int32_t index = StartupSettings::Quality(application_.GetSetting(ApplicationSetting::kQuality));
    if (step != 0)
    {
        index = Clamp(static_cast<std::int64_t>(index) + step, count);
        const DetailLevels::Level& level = DetailLevels::kLevels[static_cast<std::size_t>(index)];
        application_.SetSetting(ApplicationSetting::kQuality, level.qualitySetting);
        application_.SetSetting(ApplicationSetting::kHdrKind, level.hdrKindSetting);
        Save();
    }
    return DetailLevels::kLevels[static_cast<std::size_t>(index)].key;
}

std::vector<DisplayModeSize> DisplayOptions::GetModes(std::size_t monitor) const
{
    // The display layer lists the largest first; the menu steps upwards.
    std::vector<DisplayModeSize> modes = monitors_[monitor].modes;
    // Width decides and height breaks ties: 1280x720 comes before 1280x1024. The sort works on a
    // copy, so the monitor's record keeps its own order.
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayModeSize& a, const DisplayModeSize& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return modes;
}

std::size_t DisplayOptions::GetMonitorIndex() const
{
    // An empty list also gives 0, which is no valid index then; callers test monitors_ for being
    // empty first.
    const std::int32_t setting = application_.GetSetting(ApplicationSetting::kAdapter);
    return setting >= 0 && static_cast<std::size_t>(setting) < monitors_.size() ? static_cast<std::size_t>(setting) : 0;
}

std::int32_t DisplayOptions::Clamp(std::int64_t index, std::int32_t count)
{
    // count must be at least 1: with 0 the upper bound would be -1, below the lower one, which
    // std::clamp does not allow.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, count - 1));
}

void DisplayOptions::Save()
{
    application_.SaveIni();
}
