#include "support/DemoSetEffectsGameTest.h"

#include "game/world/EffectPools.h"
#include "game/world/Player.h"
#include "game/world/PlayerStats.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"

#include "core/VectorMath.h"
#include "input/Keyboard.h"
#include "particles/EmitterState.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEffectSystem.h"
#include "render/Camera.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class DemoSetFightTest : public DemoSetEffectsGameTest
{
protected:
    void Fly(float seconds)
    {
        for (int frame = 0; frame < seconds * 30.0f; ++frame)
            Frame(kFlightFrameSeconds);
    }

    std::size_t LivingRaiders() const
    {
        std::size_t living = 0;
        for (const Ship* raider : Raiders())
            living += raider->IsAlive() ? 1 : 0;
        return living;
    }
};
} // namespace

// The first mission's fight is the player's: the fighter waits parked in
// the carrier's hangar, where nothing reaches it however long the player
// stays, and once it has launched the raiders come for it and neither the
// carrier nor a wingman takes them out meanwhile, nor earns the player
// points for them.
TEST_F(DemoSetFightTest, TheFighterWaitsSafeInTheHangarAndTheRaidersFallToNoneButThePlayer)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    Ship* ship = game.GetPlayer()->GetShip();
    ASSERT_NE(ship, nullptr);
    const Ship* carrier = ShipRegistry::Instance().FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(ship->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kDocked);
    // Parked inside the carrier's hull, not in open space beside it.
    EXPECT_LT(carrier->DistanceToSurface(ship->GetEntity()->position), 0.0f);
    const float hull = ship->GetHitPoints();
    const float shield = ship->GetShieldPower();

    // A minute and a half in the hangar, at the frame rate of a slow
    // machine: the raiders wait, and the fighter is untouched.
    for (int frame = 0; frame < 90 * 4; ++frame)
        Frame(0.25f);
    EXPECT_EQ(ship->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(ship->GetHitPoints(), hull);
    EXPECT_EQ(ship->GetShieldPower(), shield);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);

    // Undock: the fighter backs out, and W held for a second takes it
    // clear; it keeps its guns cold.
    ASSERT_NO_FATAL_FAILURE(LaunchFromTheHangar());
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kAccelerateKey, 0, 0); });
    Fly(1.0f);
    Frame(kFlightFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kAccelerateKey, 0, 0); });
    bool attacked = false;
    for (int frame = 0; frame < 40 * 30 && ship->IsAlive(); ++frame)
    {
        Frame(kFlightFrameSeconds);
        attacked = attacked || ship->GetShieldPower() < shield || ship->GetHitPoints() < hull;
    }
    EXPECT_TRUE(attacked);
    EXPECT_EQ(LivingRaiders(), DemoRecordIds::kRaiderCount);
    EXPECT_EQ(game.GetPlayer()->GetPoints(), 0);
    EXPECT_TRUE(game.GetPlayer()->GetStats().GetKillCounts().empty());
}

// Every effect the flight keeps ready plays: the missiles' trails and
// explosions, the exhausts, muzzle flashes and flares handed out in turn
// each send out particles, where two of every three used to show nothing.
// Each entity, those the flight has taken too, is brought before the camera
// for the frames drawn, and a burst counts in any frame it is alive in.
TEST_F(DemoSetFightTest, EveryEffectKeptReadyForTheFlightPlaysAnEffect)
{
    ASSERT_NE(FlyTheFirstChapter(), nullptr);
    EffectPools& pools = EffectPools::Instance();
    std::vector<CachedEffect*> entities;
    for (const std::int32_t id : {2, 5, 6, 7, 8, 9})
    {
        const EffectList* list = pools.FindList(id);
        ASSERT_NE(list, nullptr) << id;
        ASSERT_GE(list->entities.size(), 3u) << id;
        // The free ones are taken, so that the flight hands none out meanwhile.
        while (CachedEffect* free = pools.Get(id, false))
            free->SetEffectLooping(true);
        for (const std::unique_ptr<CachedEffect>& entity : list->entities)
            entities.push_back(entity.get());
    }
    const auto liveParticles = [](const CachedEffect& entity) {
        const VisualEffectObject* effect = entity.GetEffect();
        const auto* instance =
            effect != nullptr ? dynamic_cast<const ParticleEffectInstance*>(effect->instance) : nullptr;
        std::size_t live = 0;
        if (instance != nullptr)
            for (const EmitterState* emitter : instance->GetRuntime().emitters)
                live += emitter->particles.Size();
        return live;
    };
    std::vector<std::size_t> mostAlive(entities.size(), 0);
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame(kFlightFrameSeconds);
        const Camera& camera = *GetRenderer()->camera;
        const Vector4 ahead = Vector4Sum(camera.position, Vector4Scaled(Normalize3(camera.direction), 8.0f));
        for (CachedEffect* entity : entities)
        {
            entity->position = ahead;
            entity->UpdateWorldMatrix();
            entity->Show();
        }
        game.Render();
        for (std::size_t index = 0; index < entities.size(); ++index)
            mostAlive[index] = std::max(mostAlive[index], liveParticles(*entities[index]));
    }
    std::size_t index = 0;
    for (const std::int32_t id : {2, 5, 6, 7, 8, 9})
        for (std::size_t inList = 0; inList < pools.FindList(id)->entities.size(); ++inList, ++index)
            EXPECT_GT(mostAlive[index], 0u) << "cache " << id << " entity " << inList;
}
