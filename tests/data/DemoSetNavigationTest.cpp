#include "support/DemoSetGameTest.h"
#include "support/WorldSnapshot.h"

#include "game/app/DialogPlayer.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"
#include "velmora/FlightScreens.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t kReturnKey = 13;
constexpr std::int32_t kOptionsScreen = 6;
constexpr std::int32_t kQuestLogScreen = 11;
// The game menu's buttons, top down.
constexpr std::int32_t kQuestLogButton = 51;
constexpr std::int32_t kOptionsButton = 52;
constexpr std::int32_t kMainMenuButton = 53;
constexpr std::int32_t kOptionsBackButton = 57;
constexpr std::int32_t kQuestLogBackButton = 495;
constexpr std::int32_t kQuestDetailsScreen = 12;
constexpr std::int32_t kFirstQuestRow = 600;
constexpr std::int32_t kQuestDetailsCloseButton = 53;
constexpr std::int32_t kExitGameButton = 54;
constexpr std::int32_t kExitWarningScreen = 8;
constexpr std::int32_t kResumeButton = 50;
constexpr std::int32_t kBackTransition = -1;
constexpr std::int32_t kMainMenuOptionsButton = 10;
constexpr std::int32_t kMapQuestLogButton = 50;
// The options screen's buttons to its pages: picture, sound, controls,
// keys, display, language.
constexpr std::int32_t kFirstOptionsPageButton = 50;
constexpr std::int32_t kOptionsPages = 6;

// The game menu and the screens it opens, driven by the player's Esc key
// and left clicks as they reach the interface.
class DemoSetNavigationTest : public DemoSetGameTest
{
protected:
    // Frames for the old screen to slide out and the new one in.
    void Settle()
    {
        for (int frame = 0; frame < 30; ++frame)
            Frame(kFlightFrameSeconds);
    }

    // A key tapped, and the screens settled.
    void Press(std::uint32_t key)
    {
        TapKey(key, kFlightFrameSeconds);
        Settle();
    }

    // A left click on a button of the current screen, at a height within it
    // from its top (0) to its bottom (1), and the screens settled.
    void Click(std::int32_t buttonId, float down = 0.5f)
    {
        ASSERT_TRUE(ClickButtonId(buttonId, down));
        Settle();
    }

    // The game menu, through Esc when the flight screen shows.
    void OpenTheGameMenu()
    {
        if (game.GetCurrentScreenId() == ScreenId::kFlight)
        {
            TapKey(kEscapeKey, kFlightFrameSeconds);
            Settle();
        }
        ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kGameMenu);
    }

    // The current screen's button that leads back where it came from.
    void ClickBack()
    {
        ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == kBackTransition; }));
        Settle();
    }
};
} // namespace

TEST_F(DemoSetNavigationTest, TheGameMenusButtonsTakeThePlayerWhereTheySayAndBack)
{
    ASSERT_NE(FlyTheFirstChapter(), nullptr);
    Settle();

    // Options opened in flight return to the game menu, not the main menu.
    ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
    Click(kOptionsButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kOptionsScreen);
    Click(kOptionsBackButton);
    EXPECT_EQ(game.GetCurrentScreenId(), FlightScreens::kGameMenu);

    // The quest log's back button answers a click as it answers Esc.
    ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
    Click(kQuestLogButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kQuestLogScreen);
    Click(kQuestLogBackButton);
    EXPECT_NE(game.GetCurrentScreenId(), kQuestLogScreen);

    // The very top of "Main menu" belongs to it, not to "Options" above.
    ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
    Click(kMainMenuButton, 0.02f);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
}

TEST_F(DemoSetNavigationTest, EscClosesTheMapThatMOpenedAsMDoes)
{
    UseInputDevices();
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ship->SetImmune(true);
    // The map stays shut while the briefing's transmission plays: the
    // player skips it first.
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    Press(kReturnKey);
    ASSERT_FALSE(DialogPlayer::Instance().IsActive());

    const StrategicMap& map = StrategicMap::Instance();
    for (const std::uint32_t closingKey : {kEscapeKey, kMapKey})
    {
        Press(kMapKey);
        ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kMapPanel);
        EXPECT_TRUE(map.IsOpen());
        Press(closingKey);
        EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight) << "key " << closingKey;
        EXPECT_FALSE(map.IsOpen()) << "key " << closingKey;
    }
}

