// SaveRequestsTest.cpp, the game's frame through the save manager's requests as
// the frame follows them: the save's message, the profile, the slot list, the
// saving indicator and the start button while a mission loads.

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/HudMessages.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/SaveManager.h"
#include "game/interface/InterfaceManager.h"

#include "support/GameFrameFixtures.h"
#include "support/ParameterFileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(GameFrameTest, ReadSlotListUnlocksTheSavedChaptersOfTheChosenCampaign)
{
    PutData("Parameters/Campaign2.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateSecond")}}},
                                    {"Chapter", {{"ID", 1}, {"Descr", std::string("one")}}},
                                    {"Chapter", {{"ID", 2}, {"Descr", std::string("two")}}},
                                    {"Chapter", {{"ID", 3}, {"Descr", std::string("three")}}}},
                                   false));
    std::vector<ParameterElement> chapterScreen{{"SCREEN", {{"ID", 13}, {"start_action", 8}}},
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
    campaigns.FillChapterScreen(interface, 2);

    game.campaign = 2;
    // Showing the screen asks for the slots.
    interface.ShowScreen(13, true);
    game.Update(0.0f);
    ASSERT_TRUE(game.slotListRequested);
    for (int frame = 0; frame < 2000 && game.slotListRequested; ++frame)
    {
        game.Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(game.slotListRequested);
    const InterfaceScreen* screen = interface.FindScreen(13);
    EXPECT_EQ(screen->FindButton(107)->transition, 28);
    EXPECT_EQ(screen->FindButton(107)->disabled, 0);
    EXPECT_EQ(screen->FindButton(108)->disabled, 1);
    EXPECT_EQ(screen->FindButton(109)->disabled, 0);
    campaigns.Clear();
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
