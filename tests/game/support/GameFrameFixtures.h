#pragma once

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/ScreenWork.h"
#include "game/interface/GameScreens.h"
#include "game/interface/TranslationTable.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"

#include "support/GameStartFiles.h"
#include "support/HeadlessSdl.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The game's frame tests: a game on fake screens over a sandboxed data and
// save folder, with or without a renderer on the Direct3D 11 stand-in, and
// the game on its own interface.

// Screens by number, remembering what the game asked of them.
class GameTestScreens : public GameScreens
{
public:
    std::int32_t GetCurrentScreenId() const override { return current; }
    void ShowScreen(std::int32_t screenId, bool) override
    {
        shown.push_back(screenId);
        current = screenId;
    }
    void Update(float) override { ++updates; }
    void UpdateNavigation(float) override { ++navigationUpdates; }
    void Draw() override {}

    std::int32_t current = 0;
    std::vector<std::int32_t> shown;
    int updates = 0;
    int navigationUpdates = 0;
};

// A game on fake screens over a sandboxed data and save folder; no
// engine runs.
class GameFrameTest : public SaveFolderSandbox
{
protected:
    void SetUp() override
    {
        SaveFolderSandbox::SetUp();
        WriteGameStartFiles();
        // As a process starts: no language chosen and no text translated,
        // where other suites chose one and filled the program's table.
        GameOptions::Instance().languageIndex = -1;
        GetTranslationTable() = TranslationTable();
        game.SetScreens(&screens);
        // No display of the machine running the tests shows up.
        game.GetDisplaySettings().SetMonitorSource([] { return std::vector<MonitorRecord>(); });
    }
    void TearDown() override
    {
        game.Shutdown();
        GameOptions::Instance().ResetDefaults();
        // The defaults keep the language; a case that chose one must not
        // spare a later case the language screen.
        GameOptions::Instance().languageIndex = languageIndex;
    }

    void PutData(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(RootPath(name), std::string(bytes.begin(), bytes.end()));
    }

    // The game started, with the player, once its profile is read.
    void InitWithProfile()
    {
        game.Init(1280, 720);
        for (int frame = 0; frame < 4000 && game.profileLoadPending; ++frame)
        {
            game.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(game.profileLoadPending);
    }

    // The briefing's start of chapter 2 of campaign 1, or of the campaign's
    // saved game, due once the countdown has run.
    void AskForChapterStart(bool savedGame, float countdown)
    {
        game.campaign = 1;
        game.chapter = 2;
        game.pendingNewMission = !savedGame;
        game.pendingSaveLoad = savedGame;
        game.startCountdown = countdown;
    }

    GameTestScreens screens;
    std::int32_t languageIndex = GameOptions::Instance().languageIndex;
    Game game;
};

// The same game over a renderer of that size started on the Direct3D 11
// stand-in.
template <std::int32_t Width, std::int32_t Height>
class SizedGameRendererTest : public GameFrameTest
{
protected:
    void SetUp() override
    {
        GameFrameTest::SetUp();
        UseHeadlessSdl();
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        ASSERT_TRUE(GetRenderer()->Init(Width, Height, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2,
                                        false, 1));
    }
    void TearDown() override
    {
        GameFrameTest::TearDown();
        Canvas2D::DeleteInstance();
        DeleteRenderer();
    }

    DAL_HeadlessWindow window{Width, Height};
};

using GameRendererTest = SizedGameRendererTest<64, 64>;

// Frames of a millisecond while the flag stays set: the save worker's
// answers arrive in frames, as they do in the running game.
inline void RunFramesWhile(Game& game, const bool& flag)
{
    for (int frame = 0; frame < 2000 && flag; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.Update(0.0f);
    }
}

// Frames until the profile that a changed option started is saved.
inline void FinishProfileSave(Game& game)
{
    RunFramesWhile(game, game.profileSavePending);
    ASSERT_FALSE(game.profileSavePending);
}

// The game on its own interface, as the program runs it.
class GameInterfaceTest : public SaveFolderSandbox
{
protected:
    void TearDown() override
    {
        game.Shutdown();
        CampaignList::Instance().Clear();
        GameOptions::Instance().ResetDefaults();
        GameOptions::Instance().languageIndex = languageIndex;
    }

    // Frames of a quarter second until the main menu shows: the profile
    // loads on the save worker, then the loading steps run, five seconds
    // of them waiting.
    static void RunToTheMainMenu(Game& run)
    {
        for (int frame = 0; frame < 4000 && run.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
        {
            run.Update(0.25f);
            if (run.profileLoadPending)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void PutData(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(RootPath(name), std::string(bytes.begin(), bytes.end()));
    }

    std::int32_t languageIndex = GameOptions::Instance().languageIndex;
    Game game;
};

inline ParameterElement GameTestShipElement(std::int32_t id)
{
    return {"SHIP", {{"ID", id}}};
}
