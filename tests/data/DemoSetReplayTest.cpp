#include "support/DemoSetGameTest.h"

#include "core/VectorMath.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/logic/Quest.h"
#include "game/world/Player.h"
#include "input/Keyboard.h"
#include "velmora/DemoRecordIds.h"
#include "velmora/MenuScreens.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

namespace
{
constexpr std::int32_t kPlayedChapterScreen = 28;
constexpr std::int32_t kGameOverMenuButton = 50;
constexpr std::int32_t kFirstCampaignSlot = 107;
// The campaign has one chapter: it fills the last slot.
constexpr std::int32_t kFirstChapterSlot = 109;
constexpr std::int32_t kStartAnewButton = 50;
constexpr std::int32_t kContinueSavedButton = 51;
constexpr std::int32_t kBriefingStartButton = 50;
constexpr std::int32_t kBriefingTitleButton = 13;
constexpr std::int32_t kBriefingTaskField = 2;
} // namespace

// The first chapter won with a save made on the way, and the player back on
// the chapter list's choice for a chapter played before.
class DemoSetReplayTest : public DemoSetGameTest
{
protected:
    // The button of the current screen clicked with the player's mouse.
    void Click(std::int32_t buttonId) { ASSERT_TRUE(ClickButtonId(buttonId)); }

    // Frames, with time for the services' workers, until done holds.
    void WaitFor(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 400 && !done(); ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            game.Update(kFrameSeconds);
        }
    }

    // W held for a second: the fighter launches, and the raiders break in
    // one after another until all three are on it.
    void LaunchAndDrawTheRaiders()
    {
        Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
        for (int frame = 0; frame < 30; ++frame)
            Frame(kFlightFrameSeconds);
        Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
        for (int frame = 0; frame < 20 * 30; ++frame)
            Frame(kFlightFrameSeconds);
    }

    // The nearest raider's distance from the player's fighter.
    float NearestRaider() const
    {
        const Vector4 player = game.GetPlayer()->GetShipPosition();
        float nearest = std::numeric_limits<float>::max();
        for (const Ship* raider : Raiders())
        {
            if (!raider->IsAlive())
                continue;
            const Vector4 offset = Vector4Difference(raider->GetEntity()->position, player);
            nearest = std::min(nearest, std::sqrt(Dot3(offset, offset)));
        }
        return nearest;
    }

    void WinAndChooseTheChapterAgain(bool launchFirst = false)
    {
        // The save folder is the sandbox's, as the program's start-up mounts it.
        GetResourceManager().ClearMounts();
        Ship* ship = FlyTheFirstChapter();
        ASSERT_NE(ship, nullptr);
        ship->SetImmune(true);
        for (int frame = 0; frame < 4 * 30; ++frame)
            game.Update(kFlightFrameSeconds);
        if (launchFirst)
            LaunchAndDrawTheRaiders();
        // The autosave the game makes in flight (at a jump's arrival), then
        // the raiders fall: won.
        ASSERT_TRUE(game.GetStateSaves().SaveGame(game.campaign, game.chapter, true));
        game.savePending = true;
        WaitFor([&] { return !game.savePending; });
        ASSERT_FALSE(game.savePending);
        for (Ship* raider : Raiders())
            raider->Destroy();
        WaitFor([&] { return game.GetCurrentScreenId() == kGameOverScreen; });
        ASSERT_EQ(game.GetCurrentScreenId(), kGameOverScreen);

        Click(kGameOverMenuButton);
        WaitFor([&] { return game.GetCurrentScreenId() == ScreenId::kMainMenu; });
        ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
        Click(kFirstCampaignSlot);
        ASSERT_TRUE(WaitForScreen(MenuScreens::kChapters));
        const InterfaceButton* chapter =
            InterfaceManager::Instance().FindScreen(MenuScreens::kChapters)->FindButton(kFirstChapterSlot);
        ASSERT_NE(chapter, nullptr);
        // The save list's answer sends the played chapter to the choice.
        WaitFor([&] { return chapter->transition == kPlayedChapterScreen; });
        ASSERT_EQ(chapter->transition, kPlayedChapterScreen);
        Click(kFirstChapterSlot);
        ASSERT_TRUE(WaitForScreen(kPlayedChapterScreen));
    }

    // On the briefing: Start once it is ready, the flight screen, and the
    // mission running with the player's fighter and its quest.
    void StartFromTheBriefing()
    {
        ASSERT_EQ(game.GetCurrentScreenId(), MenuScreens::kBriefing);
        const InterfaceButton* start =
            InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindButton(kBriefingStartButton);
        ASSERT_NE(start, nullptr);
        WaitFor([&] { return start->disabled == 0; });
        ASSERT_EQ(start->disabled, 0);
        Click(kBriefingStartButton);
        // A new mission starts in the carrier's hangar, a saved one where
        // it was saved.
        WaitFor([&] {
            return game.GetCurrentScreenId() == ScreenId::kDocked || game.GetCurrentScreenId() == ScreenId::kFlight;
        });
        for (int frame = 0; frame < 10 && game.pendingNewMission; ++frame)
            Frame(kFrameSeconds);
        const Ship* ship = game.GetPlayer()->GetShip();
        if (ship != nullptr && ship->GetAiState() == Ship::kDockedState)
            ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
        ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
        for (int frame = 0; frame < 4 * 30; ++frame)
            game.Update(kFlightFrameSeconds);
        ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
        EXPECT_TRUE(game.GetPlayer()->GetShip()->IsAlive());
        EXPECT_FALSE(Raiders().empty());
        const Quest* quest = QuestManager::Instance().FindQuest(DemoRecordIds::kFirstQuest);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->status, Quest::kActive);
    }
};

