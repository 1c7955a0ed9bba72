#include "support/SaveFolderSandbox.h"
#include "support/SoundFixtures.h"
#include "support/SoundOverlay.h"

#include "game/app/Game.h"
#include "game/app/GameConsoleCommands.h"
#include "game/app/GameOptions.h"

#include "support/GameStartFiles.h"
#include "support/GlobalRendererTeardown.h"
#include "support/HeadlessSdl.h"

#include "app/Console.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/DebugDraw.h"
#include "render/Renderer.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SAL_SpeakerLayout.h"
#include "sound/SoundManager.h"
#include "ui/Canvas2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
    constexpr std::int32_t kDebugSoundsWidth = 320;
    constexpr std::int32_t kDebugSoundsHeight = 240;

    // The game on the engine's own sound manager (OpenAL, the null output)
    // and a renderer started on the GL device, over a sandboxed data folder.
    class GameDebugSoundsTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            UseHeadlessSdl();
            SoundOutputChoice output;
            output.kind = SoundOutputKind::Null;
            SetSoundOutput(output);
            DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
            ASSERT_TRUE(GetRenderer()->Init(kDebugSoundsWidth, kDebugSoundsHeight, false, 0, 0, &window,
                                            Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
            ASSERT_TRUE(GetSoundManager()->Start(0, -1, SAL_SPEAKERS_STEREO, 44100, 16, 8));
            game = &Game::Instance();
            WriteGameStartFiles();
            game->Init(kDebugSoundsWidth, kDebugSoundsHeight);
        }
        void TearDown() override
        {
            game->Shutdown();
            Game::DestroyInstance();
            DestroySoundManager();
            SetSoundOutput(SoundOutputChoice{});
            Canvas2D::DeleteInstance();
            StopGlobalRenderer();
            GameOptions::Instance().ResetDefaults();
        }

        // Rows from the top of the back buffer that hold the debug text's
        // red: the statistics colour, 0xFF0000FF.
        static std::vector<bool> RedRows()
        {
            std::vector<std::uint32_t> pixels(std::size_t{kDebugSoundsWidth} * kDebugSoundsHeight);
            EXPECT_TRUE(GetRenderer()->device->ReadBackbuffer(pixels.data(), kDebugSoundsWidth, kDebugSoundsHeight,
                                                              kDebugSoundsWidth * 4));
            std::vector<bool> red(kDebugSoundsHeight, false);
            for (std::int32_t y = 0; y < kDebugSoundsHeight; ++y)
                for (std::int32_t x = 0; x < kDebugSoundsWidth; ++x)
                {
                    const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * kDebugSoundsWidth + x];
                    if ((pixel & 0xFF) > 150 && (pixel >> 8 & 0xFF) < 90 && (pixel >> 16 & 0xFF) < 90)
                        red[static_cast<std::size_t>(kDebugSoundsHeight - 1 - y)] = true;
                }
            return red;
        }

        DAL_HeadlessWindow window{kDebugSoundsWidth, kDebugSoundsHeight};
        Game* game = nullptr;
    };
}

// The player types "DebugSounds 1" into the console: from the next frame
// the sound thread records, for a playing 3D sound, the circles of its two
// distances around the three axes and its cross, and the renderer draws
// the statistics' text rows 4 to 12 and nothing above them.
TEST_F(GameDebugSoundsTest, DebugSoundsRecordsAPlaying3DSoundAndDrawsTheStatisticsRows)
{
    SoundFixtures::WavLayout layout;
    layout.channels = 1;
    WriteFile(RootPath("tone.wav"),
              [&] {
                  const SoundFixtures::Bytes bytes =
                      SoundFixtures::Wav(layout, SoundFixtures::SampleBytes(SoundFixtures::Tone(22050, 1, 44100)));
                  return std::string(bytes.begin(), bytes.end());
              }());
    SoundManager& sounds = *GetSoundManager();
    RefHolder<Sound> sound = sounds.CreateSound(String("tone.wav"), true, true, false, true, 2, 0, false);
    ASSERT_TRUE(sound);
    sound->SetDistances(2.0f, 50.0f);
    sound->Set3D({100, 0, 0, 0}, {0, 0, 1, 0}, {}, 0.0f, 0.0f);
    sound->Play(false);

    Console console;
    ASSERT_TRUE(GameConsoleCommands::Register(console, *game));
    char output[128] = {};
    ASSERT_TRUE(console.Execute("DebugSounds 1", output, sizeof(output), false));

    // Three circles of 32 lines for each distance, the sound's cross and
    // the listener's, once a step of the thread saw the sound playing.
    const std::size_t expectedVertices = 2 * (6 * DebugDraw::kCircleSegments + 3 + 3);
    std::vector<DebugVertex> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lines.size() != expectedVertices && std::chrono::steady_clock::now() < deadline)
    {
        game->Update(1.0f / 60.0f);
        if (const RefHolder<DebugDraw> overlay = sounds.GetOverlay())
            lines = overlay->GetVertices(DebugDraw::kLines3D, OverlayDrawnSet(*overlay));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(lines.size(), expectedVertices);
    const std::size_t circles = 6 * 2 * DebugDraw::kCircleSegments;
    EXPECT_EQ(lines.front().colour, 0xFFFFFFFFu);
    EXPECT_EQ(lines[circles - 1].colour, 0x800000FFu);
    EXPECT_EQ(lines[circles].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(lines[circles].x, 98.0f);
    EXPECT_EQ(lines.back().colour, 0xFFFF0000u);

    Renderer& renderer = *GetRenderer();
    renderer.Tick(-1.0);
    renderer.Update();
    renderer.Render(nullptr, false, false, nullptr);
    const std::vector<bool> red = RedRows();
    const auto rowHasRed = [&](std::int32_t row) {
        for (std::uint32_t y = 0; y < Renderer::kDebugCellHeight; ++y)
            if (red[static_cast<std::size_t>(row) * Renderer::kDebugCellHeight + y])
                return true;
        return false;
    };
    for (std::int32_t row = 0; row < 4; ++row)
        EXPECT_FALSE(rowHasRed(row)) << row;
    // Rows 11 and 12 need the meter's levels, which the first steps may
    // not have measured yet.
    for (std::int32_t row = 4; row <= 10; ++row)
        EXPECT_TRUE(rowHasRed(row)) << row;

    ASSERT_TRUE(console.Execute("DebugSounds 0", output, sizeof(output), false));
    game->Update(1.0f / 60.0f);
    EXPECT_FALSE(sounds.GetOverlay());
}
