#include "support/DemoMissionFrameGlTest.h"

#include "game/app/DetailLevels.h"

#include "app/StartupSettings.h"

// Whole frames compared with the pictures stored beside the tests.
namespace
{
using DemoMissionStoredFrameGlTest = DemoMissionFrameGlTest;

// The same at the Low detail the display options offer, which a player
// without a GPU is told to choose.
class DemoMissionFrameLowDetailGlTest : public DemoMissionFrameGlTest
{
protected:
    FrameDetail Detail() const override
    {
        const DetailLevels::Level& low = DetailLevels::kLevels[DetailLevels::kLow];
        return {StartupSettings::HdrKind(low.hdrKindSetting), StartupSettings::Quality(low.qualitySetting)};
    }
};
} // namespace

// The pictures below only change on purpose: a change that is meant to be
// pure speed keeps every byte of the back buffer. After a change of the
// picture, TOLV_UPDATE_GOLDEN=1 ctest -R "DemoMission(Stored|FrameLowDetail)"
// stores the new ones.
TEST_F(DemoMissionStoredFrameGlTest, TheFirstMissionFrameIsTheExactFrameStored)
{
    GoldenImage::Picture firstFrame;
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame(&firstFrame));
    EXPECT_TRUE(GoldenImage::Matches(firstFrame, TOLV_DATA_GOLDEN_DIR, "DemoMissionFirstFrame", 0));
    ExpectTheDebrisChipsDrawn(firstFrame);
    // Apart from the stored picture: the first two messages after the
    // launch stand in yellow at the lower left, "Quest log updated." over
    // the new objective, and the missile count above the reticle in the
    // weapon's orange.
    const auto messageYellow = [](const MissionPixel& p) { return p.r > 200 && p.g > 200 && p.b < 160; };
    const auto ammoOrange = [](const MissionPixel& p) { return p.r > 110 && p.r > p.b + 50 && p.g > p.b + 20; };
    EXPECT_GT(CountIn(firstFrame, 60, 612, 300, 30, messageYellow), 500);
    EXPECT_GT(CountIn(firstFrame, 60, 655, 520, 30, messageYellow), 1000);
    EXPECT_GT(CountIn(firstFrame, 668, 306, 36, 28, ammoOrange), 60);
}

// The engine's frame with nothing in it, not even the sky, on the game's
// renderer: every pass of the chain runs over empty targets.
TEST_F(DemoMissionStoredFrameGlTest, TheEmptyEngineFrameIsTheExactFrameStored)
{
    Renderer& renderer = *GetRenderer();
    if (Sky* sky = renderer.GetSky())
        sky->skyBoxVisible = false;
    const auto countPixels = [](const GoldenImage::Picture& picture, auto test) {
        return CountIn(picture, 0, 0, kMissionFrameWidth, kMissionFrameHeight, test);
    };
    for (const float channel : renderer.clearColor)
        EXPECT_EQ(channel, 0.0f);
    // A black frame is also what a chain that drew nothing leaves: the empty
    // frames must draw over a blue back buffer.
    const auto showsBlue = [](const MissionPixel& p) { return p.b > 150 && p.r < 60 && p.g < 60; };
    ASSERT_TRUE(renderer.context->Acquire());
    renderer.context->BeginBackbuffer(0, true, true, false, 1.0f, 0, DAL_Colour{0.1f, 0.1f, 0.9f, 1.0f});
    renderer.context->EndFramebuffer();
    renderer.context->Unacquire();
    EXPECT_EQ(countPixels(ReadBackFrame(), showsBlue), kMissionFrameWidth * kMissionFrameHeight);

    double clock = 0.0;
    for (int frame = 0; frame < 3; ++frame)
    {
        clock += kFlightFrameSeconds;
        renderer.Tick(clock);
        renderer.Update();
        renderer.Render(nullptr, false, false, nullptr);
    }
    const GoldenImage::Picture frame = ReadBackFrame();
    EXPECT_TRUE(GoldenImage::Matches(frame, TOLV_DATA_GOLDEN_DIR, "EmptyEngineFrame", 0));
    // Without the stored picture: the scene is the renderer's clear colour,
    // black, and the filmic curve, the blooms and the edge smoothing keep
    // black as it is, so every pixel shows black.
    const auto lit = [](const MissionPixel& p) { return p.r + p.g + p.b > 0; };
    EXPECT_EQ(countPixels(frame, lit), 0);
}

// Low draws the stars behind the carrier through the background layer and
// the carrier through the G-buffer; the whole frame, alpha included, is the
// one stored before the background reached the composite target by a copy.
TEST_F(DemoMissionFrameLowDetailGlTest, TheFirstMissionFrameShowsTheCarrierOverTheStarsAsStored)
{
    GoldenImage::Picture firstFrame;
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame(&firstFrame));
    EXPECT_TRUE(GoldenImage::Matches(firstFrame, TOLV_DATA_GOLDEN_DIR, "DemoMissionFirstFrameLowDetail", 0));
    ExpectTheDebrisChipsDrawn(firstFrame);

    const Vector4 eye = kBesideTheCarrier;
    const Ship* carrier = FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    const Vector4 hull = carrier->GetEntity()->position;
    const GoldenImage::Picture picture = RenderView(eye, hull);
    const auto panel = [](const MissionPixel& p) { return p.r > 120 && std::abs(p.r - p.b) < 40; };
    EXPECT_GT(CountAround(picture, PixelOf(hull), 120, panel), 2000);
    const auto star = [](const MissionPixel& p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    const auto darkSky = [](const MissionPixel& p) { return p.r < 30 && p.g < 30 && p.b < 40; };
    const std::pair<int, int> middle{kMissionFrameWidth / 2, kMissionFrameHeight / 2};
    EXPECT_GT(CountAround(picture, middle, 640, star) - CountAround(picture, PixelOf(hull), 120, star), 200);
    EXPECT_GT(CountAround(picture, middle, 640, darkSky), kMissionFrameWidth * kMissionFrameHeight / 4);
}
