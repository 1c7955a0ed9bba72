#include "support/DemoSetEffectsGameTest.h"

#include "game/app/AchievementButtons.h"
#include "game/app/HudMessages.h"
#include "game/app/StatisticsScreen.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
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
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
class DemoSetPlayTest : public DemoSetEffectsGameTest
{
protected:
    static constexpr std::int32_t kGameOverStatisticsButton = 51;
    static constexpr std::int32_t kGameOverMainMenuButton = 50;
    static constexpr std::int32_t kStatisticsBackButton = 60;
    static constexpr std::int32_t kQuitButton = 14;
    // "First Flight", earned with the mission.
    static constexpr std::int32_t kFirstMissionAchievementAction = 431;

    // One flight frame with the key held down.
    void FlyHolding(std::uint32_t key)
    {
        Frame(kFlightFrameSeconds, [&] {
            if (!keyboard->IsKeyDown(key))
                keyboard->OnKeyEvent(Keyboard::kKeyDown, key, 0, 0);
        });
    }

    void LetGo(std::uint32_t key)
    {
        Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, key, 0, 0); });
    }
};

// What the game writes to its standard error, which the player's terminal
// shows, and to its log file while this lives.
class GameOutput
{
public:
    GameOutput()
    {
        std::filesystem::create_directories(folder_);
        DebugOutput::OpenLogFile(log_.string());
        ::testing::internal::CaptureStderr();
    }
    ~GameOutput()
    {
        if (capturing_)
            ::testing::internal::GetCapturedStderr();
        DebugOutput::CloseLogFile();
        std::filesystem::remove_all(folder_);
    }
    GameOutput(const GameOutput&) = delete;
    GameOutput& operator=(const GameOutput&) = delete;

    // Ends the capture.
    std::string TakeStandardError()
    {
        capturing_ = false;
        return ::testing::internal::GetCapturedStderr();
    }

    std::string Log() const
    {
        std::ifstream in(log_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    // In the test's sandbox, its current folder.
    const std::filesystem::path folder_ = std::filesystem::current_path() / "game-output";
    const std::filesystem::path log_ = folder_ / "Velmora.log";
    bool capturing_ = true;
};
} // namespace

TEST_F(DemoSetPlayTest, TheFirstChapterChosenInTheMenusPutsThePlayerInItsFighterEveryTime)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    // The menus fly over their scene, whose logic starts as the menu shows.
    for (int frame = 0; frame < 20 && LogicManager::Instance().nodes.empty(); ++frame)
        Frame(kFrameSeconds);
    EXPECT_TRUE(game.menuScene);
    EXPECT_FALSE(LogicManager::Instance().nodes.empty());
    EXPECT_FALSE(ShipRegistry::Instance().GetShips().empty());
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);

    ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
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
    for (int frame = 0; frame < 60; ++frame)
        game.Update(1.0f / 60.0f);
    EXPECT_EQ(game.GetPlayer()->GetShip(), ship);
    EXPECT_TRUE(ship->IsAlive());
    // The mouse crossed the menus to click its way here; left alone since,
    // it steers nothing in flight.
    EXPECT_EQ(controls_->steering.x, 0.0f);
    EXPECT_EQ(controls_->steering.y, 0.0f);

    // Back to the main menu through the game menu's Esc and its button,
    // and into the chapter again: the same start.
    TapKey(kEscapeKey, kFlightFrameSeconds);
    ASSERT_TRUE(ClickAction(kMainMenuAction));
    ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
    EXPECT_TRUE(game.menuScene);
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);
    ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
    EXPECT_EQ(RegisteredShips(), startingShips);
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    EXPECT_EQ(game.GetPlayer()->GetShipId(), DemoRecordIds::kPlayerShip);

    // The mission plays from its logic graph: the start message, then the
    // game-over screen once the raiders are destroyed.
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

