#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameScreens.h"
#include "game/app/HudMessages.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/logic/LogicManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "vfs/SpecialFolders.h"

#include "support/VelmoraSetTest.h"
#include "velmora/DemoRecordIds.h"
#include "SpecialFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace
{
    // The game on the demo set over the renderer's Direct3D 11 stand-in,
    // its profile in a sandboxed save folder. The player's choices reach it
    // as the actions of the buttons pressed, one a frame of a fixed length.
    class DemoSetPlayTest : public VelmoraSetTest
    {
    protected:
        static constexpr float kFrameSeconds = 0.25f;
        static constexpr std::int32_t kSkipIntroAction = 8;
        static constexpr std::int32_t kFirstCampaignAction = 120;
        static constexpr std::int32_t kFirstChapterAction = 110;
        static constexpr std::int32_t kStartChapterAction = 113;
        static constexpr std::int32_t kMainMenuAction = 99;
        static constexpr std::int32_t kGameOverScreen = 9;
        static constexpr std::int32_t kStartMessage = 90;
        static constexpr float kFlightFrameSeconds = 1.0f / 30.0f;

        void SetUp() override
        {
            ASSERT_TRUE(InitSpecialFolders());
            VelmoraSetTest::SetUp();
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2,
                                            false, 1));
            GameOptions::Instance().languageIndex = 0;
        }

        void TearDown() override
        {
            game.Shutdown();
            CampaignList::Instance().Clear();
            GameOptions::Instance().ResetDefaults();
            GameOptions::Instance().languageIndex = languageIndex_;
            DeleteRenderer();
            DestroyModelManager();
            DestroyAnimationManager();
            MaterialManager::Destroy();
            EffectManager::Instance().DestroyAll();
            SDL_ResetHints();
            VelmoraSetTest::TearDown();
        }

        // Frames until the main menu shows, the intro skipped.
        void RunToTheMainMenu()
        {
            for (int frame = 0; frame < 4000 && game.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
            {
                InterfaceManager::Instance().pendingAction = kSkipIntroAction;
                game.Update(kFrameSeconds);
            }
        }

        void Press(std::int32_t action)
        {
            InterfaceManager::Instance().pendingAction = action;
            game.Update(kFrameSeconds);
        }

        // From the main menu: the first campaign, its first chapter, start.
        void StartTheFirstChapter()
        {
            Press(kFirstCampaignAction);
            Press(kFirstChapterAction);
            Press(kStartChapterAction);
            for (int frame = 0; frame < 10 && game.pendingNewMission; ++frame)
                game.Update(kFrameSeconds);
        }

        std::vector<Ship*> Raiders() const
        {
            std::vector<Ship*> raiders;
            for (Ship* ship : WorldObjects::Instance().GetShips())
            {
                if (ship->GetParty() == DemoRecordIds::kEnemyParty)
                    raiders.push_back(ship);
            }
            return raiders;
        }

        // The registered ships by ID and position.
        static std::vector<std::pair<std::int32_t, std::array<float, 3>>> RegisteredShips()
        {
            std::vector<std::pair<std::int32_t, std::array<float, 3>>> ships;
            for (const std::unique_ptr<Ship>& ship : ShipRegistry::Instance().GetShips())
            {
                const Vector4& position = ship->GetEntity()->position;
                ships.push_back({ship->GetShipId(), {position.x, position.y, position.z}});
            }
            return ships;
        }

        SpecialFolderSandbox sandbox_;
        DAL_HeadlessWindow window_{64, 64};
        std::int32_t languageIndex_ = GameOptions::Instance().languageIndex;
        Game game;
    };
}

TEST_F(DemoSetPlayTest, TheFirstChapterChosenInTheMenusPutsThePlayerInItsFighterEveryTime)
{
    game.Init(1280, 720);
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    // The menus fly over their scene.
    EXPECT_TRUE(game.menuScene);
    EXPECT_FALSE(LogicManager::Instance().nodes.empty());
    EXPECT_FALSE(ShipRegistry::Instance().GetShips().empty());
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);

    StartTheFirstChapter();
    EXPECT_EQ(game.campaign, 1);
    EXPECT_EQ(game.chapter, 1);
    ASSERT_FALSE(game.pendingNewMission);
    const auto startingShips = RegisteredShips();

    const Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetShipId(), DemoRecordIds::kPlayerShip);
    EXPECT_EQ(ship->GetAiState(), Player::kFreeFlightState);
    EXPECT_EQ(WorldObjects::Instance().GetShips().front(), ship);
    EXPECT_TRUE(game.inChapter);
    EXPECT_FALSE(game.menuScene);
    EXPECT_TRUE(game.inputReady);

    // A second of flight on the flight screen.
    game.ShowScreen(ScreenId::kFlight, true);
    for (int frame = 0; frame < 60; ++frame)
        game.Update(1.0f / 60.0f);
    EXPECT_EQ(game.GetPlayer()->GetShip(), ship);
    EXPECT_TRUE(ship->IsAlive());

    // Back to the main menu and into the chapter again: the same start.
    Press(kMainMenuAction);
    EXPECT_TRUE(game.menuScene);
    EXPECT_EQ(game.GetPlayer()->GetShip(), nullptr);
    StartTheFirstChapter();
    EXPECT_EQ(RegisteredShips(), startingShips);
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    EXPECT_EQ(game.GetPlayer()->GetShipId(), DemoRecordIds::kPlayerShip);

    // The mission plays from its logic graph: the start message, then the
    // game-over screen once the raiders are destroyed.
    game.ShowScreen(ScreenId::kFlight, true);
    game.Update(kFlightFrameSeconds);
    EXPECT_TRUE(HudMessages::Instance().Contains(kStartMessage));
    // Past the start node's last step, which arms the goal.
    for (int frame = 0; frame < 4 * 30; ++frame)
        game.Update(kFlightFrameSeconds);
    // The raiders fly in the world, so the goal is not yet reached.
    ASSERT_EQ(Raiders().size(), 3u);
    EXPECT_NE(game.GetCurrentScreenId(), kGameOverScreen);
    for (Ship* raider : Raiders())
        raider->Destroy();
    for (int frame = 0; frame < 30 * 30 && game.GetCurrentScreenId() != kGameOverScreen; ++frame)
        game.Update(kFlightFrameSeconds);
    EXPECT_EQ(game.GetCurrentScreenId(), kGameOverScreen);
}
