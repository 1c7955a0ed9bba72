#include "support/VelmoraSetTest.h"

#include "SpecialFolderSandbox.h"
#include "support/WideTextOf.h"

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"

#include "vfs/SpecialFolders.h"

#include <chrono>
#include <thread>

namespace
{
    // The game on the set as a first run starts it, with no profile: saves
    // go to a sandbox, never the user's home.
    class GameLanguageRunTest : public VelmoraSetTest
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(InitSpecialFolders());
            VelmoraSetTest::SetUp();
        }
        void TearDown() override
        {
            game.Shutdown();
            CampaignList::Instance().Clear();
            GameOptions::Instance().ResetDefaults();
            VelmoraSetTest::TearDown();
        }

        // Frames of a quarter second until that screen shows.
        void RunTo(std::int32_t screenId)
        {
            for (int frame = 0; frame < 4000 && game.GetCurrentScreenId() != screenId; ++frame)
            {
                game.Update(0.25f);
                if (game.profileLoadPending)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(game.GetCurrentScreenId(), screenId);
        }

        SpecialFolderSandbox sandbox;
        Game game;
    };
}

// The first run asks for the language; its English button loads the
// language at once, so the menus load translated.
TEST_F(GameLanguageRunTest, ChoosingEnglishShowsTheMainMenuInEnglish)
{
    game.Init(1280, 720);
    RunTo(ScreenId::kLanguageChoice);
    InterfaceManager& interface = InterfaceManager::Instance();
    InterfaceButton* english = interface.FindScreen(ScreenId::kLanguageChoice)->FindButtonByAction(200);
    ASSERT_NE(english, nullptr);
    english->Click(interface, true);

    RunTo(ScreenId::kMainMenu);
    EXPECT_EQ(GameOptions::Instance().languageIndex, 0);
    const InterfaceButton* quit = interface.FindScreen(ScreenId::kMainMenu)->FindButtonByAction(4);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(WideTextOf(quit->caption), u"Quit");
}
