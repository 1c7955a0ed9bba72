/*
 * Registers three do-nothing listeners with the online service; the static helper owns them, so
 * their addresses stay valid after ListenTo returns.
 */
#include "game/app/AchievementsHelper.h"

#include "services/OnlineService.h"

AchievementsHelper& AchievementsHelper::Instance()
{
    static AchievementsHelper helper;
    return helper;
}

void AchievementsHelper::ListenTo(OnlineService& service)
{
    service.GetUnlockEvents().AddListener(&unlocks_);
    service.GetAchievementEvents().AddListener(&achievements_);
    service.GetAchievementListEvents().AddListener(&achievementLists_);
}
