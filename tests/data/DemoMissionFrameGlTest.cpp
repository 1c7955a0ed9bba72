#include "support/DemoSetGameTest.h"

#include "game/app/DetailLevels.h"
#include "game/app/DialogPlayer.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceWindow.h"
#include "game/world/ChaseCamera.h"
#include "game/world/EffectPools.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Missile.h"
#include "game/world/Player.h"
#include "game/world/ProjectilePools.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"

#include "VideoRenderer/VideoStream.h"
#include "app/StartupSettings.h"
#include "core/VectorMath.h"
#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEffectSystem.h"
#include "render/Camera.h"
#include "render/Sky.h"
#include "scene/ModelObject.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"

#include "velmora/DemoModelList.h"
#include "velmora/MenuStyle.h"

#include "support/GoldenImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    constexpr std::int32_t kMissionFrameWidth = 1280;
    constexpr std::int32_t kMissionFrameHeight = 720;
    // A point on the carrier's sunlit side, where the views below look from.
    constexpr Vector4 kBesideTheCarrier = {40.0f, 12.0f, 80.0f, 1.0f};

    struct MissionPixel
    {
        int r = 0;
        int g = 0;
        int b = 0;
    };

    // The renderer's HDR kind and quality.
    struct FrameDetail
    {
        std::int32_t hdrKind;
        std::int32_t quality;
    };

    // The game on the demo set drawn as the program draws it: the GL device,
    // the deferred path, filmic HDR and shadows at the highest quality.
    class DemoMissionFrameGlTest : public DemoSetGameTest
    {
    protected:
        virtual FrameDetail Detail() const { return {2, 3}; }

        void StartGameRenderer() override
        {
            GetSystemInfo().Detect(0);
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
            DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
            GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
            ASSERT_TRUE(GetRenderer()->Init(kMissionFrameWidth, kMissionFrameHeight, false, 0, 0, &frameWindow_,
                                            Renderer::kPathDeferred, Detail().hdrKind, 0, 0, true, Detail().quality,
                                            false, 1));
            // As the game's start-up does: ".prt" effects such as the sun's
            // glow are made and drawn.
            StartParticleEffects(*GetVisualEffectManager());
        }

        void TearDown() override
        {
            game.Shutdown();
            StopParticleEffects();
            DemoSetGameTest::TearDown();
        }

        // Into the first mission's flight, out of the hangar and clear of
        // the carrier, once it has faded in, past its first drawn frame: the
        // exposure a frame shows is the one measured on the frame before.
        void FlyAndDrawTheFirstFrame(GoldenImage::Picture* firstFrame = nullptr)
        {
            ASSERT_NE(FlyTheFirstChapter(), nullptr);
            // Far enough for the chase camera to see the carrier whole.
            ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier(60.0f));
            game.presentationAllowed = true;
            for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
                game.Update(kFlightFrameSeconds);
            // The debris chips' sprites are seeded by the order in which the
            // effects' resources arrive from the loading threads, so a frame
            // compared pixel for pixel is drawn without them.
            if (firstFrame != nullptr)
                WorldObjects::Instance().GetDebrisField().Hide();
            GoldenImage::Picture picture = RenderFrame();
            if (firstFrame != nullptr)
                *firstFrame = std::move(picture);
        }

        // The scene alone, without the HUD, seen from eye toward target.
        GoldenImage::Picture RenderView(const Vector4& eye, const Vector4& target,
                                        const Vector4& up = {0.0f, 1.0f, 0.0f, 0.0f})
        {
            Camera& camera = *GetRenderer()->camera;
            camera.position = eye;
            camera.direction = Normalize3(Vector4Difference(target, eye));
            camera.up = up;
            camera.dirty = true;
            game.hudShown = false;
            GoldenImage::Picture picture = RenderFrame();
            if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
                WriteOpaque(picture, std::string(folder) + "/mission-" + std::to_string(++dumped_) + ".png");
            return picture;
        }

        // Where a world point lands on the frame, in pixels.
        static std::pair<int, int> PixelOf(const Vector4& point)
        {
            const Vector4 clip = TransformRowVector({point.x, point.y, point.z, 1.0f},
                                                    GetRenderer()->camera->viewProjectionMatrix);
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * kMissionFrameWidth;
            const float y = (0.5f - clip.y / clip.w * 0.5f) * kMissionFrameHeight;
            return {static_cast<int>(x), static_cast<int>(y)};
        }

        static MissionPixel At(const GoldenImage::Picture& picture, int x, int y)
        {
            const std::size_t offset = (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * 4;
            return {picture.rgba[offset], picture.rgba[offset + 1], picture.rgba[offset + 2]};
        }

        // Whether a pixel of two pictures differs by more than rounding.
        static bool Differs(const GoldenImage::Picture& a, const GoldenImage::Picture& b, int x, int y)
        {
            const MissionPixel p = At(a, x, y);
            const MissionPixel q = At(b, x, y);
            return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }

        // An effect of the effect pools, by its cache id, played looping
        // and still at a place; null when the pools have none.
        struct PooledEffect
        {
            std::int32_t cacheId;
            const char* name;
        };
        static CachedEffect* PlayStillAt(const PooledEffect& pooled, const Vector4& place)
        {
            CachedEffect* effect = EffectPools::Instance().Get(pooled.cacheId, true);
            if (effect == nullptr)
                return nullptr;
            effect->SetEffectLooping(true);
            effect->position = place;
            effect->UpdateWorldMatrix();
            effect->Show();
            return effect;
        }

        // How many pixels differ between two views within 200 pixels of a
        // centre, and how many farther out.
        struct ChangedPixels
        {
            int near = 0;
            int far = 0;
        };
        static ChangedPixels ChangedAround(const GoldenImage::Picture& shown, const GoldenImage::Picture& hidden,
                                           std::pair<int, int> centre)
        {
            ChangedPixels changed;
            for (int y = 0; y < kMissionFrameHeight; ++y)
                for (int x = 0; x < kMissionFrameWidth; ++x)
                {
                    if (!Differs(shown, hidden, x, y))
                        continue;
                    const bool inside = std::hypot(x - centre.first, y - centre.second) < 200.0;
                    (inside ? changed.near : changed.far) += 1;
                }
            return changed;
        }

        // The pixels within radius of a centre that the test asks for.
        template <typename Test>
        static int CountAround(const GoldenImage::Picture& picture, std::pair<int, int> centre, int radius, Test test)
        {
            int count = 0;
            for (int y = std::max(0, centre.second - radius);
                 y < std::min(kMissionFrameHeight, centre.second + radius); ++y)
                for (int x = std::max(0, centre.first - radius);
                     x < std::min(kMissionFrameWidth, centre.first + radius); ++x)
                    count += test(At(picture, x, y)) ? 1 : 0;
            return count;
        }

        // The pixels of a rectangle that the test asks for.
        template <typename Test>
        static int CountIn(const GoldenImage::Picture& picture, int left, int top, int width, int height, Test test)
        {
            int count = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = left; x < left + width; ++x)
                    count += test(At(picture, x, y)) ? 1 : 0;
            return count;
        }

        // One game frame, read back.
        GoldenImage::Picture RenderFrame()
        {
            game.Render();
            return ReadBackFrame();
        }

        // The back buffer, top row first.
        static GoldenImage::Picture ReadBackFrame()
        {
            constexpr std::size_t kRowBytes = std::size_t{kMissionFrameWidth} * 4;
            std::vector<std::uint8_t> bottomUp(kRowBytes * kMissionFrameHeight);
            EXPECT_TRUE(GetRenderer()->device->ReadBackbuffer(bottomUp.data(), kMissionFrameWidth,
                                                               kMissionFrameHeight, kRowBytes));
            GoldenImage::Picture picture{kMissionFrameWidth, kMissionFrameHeight,
                                         std::vector<std::uint8_t>(bottomUp.size())};
            for (std::size_t row = 0; row < kMissionFrameHeight; ++row)
                std::copy_n(&bottomUp[(kMissionFrameHeight - 1 - row) * kRowBytes], kRowBytes,
                            &picture.rgba[row * kRowBytes]);
            return picture;
        }

        static void WriteOpaque(GoldenImage::Picture picture, const std::string& path)
        {
            for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4)
                picture.rgba[alpha] = 255;
            GoldenImage::WritePng(path, picture);
        }

        const Ship* FindShip(std::int32_t shipId) const
        {
            for (const Ship* ship : WorldObjects::Instance().GetShips())
                if (ship->GetShipId() == shipId)
                    return ship;
            return nullptr;
        }

        // The pixel of a point of the interface's 2D space, where 1 is the
        // frame's width.
        static std::pair<int, int> PixelOf(const StrategicMap::Point& point)
        {
            return {static_cast<int>(point.x * kMissionFrameWidth), static_cast<int>(point.y * kMissionFrameWidth)};
        }

        // The sun's light for the frames drawn next, coming from toSun (the
        // solar system sets its own again at the next update).
        static void LightFrom(const Vector4& toSun)
        {
            Sky& sky = *GetRenderer()->GetSky();
            SkyParameters parameters = sky.GetParameters();
            parameters.sunDirection = Vector4Scaled(Normalize3(toSun), -1.0f);
            sky.SetParameters(parameters);
        }

        // The light the view gives within radius of a centre: the sum of
        // the channels.
        static long LightAround(const GoldenImage::Picture& picture, std::pair<int, int> centre, int radius)
        {
            long sum = 0;
            CountAround(picture, centre, radius, [&sum](const MissionPixel& p) {
                sum += p.r + p.g + p.b;
                return true;
            });
            return sum;
        }

        // The carrier's hull in its model's space: the long box first, then
        // the blocks on it (the bridge tower on its back, the bow).
        static std::vector<DemoModelShape> CarrierHullBoxes()
        {
            for (const DemoModel& model : DemoModelList::All())
                if (model.path == "Models/Carrier.mod")
                    for (const DemoModelPart& part : model.parts)
                        if (part.name == "Hull")
                            return part.shapes;
            ADD_FAILURE() << "the demo set has no carrier hull";
            return {};
        }

        // Whether the ray from a point of the model's space towards the sun
        // meets the box.
        static bool RayMeetsBox(const Vector4& from, const Vector4& toSun, const DemoModelShape& box)
        {
            const float origin[3] = {from.x, from.y, from.z};
            const float direction[3] = {toSun.x, toSun.y, toSun.z};
            float nearest = 1e-3f;
            float farthest = 1e9f;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float low = box.centre[axis] - box.size[axis] - origin[axis];
                const float high = box.centre[axis] + box.size[axis] - origin[axis];
                if (direction[axis] == 0.0f)
                {
                    if (low > 0.0f || high < 0.0f)
                        return false;
                    continue;
                }
                const float a = low / direction[axis];
                const float b = high / direction[axis];
                nearest = std::max(nearest, std::min(a, b));
                farthest = std::min(farthest, std::max(a, b));
            }
            return nearest <= farthest;
        }

        // A point of the carrier's model space in the world.
        static Vector4 CarrierToWorld(const Ship& carrier, const Vector4& point)
        {
            return TransformRowVector({point.x, point.y, point.z, 1.0f}, carrier.GetEntity()->GetModel()->worldMatrix);
        }

        // A world direction in the carrier's model space.
        static Vector4 DirectionInCarrier(const Ship& carrier, const Vector4& direction)
        {
            const Matrix4& world = carrier.GetEntity()->GetModel()->worldMatrix;
            return Normalize3(
                {Dot3(direction, world.rows[0]), Dot3(direction, world.rows[1]), Dot3(direction, world.rows[2]), 0.0f});
        }

        // Into the first chapter's hangar, faded in, the language of the
        // set's list at that index; true once the briefing's transmission
        // has slid in and plays (its video runs on the clock, so frames
        // wait for it).
        bool EnterTheHangarUntilTheTransmissionPlays(std::int32_t language = 0)
        {
            StartTheGame();
            RunToTheMainMenu(language);
            EnterTheFirstChapter();
            game.presentationAllowed = true;
            // The transmission's steps run as it is drawn; its stream opens on
            // a thread of its own, which a busy machine keeps waiting.
            const DialogPlayer& dialogs = DialogPlayer::Instance();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (dialogs.GetState() != DialogPlayer::kPlaying && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                Frame(kFlightFrameSeconds);
                game.Render();
            }
            for (int frame = 0; frame < 20; ++frame)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                Frame(kFlightFrameSeconds);
                game.Render();
            }
            return dialogs.GetState() == DialogPlayer::kPlaying;
        }

        // A length of the 2D space (screen widths) in pixels.
        static int Pixels(float length) { return static_cast<int>(length * kMissionFrameWidth); }

        DAL_HeadlessWindow frameWindow_{kMissionFrameWidth, kMissionFrameHeight};
        int dumped_ = 0;
    };

    // The HUD's ammunition figure, in the weapon's orange.
    bool AmmunitionOrange(const MissionPixel& p)
    {
        return p.r > 110 && p.r > p.b + 50 && p.g > p.b + 20;
    }

    // A target frame's red, which the figure's orange is not.
    bool FrameRed(const MissionPixel& p)
    {
        return p.r > 120 && p.g < 70 && p.b < 70;
    }

    // The transmission's subtitle colour, a light blue.
    bool SubtitleBlue(const MissionPixel& p)
    {
        return p.b > 220 && p.g > 170 && p.r < 190 && p.b > p.r + 50;
    }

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
}