// Nothing but warnings and errors reaches the standard error meanwhile: the
// autopilot's changes and who made each kill, lines for the developer, go
// to the log alone.
TEST_F(DemoSetPlayTest, ThePlayersMissilesDestroyARaiderAndTheStatisticsShowTheKillAndTheMissionsAchievement)
{
    GameOutput output;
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
    ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier());
    ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());

    // The nearest raider ahead, the ship turned onto it and the trigger held.
    TapKey(kNearestTargetKey, kFlightFrameSeconds);
    Ship* raider = player.GetTarget();
    ASSERT_NE(raider, nullptr);
    ASSERT_EQ(raider->GetParty(), DemoRecordIds::kEnemyParty);
    // The autopilot turns the ship onto the raider and keeps it there.
    TapKey(kContextKey, kFlightFrameSeconds);
    EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    const auto facing = [&] {
        const Vector4 toRaider = Normalize3(Vector4Difference(raider->GetAimPoint(), ship.GetEntity()->position));
        return Dot3(Normalize3(ship.GetEntity()->forward), toRaider);
    };
    for (int turn = 0; turn < 10 * 30 && facing() < 0.99f; ++turn)
        game.Update(kFlightFrameSeconds);
    EXPECT_GT(facing(), 0.99f);
    int frame = 0;
    // Full throttle toward it.
    for (; ship.GetThrottle() < 1.0f && frame < 30; ++frame)
        FlyHolding(kAccelerateKey);
    LetGo(kAccelerateKey);
    const Turret* weapon = ship.GetMainTurret();
    ASSERT_NE(weapon, nullptr);
    const std::int32_t loaded = weapon->GetAmmunition();
    for (; frame < 5 * 30 && weapon->GetAmmunition() == loaded; ++frame)
        FlyHolding(kFireKey);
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
        FlyHolding(kFireKey);
        missileHit = before - raider->GetHitPoints();
    }
    EXPECT_GE(missileHit, 0.5f * missile->damage);
    EXPECT_TRUE(ship.IsAlive());

    // The fight goes on until the raider is destroyed; its kill is the
    // player's.
    for (; frame < 30 * 30 && raider->IsAlive(); ++frame)
        FlyHolding(kFireKey);
    LetGo(kFireKey);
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
    ASSERT_TRUE(ClickButtonId(kGameOverStatisticsButton));
    WaitForScreen(StatisticsScreen::kScreen, 20);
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

    // The achievement list arrives from the online service's worker, which
    // a busy machine keeps waiting: the clock bounds the wait.
    const InterfaceButton* firstFlight = statistics.FindButtonByAction(kFirstMissionAchievementAction);
    ASSERT_NE(firstFlight, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (firstFlight->disabled != 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        game.Update(kFrameSeconds);
    }
    EXPECT_EQ(firstFlight->disabled, 0);
    EXPECT_NE(statistics.FindButtonByAction(kFirstMissionAchievementAction + 1)->disabled, 0);
    ASSERT_TRUE(ClickAction(kFirstMissionAchievementAction));
    const InterfaceTextField* achievement = statistics.FindTextField(AchievementButtons::kTextField);
    ASSERT_NE(achievement, nullptr);
    EXPECT_NE(ShownWords(*achievement).find(u"First"), std::u16string::npos);

    // Back to the game-over screen, on to the main menu, and quit.
    ASSERT_TRUE(ClickButtonId(kStatisticsBackButton));
    ASSERT_TRUE(WaitForScreen(kGameOverScreen, 20));
    ASSERT_TRUE(ClickButtonId(kGameOverMainMenuButton));
    ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu, 20));
    EXPECT_FALSE(game.quitRequest);
    ASSERT_TRUE(ClickButtonId(kQuitButton));
    EXPECT_TRUE(game.quitRequest);
    EXPECT_FALSE(game.Update(kFrameSeconds));

    // A healthy game on its own set has no warning to give.
    EXPECT_EQ(output.TakeStandardError(), "");
    const std::string log = output.Log();
    EXPECT_NE(log.find("Autopilot: engaged\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" destroyed by a shot of ship " + std::to_string(DemoRecordIds::kPlayerShip) +
                       ": the player's kill\n"),
              std::string::npos)
        << log;
}
