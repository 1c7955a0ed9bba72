#pragma once

#include <cstdint>

class Game;

// The briefing: its chapter's texts and hint, and the start of the saved
// game or of the chosen chapter. Main thread only.
class BriefingActions
{
public:
    explicit BriefingActions(Game& game) : game_(game) {}

    // The briefing's start of the saved game or of the chosen chapter,
    // which loads once the briefing has shown a moment.
    void Handle(std::int32_t action);
    // On the current screen: the chosen chapter's title and description (or
    // empty texts with clear), and with randomHint one of the hints.
    void ShowChapterTexts(bool randomHint, bool clear) const;

private:
    Game& game_;
};
