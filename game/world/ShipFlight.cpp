// ShipFlight.cpp, the ship's job of flying, in order: orders (stop, free
// flight, flee, evade, undock, dock); steering toward or away from a point
// and tracking turns; the path ahead and the nearest enemy; turning, flying
// and moving.

#include "game/world/Ship.h"

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/RadioSink.h"
#include "game/world/ShapeInstance.h"
#include "game/world/Shield.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/ShipRules.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/Turret.h"
#include "game/world/Vec4ValueConversions.h"
#include "game/world/WorldObjects.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/Matrix4.h"
#include "core/RuntimeRandom.h"
#include "core/String.h"
#include "core/VectorMath.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

using ShipRules::kFirstEvadeCode;
using ShipRules::kFleeDistance;
using ShipRules::kStraightFlightSeconds;

namespace
{
    // Caps the collision checks one ship makes in a frame. It is a float because the limit is
    // applied before the count is cast to an integer.
    constexpr float kMaxFlightSubSteps = 256.0f;
    constexpr float kSteeringEpsilon = 0.0001f;
    // A tracking turn closes the angle to its mark over this time at most.
    constexpr float kTrackingSettleSeconds = 0.15f;
    constexpr float kUndockThrottle = -0.15f;
    constexpr float kUndockSeconds = 3.0f;
    // Spheres on the path stand this many radii apart and are this many
    // radii wide.
    constexpr float kPathStepRadii = 4.0f;
    constexpr float kPathSphereRadii = 2.0f;
    // Without a game controller the player's ship answers the stick faster.
    constexpr float kKeyboardDamping = 0.4f;
    // A whole number from 0 to range - 1, so 3 gives 0, 1 or 2. The range must not be 0, as it is
    // the divisor.
    float Random(std::uint32_t range)
    {
        return static_cast<float>(GetRuntimeRandom().Next() % range);
    }
} // namespace

// Without engines or their record the damping is 0, which makes the turn rates follow the inputs
// at once.
void Ship::InitDamping()
{
    const float damping = engines_ && engines_->GetRecord() != nullptr ? engines_->GetRecord()->dampTime : 0.0f;
    dampTimes_.fill(damping);
}

// Restarts the sub-state, even when the state is already the current one. Timer, target and
// distance are left alone, so an order may set them before or after this call.
void Ship::EnterState(std::int32_t state)
{
    aiState_ = state;
    aiSubState_ = 0;
}

// What the arguments mean depends on the order: value is a throttle for free flight and a distance
// for going to a point, while a hyperjump takes point as its direction. An unknown order changes
// nothing but the retarget timer.
void Ship::SetOrder(const Vector4& point, std::int32_t order, Ship* ship, float value)
{
    retargetTimer_ = 0.0f;
    switch (order)
    {
    case kOrderStop:
        Stop();
        break;
    case kOrderFreeFlight:
        SetFreeFlight(value);
        break;
    case kOrderGoToPoint:
        aiPoint_ = point;
        aiDistance_ = value;
        EnterState(kGoToPointState);
        break;
    case kOrderDock:
        // Only notes the carrier and starts the approach; no slot is taken here. kOrderDockAtOnce
        // takes the slot and parks the ship within this call.
        carrier_ = ship;
        EnterState(kDockingState);
        break;
    case kOrderAttack:
        target_ = ship;
        EnterState(kAttackState);
        break;
    case kOrderDockAtOnce:
        if (ship != nullptr)
            Dock(*ship);
        break;
    case kOrderUndock:
        Undock();
        break;
    case kOrderHyperjump:
        jumpDirection_ = point;
        EnterState(kJumpStartState);
        break;
    case kOrderStraightFlight:
        aiTimer_ = kStraightFlightSeconds;
        EnterState(kStraightFlightState);
        break;
    case kOrderEvade:
        Evade();
        break;
    case kOrderFlee:
        if (ship != nullptr)
            Flee(*ship);
        break;
    default:
        break;
    }
}

void Ship::Stop()
{
    EnterState(kIdleState);
    // The ship goes idle in any case, but a running boost or jump keeps its demanded throttle.
    if (engines_ && !engines_->IsBoosting() && !engines_->IsJumping())
        engines_->SetDemandedThrottle(0.0f);
}

void Ship::SetFreeFlight(float throttle)
{
    EnterState(kFreeFlightState);
    SetThrottle(throttle);
}

void Ship::Flee(Ship& ship)
{
    EnterState(kFleeState);
    target_ = &ship;
    aiDistance_ = kFleeDistance;
}

