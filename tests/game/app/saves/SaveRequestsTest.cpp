// SaveRequestsTest.cpp, the game's frame through the save manager's requests as
// the frame follows them: the save's message, the profile, the slot list, the
// saving indicator and the start button while a mission loads.

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/SaveManager.h"
#include "game/interface/InterfaceManager.h"

#include "services/PlatformServices.h"
#include "services/SlotEvent.h"

#include "support/EventRecorder.h"
#include "support/GameFrameFixtures.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
    // Holds the platform services' worker inside the next load or save
    // answer. Made while the save manager exists, it holds after the manager
    // heard the answer: the game sees it while the job that gave it has not
    // returned. Made before the game makes the manager, it holds before: the
    // job is still running for the game.
    class HeldAnswer
    {
    public:
        HeldAnswer()
        {
            recorder_.hook = [this] { gate_.WaitInside(); };
            PlatformServices::Instance()->AddListener(&recorder_);
        }
        ~HeldAnswer()
        {
            gate_.Open();
            PlatformServices::Instance()->RemoveListener(&recorder_);
        }
        HeldAnswer(const HeldAnswer&) = delete;
        HeldAnswer& operator=(const HeldAnswer&) = delete;

        void WaitUntilHeld() { gate_.WaitUntilInside(); }
        void Release() { gate_.Open(); }

    private:
        EventRecorder<SlotEvent> recorder_;
        Gate gate_;
    };
} // namespace

TEST_F(GameFrameTest, AFinishedSaveShowsItsMessageForTwoSecondsOfMission)
{
    HudMessages& messages = HudMessages::Instance();
    screens.current = ScreenId::kFlight;
    game.savePending = true;
    SaveManager::Instance().SetState(SaveManager::kFailed);
    game.Update(0.5f);
    EXPECT_FALSE(game.savePending);
    EXPECT_TRUE(messages.GetMessages().empty());

    game.savePending = true;
    SaveManager::Instance().SetState(SaveManager::kSucceeded);
    game.Update(0.5f);
    EXPECT_FALSE(game.savePending);
    ASSERT_EQ(messages.GetMessages().size(), 1u);
    EXPECT_EQ(messages.GetMessages()[0].number, 58);
    // The same frame's mission update aged it.
    EXPECT_FLOAT_EQ(messages.GetMessages()[0].timeLeft, 1.5f);
    EXPECT_FLOAT_EQ(messages.GetFlashTime(), HudMessages::kFlashSeconds - 0.5f);
    // A paused flight leaves it as it is.
    game.paused = true;
    game.Update(1.5f);
    EXPECT_TRUE(messages.Contains(58));
    game.paused = false;
    game.Update(1.5f);
    EXPECT_FALSE(messages.Contains(58));
}

TEST_F(GameFrameTest, FailedProfileLoadStillRegistersTheListeners)
{
    screens.current = ScreenId::kStart;
    game.profileLoadPending = true;
    SaveManager::Instance().ResetState();
    game.Update(0.02f);
    EXPECT_TRUE(game.profileLoadPending);
    EXPECT_EQ(screens.updates, 0);
    EXPECT_TRUE(game.presentationAllowed);

    SaveManager::Instance().SetState(SaveManager::kFailed);
    game.Update(0.02f);
    EXPECT_FALSE(game.profileLoadPending);
    EXPECT_TRUE(game.AreListenersRegistered());
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kLanguageChoice});
    EXPECT_EQ(screens.updates, 0);
    game.Update(0.02f);
    EXPECT_EQ(screens.updates, 1);
}

TEST_F(GameFrameTest, SavingIndicatorHoldsOnlyWhenSavingStops)
{
    game.SetSavingIndicator(false);
    EXPECT_EQ(game.savingIndicatorHold.load(), 0);
    game.SetSavingIndicator(true);
    EXPECT_EQ(game.savingIndicatorOn.load(), 1);
    EXPECT_EQ(game.savingIndicatorHold.load(), 0);
    game.SetSavingIndicator(false);
    EXPECT_EQ(game.savingIndicatorOn.load(), 0);
    EXPECT_EQ(game.savingIndicatorHold.load(), 1);
}