TEST_F(DemoSetNavigationTest, TheFlightStaysPausedUnderEveryScreenTheGameMenuOpens)
{
    ASSERT_NE(FlyTheFirstChapter(), nullptr);
    // Into the fight: the raiders come, the mission's logic runs.
    for (int frame = 0; frame < 6 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
    const WorldSnapshot paused = WorldSnapshot::Take(game);
    ASSERT_GT(paused.values.size(), 10u);
    const auto expectStillPaused = [&](const char* where) {
        EXPECT_EQ(WorldSnapshot::Take(game), paused) << "the world moved under " << where;
    };

    // The quest log, a quest's details and back: the log returns to the
    // game menu, not to the map.
    Click(kQuestLogButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kQuestLogScreen);
    expectStillPaused("the quest log");
    Click(kFirstQuestRow);
    ASSERT_EQ(game.GetCurrentScreenId(), kQuestDetailsScreen);
    expectStillPaused("the quest details");
    Click(kQuestDetailsCloseButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kQuestLogScreen);
    Click(kQuestLogBackButton);
    ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kGameMenu);
    EXPECT_FALSE(StrategicMap::Instance().IsOpen());
    expectStillPaused("the game menu");

    // Every page of the options, each left by its back button.
    Click(kOptionsButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kOptionsScreen);
    for (std::int32_t page = 0; page < kOptionsPages; ++page)
    {
        Click(kFirstOptionsPageButton + page);
        const std::int32_t pageScreen = game.GetCurrentScreenId();
        EXPECT_NE(pageScreen, kOptionsScreen) << "options button " << kFirstOptionsPageButton + page;
        expectStillPaused("an options page");
        ASSERT_NO_FATAL_FAILURE(ClickBack());
        ASSERT_EQ(game.GetCurrentScreenId(), kOptionsScreen) << "from screen " << pageScreen;
    }
    ASSERT_NO_FATAL_FAILURE(ClickBack());
    ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kGameMenu);

    // The exit question, answered no.
    Click(kExitGameButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kExitWarningScreen);
    expectStillPaused("the exit question");
    ASSERT_NO_FATAL_FAILURE(ClickBack());
    ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kGameMenu);
    expectStillPaused("the game menu");

    // Resumed, the flight goes on.
    Click(kResumeButton);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
    EXPECT_NE(WorldSnapshot::Take(game), paused);

    // The options paused the flight; the main menu's options still show
    // its scene flying.
    ASSERT_NO_FATAL_FAILURE(OpenTheGameMenu());
    Click(kOptionsButton);
    ASSERT_NO_FATAL_FAILURE(ClickBack());
    Click(kMainMenuButton);
    ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
    Click(kMainMenuOptionsButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kOptionsScreen);
    const WorldSnapshot menuScene = WorldSnapshot::Take(game);
    Settle();
    EXPECT_NE(WorldSnapshot::Take(game), menuScene);
}

TEST_F(DemoSetNavigationTest, TheQuestLogOpenedFromTheMapGoesBackToTheMap)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ship->SetImmune(true);
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    Press(kReturnKey);
    ASSERT_FALSE(DialogPlayer::Instance().IsActive());

    Press(kMapKey);
    ASSERT_EQ(game.GetCurrentScreenId(), FlightScreens::kMapPanel);
    Click(kMapQuestLogButton);
    ASSERT_EQ(game.GetCurrentScreenId(), kQuestLogScreen);
    Click(kQuestLogBackButton);
    EXPECT_EQ(game.GetCurrentScreenId(), FlightScreens::kMapPanel);
    EXPECT_TRUE(StrategicMap::Instance().IsOpen());
}
