#pragma once

#include "game/interface/ActionIds.h"

#include <cstdint>

class InterfaceManager;
class String;

// Fills single menu screens from the game's state: the game-over text, the
// mission start button, the docking screen's buttons, the credits and the
// exit warning. A screen, button or field that is missing is skipped.
class MenuScreenTexts
{
public:
    static constexpr std::int32_t kDockScreen = 5;
    static constexpr std::int32_t kExitWarningScreen = 8;
    static constexpr std::int32_t kGameOverScreen = 9;
    static constexpr std::int32_t kBriefingScreen = 22;
    // The text fields of the game over and the credits, and of the warning.
    static constexpr std::int32_t kLongTextField = 1111;
    // The game over's title, above its text.
    static constexpr std::int32_t kGameOverTitleField = 1110;
    static constexpr std::int32_t kExitWarningField = 1;
    // The briefing's field that says what the chapter's task is.
    static constexpr std::int32_t kBriefingTaskField = 2;
    static constexpr const char* kGameOverKeyFormat = "translateTxtGameOver%02d";
    static constexpr const char* kGameOverTitleKeyFormat = "translateTxtGameOverTitle%02d";
    static constexpr const char* kGameOverTitleKey = "translateTxtGameOverTitle";
    static constexpr const char* kStartKey = "translateBtnStart";
    static constexpr const char* kLoadingKey = "translateLoading";
    static constexpr const char* kExitWarningKey = "translateExitGameInfoWarning";
    static constexpr const char* kCreditsFile = "credits.txt";
    // Appended to a chapter's name key: the key of its task.
    static constexpr const char* kChapterTaskSuffix = "Task";

    explicit MenuScreenTexts(InterfaceManager& interface) : interface_(interface) {}

    // The text of one way a mission ends, and its title.
    void SetGameOverText(std::int32_t ending) const;
    // Enables the start button captioned "start", or disables it captioned
    // "loading" while the mission loads; false when there is no such button.
    bool SetStartButtonReady(bool ready) const;
    // Switching ships needs another ship in the carrier, selling cargo some
    // cargo units.
    void RefreshDockScreen(bool otherDockedShip, std::int32_t cargoUnits) const;
    // The common folder's UTF-8 credits into the current screen's long text
    // field; a scrolling field rolls them up from its bottom edge.
    void ShowCredits() const;
    // The briefing tells the task of the chapter named by that key, when
    // the language has one for it; an empty key, or none known, clears it.
    void SetChapterTask(const String& chapterNameKey) const;
    // Only a language that has the warning shows it.
    void ShowExitWarning() const;

private:
    InterfaceManager& interface_;
};
