#include "support/DemoMissionFrameGlTest.h"

#include "game/world/DebrisField.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/ProjectilePools.h"
#include "game/world/WorldObjects.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectRuntime.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The particle effects of the flight: a missile's trail, effects played
// before the camera.
namespace
{
using DemoMissionParticlesFrameGlTest = DemoMissionFrameGlTest;
}

// A homing missile fired with Space at the raider picked with T trails
// smoke along the way it flew: a puff left at each step where the missile
// then was, not one cloud let go at its launch.
TEST_F(DemoMissionParticlesFrameGlTest, AMissileFiredWithTheKeyLeavesItsTrailAlongTheWayBehindIt)
{
    constexpr float kSlowFrameSeconds = 0.2f;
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
TEST_F(DemoMissionParticlesFrameGlTest, AParticleEffectBeforeTheCameraShowsItsSpritesWhereItPlays)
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
TEST_F(DemoMissionParticlesFrameGlTest, ALoopingEffectBeforeTheCameraShowsInEveryFrameOfItsRun)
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

// A debris chip is a small grey shard, drawn at its size: played before a
// still camera, the chips in full view light about a tenth of the square
// their size spans on the screen (the shard's body; its faint haze stays
// dark), where the flat square chip it replaced lit a fifth and a shard
// drawn at twice its size lights four tenths.
TEST_F(DemoMissionParticlesFrameGlTest, ADebrisChipIsDrawnAsAShardOfItsSize)
{
    // The demo set's chips are this wide, and opaque from a third to two
    // thirds of their life.
    constexpr float kChipSize = 0.1f;
    constexpr double kOpaqueFrom = 1.0 / 3.0;
    constexpr double kOpaqueTo = 2.0 / 3.0;
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    WorldObjects::Instance().GetDebrisField().Hide();
    const Vector4 eye = GetRenderer()->camera->position;
    const Vector4 place = {eye.x, eye.y + 2.0f, eye.z, 1.0f};
    const Vector4 up = {0.0f, 0.0f, 1.0f, 0.0f};
    // Three points of debris side by side, for chips enough in full view.
    std::vector<std::unique_ptr<GameEntity>> points;
    for (const float x : {-1.5f, 0.0f, 1.5f})
    {
        auto debris = std::make_unique<GameEntity>();
        debris->Init({place.x + x, place.y, place.z, 1.0f}, 0.0f, 0.0f, 1.0f, nullptr, DebrisField::kEffectFile, true,
                     false);
        debris->SetEffectLooping(true);
        debris->Show();
        points.push_back(std::move(debris));
    }
    const auto showAll = [&points](bool shown) {
        for (const std::unique_ptr<GameEntity>& debris : points)
            shown ? debris->Show() : debris->Hide();
    };
    struct Chip
    {
        std::pair<int, int> centre;
        int span;
        // In front of the camera and opaque.
        bool measurable;
    };
    long lit = 0;
    long spanned = 0;
    int measured = 0;
    for (int frame = 0; frame < 105; ++frame)
    {
        game.Update(kFlightFrameSeconds);
        const GoldenImage::Picture shown = RenderView(eye, place, up);
        if (frame < 45 || frame % 3 != 0)
            continue;
        // Where each chip lies on the screen and how wide it is there.
        const Camera& camera = *GetRenderer()->camera;
        const Vector4 across = Normalize3(Cross3(camera.direction, camera.up));
        std::vector<Chip> chips;
        for (const std::unique_ptr<GameEntity>& debris : points)
        {
            ASSERT_NE(debris->GetEffect(), nullptr);
            const auto* instance = dynamic_cast<const ParticleEffectInstance*>(debris->GetEffect()->instance);
            ASSERT_NE(instance, nullptr);
            for (const EmitterState* emitter : instance->GetRuntime().emitters)
                for (const Particle& chip : emitter->particles)
                {
                    const Vector4 at = TransformRowVector({chip.position[0], chip.position[1], chip.position[2], 1.0f},
                                                          debris->GetWorldMatrix());
                    const std::pair<int, int> centre = PixelOf(at);
                    const int span =
                        std::abs(PixelOf(Vector4Sum(at, Vector4Scaled(across, kChipSize))).first - centre.first);
                    const double age = static_cast<double>(chip.age) / std::max<int>(chip.life, 1);
                    const bool ahead = Dot3(Vector4Difference(at, camera.position), camera.direction) > 0.2f;
                    chips.push_back({centre, span, ahead && age > kOpaqueFrom + 0.03 && age < kOpaqueTo - 0.03});
                }
        }
        showAll(false);
        const GoldenImage::Picture hidden = RenderView(eye, place, up);
        showAll(true);
        for (const Chip& chip : chips)
        {
            const int x0 = chip.centre.first;
            const int y0 = chip.centre.second;
            const bool inView = x0 > 2 * chip.span && y0 > 2 * chip.span && x0 < kMissionFrameWidth - 2 * chip.span &&
                                y0 < kMissionFrameHeight - 2 * chip.span;
            const bool alone = std::none_of(chips.begin(), chips.end(), [&](const Chip& other) {
                return &other != &chip &&
                       std::hypot(other.centre.first - x0, other.centre.second - y0) < 2 * (chip.span + other.span);
            });
            if (!chip.measurable || !inView || !alone || chip.span < 12)
                continue;
            // The pixels the chip lights well above the sky behind it.
            for (int y = y0 - chip.span; y <= y0 + chip.span; ++y)
                for (int x = x0 - chip.span; x <= x0 + chip.span; ++x)
                {
                    const MissionPixel p = At(shown, x, y);
                    const MissionPixel q = At(hidden, x, y);
                    lit += (p.r + p.g + p.b) - (q.r + q.g + q.b) > 150 ? 1 : 0;
                }
            spanned += static_cast<long>(chip.span) * chip.span;
            ++measured;
        }
    }
    showAll(false);
    ASSERT_GE(measured, 8) << "too few chips in full view";
    const double share = static_cast<double>(lit) / static_cast<double>(spanned);
    EXPECT_GT(share, 0.04) << measured << " chips";
    EXPECT_LT(share, 0.13) << measured << " chips";
}