// TOLV_MISSION_FRAME_FOLDER=<folder> keeps the pictures as PNG files.
TEST_F(DemoMissionFrameGlTest, TheFirstMissionShowsTheTexturedCarrierTheStarsAndTheSun)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Vector4 eye = kBesideTheCarrier;

    // The carrier's hull: grey panels with darker seams and its blue stripe,
    // where a missing texture leaves one flat colour.
    const Ship* carrier = FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    const Vector4 hull = carrier->GetEntity()->position;
    GoldenImage::Picture picture = RenderView(eye, hull);
    const std::pair<int, int> hullCentre = PixelOf(hull);
    const auto panel = [](const MissionPixel& p) { return p.r > 120 && std::abs(p.r - p.b) < 40; };
    const auto stripe = [](const MissionPixel& p) { return p.b > 100 && p.b > p.r + 30; };
    const auto seam = [](const MissionPixel& p) { return p.r > 40 && p.r < 140 && std::abs(p.r - p.b) < 40; };
    EXPECT_GT(CountAround(picture, hullCentre, 120, panel), 2000);
    EXPECT_GT(CountAround(picture, hullCentre, 120, stripe), 200);
    EXPECT_GT(CountAround(picture, hullCentre, 120, seam), 200);

    // The sun: a yellow disc in its own colours, with the stars around it.
    const Vector4 sun = SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    picture = RenderView(eye, sun);
    const std::pair<int, int> sunCentre = PixelOf(sun);
    const MissionPixel disc = At(picture, sunCentre.first, sunCentre.second);
    EXPECT_GT(disc.r, 180);
    EXPECT_GT(disc.r, disc.b + 60);
    const auto star = [](const MissionPixel& p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    const auto darkSky = [](const MissionPixel& p) { return p.r < 30 && p.g < 30 && p.b < 40; };
    const int stars = CountAround(picture, {kMissionFrameWidth / 2, kMissionFrameHeight / 2}, 640, star) -
                      CountAround(picture, sunCentre, 60, star);
    EXPECT_GT(stars, 500);
    EXPECT_GT(CountAround(picture, {kMissionFrameWidth / 2, kMissionFrameHeight / 2}, 640, darkSky),
              kMissionFrameWidth * kMissionFrameHeight / 2);
}

