// LoadingStepsTest.cpp, the game's frame through the loading steps: one a
// frame, the five seconds' wait, the intro videos and the movie screen that
// loads on.

#include "game/app/Game.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/MoviePlayer.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/WorldObjects.h"

#include "support/GameFrameFixtures.h"
#include "support/GameVideoFile.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(GameFrameTest, LoadingStepsAdvanceOnePerFrameAndWaitFiveSeconds)
{
    // Both files must be in place before the first frame, because the loading steps read them:
    // ship 7 can be found after the second update, while the screens come only with the first
    // frame of step 5.
    PutData("Parameters/Parameters1.bml", WriteParameterDocument({GameTestShipElement(7)}, false));
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", 1}}},
                                    {"SCREEN", {{"ID", 6}}},
                                    {"BUTTON", {{"ID", 2}, {"scrID", 6}, {"action", 116}, {"visible", 1}}},
                                    {"SCREEN", {{"ID", ScreenId::kLoading}}}},
                                   false));
    screens.current = ScreenId::kLoading;

    // Each frame is known by the trace it leaves. After the first, ship 7 is still unknown; after
    // the second it is found; the third allows presentation; the fourth brings the step to 4,
    // where the wait begins.
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 1);
    EXPECT_EQ(ParameterDatabase::Instance().FindShip(7), nullptr);
    game.Update(0.02f);
    EXPECT_NE(ParameterDatabase::Instance().FindShip(7), nullptr);
    EXPECT_FALSE(game.presentationAllowed);
    game.Update(0.02f);
    EXPECT_TRUE(game.presentationAllowed);
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 4);

    float waited = 0.0f;
    // Quarter seconds add up exactly in a float, so twenty frames make 5.0 without rounding. The
    // bound of 10 seconds ends the loop if the step never moves on, and the check on the waited
    // time then fails.
    while (game.loadingStep == 4 && waited < 10.0f)
    {
        game.Update(0.25f);
        waited += 0.25f;
    }
    EXPECT_FLOAT_EQ(waited, 5.0f);
    EXPECT_EQ(game.loadingStep, 5);
    // The frame that ends the wait only changes the step number: no screen is shown, screen 1 is
    // not loaded and the bullet pool is still empty.
    EXPECT_TRUE(screens.shown.empty());
    EXPECT_EQ(InterfaceManager::Instance().FindScreen(1), nullptr);
    EXPECT_EQ(WorldObjects::Instance().GetProjectilePools().GetBulletCount(), 0u);

    game.Update(0.02f);
    // The world's pools are made once the menus are in.
    EXPECT_EQ(WorldObjects::Instance().GetProjectilePools().GetBulletCount(), 256u);
    EXPECT_NE(InterfaceManager::Instance().FindScreen(1), nullptr);
    // The document gives this button visible 1, so the 0 comes from the loading and not from the
    // file.
    const InterfaceButton* hidden = InterfaceManager::Instance().FindScreen(6)->FindButton(2);
    EXPECT_EQ(hidden->visible, 0);
    EXPECT_EQ(hidden->disabled, 1);
    // The menu's scene, its sounds and models come in frames of their own,
    // the loading screen up meanwhile; the first menu last, fading in.
    int frames = 1;
    // The count starts at 1 for the update above, which already belonged to step 5. Three more
    // updates reach step 6, so it ends at 4.
    for (; frames < 10 && game.loadingStep == 5; ++frames)
    {
        EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kLoading}) << frames;
        EXPECT_FLOAT_EQ(game.fadeTimer, 0.0f) << frames;
        game.Update(0.02f);
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(game.loadingStep, 6);
    EXPECT_EQ(screens.shown, (std::vector<std::int32_t>{ScreenId::kLoading, ScreenId::kMainMenu}));
    EXPECT_FLOAT_EQ(game.fadeTimer, 1.2f);
}

TEST_F(GameFrameTest, LoadingWaitsForTheIntroVideosUntilTheyAreSkipped)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Intro/intro1.wmv")));
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Intro/intro2.wmv")));
    screens.current = ScreenId::kLoading;
    game.Update(0.02f);
    game.Update(0.02f);
    IntroPlaylist& intro = IntroPlaylist::Instance();
    EXPECT_EQ(intro.GetState(), IntroPlaylist::kOpened);
    // Without videos the third frame would already leave step 2; here three further frames do not
    // move it.
    for (int frame = 0; frame < 3; ++frame)
        game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 2);
    EXPECT_TRUE(game.presentationAllowed);

    // Two videos were written, so it takes two skips before the next frame can go on to step 3.
    intro.Skip();
    intro.Skip();
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 3);
}

TEST_F(GameFrameTest, MovieScreenGoesOnLoadingUntilTheMovieStops)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Cutscene/cutscene1.wmv")));
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, true);
    ASSERT_FALSE(movies.IsStopped());
    screens.current = ScreenId::kMovie;
    // The movie is still running, so this frame takes a loading step but shows no other screen.
    // Only the first frame after the stop shows the flight screen.
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 1);
    EXPECT_TRUE(screens.shown.empty());

    movies.Stop();
    game.Update(0.02f);
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kFlight});
    EXPECT_TRUE(movies.IsStopped());
}
