#include "support/CurrentScreenClick.h"
#include "support/DemoSetGameTest.h"

#include "game/app/AchievementButtons.h"
#include "game/app/GameScreens.h"
#include "game/app/HudMessages.h"
#include "game/app/StatisticsScreen.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TextLayout.h"
#include "game/logic/LogicManager.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"
#include "velmora/DemoRecordIds.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace
{
class DemoSetPlayTest : public DemoSetGameTest
{
protected:
    // The flight keys' actions and the context key's.
    static constexpr std::int32_t kFireAction = 311;
    static constexpr std::int32_t kAccelerateAction = 312;
    static constexpr std::int32_t kNearestTargetAction = 315;
    static constexpr std::int32_t kContextAction = 41;
    static constexpr std::int32_t kGameOverStatisticsButton = 51;
    static constexpr std::int32_t kGameOverMainMenuButton = 50;
    static constexpr std::int32_t kStatisticsBackButton = 60;
    static constexpr std::int32_t kQuitButton = 14;
    // "First Flight", earned with the mission.
    static constexpr std::int32_t kFirstMissionAchievementAction = 431;

    // One flight frame with a key's action pending.
    void Fly(std::int32_t action)
    {
        InterfaceManager::Instance().pendingAction = action;
        game.Update(kFlightFrameSeconds);
    }

    // A button of the current screen clicked: its action and its screen.
    void Click(std::int32_t buttonId)
    {
        ASSERT_TRUE(ClickOnCurrentScreen(game, buttonId, kFrameSeconds));
    }

    // The words a text field shows, one space between them.
    static std::u16string ShownWords(const InterfaceTextField& field)
    {
        std::u16string shown;
        if (field.GetLayout() == nullptr)
            return shown;
        for (const std::u16string& word : field.GetLayout()->GetWords())
            shown += word + u" ";
        return shown;
    }
};
} // namespace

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


TEST_F(DemoSetPlayTest, ThePlayersMissilesDestroyARaiderAndTheStatisticsShowTheKillAndTheMissionsAchievement)
{
    Ship* flown = FlyTheFirstChapter();
    ASSERT_NE(flown, nullptr);
    // Past the start node's last step, which arms the goal.
    for (int frame = 0; frame < 4 * 30; ++frame)
        game.Update(kFlightFrameSeconds);
    Player& player = *game.GetPlayer();
    Ship& ship = *flown;
    ASSERT_EQ(Raiders().size(), 3u);
    // The raiders fight back; the player's fighter outlasts the fight.
    ship.SetImmune(true);

    // The nearest raider ahead, the ship turned onto it and the trigger held.
    Fly(kNearestTargetAction);
    Ship* raider = player.GetTarget();
    ASSERT_NE(raider, nullptr);
    ASSERT_EQ(raider->GetParty(), DemoRecordIds::kEnemyParty);
    // The turn ends once the ship faces the raider.
    Fly(kContextAction);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    const Vector4 toRaider = Normalize3(Vector4Difference(raider->GetAimPoint(), ship.GetEntity()->position));
    EXPECT_GT(Dot3(Normalize3(ship.GetEntity()->forward), toRaider), 0.99f);
    int frame = 0;
    // Full throttle toward it.
    while (ship.GetThrottle() < 1.0f && frame < 30)
    {
        Fly(kAccelerateAction);
        ++frame;
    }
    const Turret* weapon = ship.GetMainTurret();
    ASSERT_NE(weapon, nullptr);
    const std::int32_t loaded = weapon->GetAmmunition();
    for (; frame < 5 * 30 && weapon->GetAmmunition() == loaded; ++frame)
        Fly(kFireAction);
    // The rack fires once the lock is on.
    ASSERT_LT(weapon->GetAmmunition(), loaded);
    EXPECT_TRUE(player.IsLockedOn());

    // The wingman's laser may hit too; a missile takes far more at once,
    // even through the raider's armour.
    const MissileParams* missile = ParameterDatabase::Instance().FindMissile(weapon->GetParams()->missileId);
    ASSERT_NE(missile, nullptr);
    float missileHit = 0.0f;
    for (; frame < 15 * 30 && missileHit < 0.5f * missile->damage; ++frame)
    {
        const float before = raider->GetHitPoints();
        Fly(kFireAction);
        missileHit = before - raider->GetHitPoints();
    }
    EXPECT_GE(missileHit, 0.5f * missile->damage);
    EXPECT_TRUE(ship.IsAlive());

    // The fight goes on until the raider is destroyed; its kill is the
    // player's.
    for (; frame < 30 * 30 && raider->IsAlive(); ++frame)
        Fly(kFireAction);
    ASSERT_FALSE(raider->IsAlive());
    EXPECT_EQ(player.GetStats().GetKills(raider->GetShipParams().showInStats), 1);

    // The other two go down by other hands; the mission is won.
    for (Ship* other : Raiders())
    {
        if (other->IsAlive())
            other->Destroy();
    }
    for (int wait = 0; wait < 30 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++wait)
        game.Update(kFlightFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen);

    // From the game-over screen to the statistics: one raider killed.
    Click(kGameOverStatisticsButton);
    for (int wait = 0; wait < 20 && game.GetCurrentScreenId() != StatisticsScreen::kScreen; ++wait)
        game.Update(kFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), StatisticsScreen::kScreen);
    const InterfaceScreen& statistics = *InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen);
    const InterfaceTextField* kills = statistics.FindTextField(StatisticsScreen::kKillsField);
    ASSERT_NE(kills, nullptr);
    // The kill line: the ship's name, the gap to the right-aligned count,
    // the count.
    const std::u16string killsShown = ShownWords(*kills);
    EXPECT_EQ(killsShown.find(u"Kills: "), 0u);
    const std::size_t raiderLine = killsShown.find(u"Raider\uE001");
    ASSERT_NE(raiderLine, std::u16string::npos);
    const std::size_t lineEnd = killsShown.find(u' ', raiderLine);
    EXPECT_EQ(killsShown.substr(lineEnd - 2, 2), u"\uE0011");

    // The achievement list arrives from the online service's worker.
    const InterfaceButton* firstFlight = statistics.FindButtonByAction(kFirstMissionAchievementAction);
    ASSERT_NE(firstFlight, nullptr);
    for (int wait = 0; wait < 400 && firstFlight->disabled != 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        game.Update(kFrameSeconds);
    }
    EXPECT_EQ(firstFlight->disabled, 0);
    EXPECT_NE(statistics.FindButtonByAction(kFirstMissionAchievementAction + 1)->disabled, 0);
    Press(kFirstMissionAchievementAction);
    const InterfaceTextField* achievement = statistics.FindTextField(AchievementButtons::kTextField);
    ASSERT_NE(achievement, nullptr);
    EXPECT_NE(ShownWords(*achievement).find(u"First"), std::u16string::npos);

    // Back to the game-over screen, on to the main menu, and quit.
    Click(kStatisticsBackButton);
    for (int wait = 0; wait < 20 && game.GetCurrentScreenId() != kGameOverScreen; ++wait)
        game.Update(kFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen);
    Click(kGameOverMainMenuButton);
    for (int wait = 0; wait < 20 && game.GetCurrentScreenId() != ScreenId::kMainMenu; ++wait)
        game.Update(kFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_FALSE(game.quitRequest);
    Click(kQuitButton);
    EXPECT_TRUE(game.quitRequest);
    EXPECT_FALSE(game.Update(kFrameSeconds));
}