TEST_F(DemoMissionFrameGlTest, AHitFlashesTheViewsRimAndLeavesItsMiddleClear)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const GoldenImage::Picture calm = RenderFrame();
    // The heaviest hit: the flash at its strongest.
    game.GetPlayer()->OnHit(30.0f);
    const GoldenImage::Picture hit = RenderFrame();
    const auto meanLight = [](const GoldenImage::Picture& picture, int left, int top, int width, int height) {
        long sum = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
            {
                const MissionPixel pixel = At(picture, x, y);
                sum += pixel.r + pixel.g + pixel.b;
            }
        return static_cast<double>(sum) / (width * height);
    };
    // The middle, where the player aims, stays as it was; the left and
    // right edges light up in the shield's colour.
    const int middleLeft = kMissionFrameWidth / 2 - 100;
    const int middleTop = kMissionFrameHeight / 2 - 60;
    EXPECT_LT(meanLight(hit, middleLeft, middleTop, 200, 120) - meanLight(calm, middleLeft, middleTop, 200, 120), 8.0);
    for (const int left : {0, kMissionFrameWidth - 40})
        EXPECT_GT(meanLight(hit, left, 300, 40, 120) - meanLight(calm, left, 300, 40, 120), 150.0) << left;
}

// The mission starts in the carrier's hangar: the view looks up through its
// open bay at the parked fighter, clear of the hangar's menu.
TEST_F(DemoMissionFrameGlTest, TheMissionStartsWithTheFighterParkedInTheCarriersHangar)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    game.presentationAllowed = true;
    for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
        game.Update(kFlightFrameSeconds);
    for (int frame = 0; frame < 3; ++frame)
        RenderFrame();
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/hangar.png");
    // The hangar's menu, with the fighter's light hull seen through the
    // open bay above it and the carrier's dark plating around the bay,
    // where open space would show only black sky and stars.
    const Ship* fighter = game.GetPlayer()->GetShip();
    ASSERT_NE(fighter, nullptr);
    const std::pair<int, int> parked = PixelOf(fighter->GetEntity()->position);
    EXPECT_GT(parked.second, 100);
    EXPECT_LT(parked.second, 230);
    const auto lightHull = [](const MissionPixel& p) { return p.r > 150 && std::abs(p.r - p.b) < 40; };
    const auto plating = [](const MissionPixel& p) { return p.r > 25 && p.r < 90 && std::abs(p.r - p.b) < 30; };
    // The hull alone, with the menu's white captions away to the right.
    EXPECT_GT(CountAround(picture, parked, 60, lightHull), 1000);
    EXPECT_GT(CountAround(picture, {kMissionFrameWidth / 4, kMissionFrameHeight / 4}, 100, plating), 10000);
}

// The pictures below only change on purpose: a change that is meant to be
// pure speed keeps every byte of the back buffer. After a change of the
// picture, TOLV_UPDATE_GOLDEN=1 ctest -R DemoMissionFrameGlTest stores the
// new ones.
TEST_F(DemoMissionFrameGlTest, TheFirstMissionFrameIsTheExactFrameStored)
{
    GoldenImage::Picture firstFrame;
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame(&firstFrame));
    EXPECT_TRUE(GoldenImage::Matches(firstFrame, TOLV_DATA_GOLDEN_DIR, "DemoMissionFirstFrame", 0));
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
TEST_F(DemoMissionFrameGlTest, TheEmptyEngineFrameIsTheExactFrameStored)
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

// The light round the sun, its glow sprites and lens flares, is soft:
// bright at the sun, the dark sky at the corners of their quads, where a
// flat texture shows grey squares.
TEST_F(DemoMissionFrameGlTest, TheSunsGlowAndFlaresAreSoftLightWithoutSquares)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    // The bodies stand about the flying camera, so each view looks from it.
    const auto sunNow = [] {
        return SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    };
    // Two seconds of the glow's emitter, a frame drawn every quarter.
    for (int frame = 0; frame < 8; ++frame)
    {
        game.Update(0.25f);
        RenderView(GetRenderer()->camera->position, sunNow());
    }
    const Vector4 sun = sunNow();
    const GoldenImage::Picture picture = RenderView(GetRenderer()->camera->position, sun);
    const std::pair<int, int> centre = PixelOf(sun);
    const MissionPixel middle = At(picture, centre.first, centre.second);
    EXPECT_GT(middle.r + middle.g + middle.b, 600);
    // Diagonal points inside the largest quad drawn, the flare round the
    // sun (256 pixels each side of it), yet beyond its disc.
    const auto darkSky = [](const MissionPixel& p) { return p.r < 30 && p.g < 30 && p.b < 40; };
    for (const auto& [dx, dy] : {std::pair{-250, -250}, {250, -250}, {-250, 250}, {250, 250}})
        EXPECT_GT(CountAround(picture, {centre.first + dx, centre.second + dy}, 10, darkSky), 300) << dx << "," << dy;
}

