#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// The briefing: its chapter's texts and hint, and the start of the saved
// game or of the chosen chapter. Main thread only.
class BriefingActions
{
public:
    // The game's state the briefing reads and sets: the chosen chapter, the
    // start it asks for and the countdown to it, and the loading screen's
    // start button, which waits while the chapter loads.
    struct State
    {
        const std::int32_t& campaign;
        const std::int32_t& chapter;
        bool& pendingSaveLoad;
        bool& pendingNewMission;
        float& startCountdown;
        std::function<void(bool ready)> setStartButtonReady;
    };

    explicit BriefingActions(State state) : state_(std::move(state)) {}

    // The briefing's start of the saved game or of the chosen chapter,
    // which loads once the briefing has shown a moment.
    void Handle(std::int32_t action);
    // The screen the saved game was asked for from (the chapter list or the
    // played chapter's choice), where a load that fails returns.
    std::int32_t GetSavedGameAskedFrom() const { return savedGameAskedFrom_; }
    // On the current screen: the chosen chapter's title and description (or
    // empty texts with clear), and with randomHint one of the hints.
    void ShowChapterTexts(bool randomHint, bool clear) const;

private:
    State state_;
    std::int32_t savedGameAskedFrom_ = 0;
};
