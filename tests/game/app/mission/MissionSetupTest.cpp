/*
 * Checks how the game tears down one world and sets up the next, for the menus' scene as well as
 * for a mission. The fixture writes small logic and mission files into a test folder, and the
 * tests then start a scene directly or set a pending interface action and let the game handle it.
 * The results land in process-wide registries and in the game object, from which a snapshot is
 * gathered so that two set-ups can be compared as a whole. The menu scene resets the campaign, so
 * a test that goes on to start a mission has to choose its campaign after that scene.
 */
#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicGraph.h"
#include "game/logic/LogicManager.h"
#include "game/world/ChaseCamera.h"
#include "game/world/FleetManager.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldObjects.h"

#include "core/MemoryStream.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "support/DialogFileWriter.h"
#include "support/LogicRecorder.h"
#include "support/ParameterFileWriter.h"
#include "support/ShipScene.h"
#include "SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // Each logic file gets a single node with its own ID, so the ID found in the logic manager
    // tells which file was loaded.
    constexpr std::int32_t kSetupMenuLogicNode = 300;
    constexpr std::int32_t kSetupFirstMissionLogicNode = 10;

    // What a mission leaves in the world and the game, to compare two
    // set-ups by.
    struct SetupMissionWorld
    {
        // The full party table, row by row: the relation of a to b is at a * kPartyCount + b.
        std::vector<std::int32_t> relations;
        // Ship IDs in registry order, so two worlds with the same ships in another order compare
        // as different.
        std::vector<std::int32_t> registeredShips;
        std::size_t fleets = 0;
        std::vector<std::int32_t> logicNodes;
        std::size_t planets = 0;
        std::size_t messages = 0;
        bool messagesMuted = false;
        std::int32_t viewMode = 0;
        bool menuScene = false;
        bool inChapter = false;
        std::int32_t campaign = 0;

        // Compares every field, so a field added here takes part at once, but it tells two worlds
        // apart only if Snapshot fills it too.
        bool operator==(const SetupMissionWorld&) const = default;
    };

    // The game on the ship scene's renderer and records, its save folder in
    // a sandbox; the logic and mission files are written by the tests.
    class GameMissionSetupTest : public ShipScene
    {
    protected:
        static constexpr std::int32_t kPlayerShipId = 7;
        static constexpr std::int32_t kWingmanShipId = 8;

        void SetUp() override
        {
            // The base comes first because the rest uses its folder and renderer. The ship record
            // must be read before a mission is loaded, since the ship elements refer to it by
            // paramID.
            ShipScene::SetUp();
            ASSERT_TRUE(InitSpecialFolders());
            for (const char* folder : {"Logic", "Parameters"})
                std::filesystem::create_directories(folder_.PathOf(folder));
            game.Init(64, 64);
            ReadRecords({ShipRecord(kShip, {{"shieldID", kShield}})});
            PutLogic(MissionSetup::kMenuSceneLogicFile, kSetupMenuLogicNode);
            PutLogic(1, kSetupFirstMissionLogicNode);
        }

        void TearDown() override
        {
            // The game is shut down while the base's renderer and records still exist. The options
            // are a shared instance, so they are put back for the next test.
            game.Shutdown();
            GameOptions::Instance().ResetDefaults();
            ShipScene::TearDown();
        }

        void PutLogic(std::int32_t number, std::int32_t nodeId) const
        {
            LogicGraph graph;
            // The node has neither conditions nor actions: it is there to be recognised by its ID
            // and changes nothing in the world.
            LogicRecorder::AddNode(graph, nodeId, 1, {}, {});
            std::unique_ptr<MemoryStream> stream = graph.Write(false);
            const auto* data = static_cast<const char*>(stream->GetData());
            // The size is passed along because the stream is binary, and a zero byte in it would
            // otherwise end the string early. Number 1 gives Logic/Logic1.lgc.
            folder_.Write("Logic/Logic" + std::to_string(number) + ".lgc", std::string(data, stream->Size()));
        }

        void PutMission(std::int32_t number, const std::vector<ParameterElement>& elements) const
        {
            const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
            // Number 0 is the menus' scene and 1 the first mission, which becomes
            // Parameters/xpack1.bml.
            folder_.Write("Parameters/xpack" + std::to_string(number) + ".bml", std::string(bytes.begin(), bytes.end()));
        }

        static ParameterElement ShipElement(std::int32_t id, std::int32_t party, float x)
        {
            // Ships differ in ID, party and x alone; paramID names the record read in SetUp.
            return {"SHIP",
                    {{"tierID", 0},
                     {"paramID", kShip},
                     {"pos", Vec4Value{x, 0.0f, 50.0f, 1.0f}},
                     {"party", party},
                     {"ID", id}}};
        }

        // The menus' scene: a ship, a fleet, a sun, and party 1 hostile.
        void PutMenuScene() const
        {
            // The relation is given once, for parties 0 and 1, and is expected to hold in both
            // directions: a test reads it back as 1 to 0.
            PutMission(0, {{"GAME", {{"chapter", 0}, {"chaptertosave", 0}}},
                           {"SOLARSYSTEM2", {{"mesh", std::string("Ships/Nozzle.mod")}, {"scale", 1.0f}}},
                           {"FLEET", {{"ID", 5}, {"party", 1}, {"pos", Vec4Value{20.0f, 0.0f, 0.0f, 1.0f}}}},
                           ShipElement(3, 0, 0.0f),
                           {"PARTY", {{"Party1", 0}, {"Party2", 1}, {"Relation", PartyRelations::kHostile}}}});
        }

        SetupMissionWorld Snapshot() const
        {
            // Reads the shared instances as they are at the time of the call. It needs the game's
            // player, so it can be used only after Init.
            SetupMissionWorld world;
            const PartyRelations& relations = PartyRelations::Instance();
            for (int a = 0; a < PartyRelations::kPartyCount; ++a)
            {
                for (int b = 0; b < PartyRelations::kPartyCount; ++b)
                    world.relations.push_back(relations.GetRelation(a, b));
            }
            for (const std::unique_ptr<Ship>& ship : ShipRegistry::Instance().GetShips())
                world.registeredShips.push_back(ship->GetShipId());
            world.fleets = FleetManager::Instance().GetFleets().size();
            for (const std::unique_ptr<LogicNode>& node : LogicManager::Instance().nodes)
                world.logicNodes.push_back(node->ID);
            world.planets = SolarSystem::Instance().GetCount();
            world.messages = HudMessages::Instance().GetMessages().size();
            world.messagesMuted = HudMessages::Instance().IsDisabled();
            world.viewMode = game.GetPlayer()->GetViewMode();
            world.menuScene = game.menuScene;
            world.inChapter = game.inChapter;
            world.campaign = game.campaign;
            return world;
        }

        // Declared before the game, so it is built first and destroyed last, and the sandbox is in
        // place for the game's whole life.
        SpecialFolderSandbox sandbox_;
        Game game;
    };
}