// M opens the strategic map on the fighter's surroundings: at the zoom it
// opens with, the sun, the planet and the moon show in their icons' colours
// inside the chart, which hides the cockpit view under it. Turned towards
// the player, the wheel zooms out and the bodies draw in towards the
// fighter in the middle.
TEST_F(DemoMissionFrameGlTest, TheMapShowsTheSunThePlanetAndTheMoonAtItsFirstZoomAndTheWheelZoomsOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    ASSERT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
    ASSERT_EQ(map.GetIcons().size(), 3u);

    struct Body
    {
        std::int32_t quad;
        bool (*colour)(const MissionPixel&);
        int least;
    };
    static constexpr Body kBodies[] = {
        {DemoRecordIds::kSunMapQuad, [](const MissionPixel& p) { return p.r > 200 && p.g > 150 && p.b < 140; }, 40},
        {DemoRecordIds::kPlanetMapQuad, [](const MissionPixel& p) { return p.b > 180 && p.r < 150 && p.g > 110; }, 30},
        {DemoRecordIds::kMoonMapQuad,
         [](const MissionPixel& p) { return p.r > 140 && p.g > 140 && p.b > 140 && std::abs(p.r - p.b) < 40; }, 6},
    };
    const auto drawnAt = [&](std::int32_t quad) {
        for (const StrategicMap::Icon& icon : map.GetIcons())
        {
            if (icon.quadId == quad)
                return PixelOf(map.WorldToScreen({icon.worldX, 0.0f, icon.worldZ, 0.0f}));
        }
        ADD_FAILURE() << "no icon " << quad;
        return std::pair{0, 0};
    };
    const StrategicMap::Point& panelAt = map.GetPanelPosition();
    const StrategicMap::Point& panelSize = map.GetPanelSize();
    const std::pair<int, int> topLeft = PixelOf(panelAt);
    const std::pair<int, int> bottomRight =
        PixelOf(StrategicMap::Point{panelAt.x + panelSize.x, panelAt.y + panelSize.y});
    const GoldenImage::Picture opened = RenderFrame();
    std::vector<std::pair<int, int>> firstPlaces;
    for (const Body& body : kBodies)
    {
        const std::pair<int, int> at = drawnAt(body.quad);
        firstPlaces.push_back(at);
        EXPECT_GT(at.first, topLeft.first + 8) << body.quad;
        EXPECT_LT(at.first, bottomRight.first - 8) << body.quad;
        EXPECT_GT(at.second, topLeft.second + 8) << body.quad;
        EXPECT_LT(at.second, bottomRight.second - 8) << body.quad;
        EXPECT_GE(CountAround(opened, at, 8, body.colour), body.least) << body.quad;
    }
    // The chart's dark blue below and left of the middle, where the
    // fighter's model would show through a panel that lets it.
    const int middleX = (topLeft.first + bottomRight.first) / 2;
    const int middleY = (topLeft.second + bottomRight.second) / 2;
    const auto chart = [](const MissionPixel& p) { return p.b < 90 && p.r < 60 && p.b >= p.r; };
    const std::pair<int, int> belowLeft{middleX - 160, middleY + 120};
    EXPECT_GT(CountAround(opened, belowLeft, 40, chart), 80 * 80 * 9 / 10);

    for (int notch = 0; notch < 5; ++notch)
        Frame(kFlightFrameSeconds, [&] { mouse->OnWheel(Mouse::kWheelVertical, -1.0f); });
    ASSERT_GT(map.GetZoom(), 1.5f * StrategicMap::kStartZoom);
    const GoldenImage::Picture zoomedOut = RenderFrame();
    const std::pair<int, int> fighter = PixelOf(map.WorldToScreen(game.GetPlayer()->GetMapPosition().position));
    for (std::size_t index = 0; index < std::size(kBodies); ++index)
    {
        const Body& body = kBodies[index];
        const std::pair<int, int> at = drawnAt(body.quad);
        const auto distance = [&](const std::pair<int, int>& point) {
            return std::hypot(point.first - fighter.first, point.second - fighter.second);
        };
        EXPECT_LT(distance(at), 0.7 * distance(firstPlaces[index])) << body.quad;
        EXPECT_GE(CountAround(zoomedOut, at, 8, body.colour), body.least / 3) << body.quad;
        if (body.quad != DemoRecordIds::kMoonMapQuad)
            EXPECT_LT(CountAround(zoomedOut, firstPlaces[index], 3, body.colour), 3) << body.quad;
    }
}

