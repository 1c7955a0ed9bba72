#include "support/DemoSetRendererTest.h"

#include "game/app/DialogPlayer.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/MoviePlayer.h"
#include "game/app/VideoRect.h"
#include "game/interface/TranslationTable.h"

#include "VideoRenderer/VideoStream.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    constexpr std::int32_t kFramesWidth = 320;
    constexpr std::int32_t kFramesHeight = 240;
    constexpr float kFramesAspect = static_cast<float>(kFramesHeight) / kFramesWidth;

    // Pixels as the canvas lays them out: x and y in widths of the screen.
    struct PixelRect
    {
        float left;
        float top;
        float right;
        float bottom;
    };

    // RGBA pixels, rows from the top, red in the low byte.
    struct Pixels
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint32_t> rgba;

        float Channel(std::uint32_t x, std::uint32_t y, int channel) const
        {
            return static_cast<float>(rgba[std::size_t{y} * width + x] >> (8 * channel) & 0xFF);
        }
        // Bilinear, at a point in texels, the edges held.
        float Sample(float u, float v, int channel) const
        {
            const float fu = std::clamp(u - 0.5f, 0.0f, static_cast<float>(width - 1));
            const float fv = std::clamp(v - 0.5f, 0.0f, static_cast<float>(height - 1));
            const auto x0 = static_cast<std::uint32_t>(fu);
            const auto y0 = static_cast<std::uint32_t>(fv);
            const std::uint32_t x1 = std::min(x0 + 1, width - 1);
            const std::uint32_t y1 = std::min(y0 + 1, height - 1);
            const float ax = fu - static_cast<float>(x0);
            const float ay = fv - static_cast<float>(y0);
            const float top = Channel(x0, y0, channel) * (1 - ax) + Channel(x1, y0, channel) * ax;
            const float bottom = Channel(x0, y1, channel) * (1 - ax) + Channel(x1, y1, channel) * ax;
            return top * (1 - ay) + bottom * ay;
        }
    };

    // How a picture drawn over a rectangle of the screen compares with the
    // screen there, over the middle of the rectangle.
    struct PictureMatch
    {
        // Mean difference per colour channel, 0 .. 255.
        double difference = 255.0;
        // Mean of the picture's colour channels there: a dark picture would
        // match a screen that shows nothing.
        double brightness = 0.0;
    };

    PictureMatch MatchPicture(const Pixels& screen, const Pixels& picture, const PixelRect& rect)
    {
        const float width = rect.right - rect.left;
        const float height = rect.bottom - rect.top;
        double difference = 0.0;
        double brightness = 0.0;
        std::size_t count = 0;
        for (auto y = static_cast<std::uint32_t>(rect.top + height / 4); y < rect.bottom - height / 4; ++y)
            for (auto x = static_cast<std::uint32_t>(rect.left + width / 4); x < rect.right - width / 4; ++x)
            {
                const float u = (static_cast<float>(x) + 0.5f - rect.left) / width * static_cast<float>(picture.width);
                const float v =
                    (static_cast<float>(y) + 0.5f - rect.top) / height * static_cast<float>(picture.height);
                for (int channel = 0; channel < 3; ++channel)
                {
                    const float expected = picture.Sample(u, v, channel);
                    difference += std::fabs(expected - screen.Channel(x, y, channel));
                    brightness += expected;
                    ++count;
                }
            }
        if (count == 0)
            return {};
        return {difference / static_cast<double>(count), brightness / static_cast<double>(count)};
    }

    // The game's players of the demo set's videos on the renderer's GL
    // device, off screen, each frame drawn as the game draws its 2D.
    class DemoSetVideoFramesTest : public DemoSetRendererTest
    {
    protected:
        void SetUp() override
        {
            VelmoraSetTest::SetUp();
            ASSERT_TRUE(StartRenderer(DAL_DEVICE_GLSL, kFramesWidth, kFramesHeight));
        }

        void TearDown() override
        {
            Canvas2D::DeleteInstance();
            DemoSetRendererTest::TearDown();
        }

        // One frame: draw puts the 2D in, then the renderer composes and
        // presents it.
        static void Frame(const std::function<void()>& draw)
        {
            Renderer* renderer = GetRenderer();
            renderer->Tick(-1.0);
            Canvas2D* canvas = Canvas2D::Instance();
            const Vector4 black{0.0f, 0.0f, 0.0f, 1.0f};
            canvas->Begin(Canvas2D::kOverlay, &black, false, false, nullptr);
            draw();
            canvas->End();
            renderer->Update();
            renderer->Render(nullptr, false, false, nullptr);
        }

        // Frames in real time until the stream has played half a second.
        static bool PlayHalfASecond(const std::function<VideoStream*()>& stream, const std::function<void()>& draw)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline)
            {
                Frame(draw);
                if (VideoStream* playing = stream(); playing != nullptr && playing->GetPosition() >= 500)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        }

        // The stream's picture held still and drawn once more: over the
        // rectangle (in the canvas's units) that where gives for a picture
        // of its size, the back buffer shows that picture. The player owns
        // the stream: a draw may end it (its video over, or failed), so it
        // is asked for again after the draw.
        static void ExpectPictureShown(const std::function<VideoStream*()>& playing, const std::function<void()>& draw,
                                       const std::function<VideoRect(std::uint32_t, std::uint32_t)>& where)
        {
            VideoStream* held = playing();
            ASSERT_NE(held, nullptr);
            held->Pause();
            // Pictures on their way when the stream paused arrive first.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Frame(draw);
            VideoStream* shown = playing();
            ASSERT_TRUE(shown != nullptr && shown == held) << "the video ended before its picture was held still";
            VideoStream& stream = *shown;
            Pixels screen{static_cast<std::uint32_t>(kFramesWidth), static_cast<std::uint32_t>(kFramesHeight), {}};
            std::vector<std::uint32_t> bottomUp(std::size_t{screen.width} * screen.height);
            ASSERT_TRUE(GetRenderer()->device->ReadBackbuffer(bottomUp.data(), kFramesWidth, kFramesHeight,
                                                              kFramesWidth * 4));
            for (std::uint32_t row = 0; row < screen.height; ++row)
            {
                const auto from = bottomUp.begin() + static_cast<std::ptrdiff_t>(screen.height - 1 - row) * screen.width;
                screen.rgba.insert(screen.rgba.end(), from, from + screen.width);
            }
            const VideoStreamInfo* info = stream.GetInfo();
            Pixels picture{info->width, info->height, std::vector<std::uint32_t>(std::size_t{info->width} * info->height)};
            ASSERT_TRUE(stream.CopyFrame(reinterpret_cast<std::uint8_t*>(picture.rgba.data()), info->width * 4, false));

            const VideoRect rect = where(picture.width, picture.height);
            const PixelRect pixels{rect.x0 * kFramesWidth, rect.y0 * kFramesWidth, rect.x1 * kFramesWidth,
                                   rect.y1 * kFramesWidth};
            const PictureMatch match = MatchPicture(screen, picture, pixels);
            EXPECT_GT(match.brightness, 20.0);
            EXPECT_LT(match.difference, 3.0);
        }

        static VideoRect FullWidth(std::uint32_t width, std::uint32_t height)
        {
            return FullWidthVideoRect(width, height, kFramesAspect);
        }
    };
}

