#pragma once

#include "DemoSetGameTest.h"
#include "HoldableVideoClock.h"

#include "game/app/DialogPlayer.h"
#include "game/world/EffectPools.h"
#include "game/world/Player.h"
#include "game/world/StrategicMap.h"

#include "core/VectorMath.h"
#include "particles/EmitterState.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleStepClock.h"
#include "render/Camera.h"
#include "render/Sky.h"
#include "scene/ModelObject.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"

#include "velmora/DemoModelList.h"

#include "support/GoldenImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
                                        Renderer::kPathDeferred, Detail().hdrKind, 0, 0, true, Detail().quality, false,
                                        1));
        // As the game's start-up does: ".prt" effects such as the sun's
        // glow are made and drawn.
        StartParticleEffects(*GetVisualEffectManager());
    }

    void TearDown() override
    {
        game.Shutdown();
        DialogPlayer::Instance().SetVideoTiming(VideoStreamTiming::System());
        StopParticleEffects();
        DemoSetGameTest::TearDown();
    }

    // Into the first mission's flight, out of the hangar and clear of
    // the carrier, once it has faded in, past its first drawn frame: the
    // exposure a frame shows is the one measured on the frame before. A
    // frame kept whole is drawn as a game that draws every frame draws it
    // and after the briefing's transmission, whose video and subtitles play
    // on the wall clock.
    void FlyAndDrawTheFirstFrame(GoldenImage::Picture* firstFrame = nullptr)
    {
        ASSERT_NE(FlyTheFirstChapter(), nullptr);
        if (firstFrame != nullptr)
        {
            // The debris chips come out as their effect is drawn, an effect
            // catching up at most that many steps a frame.
            drawEvery = ParticleStepClock::kMostSteps;
            ASSERT_NO_FATAL_FAILURE(SkipTheTransmissionAsItSlidesIn());
        }
        // Far enough for the chase camera to see the carrier whole.
        ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier(60.0f));
        if (firstFrame != nullptr)
            ASSERT_NO_FATAL_FAILURE(FlyUntilTheDebrisShows());
        game.presentationAllowed = true;
        for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
            Frame(kFlightFrameSeconds);
        GoldenImage::Picture picture = RenderFrame();
        if (firstFrame != nullptr)
            *firstFrame = std::move(picture);
    }

    // Flown on until a frame just drawn shows chips of the debris field;
    // drawn again, the frame shows the same.
    void FlyUntilTheDebrisShows()
    {
        for (int frame = 0; frame < 30 * 30; ++frame)
        {
            Frame(kFlightFrameSeconds);
            if (framesSinceDrawn_ % drawEvery == 0 && DebrisChipsInView().size() >= 4)
                return;
        }
        FAIL() << "no chip of the debris field came into view";
    }

    // Enter pressed on the briefing's transmission as its portrait slides
    // in, before its video starts: the video and its subtitles play on the
    // wall clock, and may have ended by themselves by any frame later on.
    void SkipTheTransmissionAsItSlidesIn()
    {
        const DialogPlayer& dialogs = DialogPlayer::Instance();
        for (int frame = 0; frame < 4 * 30 && !dialogs.IsShown(); ++frame)
            Frame(kFlightFrameSeconds);
        ASSERT_EQ(dialogs.GetState(), DialogPlayer::kSlidingIn);
        for (int tap = 0; tap < 10 && dialogs.IsActive(); ++tap)
            TapKey(kSkipKey, kFlightFrameSeconds);
        ASSERT_FALSE(dialogs.IsActive());
    }

    // Apart from a stored picture: the debris field's chips in front of the
    // camera are drawn, the frame drawn again without the field differing
    // about most of them (a few lie under the HUD's texts or the carrier).
    void ExpectTheDebrisChipsDrawn(const GoldenImage::Picture& shown)
    {
        const std::vector<std::pair<int, int>> chips = DebrisChipsInView();
        ASSERT_GE(chips.size(), 4u);
        DebrisField& field = WorldObjects::Instance().GetDebrisField();
        field.Hide();
        const GoldenImage::Picture hidden = RenderFrame();
        field.Show();
        std::size_t drawn = 0;
        for (const auto& [x, y] : chips)
        {
            bool differs = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    differs = differs || (InFrame(x + dx, y + dy) && Differs(shown, hidden, x + dx, y + dy));
            drawn += differs ? 1 : 0;
        }
        EXPECT_GE(drawn * 2, chips.size()) << drawn << " of " << chips.size() << " chips drawn";
    }

    // The pixels of the debris field's chips that lie in the frame, in
    // front of the camera, as the last frame drawn saw them.
    static std::vector<std::pair<int, int>> DebrisChipsInView()
    {
        std::vector<std::pair<int, int>> chips;
        const DebrisField& field = WorldObjects::Instance().GetDebrisField();
        for (std::size_t index = 0; index < field.GetEntityCount(); ++index)
            DebrisChipsInView(field.GetEntity(index), chips);
        return chips;
    }

    // The pixels of an entity's effect particles that lie in the frame,
    // in front of the camera.
    static void DebrisChipsInView(const GameEntity& entity, std::vector<std::pair<int, int>>& chips)
    {
        const auto* instance = entity.GetEffect() != nullptr
                                   ? dynamic_cast<const ParticleEffectInstance*>(entity.GetEffect()->instance)
                                   : nullptr;
        if (instance == nullptr)
            return;
        // The chips tumble about the entity, in its own space.
        const Matrix4 world = entity.GetWorldMatrix();
        for (const EmitterState* emitter : instance->GetRuntime().emitters)
            for (const Particle& chip : emitter->particles)
            {
                const Vector4 at =
                    TransformRowVector({chip.position[0], chip.position[1], chip.position[2], 1.0f}, world);
                const Vector4 clip = TransformRowVector(at, GetRenderer()->camera->viewProjectionMatrix);
                const std::pair<int, int> pixel = PixelOf(at);
                if (clip.w > 0.0f && InFrame(pixel.first, pixel.second))
                    chips.push_back(pixel);
            }
    }

    static bool InFrame(int x, int y) { return x >= 0 && y >= 0 && x < kMissionFrameWidth && y < kMissionFrameHeight; }

    // The scene alone, without the HUD, seen from eye toward target;
    // TOLV_MISSION_FRAME_FOLDER=<folder> keeps the pictures as PNG files.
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
        const Vector4 clip =
            TransformRowVector({point.x, point.y, point.z, 1.0f}, GetRenderer()->camera->viewProjectionMatrix);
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
        for (int y = std::max(0, centre.second - radius); y < std::min(kMissionFrameHeight, centre.second + radius);
             ++y)
            for (int x = std::max(0, centre.first - radius); x < std::min(kMissionFrameWidth, centre.first + radius);
                 ++x)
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
        EXPECT_TRUE(
            GetRenderer()->device->ReadBackbuffer(bottomUp.data(), kMissionFrameWidth, kMissionFrameHeight, kRowBytes));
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
    // has slid in and plays. Its video, and the subtitle that follows it,
    // stay at their start until LetTheTransmissionPlayOn: they play on a
    // clock, which frames slower than the game's would otherwise run past.
    bool EnterTheHangarUntilTheTransmissionPlays(std::int32_t language = 0)
    {
        transmissionClock_.Hold();
        DialogPlayer::Instance().SetVideoTiming(transmissionClock_.Timing());
        StartTheGame();
        RunToTheMainMenu(language);
        EnterTheFirstChapter();
        game.presentationAllowed = true;
        // The transmission's steps run as it is drawn; its stream opens on
        // a thread of its own, which each frame waits for, so the frames
        // are counted, however long a busy machine takes over them.
        const DialogPlayer& dialogs = DialogPlayer::Instance();
        for (int frame = 0; frame < 30 * 30 && dialogs.GetState() != DialogPlayer::kPlaying; ++frame)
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

    // The briefing's transmission plays on from where it was held, on the
    // system's clock.
    void LetTheTransmissionPlayOn() { transmissionClock_.Release(); }

    // A length of the 2D space (screen widths) in pixels.
    static int Pixels(float length) { return static_cast<int>(length * kMissionFrameWidth); }

    // The ship moved across and up the view, at its depth from the camera,
    // until its aim point lies on the pixel.
    static void PlaceAimOnPixel(Ship& ship, int x, int y)
    {
        GameEntity& body = *ship.GetEntity();
        const Camera& camera = *GetRenderer()->camera;
        const Vector4 across = Normalize3(Cross3(camera.direction, camera.up));
        const Vector4 up = Normalize3(camera.up);
        const auto aimPixel = [&] {
            body.UpdateWorldMatrix();
            ship.UpdateCentre();
            return PixelOf(ship.GetAimPoint());
        };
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
    }

    DAL_HeadlessWindow frameWindow_{kMissionFrameWidth, kMissionFrameHeight};
    int dumped_ = 0;
    HoldableVideoClock transmissionClock_;
};

// The HUD's ammunition figure, in the weapon's orange.
inline bool AmmunitionOrange(const MissionPixel& p)
{
    return p.r > 110 && p.r > p.b + 50 && p.g > p.b + 20;
}

// A target frame's red, which the figure's orange is not.
inline bool FrameRed(const MissionPixel& p)
{
    return p.r > 120 && p.g < 70 && p.b < 70;
}

// The transmission's subtitle colour, a light blue.
inline bool SubtitleBlue(const MissionPixel& p)
{
    return p.b > 220 && p.g > 170 && p.r < 190 && p.b > p.r + 50;
}
