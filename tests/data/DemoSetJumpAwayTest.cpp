#include "support/DemoSetGameTest.h"

#include "game/app/QuestManager.h"
#include "game/app/Quest.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/StrategicMap.h"
#include "velmora/DemoRecordIds.h"
#include "velmora/FlightScreens.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t kJumpAction = 7;
constexpr std::int32_t kContextAction = 41;
constexpr std::int32_t kAchievementMessage = 94;
} // namespace

using DemoSetJumpAwayTest = DemoSetGameTest;

// The raiders the jump leaves behind at the carrier are gone from the world
// but not destroyed: jumping away neither wins the mission nor earns its
// achievement, and the raiders stay alive in the mission's records.
TEST_F(DemoSetJumpAwayTest, JumpingAwayFromTheRaidersNeitherWinsTheMissionNorEarnsItsAchievement)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ship->SetImmune(true);
    // Past the start node's last step, which arms the goals.
    for (int frame = 0; frame < 4 * 30; ++frame)
        game.Update(kFlightFrameSeconds);
    ASSERT_EQ(Raiders().size(), 3u);
    const Fleet* fleet = FleetManager::Instance().FindFleet(DemoRecordIds::kRaiderFleet);
    ASSERT_NE(fleet, nullptr);

    // The briefing skipped (the map stays shut while it plays), the map
    // open, the raider fleet picked, the jump ordered.
    Press(kContextAction);
    game.ShowScreen(FlightScreens::kMapPanel, true);
    game.Update(kFlightFrameSeconds);
    StrategicMap& map = StrategicMap::Instance();
    ASSERT_TRUE(map.IsOpen());
    map.SetCursor({fleet->GetPosition().x, fleet->GetPosition().z});
    game.GetPlayer()->SetJumpAllowed(true);
    Press(kJumpAction);

    bool jumped = false;
    bool arrived = false;
    bool achievementShown = false;
    for (int frame = 0; frame < 90 * 30 && !arrived; ++frame)
    {
        game.Update(kFlightFrameSeconds);
        jumped = jumped || ship->GetAiState() == Ship::kJumpState;
        arrived = jumped && ship->GetAiState() == Ship::kFreeFlightState;
        achievementShown = achievementShown || HudMessages::Instance().Contains(kAchievementMessage);
    }
    ASSERT_TRUE(arrived);
    // Long enough for a win's game-over screen to come up.
    for (int frame = 0; frame < 15 * 30; ++frame)
    {
        game.Update(kFlightFrameSeconds);
        achievementShown = achievementShown || HudMessages::Instance().Contains(kAchievementMessage);
    }

    EXPECT_NE(game.GetCurrentScreenId(), kGameOverScreen);
    EXPECT_FALSE(achievementShown);
    const Quest* quest = QuestManager::Instance().FindQuest(DemoRecordIds::kFirstQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->status, Quest::kActive);
    for (std::int32_t index = 0; index < DemoRecordIds::kRaiderCount; ++index)
        EXPECT_FALSE(ShipRegistry::Instance().IsDestroyed(DemoRecordIds::kFirstRaider + index)) << index;
}
