#pragma once

#include "game/interface/ActionIds.h"

#include "core/String.h"
#include "core/WString.h"
#include "services/AchievementInfo.h"

#include <cstdint>
#include <vector>

class GameServiceListeners;
class InterfaceManager;
class OnlineService;

// The achievement buttons of the statistics screen: achievement n is the
// button of action 430 + n, enabled once earned, and choosing one shows its
// name and description. The online service reads the list on its worker;
// the list delivered is taken over on the main thread as a whole.
class AchievementButtons
{
public:
    static constexpr std::int32_t kScreen = 18;
    static constexpr std::int32_t kTextField = 3;
    static constexpr std::int32_t kLastAction = 500;
    // The screen's button that waits for the list too.
    static constexpr std::int32_t kWaitingButton = 100;

    // online may be null: nothing is read then.
    AchievementButtons(InterfaceManager& interface, GameServiceListeners& listeners, OnlineService* online);

    // The screen was shown: every button disabled and the text cleared until
    // the list the service is asked for arrives.
    void RequestAchievements();
    // Every frame.
    void TakeDeliveredAchievements();
    void RefreshAchievementButtons();
    // Actions 431..500.
    void ShowAchievementText(std::int32_t action);

    const std::vector<AchievementInfo>& GetShown() const { return shown_; }

private:
    void DisableButtons() const;

    InterfaceManager& interface_;
    GameServiceListeners& listeners_;
    OnlineService* online_;
    std::vector<AchievementInfo> shown_;
};

// The text's translation, when it is a known key ("translate..." longer than
// nine characters); false leaves the text as it is.
bool TranslateIfKey(WString& text);
// The low byte of every unit, one character each.
void NarrowFromWide(const WString& wide, String& narrow);
