#include "support/DemoSetGameTest.h"

#include "game/app/QuestManager.h"
#include "game/app/Quest.h"
#include "velmora/DemoRecordIds.h"
#include "velmora/MenuScreens.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

    void WinAndChooseTheChapterAgain()
    {
        // The save folder is the sandbox's, as the program's start-up mounts it.
        GetResourceManager().ClearMounts();
        Ship* ship = FlyTheFirstChapter();
        ASSERT_NE(ship, nullptr);
        ship->SetImmune(true);
        for (int frame = 0; frame < 4 * 30; ++frame)
            game.Update(kFlightFrameSeconds);
        // The autosave the game makes in flight (at a jump's arrival), then
        // the raiders fall: won.
        ASSERT_TRUE(game.SaveGame(game.campaign, game.chapter, true));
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
        WaitFor([&] { return game.GetCurrentScreenId() == ScreenId::kFlight; });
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

// Begun anew: the briefing names the chapter and the mission starts over.
TEST_F(DemoSetReplayTest, AWonChapterStartsAnewFromItsButtonWithItsBriefingAndItsMission)
{
    ASSERT_NO_FATAL_FAILURE(WinAndChooseTheChapterAgain());
    Click(kStartAnewButton);
    ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing));
    EXPECT_STREQ(InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindButton(kBriefingTitleButton)->text.CStr(),
                 "translateCampaign1Chapter1");
    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
    EXPECT_EQ(Raiders().size(), 3u);
}

// Continued: the saved game loads behind the briefing and the flight goes
// on from it, not in an empty world.
TEST_F(DemoSetReplayTest, AWonChaptersSavedGameContinuesFromTheBriefing)
{
    ASSERT_NO_FATAL_FAILURE(WinAndChooseTheChapterAgain());
    Click(kContinueSavedButton);
    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
}