void Ship::Evade()
{
    // Adds 0, 0.5 or 1 second to the ship's own evade time: with an evade of 2 the timer starts at
    // 2, 2.5 or 3.
    aiTimer_ = Random(3) * 0.5f + static_cast<float>(params_.evade);
    // While evading, aiDistance_ holds one of four manoeuvre codes instead of a distance. A
    // repeated order renews the timer but keeps the code, so this test has to come before
    // EnterState overwrites the state.
    if (aiState_ != kEvadeState)
        aiDistance_ = static_cast<float>(kFirstEvadeCode) + Random(4);
    EnterState(kEvadeState);
}

// The slot release and the farewell both need the carrier, so carrier_ is cleared only after them.
// A ship without a carrier still goes through the engine and timer steps.
void Ship::Undock()
{
    EnterState(kUndockingState);
    if (carrier_ != nullptr && carrier_->GetDockingBay() != nullptr)
        carrier_->GetDockingBay()->ReleaseSlot(this);
    if (playerShip_ && carrier_ != nullptr && carrier_->pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotDockBye, carrier_->pilotVoiceId_);
    carrier_ = nullptr;
    if (engines_)
    {
        // The boost has only a toggle, so it is checked first; toggling idle engines would ask for
        // a boost instead.
        if (engines_->IsBoosting())
            engines_->ToggleBoost();
        engines_->SetDemandedThrottle(kUndockThrottle);
        engines_->StopBoostEffects();
        engines_->ShowExhaust();
    }
    aiTimer_ = kUndockSeconds;
}

// Leaves the ship as it was when the carrier has no bay or the bay gives no slot. The slot is
// taken first because its number selects the parking spot, and carrier_ is set before ReachSlot,
// which reads the carrier's id.
void Ship::Dock(Ship& carrier)
{
    DockingBay* bay = carrier.GetDockingBay();
    if (bay == nullptr || !bay->TakeSlot(this))
        return;
    carrier_ = &carrier;
    DockingGlide::Pose slot;
    bay->GetParkingSpot(bay->SlotOf(this), dockDistance_, slot.position, slot.forward, slot.up);
    ReachSlot(slot);
}

// Moves a ship that is already docked along with its place, and keeps the spawn point there too.
// Unlike ReachSlot it neither repairs the ship nor touches the engines.
void Ship::FollowParkingPlace(const DockingBay& bay, std::int32_t place)
{
    if (aiState_ != kDockedState || GetEntity() == nullptr)
        return;
    DockingGlide::Pose slot;
    bay.GetParkingSpot(place, dockDistance_, slot.position, slot.forward, slot.up);
    SetTransform(slot.position, slot.forward, slot.up);
    spawnPoint_ = slot.position;
}

// The ship rests in its slot, its engines off.
void Ship::ReachSlot(const DockingGlide::Pose& slot)
{
    SetTransform(slot.position, slot.forward, slot.up);
    spawnPoint_ = slot.position;
    dockedAtId_ = carrier_ != nullptr ? carrier_->GetShipId() : 0;
    if (engines_)
    {
        engines_->HideExhaust();
        engines_->Stop();
    }
    Repair();
    // From here on FollowParkingPlace may move the ship.
    EnterState(kDockedState);
}

void Ship::SteerToward(const Vector4& point)
{
    SolveSteering(Vector4Difference(point, GetEntity()->position), pitchInput_, yawInput_);
}

// The difference is taken the other way round than in SteerToward, so the direction runs from the
// point through the ship.
void Ship::SteerAway(const Vector4& point)
{
    SolveSteering(Vector4Difference(GetEntity()->position, point), pitchInput_, yawInput_);
}

// Each input is the share of the direction that lies along one ship axis, which is the sine of the
// angle off the nose. A point 30 degrees straight above the nose gives a pitch of 0.5 and a yaw of
// 0.
void Ship::SolveSteering(const Vector4& direction, float& pitch, float& yaw) const
{
    const Vector4 d = {direction.x, direction.y, direction.z, 0.0f};
    const float length = std::sqrt(Dot3(d, d));
    pitch = 0.0f;
    yaw = 0.0f;
    // Practically on the point there is no direction to steer in, and the divisions below would
    // blow up.
    if (length < kSteeringEpsilon)
        return;
    const GameEntity& entity = *GetEntity();
    pitch = Dot3(entity.up, d) / length;
    yaw = -Dot3(Cross3(entity.forward, entity.up), d) / length;
    if (Dot3(entity.forward, d) >= 0.0f)
        return;
    // Behind: turn as hard as possible, and turn at all when straight behind.
    const auto full = [](float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); };
    // Past 90 degrees the sine shrinks again: at 150 degrees it is 0.5, as at 30. Only its sign is
    // kept, so the turn does not slacken when the point is far behind.
    pitch = full(pitch);
    yaw = full(yaw);
    // Both inputs are exactly 0 only when the point is straight behind. Any pitch breaks the tie;
    // without it the ship would never start turning.
    if (std::fabs(pitch) < kSteeringEpsilon && std::fabs(yaw) < kSteeringEpsilon)
        pitch = -1.0f;
}

