#include "support/DemoSetGameTest.h"

#include "game/app/DialogPlayer.h"
#include "game/app/HudMessages.h"
#include "game/app/HyperjumpSequence.h"
#include "game/app/MapPick.h"
#include "game/app/QuestManager.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/logic/Quest.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/StrategicMap.h"
#include "velmora/DemoRecordIds.h"
#include "velmora/FlightScreens.h"

#include "core/VectorMath.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr std::int32_t kJumpAction = 7;
constexpr std::uint32_t kJumpKey = 74;
constexpr std::int32_t kAchievementMessage = 94;
// Map units from a fleet: outside its quest marker's reach, inside its own.
constexpr float kBesideTheMarker = 0.5f * (MapPick::kMarkerReach + MapPick::kFleetReach);
} // namespace

using DemoSetJumpTest = DemoSetGameTest;

TEST_F(DemoSetJumpTest, ThePlayerJumpsFromItsStartToTheRaiderFleetPickedOnTheMapAndArrivesThere)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    // The raiders at the start must not end the trip before it begins.
    ship->SetImmune(true);
    // The jump needs a clear path ahead, which the carrier's hull blocks.
    ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier());
    // The map stays shut while a transmission plays: Enter skips it.
    ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());
    const Fleet* fleet = FleetManager::Instance().FindFleet(DemoRecordIds::kRaiderFleet);
    ASSERT_NE(fleet, nullptr);

    // The map key opens the map over the flight.
    TapKey(kMapKey, kFlightFrameSeconds);
    StrategicMap& map = StrategicMap::Instance();
    ASSERT_TRUE(map.IsOpen());
    EXPECT_FALSE(fleet->IsInWorld());

    // The raider fleet lies in the map's first view: the player clicks
    // beside the quest's marker on it. The fleet still waits hidden, so the
    // point itself is picked; it lies within the jump's range and the jump
    // button shows.
    for (int frame = 0; frame < 30; ++frame)
        Frame(kFlightFrameSeconds);
    Vector4 besideTheMarker = fleet->GetPosition();
    besideTheMarker.x += kBesideTheMarker;
    const StrategicMap::Point fleetAt = map.WorldToScreen(besideTheMarker);
    const float aspect = game.aspect;
    ASSERT_TRUE(fleetAt.x > 0.4f && fleetAt.x < 0.9f && fleetAt.y > 0.1f * aspect && fleetAt.y < 0.9f * aspect);
    // The panel settles into place as the click goes down.
    Frame(kFlightFrameSeconds, [&] {
        const StrategicMap::Point onScreen = map.WorldToScreen(besideTheMarker);
        MoveMouse(onScreen.x, onScreen.y);
        mouse->OnButton(Mouse::kHeld, 1);
    });
    Frame(kFlightFrameSeconds, [&] { mouse->OnButton(Mouse::kReleased, 1); });
    EXPECT_NEAR(map.GetCursor().x, besideTheMarker.x, 0.05f);
    EXPECT_NEAR(map.GetCursor().y, besideTheMarker.z, 0.05f);
    ASSERT_TRUE(game.GetPlayer()->IsJumpAllowed());
    const InterfaceScreen* panel = InterfaceManager::Instance().FindScreen(FlightScreens::kMapPanel);
    ASSERT_NE(panel, nullptr);
    const InterfaceButton* jump = panel->FindButtonByAction(kJumpAction);
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(jump->visible);
    EXPECT_FALSE(jump->disabled);

    // The ship turns, flies out and leaves; the map carries it to the point,
    // where it arrives with the fleet: the fleet is in the world from then on.
    TapKey(kJumpKey, kFlightFrameSeconds);
    EXPECT_FALSE(map.IsOpen());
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
    EXPECT_EQ(game.GetPlayer()->GetShip(), ship);
    EXPECT_LT(FleetManager::MapDistance(game.GetPlayer()->GetMapPosition().position, fleet->GetPosition()),
              FleetManager::kEnterWorldDistance);
    EXPECT_TRUE(fleet->IsInWorld());
    const Vector4& position = ship->GetEntity()->position;
    EXPECT_NEAR(std::sqrt(Dot3(position, position)), -HyperjumpSequence::kArrivalOffset, 5.0f);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);

    // The raiders left behind at the carrier are gone from the world but not
    // destroyed: the jump neither wins the mission nor earns its achievement,
    // also by the time a win's game-over screen would have come up.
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
