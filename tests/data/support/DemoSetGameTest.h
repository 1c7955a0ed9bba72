#pragma once

#include "game/app/CampaignList.h"
#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/TextLayout.h"
#include "game/logic/LogicManager.h"
#include "game/world/GameEntity.h"
#include "game/world/HudQuads.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "VideoRenderer/VideoStream.h"
#include "core/RuntimeRandom.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "services/OnlineService.h"
#include "vfs/SpecialFolders.h"

#include "DemoSetRendererTest.h"
#include "velmora/DemoRecordIds.h"
#include "SpecialFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The game on the demo set over the renderer's Direct3D 11 stand-in,
// its profile in a sandboxed save folder. The player's choices reach it
// from a mouse and keyboard of the test, as clicks on the buttons the
// screens show and keys, in frames of a fixed length.
// Each play-through of the set has a test file of its own on it.
class DemoSetGameTest : public DemoSetRendererTest
{
protected:
    static constexpr float kFrameSeconds = 0.25f;
    static constexpr std::uint32_t kEscapeKey = 27;
    static constexpr std::int32_t kFirstCampaignAction = 120;
    // The first chapter's button once the save slots have come: a new mission.
    static constexpr std::int32_t kStartChapterAction = 113;
    static constexpr std::int32_t kStartMissionAction = 42;
    static constexpr std::int32_t kMainMenuAction = 99;
    // The hangar's Undock button.
    static constexpr std::int32_t kUndockAction = 12;
    // Flight keys (Windows key codes): W, Return, Space, T and Q.
    static constexpr std::uint32_t kAccelerateKey = 87;
    static constexpr std::uint32_t kContextKey = 13;
    static constexpr std::uint32_t kFireKey = 32;
    static constexpr std::uint32_t kNearestTargetKey = 84;
    static constexpr std::uint32_t kChangeWeaponKey = 81;
    static constexpr float kCarrierClearance = 30.0f;
    static constexpr std::int32_t kGameOverScreen = 9;
    static constexpr std::int32_t kStartMessage = 90;
    static constexpr std::int32_t kLanguageScreen = 101;
    static constexpr std::int32_t kFirstLanguageButton = 100;
    static constexpr float kFlightFrameSeconds = 1.0f / 30.0f;
    static constexpr std::uint32_t kMapKey = 77;
    static constexpr std::uint32_t kSkipKey = 13;
    static constexpr std::int32_t kMapScreen = 4;

    void SetUp() override
    {
        // The runtime's generator as a process starts it: the menus' fly-by
        // and the mission draw from it, and a case before this one went on
        // drawing.
        GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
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
        // The next case's game opens the score database in its own sandbox,
        // as a fresh game does, where this one's is gone with its sandbox.
        OnlineService::DestroyInstance();
        InterfaceManager::Instance().SetInputDevices(nullptr, nullptr, nullptr);
        controls_.reset();
        if (ownInput_)
            ownInput_->Shutdown();
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        GameOptions::Instance().languageIndex = languageIndex_;
        DemoSetRendererTest::TearDown();
    }