TEST_F(GameMissionSetupTest, TheMenuSceneRunsLogicThirtyOverTheFirstMissionFile)
{
    PutMenuScene();
    // A campaign other than the expected -1, so that the check below shows the scene resetting it.
    game.campaign = 2;
    game.GetMissionSetup().StartMenuScene();

    const SetupMissionWorld world = Snapshot();
    EXPECT_EQ(world.logicNodes, std::vector<std::int32_t>{kSetupMenuLogicNode});
    EXPECT_EQ(world.registeredShips, std::vector<std::int32_t>{3});
    EXPECT_EQ(world.fleets, 1u);
    EXPECT_EQ(world.planets, 1u);
    EXPECT_EQ(PartyRelations::Instance().GetRelation(1, 0), PartyRelations::kHostile);
    EXPECT_TRUE(world.menuScene);
    EXPECT_FALSE(world.inChapter);
    EXPECT_EQ(world.campaign, -1);
    EXPECT_EQ(world.viewMode, ChaseCamera::kDeath);
    EXPECT_TRUE(world.messagesMuted);
    EXPECT_FLOAT_EQ(game.fadeTimer, Game::kFadeSeconds);
    // No ship is flown over the menus.
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);
}

TEST_F(GameMissionSetupTest, BackToTheMainMenuBuildsTheSameMenuSceneAgain)
{
    PutMenuScene();
    game.GetMissionSetup().StartMenuScene();
    const SetupMissionWorld first = Snapshot();

    // What a chapter changes in between is gone again.
    PartyRelations::Instance().SetRelation(2, 3, PartyRelations::kHostile);
    // The scene leaves the messages muted and the list, view mode, campaign and chapter flag at
    // its own values. Each is changed here, so a set-up that skips one of them makes the snapshots
    // differ.
    HudMessages::Instance().SetDisabled(false);
    HudMessages::Instance().Add(41, 0, 0, 0, 0, 3.0f, false);
    game.GetPlayer()->SetViewMode(ChaseCamera::kCockpit);
    game.campaign = 1;
    game.inChapter = true;
    // Action 99 is the way back to the main menu. Handling it must also set the pending action
    // back to 0, or it would still be waiting the next time actions are handled.
    InterfaceManager::Instance().pendingAction = 99;
    game.HandleScreenActions();

    EXPECT_EQ(Snapshot(), first);
    EXPECT_EQ(InterfaceManager::Instance().pendingAction, 0);
}

TEST_F(GameMissionSetupTest, ContinuingWithNoLoadedSaveBringsTheMenuSceneBackInsteadOfAnEmptyWorld)
{
    PutMenuScene();
    game.GetMissionSetup().StartMenuScene();
    const SetupMissionWorld menu = Snapshot();

    // Action 2 is the continue request. No save has been loaded in this test, so the scene must
    // come back equal to the first one, ships, logic and relations included.
    InterfaceManager::Instance().pendingAction = 2;
    game.HandleScreenActions();

    EXPECT_EQ(Snapshot(), menu);
}

