#pragma once

#include "core/EventListener.h"

class OnlineService;

// Listens to the online service's unlock, achievement and achievement list
// events for the console's achievement commands, so that their answers have
// a listener; it does nothing with them. Made on first use and kept for the
// life of the program.
class AchievementsHelper
{
public:
    static AchievementsHelper& Instance();

    // Joins the service's three lists; a list it is already in refuses it
    // again, so every command may call this.
    void ListenTo(OnlineService& service);

private:
    class IgnoringListener final : public EventListener
    {
    public:
        void OnEvent(void*) override {}
    };

    AchievementsHelper() = default;

    IgnoringListener unlocks_;
    IgnoringListener achievements_;
    IgnoringListener achievementLists_;
};
