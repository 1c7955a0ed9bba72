#include "support/DemoSetGameTest.h"

#include "game/app/IntroPlaylist.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "dal/DAL_ShedulerLoader.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SoundBackend.h"
#include "VideoRenderer/VideoStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{
    using ApplicationFlag::Mask;

    constexpr std::int32_t kThreadsFrameWidth = 320;
    constexpr std::int32_t kThreadsFrameHeight = 180;
    constexpr int kIntroFrames = 40;
    constexpr int kMissionFrames = 300;

    // The game on the demo set as the program runs it, every thread of its
    // own live: the engine with its file worker, directory watcher and sound
    // thread, the GL device with its loader, the save worker and the intro's
    // video decoder. Each frame is the program's: the engine's tick, the
    // game's update and its drawing.
    class DemoMissionThreads : public DemoSetGameTest
    {
    protected:
        void StartGameRenderer() override
        {
            // The software GL driver rasterises on the calling thread and keeps
            // no shader cache: its own workers hand fences and queue barriers
            // over in code the race detector cannot see into, and they are
            // none of the game's threads.
            setenv("LP_NUM_THREADS", "0", 1);
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
            ASSERT_TRUE(StartRenderer(DAL_DEVICE_GLSL, kThreadsFrameWidth, kThreadsFrameHeight));
        }

        void TearDown() override
        {
            game.Shutdown();
            app_.reset();
            SetSoundOutput(SoundOutputChoice{});
            DemoSetGameTest::TearDown();
        }

        void StartEngine()
        {
            SoundOutputChoice output;
            output.kind = SoundOutputKind::Null;
            SetSoundOutput(output);
            app_ = std::make_unique<Application>();
            ASSERT_TRUE(app_->Create("Velmora",
                                     Mask(ApplicationFlag::kNoMainWindow) | Mask(ApplicationFlag::kNoMessageLoop) |
                                         Mask(ApplicationFlag::kSound),
                                     {{ApplicationSetting::kSoundBackEnd, 2}}, nullptr));
            ASSERT_EQ(GetActiveSoundBackend(), kSoundBackendXAudio2);
            ASSERT_NE(DAL_ShedulerLoader::Instance(DAL_ShedulerKind::GLSL), nullptr);
        }

        void ProgramFrame(float seconds)
        {
            app_->Update(seconds);
            game.Update(seconds);
            game.Render();
        }

        std::unique_ptr<Application> app_;
    };
}

TEST_F(DemoMissionThreads, StartUpIntroAndMissionRunWithEveryThreadOfTheGameLive)
{
    ASSERT_NO_FATAL_FAILURE(StartEngine());
    ASSERT_NO_FATAL_FAILURE(StartTheGame(kThreadsFrameWidth, kThreadsFrameHeight));
    game.presentationAllowed = true;
    // The intro plays on its decoder's thread while the frames draw it, for
    // some frames or to its end on a slow run; a fresh profile is asked for
    // its language first.
    bool introPlayed = false;
    const IntroPlaylist& playlist = IntroPlaylist::Instance();
    for (int frame = 0, introFrames = 0;
         frame < 20 * kIntroFrames && introFrames < kIntroFrames && !(introPlayed && playlist.IsFinished()); ++frame)
    {
        if (game.GetCurrentScreenId() == kLanguageScreen)
            ChooseLanguage(0);
        ProgramFrame(kFlightFrameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        VideoStream* intro = playlist.GetStream();
        introFrames += intro != nullptr ? 1 : 0;
        introPlayed = introPlayed || (intro != nullptr && intro->GetPosition() > 0);
    }
    EXPECT_TRUE(introPlayed);
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    StartTheFirstChapter();
    ASSERT_FALSE(game.pendingNewMission);
    Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    ship->SetImmune(true);

    // The mission flies on while the save worker writes the game.
    for (int frame = 0; frame < kMissionFrames; ++frame)
    {
        if (frame == kMissionFrames / 3)
        {
            ASSERT_TRUE(game.GetStateSaves().SaveGame(game.campaign, game.chapter, false));
            game.savePending = true;
        }
        // The player's hand nudges the mouse up and left: the ship turns.
        const InputVector at = mouse->GetPosition();
        mouse->OnMove(at.x, at.y, -2.0f, -3.0f);
        ProgramFrame(kFlightFrameSeconds);
    }
    for (int frame = 0; frame < 2000 && game.savePending; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ProgramFrame(0.0f);
    }
    EXPECT_FALSE(game.savePending);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
}
