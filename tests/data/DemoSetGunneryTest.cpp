#include "support/DemoSetGameTest.h"

#include "game/world/Bullet.h"
#include "game/world/Missile.h"
#include "game/world/ParameterRecords.h"
#include "game/world/Player.h"
#include "game/world/ProjectilePools.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"
#include "input/Keyboard.h"
#include "scene/ModelObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The first mission's fight flown with the keys at the frame rate of the
// game on a slow machine (the sanitised build on two cores draws 3 to 8
// frames a second): the autopilot, the cannon and the missile rack.
class DemoSetGunneryTest : public DemoSetGameTest
{
protected:
    static constexpr float kSlowFrameSeconds = 0.2f;

    void SetUp() override
    {
        DemoSetGameTest::SetUp();
        ship_ = FlyTheFirstChapter();
        ASSERT_NE(ship_, nullptr);
        ASSERT_NO_FATAL_FAILURE(FlyClearOfTheCarrier());
        ASSERT_NO_FATAL_FAILURE(SkipTheTransmission());
    }

    Player& ThePlayer() { return *game.GetPlayer(); }

    // The nearest raider picked with T and the autopilot engaged with
    // Return; frames until it faces the raider, or a limit.
    Ship* PickAndTurnToTheNearestRaider()
    {
        TapKey(kNearestTargetKey, kSlowFrameSeconds);
        Ship* raider = ThePlayer().GetTarget();
        if (raider == nullptr || raider->GetParty() != DemoRecordIds::kEnemyParty)
            return nullptr;
        TapKey(kContextKey, kSlowFrameSeconds);
        for (int frame = 0; frame < 60 && DegreesOffTheNose(*raider) > 5.0f; ++frame)
            Frame(kSlowFrameSeconds);
        return raider;
    }

    float DegreesOffTheNose(const Ship& other) const
    {
        const GameEntity& hull = *ship_->GetEntity();
        const Vector4 toOther = Normalize3(Vector4Difference(other.GetAimPoint(), hull.position));
        const float cosine = std::clamp(Dot3(Normalize3(hull.forward), toOther), -1.0f, 1.0f);
        return std::acos(cosine) * 57.29578f;
    }

    float DistanceTo(const Ship& other) const { return ship_->DistanceTo(other.GetAimPoint()); }

    Ship* ship_ = nullptr;
};
} // namespace

TEST_F(DemoSetGunneryTest, TheAutopilotKeepsThePickedRaiderAheadWhileItMovesUntilThePlayerSteers)
{
    Ship* raider = PickAndTurnToTheNearestRaider();
    ASSERT_NE(raider, nullptr);
    EXPECT_LT(DegreesOffTheNose(*raider), 5.0f);
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kTurnToTarget);

    // The raider breaks in, making its passes at the fighter and turning
    // back after each. The autopilot stays on it without swinging past it
    // between two slow frames: the raider is within the twin laser's cone
    // most of the while, and back there within a few seconds of each pass.
    constexpr float kLaserCone = 5.0f;
    const Vector4 start = raider->GetEntity()->position;
    int frames = 0;
    int ahead = 0;
    int offTheNose = 0;
    int longestOffTheNose = 0;
    for (; frames < 20 * 5 && raider->IsAlive(); ++frames)
    {
        Frame(kSlowFrameSeconds);
        const bool inFront = DegreesOffTheNose(*raider) < kLaserCone;
        ahead += inFront ? 1 : 0;
        offTheNose = inFront ? 0 : offTheNose + 1;
        longestOffTheNose = std::max(longestOffTheNose, offTheNose);
    }
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kTurnToTarget);
    const Vector4 moved = Vector4Difference(raider->GetEntity()->position, start);
    EXPECT_GT(std::sqrt(Dot3(moved, moved)), 100.0f);
    EXPECT_GE(ahead, frames / 2) << ahead << " of " << frames << " frames";
    EXPECT_LE(longestOffTheNose, 4 * 5);

    // The mouse moved takes the controls back; Return engages the
    // autopilot again and a second Return ends it.
    Frame(kSlowFrameSeconds, [&] {
        const InputVector at = mouse->GetPosition();
        mouse->OnMove(at.x + 200.0f, at.y, 200.0f, 0.0f);
    });
    Frame(kSlowFrameSeconds);
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kManualSteering);
    TapKey(kContextKey, kSlowFrameSeconds);
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kTurnToTarget);
    TapKey(kContextKey, kSlowFrameSeconds);
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kManualSteering);
}