// The slot list is asked for as the chapter list shows; while the options
// just changed are still being saved it waits for that save, then comes.
TEST_F(GameFrameTest, ReadSlotListUnlocksTheSavedChaptersOfTheChosenCampaign)
{
    PutData("Parameters/Campaign2.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateSecond")}}},
                                    {"Chapter", {{"ID", 1}, {"Descr", std::string("one")}}},
                                    {"Chapter", {{"ID", 2}, {"Descr", std::string("two")}}},
                                    {"Chapter", {{"ID", 3}, {"Descr", std::string("three")}}}},
                                   false));
    std::vector<ParameterElement> chapterScreen{{"SCREEN", {{"ID", 12}}},
                                                {"SCREEN", {{"ID", 13}, {"start_action", 8}}},
                                                {"BUTTON", {{"ID", 140}, {"scrID", 13}, {"action", 20}}}};
    for (std::int32_t id = 107; id < 110; ++id)
        chapterScreen.push_back({"BUTTON", {{"ID", id}, {"scrID", 13}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(chapterScreen, false));
    // Chapter 3 of campaign 2, and chapter 2 of another campaign.
    WriteFile(SavePath("slot2003.sav"), "x");
    WriteFile(SavePath("slot1002.sav"), "x");
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    CampaignList& campaigns = CampaignList::Instance();
    campaigns.Load();
    game.campaign = 2;
    const InterfaceScreen* screen = interface.FindScreen(13);

    // The game makes the save manager in the first case's frame, after the
    // hold listens.
    for (const bool behindProfileSave : {true, false})
    {
        SCOPED_TRACE(behindProfileSave);
        campaigns.FillChapterScreen(interface, 2);
        std::optional<HeldAnswer> held;
        if (behindProfileSave)
        {
            held.emplace();
            GameOptions::Instance().changed = 1;
            game.Update(0.0f);
            ASSERT_TRUE(game.profileSavePending);
            held->WaitUntilHeld();
        }
        // Showing the screen asks for the slots.
        interface.ShowScreen(13, true);
        game.Update(0.0f);
        EXPECT_EQ(game.slotListRequested, !behindProfileSave);
        if (held)
        {
            held->Release();
            RunFramesWhile(game, game.profileSavePending);
            ASSERT_FALSE(game.profileSavePending);
            game.Update(0.0f);
            EXPECT_TRUE(game.slotListRequested);
        }
        RunFramesWhile(game, game.slotListRequested);
        EXPECT_FALSE(game.slotListRequested);
        EXPECT_EQ(screen->FindButton(107)->transition, 28);
        EXPECT_EQ(screen->FindButton(107)->disabled, 0);
        EXPECT_EQ(screen->FindButton(108)->disabled, 1);
        EXPECT_EQ(screen->FindButton(109)->disabled, 0);
        interface.ShowScreen(12, true);
    }
    campaigns.Clear();
}

// A later chapter whose start was asked for while the changed options were
// being saved loads its save in the frame after the save's answer, while the
// job that gave the answer is still returning.
TEST_F(GameFrameTest, AChapterStartedRightAfterTheProfileSaveAnswersLoadsItsSave)
{
    ASSERT_NO_FATAL_FAILURE(InitWithProfile());
    screens.current = ScreenId::kMainMenu;
    HeldAnswer held;
    GameOptions::Instance().changed = 1;
    game.Update(0.0f);
    ASSERT_TRUE(game.profileSavePending);
    AskForChapterStart(false, 0.0f);
    held.WaitUntilHeld();

    game.Update(0.0f);
    EXPECT_FALSE(game.profileSavePending);
    EXPECT_TRUE(game.pendingNewMission);
    game.Update(0.0f);
    EXPECT_FALSE(game.pendingNewMission);
    EXPECT_TRUE(game.saveLoadPending);
    held.Release();
    // Nothing was saved: the load comes back empty-handed.
    RunFramesWhile(game, game.saveLoadPending);
    EXPECT_FALSE(game.saveLoadPending);
}

// A load the save manager refuses although the game waited for it to be
// free is no silent nothing: the player is told that the save did not load.
TEST_F(GameFrameTest, ARefusedChapterLoadShowsThatTheSaveDidNotLoad)
{
    constexpr std::int32_t kNoticeScreen = 41;
    PutData("Parameters/Interface1.bml", WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                                                 {"SCREEN", {{"ID", kNoticeScreen}}},
                                                                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kNoticeScreen}}}},
                                                                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    interface.ShowScreen(ScreenId::kMainMenu, true);
    // A request the game does not know of keeps the manager busy.
    ASSERT_TRUE(SaveManager::Instance().RequestSlotList());
    for (const bool savedGame : {false, true})
    {
        SCOPED_TRACE(savedGame);
        AskForChapterStart(savedGame, 0.0f);
        game.inputReady = false;
        testing::internal::CaptureStderr();
        game.Update(0.0f);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(savedGame ? "the load of slot 1000 was refused"
                                                                        : "the load of slot 1002 was refused"),
                  std::string::npos);
        EXPECT_FALSE(game.pendingNewMission);
        EXPECT_FALSE(game.pendingSaveLoad);
        EXPECT_FALSE(game.saveLoadPending);
        EXPECT_TRUE(game.inputReady);
        EXPECT_TRUE(game.damagedContentNotice.shown);
        EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
        EXPECT_EQ(WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(1)->text),
                  u"translateTxtSavedGameNotLoaded");
        game.damagedContentNotice.shown = false;
        interface.ShowScreen(ScreenId::kMainMenu, true);
    }
    EXPECT_EQ(game.chapter, 2);
    interface.Clear();
}

TEST_F(GameFrameTest, TheStartButtonHoldsTheInputWhileTheMissionLoads)
{
    // Without the briefing screen nothing changes.
    game.SetStartButtonReady(false);
    EXPECT_TRUE(game.inputReady);

    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", MenuScreenTexts::kBriefingScreen}}},
                 {"BUTTON",
                  {{"ID", 3}, {"scrID", MenuScreenTexts::kBriefingScreen}, {"action", ActionIds::kStartMission}}}},
                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    const InterfaceButton& start = *interface.FindScreen(MenuScreenTexts::kBriefingScreen)->FindButton(3);
    game.SetStartButtonReady(false);
    EXPECT_FALSE(game.inputReady);
    EXPECT_EQ(start.disabled, 1);
    game.SetStartButtonReady(true);
    EXPECT_TRUE(game.inputReady);
    EXPECT_EQ(start.disabled, 0);
    interface.Clear();
}
