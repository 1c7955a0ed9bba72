#include "game/app/menus/ChapterStatistics.h"

#include "game/app/AchievementButtons.h"
#include "game/app/GameParts.h"
#include "game/app/PlayerStatisticsSource.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/WorldObjects.h"

void ChapterStatistics::DrawStatistics(bool inChapter) const
{
    InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
    if (!screen || !screen->FindTextField(StatisticsScreen::kMainField) || !parts_.player)
        return;
    // The figures live in the running game and its saves alone: before a
    // chapter is started or loaded the player's are a fresh game's zeros,
    // which beside the achievements the player has earned read as lost.
    if (!inChapter && !lastChapter_)
        StatisticsScreen::DrawNoGame(*screen);
    else
    {
        const StatisticsScreen statistics([](std::int32_t statsIndex, WString& name) {
            const ShipParams* record = ParameterDatabase::Instance().FindShipByStatsIndex(statsIndex);
            if (record)
                name = record->name.name;
            return record != nullptr;
        });
        statistics.DrawStatistics(
            *screen,
            inChapter ? GatherPlayerStatistics(WorldObjects::Instance().GetShips(), *parts_.player) : *lastChapter_);
    }
    if (parts_.achievements)
        parts_.achievements->RequestAchievements();
}
