#include "support/DemoSetGameTest.h"

#include "game/app/GameScreens.h"
#include "game/app/HudMessages.h"
#include "game/logic/LogicManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"
#include "velmora/DemoRecordIds.h"

#include <gtest/gtest.h>

using DemoSetPlayTest = DemoSetGameTest;

TEST_F(DemoSetPlayTest, TheFirstChapterChosenInTheMenusPutsThePlayerInItsFighterEveryTime)
{
    game.Init(1280, 720);
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    // The menus fly over their scene.
    EXPECT_TRUE(game.menuScene);
    EXPECT_FALSE(LogicManager::Instance().nodes.empty());
    EXPECT_FALSE(ShipRegistry::Instance().GetShips().empty());
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);

    StartTheFirstChapter();
    EXPECT_EQ(game.campaign, 1);
    EXPECT_EQ(game.chapter, 1);
    ASSERT_FALSE(game.pendingNewMission);
    const auto startingShips = RegisteredShips();

    const Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetShipId(), DemoRecordIds::kPlayerShip);
    EXPECT_EQ(ship->GetAiState(), Player::kFreeFlightState);
    EXPECT_EQ(WorldObjects::Instance().GetShips().front(), ship);
    EXPECT_TRUE(game.inChapter);
    EXPECT_FALSE(game.menuScene);
    EXPECT_TRUE(game.inputReady);

    // A second of flight on the flight screen.
    game.ShowScreen(ScreenId::kFlight, true);
    for (int frame = 0; frame < 60; ++frame)
        game.Update(1.0f / 60.0f);
    EXPECT_EQ(game.GetPlayer()->GetShip(), ship);
    EXPECT_TRUE(ship->IsAlive());

    // Back to the main menu and into the chapter again: the same start.
    Press(kMainMenuAction);
    EXPECT_TRUE(game.menuScene);
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);
    StartTheFirstChapter();
    EXPECT_EQ(RegisteredShips(), startingShips);
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    EXPECT_EQ(game.GetPlayer()->GetShipId(), DemoRecordIds::kPlayerShip);

    // The mission plays from its logic graph: the start message, then the
    // game-over screen once the raiders are destroyed.
    game.ShowScreen(ScreenId::kFlight, true);
    game.Update(kFlightFrameSeconds);
    EXPECT_TRUE(HudMessages::Instance().Contains(kStartMessage));
    // Past the start node's last step, which arms the goal.
    for (int frame = 0; frame < 4 * 30; ++frame)
        game.Update(kFlightFrameSeconds);
    // The raiders fly in the world, so the goal is not yet reached.
    ASSERT_EQ(Raiders().size(), 3u);
    EXPECT_NE(game.GetCurrentScreenId(), kGameOverScreen);
    for (Ship* raider : Raiders())
        raider->Destroy();
    for (int frame = 0; frame < 30 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++frame)
        game.Update(kFlightFrameSeconds);
    EXPECT_EQ(game.GetCurrentScreenId(), kGameOverScreen);
}
