#pragma once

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

#include "vfs/SpecialFolders.h"

#include "DemoSetRendererTest.h"
#include "velmora/DemoRecordIds.h"
#include "SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

// The game on the demo set over the renderer's Direct3D 11 stand-in,
// its profile in a sandboxed save folder. The player's choices reach it
// as the actions of the buttons pressed, one a frame of a fixed length.
// Each play-through of the set has a test file of its own on it.
class DemoSetGameTest : public DemoSetRendererTest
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
        ASSERT_TRUE(StartRenderer(DAL_DEVICE_DX11, 64, 64));
        GameOptions::Instance().languageIndex = 0;
    }

    void TearDown() override
    {
        game.Shutdown();
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        GameOptions::Instance().languageIndex = languageIndex_;
        DemoSetRendererTest::TearDown();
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

    // From start-up into the first chapter's flight screen: the player's
    // fighter, or null when the chapter did not start.
    Ship* FlyTheFirstChapter()
    {
        game.Init(1280, 720);
        RunToTheMainMenu();
        StartTheFirstChapter();
        Ship* ship = game.pendingNewMission ? nullptr : game.GetPlayer()->GetShip();
        if (ship != nullptr)
            game.ShowScreen(ScreenId::kFlight, true);
        return ship;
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
    std::int32_t languageIndex_ = GameOptions::Instance().languageIndex;
    Game game;
};