// The raider fleet the mission is about shows on the map the player opens
// with M: not while it waits after the briefing, then, once it sets out,
// its red icon under the quest's marker in the map's first view.
TEST_F(DemoMissionFrameGlTest, TheRaiderFleetShowsInTheMapsFirstViewOnceItSetsOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    ASSERT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
    const Fleet* fleet = FleetManager::Instance().FindFleet(DemoRecordIds::kRaiderFleet);
    ASSERT_NE(fleet, nullptr);
    const StrategicMap::Point& panelAt = map.GetPanelPosition();
    const StrategicMap::Point& panelSize = map.GetPanelSize();
    const StrategicMap::Point fleetAt = map.WorldToScreen(fleet->GetPosition());
    EXPECT_GT(fleetAt.x, panelAt.x + 0.02f);
    EXPECT_LT(fleetAt.x, panelAt.x + panelSize.x - 0.02f);
    EXPECT_GT(fleetAt.y, panelAt.y + 0.02f);
    EXPECT_LT(fleetAt.y, panelAt.y + panelSize.y - 0.02f);
    const auto raiderRed = [](const MissionPixel& p) { return p.r > 200 && p.g < 110 && p.b < 100; };
    const int waiting = CountAround(RenderFrame(), PixelOf(fleetAt), 8, raiderRed);

    for (int frame = 0; frame < 25 * 30 && map.GetFleets().empty(); ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_EQ(map.GetFleets().size(), 1u);
    const int shown = CountAround(RenderFrame(), PixelOf(fleetAt), 8, raiderRed);
    EXPECT_LT(waiting, 10);
    EXPECT_GT(shown, 40);
}

// The map opens on the player: the fighter's white icon shows under the
// map's crosshair, large enough to read apart from the crosshair's blue ring
// and the chart's grid lines crossing there.
TEST_F(DemoMissionFrameGlTest, TheMapShowsTheFighterUnderItsCrosshair)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    const std::pair<int, int> fighter = PixelOf(map.WorldToScreen(game.GetPlayer()->GetMapPosition().position));
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/map-fighter.png");
    const auto white = [](const MissionPixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(CountAround(picture, fighter, 8, white), 50) << fighter.first << "," << fighter.second;
}

// The sun is a ball: round where the camera looks straight at it, and
// towards the frame's side wider only as the perspective widens everything
// there (by 1 / cos of its angle off the view's axis), never squashed.
TEST_F(DemoMissionFrameGlTest, TheSunIsRoundAndTowardsTheSideOnlyAsWideAsThePerspectiveMakesIt)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Vector4 eye = GetRenderer()->camera->position;
    const Vector4 sun =
        SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    const Vector4 toSun = Normalize3(Vector4Difference(sun, eye));
    // Turning about an up square to the sun's direction moves the sun
    // straight across the frame.
    const Vector4 right = Normalize3(Cross3(toSun, {0.0f, 1.0f, 0.0f, 0.0f}));
    const Vector4 up = Normalize3(Cross3(right, toSun));
    // The disc's yellow, not the white stars around it.
    const auto disc = [](const MissionPixel& p) { return p.r > 200 && p.g > 150 && p.b < p.r - 60; };
    for (const float degrees : {0.0f, 28.0f})
    {
        const float angle = degrees * 3.14159265f / 180.0f;
        const Vector4 look = Vector4Sum(Vector4Scaled(toSun, std::cos(angle)), Vector4Scaled(right, std::sin(angle)));
        const GoldenImage::Picture picture = RenderView(eye, Vector4Sum(eye, look), up);
        const std::pair<int, int> centre = PixelOf(sun);
        int left = kMissionFrameWidth;
        int rightmost = -1;
        int top = kMissionFrameHeight;
        int bottom = -1;
        for (int y = std::max(0, centre.second - 80); y < std::min(kMissionFrameHeight, centre.second + 80); ++y)
            for (int x = std::max(0, centre.first - 80); x < std::min(kMissionFrameWidth, centre.first + 80); ++x)
            {
                if (!disc(At(picture, x, y)))
                    continue;
                left = std::min(left, x);
                rightmost = std::max(rightmost, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(rightmost, left) << degrees;
        const float width = static_cast<float>(rightmost - left + 1);
        const float height = static_cast<float>(bottom - top + 1);
        EXPECT_GT(height, 20.0f) << degrees;
        EXPECT_NEAR(width / height, 1.0f / std::cos(angle), 0.08f) << degrees << ": " << width << " x " << height;
    }
}

// Low draws the stars behind the carrier through the background layer and
// the carrier through the G-buffer; the whole frame, alpha included, is the
// one stored before the background reached the composite target by a copy.
TEST_F(DemoMissionFrameLowDetailGlTest, TheFirstMissionFrameShowsTheCarrierOverTheStarsAsStored)
{
    GoldenImage::Picture firstFrame;
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame(&firstFrame));
    EXPECT_TRUE(GoldenImage::Matches(firstFrame, TOLV_DATA_GOLDEN_DIR, "DemoMissionFirstFrameLowDetail", 0));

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

// The carrier casts the sun's shadow and takes it: in flight, with the sun
// standing over its back to one side, the bridge tower's shadow darkens the
// deck beside it, which the sun lights on the tower's other side. The sky's
// ambient light is black, so a shadowed deck shows only what other lights
// give it.
TEST_F(DemoMissionFrameGlTest, TheCarriersBridgeTowerShadowsItsDeck)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Ship* carrier = FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    const std::vector<DemoModelShape> hull = CarrierHullBoxes();
    ASSERT_GE(hull.size(), 2u);
    const Vector4 toSun = Normalize3({1.0f, 1.0f, 0.2f, 0.0f});
    const Vector4 toSunInCarrier = DirectionInCarrier(*carrier, toSun);

    // A point in the middle of the tower's shadow, and one as far on the
    // tower's sunlit side, with nothing between it and the sun.
    const DemoModelShape& body = hull[0];
    const DemoModelShape& tower = hull[1];
    const float deck = body.centre[1] + body.size[1];
    const float rise = tower.centre[1] + tower.size[1] - deck;
    const float reach = rise * toSunInCarrier.x / toSunInCarrier.y;
    const Vector4 shaded = {tower.centre[0] - tower.size[0] - reach * 0.5f, deck,
                            tower.centre[2] - rise * toSunInCarrier.z / toSunInCarrier.y * 0.5f, 1.0f};
    const Vector4 sunlit = {tower.centre[0] + tower.size[0] + reach * 0.5f, deck, shaded.z, 1.0f};
    ASSERT_TRUE(RayMeetsBox(shaded, toSunInCarrier, tower));
    for (const DemoModelShape& box : hull)
        ASSERT_FALSE(RayMeetsBox(sunlit, toSunInCarrier, box));

    // Looking down at the deck; a frame shows the exposure measured on the
    // frame before it.
    const Vector4 above = CarrierToWorld(*carrier, {tower.centre[0], deck + 30.0f, tower.centre[2] + 25.0f, 1.0f});
    const Vector4 towerFoot = CarrierToWorld(*carrier, {tower.centre[0], deck, tower.centre[2], 1.0f});
    LightFrom(toSun);
    RenderView(above, towerFoot);
    const GoldenImage::Picture deckView = RenderView(above, towerFoot);
    const long inTheShadow = LightAround(deckView, PixelOf(CarrierToWorld(*carrier, shaded)), 6);
    const long inTheSun = LightAround(deckView, PixelOf(CarrierToWorld(*carrier, sunlit)), 6);
    EXPECT_GT(inTheSun, 12 * 12 * 300) << "the sunlit deck is not lit";
    EXPECT_LT(inTheShadow * 2, inTheSun) << inTheShadow << " in the tower's shadow, " << inTheSun << " in the sun";
}

// A target frame lying over the gauge cluster never hides its figures: with
// a raider's frame edge drawn down a stem of the ammunition figure, in the
// chase view and in the cockpit's, the figure's strokes keep their own
// colour, drawn over the frame.
TEST_F(DemoMissionFrameGlTest, ATargetFrameAcrossTheAmmunitionFigureLeavesItReadable)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    std::vector<Ship*> raiders = Raiders();
    ASSERT_FALSE(raiders.empty());
    Ship& target = *raiders.front();
    GameEntity& body = *target.GetEntity();
    const GameEntity& own = *ship->GetEntity();
    ship->SetTarget(&target);
    for (const auto& [view, name] : {std::pair{ChaseCamera::kChase, "chase"}, {ChaseCamera::kCockpit, "cockpit"}})
    {
        game.GetPlayer()->SetViewMode(view);
        // Every raider far behind the fighter first, where no frame is drawn.
        for (Ship* raider : raiders)
        {
            GameEntity& behind = *raider->GetEntity();
            behind.position = Vector4Sum(own.position, Vector4Scaled(own.forward, -200.0f));
            behind.UpdateWorldMatrix();
        }
        game.Update(0.0f);
        const GoldenImage::Picture alone = RenderFrame();
        // The figure: the orange above and right of the cluster's middle.
        int left = kMissionFrameWidth;
        int top = kMissionFrameHeight;
        int right = 0;
        int bottom = 0;
        for (int y = 200; y < 400; ++y)
            for (int x = 640; x < 800; ++x)
                if (AmmunitionOrange(At(alone, x, y)))
                {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        ASSERT_LT(left, right) << name << ": no ammunition figure";
        ASSERT_GT(CountIn(alone, left, top, right - left, bottom - top, AmmunitionOrange), 40) << name;
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        // The figure's fullest column, a digit's stem, which the edge is
        // to run down.
        int stem = left;
        for (int x = left; x < right; ++x)
            if (CountIn(alone, x, top, 1, bottom - top, AmmunitionOrange) >
                CountIn(alone, stem, top, 1, bottom - top, AmmunitionOrange))
                stem = x;

        // The target far enough out that its hull stays small inside its
        // frame, moved across and up the view until its aim point lies on
        // the pixel.
        const Camera& camera = *GetRenderer()->camera;
        const Vector4 across = Normalize3(Cross3(camera.direction, camera.up));
        const Vector4 up = Normalize3(camera.up);
        body.position = Vector4Sum(camera.position, Vector4Scaled(Normalize3(camera.direction), 150.0f));
        const auto aimPixel = [&] {
            body.UpdateWorldMatrix();
            target.UpdateCentre();
            return PixelOf(target.GetAimPoint());
        };
        const auto aimAt = [&](int x, int y) {
            for (int step = 0; step < 6; ++step)
            {
                const std::pair<int, int> from = aimPixel();
                body.position = Vector4Sum(body.position, across);
                const float perAcross = static_cast<float>(aimPixel().first - from.first);
                body.position = Vector4Sum(Vector4Difference(body.position, across), up);
                const float perUp = static_cast<float>(aimPixel().second - from.second);
                body.position = Vector4Difference(body.position, up);
                ASSERT_NE(perAcross, 0.0f);
                ASSERT_NE(perUp, 0.0f);
                const float dx = static_cast<float>(x - from.first) / perAcross;
                const float dy = static_cast<float>(y - from.second) / perUp;
                body.position = Vector4Sum(body.position, Vector4Sum(Vector4Scaled(across, dx), Vector4Scaled(up, dy)));
            }
            const std::pair<int, int> at = aimPixel();
            ASSERT_LT(std::abs(at.first - x), 3);
            ASSERT_LT(std::abs(at.second - y), 3);
        };
        // The frame's left edge, read off the frame where it passes above
        // the figure, brought onto the stem a pixel at a time.
        const auto edgeOf = [&](const GoldenImage::Picture& picture, int from) {
            int edge = from;
            while (edge > from - 200 && !FrameRed(At(picture, edge, top - 3)))
                --edge;
            return edge;
        };
        int aimX = middleX;
        GoldenImage::Picture framed;
        for (int step = 0; step < 4; ++step)
        {
            ASSERT_NO_FATAL_FAILURE(aimAt(aimX, middleY)) << name;
            framed = RenderFrame();
            const int edge = edgeOf(framed, aimX);
            ASSERT_GT(edge, aimX - 200) << name << ": no frame round the figure";
            if (edge == stem)
                break;
            aimX += stem - edge;
        }
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(framed, std::string(folder) + "/framed-figure-" + name + ".png");

        // The edge crosses the figure's box, and no stroke of it turns red.
        EXPECT_GT(CountIn(framed, left, top, right - left, bottom - top, FrameRed), 5) << name;
        int strokes = 0;
        int reddened = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const MissionPixel before = At(alone, x, y);
                if (!AmmunitionOrange(before))
                    continue;
                ++strokes;
                const MissionPixel after = At(framed, x, y);
                if ((after.r - after.g) - (before.r - before.g) > 40)
                    ++reddened;
            }
        EXPECT_LE(reddened, strokes / 10)
            << name << ": " << reddened << " of the figure's " << strokes << " pixels turned red";
        // Nor does the edge touch a stroke: a dark rim keeps the two apart,
        // where an orange stem lying on the red edge reads as one bar.
        int touching = 0;
        for (int y = top - 1; y <= bottom; ++y)
            for (int x = left - 1; x <= right; ++x)
            {
                const auto stroke = [&](int sx, int sy) { return AmmunitionOrange(At(alone, sx, sy)); };
                if (!stroke(x, y) && FrameRed(At(framed, x, y)) &&
                    (stroke(x - 1, y) || stroke(x + 1, y) || stroke(x, y - 1) || stroke(x, y + 1)))
                    ++touching;
            }
        EXPECT_LE(touching, 2) << name << ": " << touching << " red pixels of the frame touch the figure's strokes";
    }
}

