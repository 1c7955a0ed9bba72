#pragma once

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/GameScreens.h"
#include "game/app/HudMessages.h"
#include "game/app/InputControls.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/logic/LogicManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "vfs/SpecialFolders.h"

#include "DemoSetRendererTest.h"
#include "velmora/DemoRecordIds.h"
#include "SpecialFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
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
    static constexpr std::int32_t kLanguageScreen = 101;
    static constexpr std::int32_t kFirstLanguageButton = 100;
    static constexpr float kFlightFrameSeconds = 1.0f / 30.0f;
    // The back buffer the game starts with.
    static constexpr float kScreenPixels = 1280.0f;

    void SetUp() override
    {
        ASSERT_TRUE(InitSpecialFolders());
        VelmoraSetTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartGameRenderer());
    }

    // The renderer the game draws with: the Direct3D 11 stand-in, small,
    // forward and without shadows, unless a test needs the picture.
    virtual void StartGameRenderer()
    {
        ASSERT_TRUE(StartRenderer(DAL_DEVICE_DX11, 64, 64));
    }

    void TearDown() override
    {
        game.Shutdown();
        if (input_)
        {
            InterfaceManager::Instance().SetInputDevices(nullptr, nullptr, nullptr);
            controls_.reset();
            input_->Shutdown();
        }
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        GameOptions::Instance().languageIndex = languageIndex_;
        DemoSetRendererTest::TearDown();
    }

    // The player's own mouse and keyboard on an input manager of the test:
    // the game's input controls and the interface read them from then on,
    // and each Frame ticks them first. Before Init.
    void UseInputDevices()
    {
        input_ = std::make_unique<InputManager>();
        input_->Init();
        mouse = static_cast<Mouse*>(input_->GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
        keyboard = static_cast<Keyboard*>(input_->GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
        controls_ = std::make_unique<InputControls>(*input_, nullptr, 1);
        game.SetInputControls(controls_.get());
        InterfaceManager::Instance().SetInputDevices(keyboard, mouse, controls_.get());
    }

    // One frame: the devices, what the player does with them meanwhile, the
    // game's update.
    void Frame(float seconds, const std::function<void()>& act = {})
    {
        if (input_)
            input_->Update(seconds);
        if (act)
            act();
        game.Update(seconds);
    }

    // The mouse moved to a point of the screen in 2D units (screen widths).
    void MoveMouse(float x, float y) const
    {
        const InputVector from = mouse->GetPosition();
        const float toX = x * kScreenPixels;
        const float toY = y * kScreenPixels;
        mouse->OnMove(toX, toY, toX - from.x, toY - from.y);
    }

    // Frames until the main menu shows, the language of the set's list at
    // that index chosen when the game asks, the intro skipped.
    void RunToTheMainMenu(std::int32_t language = 0)
    {
        for (int frame = 0; frame < 4000 && game.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
        {
            if (game.GetCurrentScreenId() == kLanguageScreen)
            {
                ChooseLanguage(language);
                continue;
            }
            InterfaceManager::Instance().pendingAction = kSkipIntroAction;
            game.Update(kFrameSeconds);
        }
    }

    // The language screen's flag of that index clicked: with the test's
    // mouse when it has one, else as the button's own click.
    void ChooseLanguage(std::int32_t index)
    {
        InterfaceManager& interface = InterfaceManager::Instance();
        const InterfaceScreen* screen = interface.FindScreen(kLanguageScreen);
        InterfaceButton* flag = screen ? screen->FindButton(kFirstLanguageButton + index) : nullptr;
        ASSERT_NE(flag, nullptr) << "language " << index;
        if (mouse == nullptr)
        {
            flag->Click(interface, true);
            game.Update(kFrameSeconds);
            return;
        }
        const InputVector before = mouse->GetPosition();
        Frame(kFrameSeconds, [&] {
            MoveMouse(flag->x + flag->w * 0.5f, flag->y + flag->h * 0.5f);
            mouse->OnButton(Mouse::kHeld, 1);
        });
        Frame(kFrameSeconds, [&] { mouse->OnButton(Mouse::kReleased, 1); });
        // The hand goes back to where it rested.
        Frame(kFrameSeconds, [&] { MoveMouse(before.x / kScreenPixels, before.y / kScreenPixels); });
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
    // Set by UseInputDevices.
    Mouse* mouse = nullptr;
    Keyboard* keyboard = nullptr;
    std::unique_ptr<InputManager> input_;
    std::unique_ptr<InputControls> controls_;
    std::int32_t languageIndex_ = GameOptions::Instance().languageIndex;
    Game game;
};