TEST_F(GameMissionSetupTest, ClearingTheWorldLeavesEveryPartyOnItsOwnSideOnly)
{
    PutMenuScene();
    game.GetMissionSetup().StartMenuScene();
    // The menu scene leaves this flag false, so it is set by hand to give ClearWorld something to
    // reset.
    game.inChapter = true;
    game.GetMissionSetup().ClearWorld();

    const PartyRelations& relations = PartyRelations::Instance();
    for (int a = 0; a < PartyRelations::kPartyCount; ++a)
    {
        // The table is checked in full: the same side on the diagonal, neutral elsewhere. The
        // hostility of parties 0 and 1 from the scene must therefore be gone.
        for (int b = 0; b < PartyRelations::kPartyCount; ++b)
            EXPECT_EQ(relations.GetRelation(a, b), a == b ? PartyRelations::kSameSide : PartyRelations::kNeutral)
                << a << ' ' << b;
    }
    EXPECT_TRUE(ShipRegistry::Instance().GetShips().empty());
    EXPECT_TRUE(FleetManager::Instance().GetFleets().empty());
    EXPECT_TRUE(LogicManager::Instance().nodes.empty());
    EXPECT_EQ(SolarSystem::Instance().GetCount(), 0u);
    // The registry owns the ships while the world keeps its own list of pointers to them, so both
    // must be emptied or the list would point at destroyed ships.
    EXPECT_TRUE(WorldObjects::Instance().GetShips().empty());
    EXPECT_FALSE(game.inChapter);
}

TEST_F(GameMissionSetupTest, AMissionStartedAgainEndsTheOldWorldsTransmission)
{
    PutMission(1, {ShipElement(kPlayerShipId, 0, 0.0f), {"PLAYERSHIP", {{"shipID", kPlayerShipId}}}});
    const std::vector<std::uint8_t> texts =
        DialogFileWriter::WriteDialogs({{"D_5", {{0, "translateFirst", "rec_1", 0}}}});
    std::filesystem::create_directories(folder_.PathOf("Localisation"));
    folder_.Write("Localisation/Velmora.dat", std::string(texts.begin(), texts.end()));
    DialogPlayer& dialogs = DialogPlayer::Instance();
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), GetTranslationTable()));
    game.GetMissionSetup().StartMenuScene();
    // Set after the menu scene, which puts the campaign at -1, and before the action that starts
    // the mission.
    game.campaign = 1;
    InterfaceManager::Instance().pendingAction = 100;
    game.HandleScreenActions();
    // Dialog 5 is the D_5 entry written above. It starts after the first mission is up, so it
    // belongs to the world that the second start replaces.
    dialogs.Start(5, 1);
    ASSERT_TRUE(dialogs.IsActive());

    InterfaceManager::Instance().pendingAction = 100;
    game.HandleScreenActions();
    EXPECT_FALSE(dialogs.IsActive());
    // The restart must do more than clear: the player has a ship again, taken from the PLAYERSHIP
    // element.
    EXPECT_NE(game.GetPlayer()->GetShip(), nullptr);
}

TEST_F(GameMissionSetupTest, ANewGameStartsThePlayerInItsShipInFreeFlight)
{
    // The wingman is listed before the player's ship, so finding the player's ship first in the
    // world's list cannot come from the order in the file.
    PutMission(1, {{"GAME", {{"chapter", 1}, {"chaptertosave", 2}}},
                   ShipElement(kWingmanShipId, 0, 20.0f),
                   ShipElement(kPlayerShipId, 0, 0.0f),
                   {"PLAYERSHIP", {{"shipID", kPlayerShipId}, {"mapQuadID", 100}}}});
    game.GetMissionSetup().StartMenuScene();
    game.campaign = 1;
    // The menu scene has just set the timer to kFadeSeconds; zeroing it makes the later check
    // prove that the mission starts a fade of its own.
    game.fadeTimer = 0.0f;
    // The new-game action of mission 1.
    InterfaceManager::Instance().pendingAction = 100;
    game.HandleScreenActions();

    Ship* ship = ShipRegistry::Instance().FindShip(kPlayerShipId);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(game.GetPlayer()->GetShip(), ship);
    EXPECT_TRUE(ship->IsPlayerShip());
    EXPECT_EQ(ship->GetAiState(), Player::kFreeFlightState);
    EXPECT_FLOAT_EQ(ship->GetThrottle(), 0.0f);
    // The player's ship leads the world's lists.
    ASSERT_FALSE(WorldObjects::Instance().GetShips().empty());
    EXPECT_EQ(WorldObjects::Instance().GetShips()[0], ship);
    // Node 10 alone means that the first mission's logic has replaced the menus' node 300 and was
    // not added to it.
    EXPECT_EQ(Snapshot().logicNodes, std::vector<std::int32_t>{kSetupFirstMissionLogicNode});
    EXPECT_FALSE(game.menuScene);
    EXPECT_TRUE(game.inChapter);
    EXPECT_FALSE(HudMessages::Instance().IsDisabled());
    EXPECT_FLOAT_EQ(game.fadeTimer, Game::kFadeSeconds);
    EXPECT_FLOAT_EQ(game.saveDelay, 0.0f);
    // The mission file's GAME element follows the reset of the chapter to save.
    EXPECT_EQ(game.chapterToSave, 2);
    EXPECT_EQ(game.chapter, 1);
}