// Just after Undock the chase view looks up at the fighter leaving its bay,
// which lifts the gauge cluster to the top of the screen, where the
// briefing's transmission still plays: the cluster's figures keep below the
// portrait and its subtitle, and show there.
TEST_F(DemoMissionFrameGlTest, TheGaugeFiguresKeepBelowTheTransmissionJustAfterUndock)
{
    ASSERT_TRUE(EnterTheHangarUntilTheTransmissionPlays());
    ASSERT_TRUE(ClickAction(kUndockAction));
    for (int frame = 0; frame < 10; ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kFlight);
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    ASSERT_EQ(dialogs.GetState(), DialogPlayer::kPlaying);
    // The subtitle follows the transmission's video, which runs on the clock
    // where the frames do not: a busy machine may not have reached its first
    // line yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialogs.GetSubtitleAt(dialogs.GetStream()->GetPosition()) == nullptr &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frame(kFlightFrameSeconds);
    }
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/undock-transmission.png");
    // Under the portrait, whose face has the figure's colours, down to the
    // bottom of the room its subtitle keeps, as wide as the subtitle.
    const int left = Pixels(0.5f - dialogs.GetSubtitleWidth() * 0.5f);
    const int width = Pixels(dialogs.GetSubtitleWidth());
    const int top = Pixels(dialogs.GetPortrait().y1);
    const int bottom = Pixels(dialogs.GetShownBottom());
    ASSERT_GT(bottom, top + 20);
    EXPECT_GT(CountIn(picture, left, top, width, bottom - top, SubtitleBlue), 200);
    EXPECT_LT(CountIn(picture, left, top, width, bottom - top, AmmunitionOrange), 5);
    EXPECT_GT(CountIn(picture, left, bottom, width, 120, AmmunitionOrange), 40);
}

// The German briefing's subtitle, longer than the English, wraps within a
// width the eye reads across instead of running from edge to edge, and the
// hangar's title and menu stand below the transmission.
TEST_F(DemoMissionFrameGlTest, InGermanTheBriefingsSubtitleWrapsAboveTheHangarsTitle)
{
    constexpr std::int32_t kGerman = 1;
    ASSERT_TRUE(EnterTheHangarUntilTheTransmissionPlays(kGerman));
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/hangar-transmission.png");
    const int top = Pixels(dialogs.GetPortrait().y1);
    const int bottom = Pixels(dialogs.GetShownBottom());
    const int half = Pixels(dialogs.GetSubtitleWidth() * 0.5f);
    ASSERT_LT(2 * half, kMissionFrameWidth * 3 / 4);
    EXPECT_GT(CountIn(picture, 640 - half, top, 2 * half, bottom - top, SubtitleBlue), 400);
    EXPECT_EQ(CountIn(picture, 0, top, 640 - half - 8, bottom - top, SubtitleBlue), 0);
    EXPECT_EQ(CountIn(picture, 640 + half + 8, top, 640 - half - 8, bottom - top, SubtitleBlue), 0);

    const InterfaceScreen& hangar = *InterfaceManager::Instance().GetCurrentScreen();
    ASSERT_EQ(hangar.ID, ScreenId::kDocked);
    const InterfaceWindow* titleBar = hangar.FindWindow(MenuStyle::kTitleWindow);
    ASSERT_NE(titleBar, nullptr);
    EXPECT_GE(titleBar->y, dialogs.GetShownBottom());
    // Every button the player sees; a sizeless one only takes a key.
    for (std::size_t index = 0; index < hangar.buttons.GetCount(); ++index)
        if (hangar.buttons.GetAt(index)->w > 0.0f)
            EXPECT_GT(hangar.buttons.GetAt(index)->y, titleBar->y + titleBar->h) << "button " << index;
}