// Begun anew: the briefing names the chapter and its task, and the mission
// starts over.
TEST_F(DemoSetReplayTest, AWonChapterStartsAnewFromItsButtonWithItsBriefingAndItsMission)
{
    ASSERT_NO_FATAL_FAILURE(WinAndChooseTheChapterAgain());
    Click(kStartAnewButton);
    ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing));
    EXPECT_STREQ(InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindButton(kBriefingTitleButton)->text.CStr(),
                 "translateCampaign1Chapter1");
    const InterfaceTextField* task =
        InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindTextField(kBriefingTaskField);
    ASSERT_NE(task, nullptr);
    EXPECT_NE(ShownWords(*task).find(u"Bastion."), std::u16string::npos) << "the briefing names no task";
    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
    EXPECT_EQ(Raiders().size(), 3u);
}

// Continued: the saved game loads behind the briefing, which then names its
// chapter and task, and the flight goes on from it as it was saved: the
// raiders that were on the player come on again, and W gives speed.
TEST_F(DemoSetReplayTest, AWonChaptersSavedGameContinuesFromTheBriefingAsItWasSaved)
{
    ASSERT_NO_FATAL_FAILURE(WinAndChooseTheChapterAgain(true));
    Click(kContinueSavedButton);
    ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing));
    const InterfaceScreen* briefing = InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing);
    const InterfaceButton* start = briefing->FindButton(kBriefingStartButton);
    WaitFor([&] { return start->disabled == 0; });
    EXPECT_STREQ(briefing->FindButton(kBriefingTitleButton)->text.CStr(), "translateCampaign1Chapter1");
    const InterfaceTextField* task = briefing->FindTextField(kBriefingTaskField);
    ASSERT_NE(task, nullptr);
    EXPECT_NE(ShownWords(*task).find(u"raiders"), std::u16string::npos) << "the briefing names no task";

    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
    const float before = NearestRaider();
    for (int frame = 0; frame < 8 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    EXPECT_LT(NearestRaider(), 0.8f * before) << "the raiders wait where the save left them";

    Ship* ship = game.GetPlayer()->GetShip();
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
    for (int frame = 0; frame < 30; ++frame)
        Frame(kFlightFrameSeconds);
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
    EXPECT_GT(ship->GetEngineSpeed(), 1.0f);
}

// The saved game asked for while a save is still being written (on a busy
// disk for seconds): the briefing waits with its start button off, and the
// game loads once the save is answered, as if the click had come later.
TEST_F(DemoSetReplayTest, ASavedGameAskedForWhileASaveIsStillBeingWrittenLoadsOnceItIsDone)
{
    ASSERT_NO_FATAL_FAILURE(WinAndChooseTheChapterAgain());
    game.savePending = true;
    SaveManager::Instance().ResetState();
    Click(kContinueSavedButton);
    ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing));
    for (int frame = 0; frame < 60; ++frame)
        Frame(kFrameSeconds);
    const InterfaceButton* start =
        InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindButton(kBriefingStartButton);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(game.pendingSaveLoad);
    EXPECT_EQ(start->disabled, 1);
    EXPECT_EQ(game.GetCurrentScreenId(), MenuScreens::kBriefing);

    SaveManager::Instance().SetState(SaveManager::kSucceeded);
    WaitFor([&] { return start->disabled == 0; });
    EXPECT_FALSE(game.savePending);
    EXPECT_FALSE(game.pendingSaveLoad);
    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
}
