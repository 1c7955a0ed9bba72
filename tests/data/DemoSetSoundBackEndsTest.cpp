#include "support/DemoSetGameTest.h"

#include "game/app/GameSoundManager.h"
#include "game/interface/GameScreens.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/ApplicationSettings.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SoundBackend.h"
#include "support/SignalMeasures.h"
#include "support/WavFileSamples.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace
{
    using ApplicationFlag::Mask;

    // The player's own app.ini: its sound back end, or none to keep the
    // installed one's.
    struct SoundBackEndCase
    {
        std::optional<std::int32_t> userSetting;
        std::uint32_t backEnd;
    };

    // The menu's click, as the game's sound table names it.
    constexpr std::int32_t kMenuClickSound = 101;

    // The game's start-up on the demo set, the sound flag among the engine's
    // and the mix written to a WAV file, on the back end that setting 11
    // chooses through the player's app.ini.
    class DemoSetSoundBackEndsTest : public DemoSetGameTest, public ::testing::WithParamInterface<SoundBackEndCase>
    {
    protected:
        void TearDown() override
        {
            game.Shutdown();
            app_.reset();
            SetSoundOutput(SoundOutputChoice{});
            DemoSetGameTest::TearDown();
        }

        std::string WavPath() const { return sandbox_.PathOf("mix.wav"); }

        std::unique_ptr<Application> app_;
    };
}

// From the start the mix is not silent: the menu's music and its click
// play on either back end.
TEST_P(DemoSetSoundBackEndsTest, TheGamesSoundsAndMusicPlayOnTheChosenBackEnd)
{
    if (const std::optional<std::int32_t> setting = GetParam().userSetting)
    {
        ApplicationSettings::FlagWord flags;
        ApplicationSettings::SettingsMap settings{{ApplicationSettings::kSoundBackEndSetting, *setting}};
        ASSERT_TRUE(ApplicationSettings(flags, settings).SaveIni());
    }
    SoundOutputChoice output;
    output.kind = SoundOutputKind::WavFile;
    output.wavPath.AssignCString(WavPath().c_str());
    SetSoundOutput(output);
    app_ = std::make_unique<Application>();
    // As the game starts the engine, its choice of XAudio2 among the settings.
    ASSERT_TRUE(app_->Create("Velmora", Mask(ApplicationFlag::kNoMainWindow) | Mask(ApplicationFlag::kNoMessageLoop) |
                                            Mask(ApplicationFlag::kSound),
                             {{ApplicationSetting::kSoundBackEnd, 2}}, nullptr));
    EXPECT_EQ(GetActiveSoundBackend(), GetParam().backEnd);

    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    game.GetSounds()->PlaySound(kMenuClickSound);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until)
    {
        game.Update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(game.GetSounds()->IsMusicPlaying());
    game.Shutdown();
    // The file is complete once the sound system stopped.
    app_.reset();

    const WavFileSamples wav = ReadWavFile(WavPath());
    ASSERT_EQ(wav.channels, 2u);
    EXPECT_GT(PeakOf(ChannelOf(wav.samples, 2, 0)), 0.05f);
    EXPECT_GT(PeakOf(ChannelOf(wav.samples, 2, 1)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SettingEleven, DemoSetSoundBackEndsTest,
                         ::testing::Values(SoundBackEndCase{1, kSoundBackendOpenAL},
                                           SoundBackEndCase{0, kSoundBackendXAudio2},
                                           SoundBackEndCase{2, kSoundBackendXAudio2},
                                           SoundBackEndCase{std::nullopt, kSoundBackendXAudio2}));