// Over a won chapter's game-over screen and its statistics, with their
// translucent panels and achievement buttons, the mission's view lies dark:
// the fighter's lit hull does not show through them.
TEST_F(DemoMissionFrameGlTest, TheFighterDoesNotShowThroughTheGameOverAndStatisticsPanels)
{
    constexpr std::int32_t kStatisticsButton = 51;
    Ship* flown = FlyTheFirstChapter();
    ASSERT_NE(flown, nullptr);
    flown->SetImmune(true);
    game.presentationAllowed = true;
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    for (Ship* raider : Raiders())
        raider->Destroy();
    ASSERT_TRUE(WaitForScreen(kGameOverScreen, 30 * 30, kFlightFrameSeconds));
    const auto lit = [](const MissionPixel& p) { return p.r + p.g + p.b > 240; };
    for (const char* screen : {"game-over", "statistics"})
    {
        for (int frame = 0; frame < 10; ++frame)
            Frame(kFlightFrameSeconds);
        const GoldenImage::Picture picture = RenderFrame();
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(picture, std::string(folder) + "/" + screen + ".png");
        const std::pair<int, int> fighter = PixelOf(flown->GetEntity()->position);
        ASSERT_GT(fighter.first, 40) << screen;
        ASSERT_LT(fighter.first, kMissionFrameWidth - 40) << screen;
        ASSERT_GT(fighter.second, 40) << screen;
        ASSERT_LT(fighter.second, kMissionFrameHeight - 40) << screen;
        if (std::string(screen) == "game-over")
        {
            // Seen from close by on its sunlit side, the hull fills the
            // middle of the panel and reaches down under its buttons; the
            // same view without it tells where it would show through them.
            Camera& camera = *GetRenderer()->camera;
            const Vector4 keptPosition = camera.position;
            const Vector4 keptDirection = camera.direction;
            const Vector4 keptUp = camera.up;
            const bool hudWasShown = game.hudShown;
            const Vector4 hull = flown->GetEntity()->position;
            const Vector4 sun =
                SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
            const Vector4 eye = Vector4Sum(hull, Vector4Scaled(Normalize3(Vector4Difference(sun, hull)), 5.0f));
            // Looking above the hull puts it low in the view.
            const Vector4 above = Vector4Sum(hull, {0.0f, 2.5f, 0.0f, 0.0f});
            const GoldenImage::Picture shown = RenderView(eye, above);
            flown->Hide();
            const GoldenImage::Picture hidden = RenderView(eye, above);
            flown->Show();
            const auto changed = [&](int left, int top, int width, int height) {
                int count = 0;
                for (int y = top; y < top + height; ++y)
                    for (int x = left; x < left + width; ++x)
                        count += Differs(shown, hidden, x, y) ? 1 : 0;
                return count;
            };
            EXPECT_LT(changed(240, 200, 800, 330), 20) << "under the panel";
            EXPECT_LT(changed(480, 588, 320, 30) + changed(480, 634, 320, 30), 20) << "under the buttons";
            camera.position = keptPosition;
            camera.direction = keptDirection;
            camera.up = keptUp;
            camera.dirty = true;
            game.hudShown = hudWasShown;
            ASSERT_TRUE(ClickButtonId(kStatisticsButton));
        }
        else
        {
            // The hull lies behind the gap between the two columns of
            // achievement buttons, under their caption.
            EXPECT_LT(CountIn(picture, 620, 495, 40, 90, lit), 40) << screen;
        }
    }
}

// A homing missile fired with Space at the raider picked with T trails
// smoke along the way it flew: a puff left at each step where the missile
// then was, not one cloud let go at its launch.
TEST_F(DemoMissionFrameGlTest, AMissileFiredWithTheKeyLeavesItsTrailAlongTheWayBehindIt)
{
    constexpr float kSlowFrameSeconds = 0.2f;
    constexpr std::uint32_t kFireKey = 32;
    constexpr std::uint32_t kNearestTargetKey = 84;
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier(60.0f));
    ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());
    game.presentationAllowed = true;
    // The autopilot closes on the raider until it is in the rack's reach.
    TapKey(kNearestTargetKey, kSlowFrameSeconds);
    TapKey(kContextKey, kSlowFrameSeconds);
    const Ship* raider = game.GetPlayer()->GetTarget();
    ASSERT_NE(raider, nullptr);
    for (int frame = 0; frame < 30 * 5 && ship->DistanceTo(raider->GetAimPoint()) > 120.0f; ++frame)
        Frame(kSlowFrameSeconds);

    // Frames drawn as the game draws them: the trail's effect steps as it
    // is drawn.
    const ProjectilePools& pools = WorldObjects::Instance().GetProjectilePools();
    const auto missileInFlight = [&]() -> Missile* {
        for (std::size_t index = 0; index < pools.GetMissileCount(); ++index)
        {
            Missile& missile = pools.GetMissile(index);
            if (missile.IsInFlight() && missile.GetOwner() == ship && missile.GetTrail() != nullptr)
                return &missile;
        }
        return nullptr;
    };
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kFireKey, 0, 0); });
    RenderFrame();
    for (int frame = 0; frame < 30 && missileInFlight() == nullptr; ++frame)
    {
        Frame(kFlightFrameSeconds);
        RenderFrame();
    }
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kFireKey, 0, 0); });
    Missile* missile = missileInFlight();
    ASSERT_NE(missile, nullptr);
    for (int frame = 0; frame < 12 && missile->IsInFlight(); ++frame)
    {
        Frame(kFlightFrameSeconds);
        RenderFrame();
    }
    ASSERT_TRUE(missile->IsInFlight());
    ASSERT_NE(missile->GetTrail(), nullptr);

    // Where the puffs are, in the distance behind the missile along its
    // way: spread over the way flown, each a step's flight from the next.
    const GameEntity& body = *missile->GetEntity();
    const auto* trail = dynamic_cast<const ParticleEffectInstance*>(missile->GetTrail()->GetEffect()->instance);
    ASSERT_NE(trail, nullptr);
    std::vector<float> behind;
    for (const EmitterState* emitter : trail->GetRuntime().emitters)
        for (const Particle& puff : emitter->particles)
        {
            const Vector4 offset = {body.position.x - puff.position[0], body.position.y - puff.position[1],
                                    body.position.z - puff.position[2], 0.0f};
            behind.push_back(Dot3(offset, Normalize3(body.forward)));
        }
    ASSERT_GE(behind.size(), 8u);
    std::sort(behind.begin(), behind.end());
    const float stepFlight = missile->GetSpeed() * kFlightFrameSeconds;
    EXPECT_GT(behind.back() - behind.front(), 6.0f * stepFlight);
    EXPECT_GT(behind.front(), -stepFlight);
    for (std::size_t index = 1; index < behind.size(); ++index)
        EXPECT_LT(behind[index] - behind[index - 1], 2.0f * stepFlight) << index;

    // And the puffs show: the frame with the trail and the same frame
    // without it differ where the puffs are, away from the fighter's own
    // exhausts.
    const GoldenImage::Picture shown = RenderFrame();
    missile->ShowTrail(false);
    const GoldenImage::Picture hidden = RenderFrame();
    missile->ShowTrail(true);
    const std::pair<int, int> fighter = PixelOf(ship->GetEntity()->position);
    int seen = 0;
    int looked = 0;
    for (const EmitterState* emitter : trail->GetRuntime().emitters)
        for (const Particle& puff : emitter->particles)
        {
            const std::pair<int, int> at = PixelOf({puff.position[0], puff.position[1], puff.position[2], 1.0f});
            if (std::hypot(at.first - fighter.first, at.second - fighter.second) < 25.0 || at.first < 3 ||
                at.second < 3 || at.first >= kMissionFrameWidth - 3 || at.second >= kMissionFrameHeight - 3)
                continue;
            ++looked;
            bool differs = false;
            for (int y = at.second - 2; y <= at.second + 2; ++y)
                for (int x = at.first - 2; x <= at.first + 2; ++x)
                    differs = differs || Differs(shown, hidden, x, y);
            seen += differs ? 1 : 0;
        }
    ASSERT_GE(looked, 4);
    EXPECT_GE(seen, looked * 3 / 4);
}