// Finds the inputs that keep the nose on a moving mark, given its direction now and the one
// expected after this frame. The plain steering toward next is worked out first and stands when
// there is no frame time, no rotate speed, or a mark behind the ship.
void Ship::SolveTrackingTurn(const Vector4& now, const Vector4& next, float seconds, float& pitch, float& yaw) const
{
    SolveSteering(next, pitch, yaw);
    const GameEntity& entity = *GetEntity();
    if (seconds <= 0.0f || Dot3(entity.forward, next) < 0.0f || Dot3(entity.forward, now) < 0.0f)
        return;
    const float rotateSpeed =
        engines_ != nullptr && engines_->GetRecord() != nullptr ? engines_->GetRecord()->rotateSpeed : 0.0f;
    if (rotateSpeed <= 0.0f)
        return;
    const Vector4 side = Cross3(entity.forward, entity.up);
    // Pitch and yaw angles of a direction, with the signs SolveSteering uses. The clamp keeps
    // rounding from pushing asin outside its domain, which would give NaN.
    const auto angles = [&](const Vector4& direction) {
        const Vector4 unit = Normalize3({direction.x, direction.y, direction.z, 0.0f});
        return std::array<float, 2>{std::asin(std::clamp(Dot3(entity.up, unit), -1.0f, 1.0f)),
                                    std::asin(std::clamp(-Dot3(side, unit), -1.0f, 1.0f))};
    };
    const std::array<float, 2> anglesNow = angles(now);
    const std::array<float, 2> anglesNext = angles(next);
    // A short frame closes the angle over the settling time, a long one
    // within the frame itself: a gain fixed per second would swing past
    // the mark at a few frames a second.
    const float settle = std::max(seconds, kTrackingSettleSeconds);
    std::array<float, 2> inputs{};
    for (std::size_t axis = 0; axis < inputs.size(); ++axis)
    {
        const float follow = (anglesNext[axis] - anglesNow[axis]) / seconds;
        // Closes the present angle and adds the mark's own angular speed. With angles of 0.03 now
        // and 0.04 next in a 0.05 s frame, that is 0.03 / 0.15 + 0.01 / 0.05 = 0.4 radians a
        // second, if the ship can turn that fast.
        const float wanted = std::clamp(anglesNow[axis] / settle + follow, -rotateSpeed, rotateSpeed);
        // The turn follows its input with a lag: ask for what brings the
        // rate to the one wanted within this frame.
        const float share = dampTimes_[axis] > 0.0f ? std::min(seconds / dampTimes_[axis], 1.0f) : 1.0f;
        // This is Turn's damping formula solved for the input, so the two must change together.
        // With a rotate speed of 1, a rate of 0.2, a share of 0.5 and 0.4 wanted, the input is
        // (0.4 - 0.1) / 0.5 = 0.6, and Turn then arrives at 0.1 + 0.3 = 0.4.
        inputs[axis] = std::clamp((wanted - rates_[axis] * (1.0f - share)) / (rotateSpeed * share), -1.0f, 1.0f);
    }
    pitch = inputs[0];
    yaw = inputs[1];
}

// The inputs hold until the next Turn, which uses them up.
void Ship::SetSteeringInputs(float pitch, float yaw, float roll)
{
    pitchInput_ = pitch;
    yawInput_ = yaw;
    rollInput_ = roll;
}

// Tests steps - 1 spheres straight ahead: with 4 steps they stand 4, 8 and 12 radii from the
// ship's centre. One step or fewer tests nothing and counts as clear.
bool Ship::PathClear(std::int32_t steps) const
{
    if (steps <= 1)
        return true;
    const GameEntity& entity = *GetEntity();
    const float radius = GetRadius();
    const std::vector<SpaceObject*>& objects = WorldObjects::Instance().GetObjects();
    for (std::int32_t step = 1; step < steps; ++step)
    {
        const float ahead = radius * kPathStepRadii * static_cast<float>(step);
        const Vector4 point = Vector4Sum(entity.position, Vector4Scaled(entity.forward, ahead));
        // The object at index 0 is left out, so it never blocks the path.
        for (std::size_t index = 1; index < objects.size(); ++index)
        {
            SpaceObject* object = objects[index];
            if (object == this || object->IsRemoved())
                continue;
            bool hit = false;
            float distance = 0.0f;
            object->TestSphere(point, radius * kPathSphereRadii, hit, distance);
            if (hit)
                return false;
        }
    }
    return true;
}