TEST_F(DemoSetGunneryTest, TheAutopilotKeepsTheFighterMovingWhileItTurnsToARaiderOffTheNose)
{
    Ship* raider = PickAndTurnToTheNearestRaider();
    ASSERT_NE(raider, nullptr);

    // The raider's passes take it past the fighter and behind it; the
    // autopilot turns after it without stopping, as a fighter turning at
    // rest is the raiders' easiest mark.
    int turning = 0;
    int stoppedToTurn = 0;
    for (int frame = 0; frame < 20 * 5 && raider->IsAlive(); ++frame)
    {
        Frame(kSlowFrameSeconds);
        if (DegreesOffTheNose(*raider) < 60.0f || DistanceTo(*raider) < 40.0f)
            continue;
        ++turning;
        stoppedToTurn += ship_->GetThrottle() <= 0.0f ? 1 : 0;
    }
    EXPECT_EQ(ThePlayer().GetSteeringMode(), Player::kTurnToTarget);
    EXPECT_GT(turning, 0);
    EXPECT_EQ(stoppedToTurn, 0) << turning << " frames turning";
}

TEST_F(DemoSetGunneryTest, CannonBoltsFlyShownStretchedAlongTheirPathAndHitTheRaiderAhead)
{
    // Q: from the missile rack to the twin laser.
    TapKey(kChangeWeaponKey, kSlowFrameSeconds);
    const Turret* cannon = ship_->GetMainTurret();
    ASSERT_NE(cannon, nullptr);
    ASSERT_FALSE(cannon->FiresHomingMissiles());
    Ship* raider = PickAndTurnToTheNearestRaider();
    ASSERT_NE(raider, nullptr);

    const ProjectilePools& pools = WorldObjects::Instance().GetProjectilePools();
    const float hull = raider->GetHitPoints();
    int shown = 0;
    Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kFireKey, 0, 0); });
    for (int frame = 0; frame < 15 * 5 && raider->IsAlive() && raider->GetHitPoints() == hull; ++frame)
    {
        Frame(kSlowFrameSeconds);
        for (std::size_t index = 0; index < pools.GetBulletCount(); ++index)
        {
            const Bullet& bullet = pools.GetBullet(index);
            const GameEntity* entity = bullet.GetEntity();
            if (!bullet.IsInFlight() || bullet.GetOwner() != ship_ || entity == nullptr)
                continue;
            // Its own bolt model, shown, drawn over the 80 units a slow
            // frame carries it (speed 400).
            const ModelObject* model = entity->GetModel();
            if (model != nullptr && model->IsVisible() &&
                entity->scale.z * Bullet::kBoltModelLength >= 0.9f * bullet.GetSpeed() * kSlowFrameSeconds)
                ++shown;
        }
    }
    Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kFireKey, 0, 0); });
    EXPECT_GT(shown, 0);
    EXPECT_LT(raider->GetHitPoints(), hull);
}

TEST_F(DemoSetGunneryTest, HomingMissilesLeaveTheShipForARaiderPickedAtAKilometreAndHitIt)
{
    const Turret* rack = ship_->GetMainTurret();
    ASSERT_NE(rack, nullptr);
    ASSERT_TRUE(rack->FiresHomingMissiles());
    const std::int32_t loaded = rack->GetAmmunition();
    EXPECT_EQ(loaded, 12);
    Ship* raider = PickAndTurnToTheNearestRaider();
    ASSERT_NE(raider, nullptr);
    // The autopilot closes to within 1.2 km (120 units) before the trigger.
    for (int frame = 0; frame < 30 * 5 && DistanceTo(*raider) > 120.0f; ++frame)
        Frame(kSlowFrameSeconds);
    ASSERT_LE(DistanceTo(*raider), 120.0f);
    ASSERT_GE(DistanceTo(*raider), 40.0f);

    const ProjectilePools& pools = WorldObjects::Instance().GetProjectilePools();
    const float hull = raider->GetHitPoints() + raider->GetShieldPower();
    float farthest = 0.0f;
    Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyDown, kFireKey, 0, 0); });
    for (int frame = 0; frame < 10 * 5 && raider->GetHitPoints() + raider->GetShieldPower() == hull; ++frame)
    {
        Frame(kSlowFrameSeconds);
        for (std::size_t index = 0; index < pools.GetMissileCount(); ++index)
        {
            const Missile& missile = pools.GetMissile(index);
            if (missile.IsInFlight() && missile.GetOwner() == ship_ && missile.GetEntity() != nullptr)
                farthest = std::max(farthest, ship_->DistanceTo(missile.GetEntity()->position));
        }
    }
    Frame(kSlowFrameSeconds, [&] { keyboard->OnKeyEvent(Keyboard::kKeyUp, kFireKey, 0, 0); });
    EXPECT_LT(rack->GetAmmunition(), loaded);
    EXPECT_GT(farthest, 20.0f);
    EXPECT_LT(raider->GetHitPoints() + raider->GetShieldPower(), hull);
}