// An effect's sprites show where it plays: each of the flight's effects,
// played still a little before a still camera looking away from the
// fighter, lights the pixels round that point and leaves the rest of the
// view as it is without it.
TEST_F(DemoMissionFrameGlTest, AParticleEffectBeforeTheCameraShowsItsSpritesWhereItPlays)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    // Its drifting chips would change the view on their own.
    WorldObjects::Instance().GetDebrisField().Hide();
    const Vector4 eye = GetRenderer()->camera->position;
    const Vector4 place = {eye.x, eye.y + 12.0f, eye.z, 1.0f};
    const Vector4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    for (const PooledEffect& pooled :
         {PooledEffect{2, "missile explosion"}, PooledEffect{6, "exhaust"}, PooledEffect{8, "missile trail"}})
    {
        SCOPED_TRACE(pooled.name);
        CachedEffect* effect = PlayStillAt(pooled, place);
        ASSERT_NE(effect, nullptr);
        GoldenImage::Picture shown;
        for (int frame = 0; frame < 4; ++frame)
        {
            game.Update(kFlightFrameSeconds);
            shown = RenderView(eye, place, up);
        }
        effect->Release();
        const GoldenImage::Picture hidden = RenderView(eye, place, up);
        const ChangedPixels changed = ChangedAround(shown, hidden, PixelOf(place));
        EXPECT_GT(changed.near, 150);
        EXPECT_LT(changed.far, changed.near / 20);
    }
}

// A looping effect streams: an engine's flame played still before a still
// camera shows in every frame of two seconds of its run, where one burst a
// run would leave most of each second empty. The camera looks away from the
// sun, whose glow is the flame's colour.
TEST_F(DemoMissionFrameGlTest, ALoopingEffectBeforeTheCameraShowsInEveryFrameOfItsRun)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    WorldObjects::Instance().GetDebrisField().Hide();
    const Vector4 eye = GetRenderer()->camera->position;
    const Vector4 place = {eye.x, eye.y - 12.0f, eye.z, 1.0f};
    const Vector4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    const GoldenImage::Picture without = RenderView(eye, place, up);
    const std::pair<int, int> centre = PixelOf(place);
    const auto flame = [](const MissionPixel& p) { return p.r > 120 && p.r > p.b + 60; };
    ASSERT_LT(CountAround(without, centre, 150, flame), 20);
    for (const PooledEffect& pooled :
         {PooledEffect{6, "exhaust"}, PooledEffect{7, "boosted exhaust"}, PooledEffect{14, "engine fire"}})
    {
        SCOPED_TRACE(pooled.name);
        CachedEffect* effect = PlayStillAt(pooled, place);
        ASSERT_NE(effect, nullptr);
        std::vector<int> emptyFrames;
        for (int frame = 0; frame < 60; ++frame)
        {
            game.Update(kFlightFrameSeconds);
            if (CountAround(RenderView(eye, place, up), centre, 150, flame) < 50)
                emptyFrames.push_back(frame);
        }
        effect->Release();
        // The first step may come before the emitter's first.
        EXPECT_LE(emptyFrames.size(), 1u) << "first frame without the flame: " << emptyFrames.front();
    }
}

// A German player selling salvage in the hangar reads the hold's units, the
// carrier's price for one and the cash, each drawn where its figure lies
// beside its label.
TEST_F(DemoMissionFrameGlTest, InGermanTheCargoSaleShowsItsFiguresBesideTheirLabels)
{
    constexpr std::int32_t kGerman = 1;
    constexpr std::int32_t kUpgradesScreen = 19;
    constexpr std::int32_t kUpgradesBack = 60;
    constexpr std::int32_t kCargoScreen = 40;
    StartTheGame();
    RunToTheMainMenu(kGerman);
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    game.presentationAllowed = true;
    game.GetPlayer()->GetShip()->AddStorage(3);
    // The hangar shown anew lets the player sell the hold's cargo.
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == kUpgradesScreen; }));
    ASSERT_TRUE(WaitForScreen(kUpgradesScreen));
    ASSERT_TRUE(ClickButtonId(kUpgradesBack));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_TRUE(ClickAction(ActionIds::kCargo));
    ASSERT_TRUE(WaitForScreen(kCargoScreen));
    ASSERT_NE(WaitForButton([](const InterfaceButton& button) { return button.ID == ButtonIds::kCash; }), nullptr);

    const InterfaceScreen& cargo = *InterfaceManager::Instance().GetCurrentScreen();
    const std::pair<std::int32_t, const char16_t*> kFigures[] = {
        {ButtonIds::kCargoUnits, u"3"}, {ButtonIds::kUnitPrice, u"$10 000"}, {ButtonIds::kCash, u"$500"}};
    std::vector<InterfaceButton*> figures;
    for (const auto& [id, text] : kFigures)
    {
        InterfaceButton* figure = cargo.FindButton(id);
        ASSERT_NE(figure, nullptr) << id;
        EXPECT_EQ(figure->caption.IsEmpty() ? std::u16string() : std::u16string(figure->caption.CStr()), text) << id;
        figures.push_back(figure);
    }
    // Once the view has faded in, past the frame whose exposure the next
    // one shows.
    for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
        game.Update(kFlightFrameSeconds);
    RenderFrame();
    const GoldenImage::Picture shown = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(shown, std::string(folder) + "/cargo-sale-german.png");
    // The same frame without the figures tells where they are drawn.
    std::vector<WString> captions;
    for (InterfaceButton* figure : figures)
        captions.push_back(std::exchange(figure->caption, WString()));
    const GoldenImage::Picture hidden = RenderFrame();
    for (std::size_t index = 0; index < figures.size(); ++index)
        figures[index]->caption = captions[index];
    // Along each figure's line the figure alone changes: it shows, and not
    // over its label.
    for (const InterfaceButton* figure : figures)
    {
        const int left = Pixels(figure->x);
        const int right = Pixels(figure->x + figure->w);
        const int top = Pixels(figure->y);
        const int height = Pixels(figure->h);
        const auto changed = [&](int from, int to) {
            int count = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = from; x < to; ++x)
                    count += Differs(shown, hidden, x, y) ? 1 : 0;
            return count;
        };
        EXPECT_GT(changed(left, right), 20) << figure->ID;
        EXPECT_EQ(changed(0, left) + changed(right, kMissionFrameWidth), 0) << figure->ID;
    }
}
