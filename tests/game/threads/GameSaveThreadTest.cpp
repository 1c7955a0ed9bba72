/*
 * Saves game state through the save manager, loads it back and checks what the game makes of it.
 * Saving and loading run in the background: Finished starts a request and waits for its end, and
 * Done readies the manager for the next one. The state lives both in the Game member and in
 * singletons such as PartyRelations, so the tests change both between saving and loading; a match
 * can then come only from the save.
 */
#include "support/SaveFolderSandbox.h"

#include "game/app/Game.h"
#include "game/app/SaveManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicManager.h"
#include "game/world/PartyRelations.h"

#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
    // The real save manager and platform services on a temporary save folder.
    class GameSaveTest : public SaveFolderSandbox
    {
    protected:
        void TearDown() override
        {
            PlatformServices::DestroyInstance();
            SaveManager::DestroyInstance();
            // These two outlive the fixture, so a relation set in one test would still hold in the
            // next.
            LogicManager::Instance().Clear();
            PartyRelations::Instance() = PartyRelations();
        }

        // The finished state of a request the save manager took at once.
        static std::int32_t Finished(const std::function<bool()>& request)
        {
            SaveManager& saves = SaveManager::Instance();
            const bool taken = request();
            // A refused request fails the test and skips the wait; the state returned is then
            // whatever the manager had before.
            EXPECT_TRUE(taken);
            // The limit keeps a stuck request from hanging the run: after a minute kPending is
            // returned, and the caller's comparison with kSucceeded fails.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (taken && saves.GetState() == SaveManager::kPending && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            return saves.GetState();
        }

        static void Done()
        {
            SaveManager::Instance().ResetState();
            SaveManager::Instance().Close();
        }

        Game game;
    };
}

TEST_F(GameSaveTest, SavedGameLoadsBackIntoTheGameState)
{
    game.chapter = 3;
    game.chapterToSave = 4;
    game.fleetToSaveChapter = 2;
    // Set as (0, 5) and read back below as (5, 0): a relation holds in both directions.
    PartyRelations::Instance().SetRelation(0, 5, PartyRelations::kHostile);
    // The load further down passes the same 1, 3 and false, which is how it finds this save.
    ASSERT_EQ(Finished([&] { return game.GetStateSaves().SaveGame(1, 3, false); }), SaveManager::kSucceeded);
    Done();

    // Nothing loaded yet: nothing to apply.
    EXPECT_FALSE(game.GetStateSaves().ApplyLoadedSave());

    PartyRelations::Instance() = PartyRelations();
    game.chapter = 0;
    game.chapterToSave = 0;
    game.fleetToSaveChapter = 0;
    // The lock is set so that the last check can show that applying a save releases it.
    game.lock = true;
    ASSERT_EQ(Finished([] { return SaveManager::Instance().LoadGame(1, 3, false); }), SaveManager::kSucceeded);
    // The loaded save is applied before Done closes the manager.
    ASSERT_TRUE(game.GetStateSaves().ApplyLoadedSave());
    Done();
    EXPECT_EQ(game.chapter, 3);
    EXPECT_EQ(game.chapterToSave, 4);
    EXPECT_EQ(game.fleetToSaveChapter, 2);
    EXPECT_EQ(PartyRelations::Instance().GetRelation(5, 0), PartyRelations::kHostile);
    EXPECT_FALSE(game.lock);
}

TEST_F(GameSaveTest, ASaveMadeInFlightLoadsBackThroughThePollIntoItsMission)
{
    game.campaign = 1;
    game.GetMissionSetup().Reset();
    ASSERT_TRUE(game.GetMissionSetup().SetupMission(0, 1, false));
    PartyRelations::Instance().SetRelation(0, 5, PartyRelations::kHostile);
    ASSERT_EQ(Finished([&] { return game.GetStateSaves().SaveGame(1, 3, false); }), SaveManager::kSucceeded);
    Done();

    // Back in the menus, the save is asked for and applied by the poll.
    InterfaceManager::Instance().pendingAction = 99;
    // This ends the chapter and makes the relation neutral again, as the next two checks confirm,
    // so the hostile relation found after the load has to come from the save.
    game.HandleScreenActions();
    EXPECT_FALSE(game.inChapter);
    EXPECT_EQ(PartyRelations::Instance().GetRelation(5, 0), PartyRelations::kNeutral);
    game.campaign = 1;
    ASSERT_EQ(Finished([&] {
                  // The flag tells the poll that a load is under way. It holds what LoadGame
                  // returned, so a refused load leaves nothing to poll for.
                  game.saveLoadPending = SaveManager::Instance().LoadGame(1, 3, false);
                  return game.saveLoadPending;
              }),
              SaveManager::kSucceeded);
    EXPECT_TRUE(game.GetSaveRequests().PollSaveLoad());
    EXPECT_FALSE(game.saveLoadPending);
    EXPECT_EQ(PartyRelations::Instance().GetRelation(5, 0), PartyRelations::kHostile);
    EXPECT_TRUE(game.inChapter);
    EXPECT_FALSE(game.menuScene);
    EXPECT_FLOAT_EQ(game.saveDelay, MissionSetup::kLoadedSaveDelaySeconds);
    // The first poll cleared the flag, so a second one has nothing to do and the save isn't
    // applied twice.
    EXPECT_FALSE(game.GetSaveRequests().PollSaveLoad());
    game.GetMissionSetup().Reset();
}

TEST_F(GameSaveTest, AFailedLoadDuringAChapterGoesBackToTheMenuScene)
{
    game.campaign = 1;
    game.GetMissionSetup().Reset();
    ASSERT_TRUE(game.GetMissionSetup().SetupMission(0, 1, false));
    ASSERT_TRUE(game.inChapter);
    // The failure is staged without any file: the flag says that a load is pending and the
    // manager's state says that it failed.
    game.saveLoadPending = true;
    SaveManager::Instance().SetState(SaveManager::kFailed);
    // True means that the poll dealt with the end of a load, not that the load worked; the chapter
    // is left and the campaign goes back to -1.
    EXPECT_TRUE(game.GetSaveRequests().PollSaveLoad());
    EXPECT_FALSE(game.inChapter);
    EXPECT_TRUE(game.menuScene);
    EXPECT_EQ(game.campaign, -1);
    EXPECT_EQ(InterfaceManager::Instance().pendingAction, 0);
    game.GetMissionSetup().Reset();
}