// The intro's decoded picture, drawn across the screen width, is what the
// back buffer shows there.
TEST_F(DemoSetVideoFramesTest, TheIntrosPictureReachesTheBackBuffer)
{
    IntroPlaylist playlist;
    playlist.Load(String(IntroPlaylist::kFolder));
    playlist.PlayNext();
    const auto draw = [&] { playlist.Update(kFramesAspect); };
    const auto playing = [&] { return playlist.GetStream(); };
    ASSERT_TRUE(PlayHalfASecond(playing, draw));
    ExpectPictureShown(playing, draw, &FullWidth);
    playlist.Clear();
}

TEST_F(DemoSetVideoFramesTest, TheCutscenesPictureReachesTheBackBuffer)
{
    MoviePlayer movies;
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, false);
    ASSERT_NE(movies.GetStream(), nullptr);
    movies.Start();
    const auto draw = [&] { movies.Update(kFramesAspect); };
    const auto playing = [&] { return movies.GetStream(); };
    ASSERT_TRUE(PlayHalfASecond(playing, draw));
    ExpectPictureShown(playing, draw, &FullWidth);
    movies.Stop();
}

// The first transmission's Theora portrait, once it slid in.
TEST_F(DemoSetVideoFramesTest, ATransmissionsPortraitReachesTheBackBuffer)
{
    TranslationTable table;
    DialogPlayer dialogs;
    ASSERT_TRUE(dialogs.LoadTexts(GetResourceManager(), table));
    dialogs.SetScreenSize(kFramesWidth, kFramesHeight);
    dialogs.Init(nullptr);
    dialogs.SetShipAliveTest([] { return true; });
    dialogs.Start(1, 0);
    ASSERT_TRUE(dialogs.IsVideo());
    const auto draw = [&] {
        dialogs.Draw();
        dialogs.UpdateTween(0.05f);
    };
    const auto playing = [&] { return dialogs.GetState() == DialogPlayer::kPlaying ? dialogs.GetStream() : nullptr; };
    ASSERT_TRUE(PlayHalfASecond(playing, draw));
    ExpectPictureShown(playing, draw, [&](std::uint32_t, std::uint32_t) {
        const DialogPlayer::PortraitRect& portrait = dialogs.GetPortrait();
        return VideoRect{portrait.x0, portrait.y0, portrait.x1, portrait.y1};
    });
    dialogs.Clear();
}

// A cutscene paused only after its end is over: the next draw lets go of
// its stream, so nothing may keep the stream across a draw.
TEST_F(DemoSetVideoFramesTest, ACutscenePausedAfterItsEndIsDroppedByTheNextDraw)
{
    MoviePlayer movies;
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, false);
    ASSERT_NE(movies.GetStream(), nullptr);
    movies.Start();
    const std::uint32_t duration = movies.GetStream()->GetInfo()->durationMs;
    ASSERT_GT(duration, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(duration + 500));
    movies.GetStream()->Pause();
    Frame([&] { movies.Update(kFramesAspect); });
    EXPECT_EQ(movies.GetStream(), nullptr);
}