Ship* Ship::FindNearestEnemy()
{
    const std::uint8_t enemies = PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
    Ship* found = WorldObjects::Instance().GetTargetOrNearest(GetEntity()->position, enemies);
    // The search may come back with this very ship, which must not become its own enemy.
    return found == this ? nullptr : found;
}

Ship* Ship::FindNearestEnemyOfClass(std::int32_t shipClass)
{
    const std::uint8_t enemies = PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
    Ship* found = WorldObjects::Instance().GetTargetOrNearestOfClass(GetEntity()->position, enemies, shipClass);
    return found == this ? nullptr : found;
}

std::int32_t Ship::CountFlightSubSteps(float speed)
{
    // Written as a negation so that a NaN speed also gives one step. Above the limit the count is
    // the whole multiples plus one: 2.5 times kSubStepSpeed gives 3 steps.
    if (!(speed >= kSubStepSpeed))
        return 1;
    // Speeds come from data: an absurd one must not overflow the count.
    return static_cast<std::int32_t>(std::min(std::floor(speed / kSubStepSpeed), kMaxFlightSubSteps - 1.0f)) + 1;
}

// Moves each rate toward rotate speed times input by a share of the gap. With a damping time of
// 0.5 s, a 0.1 s frame closes a fifth of it. The engines and their record must exist, which Fly
// checks beforehand.
void Ship::Turn(float seconds)
{
    const float rotateSpeed = engines_->GetRecord()->rotateSpeed;
    if (party_ == 0)
    {
        const float damping = engines_->GetRecord()->dampTime;
        // Set anew on each call, so plugging in or removing a pad takes effect at once.
        dampTimes_.fill(surroundings_.world.IsPadConnected() ? damping : damping * kKeyboardDamping);
    }
    const std::array<float, 3> inputs = {pitchInput_, yawInput_, rollInput_};
    for (std::size_t axis = 0; axis < rates_.size(); ++axis)
    {
        // Capped at 1 so that a frame longer than the damping time does not overshoot; a damping
        // time of 0 skips the division.
        const float share = dampTimes_[axis] > 0.0f ? std::min(seconds / dampTimes_[axis], 1.0f) : 1.0f;
        rates_[axis] = rates_[axis] * (1.0f - share) + rotateSpeed * inputs[axis] * share;
    }
    // Inputs count for one call only. A ship that is not steered again has its rates damped back
    // toward 0.
    pitchInput_ = yawInput_ = rollInput_ = 0.0f;

    GameEntity& entity = *GetEntity();
    if (rates_[0] != 0.0f)
        entity.RotateAroundSide(rates_[0] * seconds);
    if (rates_[1] != 0.0f)
        entity.RotateAroundUp(rates_[1] * seconds);
    if (rates_[2] != 0.0f)
        entity.RotateAroundForward(rates_[2] * seconds);
    // Yaw comes first here, the reverse of the order in rates_.
    turnRates_ = {rates_[1], rates_[0]};
}

// Turning comes first, so the whole move follows the new heading.
void Ship::Fly(float seconds)
{
    if (!engines_ || engines_->GetRecord() == nullptr)
        return;
    Turn(seconds);
    const float speed = engines_->GetSpeed();
    const std::int32_t steps = CountFlightSubSteps(speed);
    // The steps together cover speed times seconds, however many there are. Checking for
    // collisions after each one keeps a fast ship from skipping over an obstacle; a standing ship
    // still gets one check.
    const float step = speed / static_cast<float>(steps) * seconds;
    GameEntity& entity = *GetEntity();
    for (std::int32_t index = 0; index < steps; ++index)
    {
        entity.MoveForward(step);
        CheckCollision();
    }
    SyncParts();
}

// Moves the ship without its engines, in one step with one collision check whatever the distance.
// The roll turns about the forward axis and so does not bend the path.
void Ship::MoveBy(float distance, float roll)
{
    GameEntity* entity = GetEntity();
    if (entity == nullptr)
        return;
    if (roll != 0.0f)
        entity->RotateAroundForward(roll);
    entity->MoveForward(distance);
    CheckCollision();
    SyncParts();
}