    // The player's mouse and keyboard: the engine's own when the program
    // made its input manager (the interface takes its devices from there
    // at Init), else those of an input manager of the test. The game's
    // input controls and the interface read them from then on, and each
    // Frame ticks them first. Before Init.
    void UseInputDevices()
    {
        input_ = ExistingInputManager();
        if (input_ == nullptr)
        {
            ownInput_ = std::make_unique<InputManager>();
            ownInput_->Init();
            input_ = ownInput_.get();
        }
        mouse = dynamic_cast<Mouse*>(input_->GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
        keyboard = dynamic_cast<Keyboard*>(input_->GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
        ASSERT_NE(mouse, nullptr);
        ASSERT_NE(keyboard, nullptr);
        controls_ = std::make_unique<InputControls>(*input_, nullptr, 1);
        game.SetInputControls(controls_.get());
        InterfaceManager::Instance().SetInputDevices(keyboard, mouse, controls_.get());
    }

    // One frame: the devices, what the player does with them meanwhile, the
    // game's update.
    void Frame(float seconds, const std::function<void()>& act = {})
    {
        WaitForATransmissionsStream();
        WaitForTheSaveSlots();
        if (input_)
            input_->Update(seconds);
        if (act)
            act();
        game.Update(seconds);
        if (drawEvery > 0 && ++framesSinceDrawn_ % drawEvery == 0)
            game.Render();
    }

    // The chapter list's buttons wait for the save slots, which come from
    // the services' worker: waiting for its answer makes the frame that
    // takes it the same in every run, however busy the machine.
    void WaitForTheSaveSlots() const
    {
        if (!game.slotListRequested)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SaveManager::Instance().GetState() == SaveManager::kPending &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // A transmission's stream opens on a thread of its own, and the
    // transmission slides in on the first frame that finds it open: waiting
    // for it makes that the same frame in every run, however busy the
    // machine.
    static void WaitForATransmissionsStream()
    {
        const DialogPlayer& dialogs = DialogPlayer::Instance();
        const auto opening = [&dialogs] {
            VideoStream* stream = dialogs.GetStream();
            return dialogs.IsActive() && dialogs.GetState() == DialogPlayer::kOpening && stream != nullptr &&
                   stream->GetState() == VS_CREATED;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (opening() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // The back buffer's width in pixels: the interface maps the pointer
    // into its 2D units (screen widths) by it, across and down alike, so
    // the test's mouse places itself by it at any frame size.
    static float BackBufferPixels() { return static_cast<float>(HudQuads::Instance().GetBackBufferWidth()); }

    // The mouse moved to a point of the screen in 2D units (screen widths).
    void MoveMouse(float x, float y) const
    {
        const InputVector from = mouse->GetPosition();
        const float toX = x * BackBufferPixels();
        const float toY = y * BackBufferPixels();
        mouse->OnMove(toX, toY, toX - from.x, toY - from.y);
    }

    // The game started at that back buffer size with the player's mouse
    // and keyboard.
    void StartTheGame(std::int32_t width = 1280, std::int32_t height = 720)
    {
        if (input_ == nullptr)
        {
            ASSERT_NO_FATAL_FAILURE(UseInputDevices());
        }
        game.Init(width, height);
    }

    // A key of the player's keyboard (its Windows key code) pressed in one
    // frame and let go in the next.
    void TapKey(std::uint32_t keyCode, float seconds = kFrameSeconds)
    {
        Frame(seconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, keyCode, 0, 0); });
        Frame(seconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, keyCode, 0, 0); });
    }

    // The button of the current screen that the test picks, once the
    // screen has settled and shows it, or null after some frames.
    InterfaceButton* WaitForButton(const std::function<bool(const InterfaceButton&)>& pick)
    {
        InterfaceManager& interface = InterfaceManager::Instance();
        for (int frame = 0; frame < 2000; ++frame)
        {
            const InterfaceScreen* screen = interface.GetCurrentScreen();
            if (screen != nullptr && interface.GetTransitionState() == InterfaceManager::kNoTransition)
            {
                for (std::size_t index = 0; index < screen->buttons.GetCount(); ++index)
                {
                    InterfaceButton* button = screen->buttons.GetAt(index);
                    if (button->shown && !button->disabled && pick(*button))
                        return button;
                }
            }
            // Some buttons wait for a worker's answer (the save slots).
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame(kFrameSeconds);
        }
        return nullptr;
    }

    // A left click on the picked button, as a player makes it: the pointer
    // moves there, the button goes down and comes up. The click lands in
    // the middle across and at that height down from its top (0) to its
    // bottom (1).
    ::testing::AssertionResult ClickButton(const std::function<bool(const InterfaceButton&)>& pick, float down = 0.5f)
    {
        const InterfaceButton* button = WaitForButton(pick);
        if (button == nullptr)
            return ::testing::AssertionFailure() << "no such button on screen " << game.GetCurrentScreenId();
        if (BackBufferPixels() <= 0.0f)
            return ::testing::AssertionFailure() << "the interface has no back buffer to place the pointer on";
        Frame(kFrameSeconds, [&] { MoveMouse(button->x + 0.5f * button->w, button->y + down * button->h); });
        Frame(kFrameSeconds, [&] { mouse->OnButton(Mouse::kHeld, 1); });
        Frame(kFrameSeconds, [&] { mouse->OnButton(Mouse::kReleased, 1); });
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ClickAction(std::int32_t action)
    {
        return ClickButton([action](const InterfaceButton& button) { return button.action == action; });
    }

    ::testing::AssertionResult ClickButtonId(std::int32_t id, float down = 0.5f)
    {
        return ClickButton([id](const InterfaceButton& button) { return button.ID == id; }, down);
    }

    // Frames until that screen is the current one, or a limit.
    bool WaitForScreen(std::int32_t screenId, int frames = 400, float seconds = kFrameSeconds)
    {
        for (int frame = 0; frame < frames && game.GetCurrentScreenId() != screenId; ++frame)
            Frame(seconds);
        return game.GetCurrentScreenId() == screenId;
    }

    // Frames until the main menu shows, the language of the set's list at
    // that index chosen when the game asks, the intro skipped with Esc.
    void RunToTheMainMenu(std::int32_t language = 0)
    {
        for (int frame = 0; frame < 2000 && game.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
        {
            if (game.GetCurrentScreenId() == kLanguageScreen)
                ChooseLanguage(language);
            else if (IntroPlaylist::Instance().IsFinished())
                Frame(kFrameSeconds);
            else
                TapKey(kEscapeKey);
        }
    }

    // The language screen's flag of that index clicked with the test's
    // mouse, which then goes back to where it rested.
    void ChooseLanguage(std::int32_t index)
    {
        const InputVector before = mouse->GetPosition();
        ASSERT_TRUE(ClickButtonId(kFirstLanguageButton + index)) << "language " << index;
        Frame(kFrameSeconds, [&] { MoveMouse(before.x / BackBufferPixels(), before.y / BackBufferPixels()); });
    }

    // From the main menu: the first campaign, its first chapter, once the
    // save slots have made it a new mission, and Start on its briefing.
    // The mission starts with the player's fighter parked in the carrier's
    // hangar, whose screen shows.
    void EnterTheFirstChapter()
    {
        ASSERT_TRUE(ClickAction(kFirstCampaignAction));
        ASSERT_TRUE(ClickAction(kStartChapterAction));
        ASSERT_TRUE(ClickAction(kStartMissionAction));
        ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
        for (int frame = 0; frame < 10 && game.pendingNewMission; ++frame)
            Frame(kFrameSeconds);
    }

    // Undock clicked in the hangar: the fighter backs out and flies
    // freely, the flight screen showing.
    void LaunchFromTheHangar()
    {
        ASSERT_TRUE(ClickAction(kUndockAction));
        const Ship* ship = game.GetPlayer()->GetShip();
        ASSERT_NE(ship, nullptr);
        for (int frame = 0; frame < 300 && ship->GetAiState() != Player::kFreeFlightState; ++frame)
            Frame(kFlightFrameSeconds);
        ASSERT_EQ(ship->GetAiState(), Player::kFreeFlightState);
        ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
    }

    // W held until the launched fighter is that far clear of the carrier's
    // hull and away from its bay (where Return docks), then let go.
    void FlyClearOfTheCarrier(float clearance = kCarrierClearance)
    {
        const Ship* ship = game.GetPlayer()->GetShip();
        const Ship* carrier = ShipRegistry::Instance().FindShip(DemoRecordIds::kHomeCarrier);
        ASSERT_NE(ship, nullptr);
        ASSERT_NE(carrier, nullptr);
        const auto clear = [&] {
            return carrier->DistanceToSurface(ship->GetEntity()->position) > clearance && game.nearbyCarrier == nullptr;
        };
        Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
        for (int frame = 0; frame < 20 * 30 && !clear(); ++frame)
            Frame(kFlightFrameSeconds);
        Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
        ASSERT_TRUE(clear());
    }

    // Return tapped until the briefing's transmission, which starts a
    // moment into the mission and takes the key, has been skipped.
    void SkipTheTransmission()
    {
        for (int frame = 0; frame < 4 * 30 && !DialogPlayer::Instance().IsActive(); ++frame)
            Frame(kFlightFrameSeconds);
        for (int tap = 0; tap < 10 && DialogPlayer::Instance().IsActive(); ++tap)
            TapKey(kContextKey, kFlightFrameSeconds);
        ASSERT_FALSE(DialogPlayer::Instance().IsActive());
    }

    // Into the first chapter and out of the hangar.
    void StartTheFirstChapter()
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
        ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
    }

    // From start-up into the first chapter's flight screen: the player's
    // fighter, or null when the chapter did not start.
    Ship* FlyTheFirstChapter()
    {
        StartTheGame();
        RunToTheMainMenu();
        StartTheFirstChapter();
        return game.pendingNewMission || game.GetCurrentScreenId() != ScreenId::kFlight
                   ? nullptr
                   : game.GetPlayer()->GetShip();
    }

    // The strategic map opened with M in the first chapter's flight, once
    // the briefing transmission is over (the map waits for it), and slid
    // into place.
    void OpenTheMap()
    {
        Ship* ship = FlyTheFirstChapter();
        ASSERT_NE(ship, nullptr);
        ship->SetImmune(true);
        for (int frame = 0; frame < 30 * 30 && !DialogPlayer::Instance().IsActive(); ++frame)
            Frame(kFlightFrameSeconds);
        // Enter skips the transmission, as its prompt says.
        for (int tap = 0; tap < 10 && DialogPlayer::Instance().IsActive(); ++tap)
            TapKey(kSkipKey, kFlightFrameSeconds);
        ASSERT_FALSE(DialogPlayer::Instance().IsActive());
        TapKey(kMapKey, kFlightFrameSeconds);
        ASSERT_TRUE(WaitForScreen(kMapScreen, 30, kFlightFrameSeconds));
        for (int frame = 0; frame < 30; ++frame)
            Frame(kFlightFrameSeconds);
    }

    // The words a text field shows, a space after each.
    static std::u16string ShownWords(const InterfaceTextField& field)
    {
        std::u16string shown;
        if (field.GetLayout() == nullptr)
            return shown;
        for (const std::u16string& word : field.GetLayout()->GetWords())
            shown += word + u" ";
        return shown;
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

    // Frames drawn as they go, one in that many; none when 0.
    int drawEvery = 0;
    int framesSinceDrawn_ = 0;
    SpecialFolderSandbox sandbox_;
    // Set by UseInputDevices.
    Mouse* mouse = nullptr;
    Keyboard* keyboard = nullptr;
    InputManager* input_ = nullptr;
    // The test's own, when the engine has none.
    std::unique_ptr<InputManager> ownInput_;
    std::unique_ptr<InputControls> controls_;
    std::int32_t languageIndex_ = GameOptions::Instance().languageIndex;
    Game game;
};
