// MissionFrameTest.cpp, the game's frame through a mission's start, its frame
// and its end with the world: the pools and connections, the messages,
// cutscenes, the logic and the solar system.

#include "game/app/Game.h"
#include "game/app/HudMessages.h"
#include "game/app/MoviePlayer.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicTimers.h"
#include "game/world/Bullet.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ShapeLibrary.h"
#include "game/world/Ship.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"

#include "support/GameFrameFixtures.h"
#include "support/GameVideoFile.h"
#include "support/LogicRecorder.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/SolarSystemDocument.h"

#include <gtest/gtest.h>

#include <vector>

// One SPACEOBJ record is read before the start, so the mission should build exactly one pool,
// found under the record's ID of 80. Shutdown must then undo what the start connected.
TEST_F(GameFrameTest, StartingAMissionBuildsTheSpecialObjectPoolsAndConnectsTheWorld)
{
    const std::vector<std::uint8_t> records =
        WriteParameterDocument({{"SPACEOBJ", {{"ID", 80}, {"type", 2}, {"HP", 5.0f}, {"count", 2}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    // With the main menu showing and a new mission pending, a single frame runs the whole start,
    // so the checks can follow right after it.
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    SpecialObjectPools& pools = SpecialObjectPools::Instance();
    ASSERT_EQ(pools.GetPoolCount(), 1u);
    EXPECT_NE(pools.Get(80), nullptr);
    WorldObjects& world = WorldObjects::Instance();
    EXPECT_EQ(Bullet::GetWorld(), &world);
    EXPECT_EQ(Ship::GetHudMessages(), &HudMessages::Instance());
    // Called before Shutdown so that the zero bullet and debris counts below are read after the
    // pools had been created.
    world.CreatePools();

    game.Shutdown();
    EXPECT_FALSE(pools.IsInitialised());
    EXPECT_EQ(pools.GetPoolCount(), 0u);
    EXPECT_EQ(world.GetProjectilePools().GetBulletCount(), 0u);
    EXPECT_EQ(world.GetDebrisField().GetEntityCount(), 0u);
    // Both pointers are reached through the classes, not the game, so if they stayed set they
    // would outlast the mission they were connected for.
    EXPECT_EQ(Bullet::GetWorld(), nullptr);
    EXPECT_EQ(Ship::GetHudMessages(), nullptr);
    GetShapeLibrary().Clear();
}

TEST_F(GameFrameTest, AMissionStartsWithAnEmptyMessageListThatTakesMessages)
{
    // A message and the disabled flag are left over from before the mission, so only a reset
    // during the start can give the empty, enabled list checked below.
    HudMessages& messages = HudMessages::Instance();
    messages.Add(44, 0, 0, 0, 0, 0.0f, false);
    messages.SetDisabled(true);
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    EXPECT_TRUE(messages.GetMessages().empty());
    EXPECT_FALSE(messages.IsDisabled());

    messages.Add(41, 0, 0, 0, 0, 0.0f, false);
    game.Shutdown();
    EXPECT_TRUE(messages.GetMessages().empty());
}

TEST_F(GameRendererTest, TheSolarSystemFollowsTheCameraTakesTheFlareOptionAndGoesAtShutdown)
{
    SolarSystem& solarSystem = SolarSystem::Instance();
    ReadSolarBodies(WriteSolarBodies(SolarBackdropAndSun(), false), false, &solarSystem);
    ASSERT_EQ(solarSystem.GetCount(), 2u);
    Renderer& renderer = *GetRenderer();
    ASSERT_NE(renderer.camera, nullptr);
    renderer.camera->position = {1.0f, 2.0f, 3.0f, 1.0f};
    screens.current = ScreenId::kFlight;
    game.Update(0.1f);
    const Vector4& backdrop = solarSystem.GetPlanet(SolarSystem::kBackdrop).GetEntity().position;
    EXPECT_FLOAT_EQ(backdrop.x, 1.0f);
    EXPECT_FLOAT_EQ(backdrop.z, 3.0f);

    InterfaceManager& interface = InterfaceManager::Instance();
    // Action 814 applies the slider's value, and one frame carries the 0.3 through to the sky's
    // flare strength, even with a time step of zero.
    interface.pendingAction = 814;
    interface.sliderValue = 0.3f;
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(renderer.GetSky()->GetParameters().flareStrength, 0.3f);
    // Lets the profile save that follows a changed option finish before the game is shut down.
    FinishProfileSave(game);

    game.Shutdown();
    EXPECT_EQ(solarSystem.GetCount(), 0u);
}

TEST_F(GameFrameTest, ACutsceneHoldsTheMissionStillButTheSaveDelayRuns)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Cutscene/cutscene1.wmv")));
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, true);
    ASSERT_NE(movies.GetStream(), nullptr);
    // While the cutscene plays, the frame still counts the delay down, 1.0 - 0.25 = 0.75, but
    // leaves missionIdle set. The same call after Stop clears the flag.
    game.saveDelay = 1.0f;
    game.missionIdle = true;
    game.UpdateMission(0.25f);
    EXPECT_FLOAT_EQ(game.saveDelay, 0.75f);
    EXPECT_TRUE(game.missionIdle);

    movies.Stop();
    game.UpdateMission(0.25f);
    EXPECT_FALSE(game.missionIdle);
}

TEST_F(GameFrameTest, TheMissionFrameRunsTheLogicActionsAndThenTheTimers)
{
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    LogicManager& logic = LogicManager::Instance();
    // Drops the nodes the mission start loaded, so that the node added below is the one whose
    // actions are seen.
    logic.Clear();
    LogicCommand addTimer;
    addTimer.type = 6;
    addTimer.param_int[0] = 3;
    LogicCommand lockSaves;
    lockSaves.type = 44;
    lockSaves.param_int[0] = 1;
    LogicRecorder::AddNode(logic, 1, 1, {}, {addTimer, lockSaves});
    logic.RebuildLists();

    game.UpdateMission(0.5f);
    // The action adds timer 3 and the timers advance later in the same frame, so it already reads
    // the full step of 0.5. Were the timers run first, it would have missed this step.
    EXPECT_FLOAT_EQ(LogicTimers::Instance().GetValue(3), 0.5f);
    EXPECT_TRUE(game.lock);
    EXPECT_FALSE(game.IsIdle());
    logic.Clear();
    LogicTimers::Instance().Clear();
}
