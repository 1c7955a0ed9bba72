#pragma once

#include "dal/MonitorRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

class Player;
struct GameParts;
class OptionValues;

// The display options: flags and settings of the application, saved to the
// user's app.ini at each change, with the screens that show them (the screen
// size and the monitor on screens 15 and 42, the 3D view mode on screen 42);
// the option values on the started renderer; the language buttons. Main
// thread only.
class DisplaySettings
{
public:
    // The display options' fields, each stepped by its list button or by its
    // two arrows; the restart notice says they apply next time.
    static constexpr std::int32_t kResolutionField = 1;
    static constexpr std::int32_t kViewModeField = 2;
    static constexpr std::int32_t kMonitorField = 3;

    // The option values and the vertical-sync flag are the game's; the
    // player's eyes give the stereo separation.
    DisplaySettings(OptionValues& optionValues, bool& verticalSync, const GameParts& parts);

    void ToggleFullScreen();
    void ToggleVSync();
    void StepResolution(std::int32_t step) const;
    void StepMonitor(std::int32_t step) const;
    void Step3DViewMode(std::int32_t step) const;
    void StepDetail(std::int32_t step) const;
    // Where the display options find the monitors and their modes; the
    // display layer's list unless set.
    void SetMonitorSource(std::function<std::vector<MonitorRecord>()> source) { monitorSource_ = std::move(source); }
    // The flags of the language list on that screen's buttons.
    void SetupLanguageButtons(std::int32_t screenId) const;
    // The loading screen's start button, after the language changed.
    void RefreshStartButton() const;
    // The restart notice of the display options on that screen.
    void SetButton295Visible(std::int32_t screenId, bool visible) const;
    // The option values on the started renderer: the stereo eye values, the
    // sky's cinema tint, the sun flare.
    void ApplyStereoSettings() const;
    void ApplyCinemaSettings() const;
    void RefreshSunLight() const;

private:
    // The loading screen's start button.
    static constexpr std::int32_t kStartButton = 100;

    OptionValues& optionValues_;
    bool& verticalSync_;
    const GameParts& parts_;
    std::function<std::vector<MonitorRecord>()> monitorSource_;
};
