// ShipAi.cpp, the ship's job of fighting and leaving, in order: the
// turrets; targeting; the zone rules and the AI states (attack, evade,
// docking approach); the hyperjump; aim assist; hangar launches.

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

using ShipRules::IndexedKey;
using ShipRules::kFirstEvadeCode;
using ShipRules::kFleeDistance;
using ShipRules::kStraightFlightSeconds;
using ShipRules::SpaceDistance;

namespace
{
    // The player's aim assistance and the launch dummy the next fighter
    // leaves from are one for the whole game.
    std::int32_t g_aimAssistState = Ship::kAimAssistNone;
    // Counts launches across all carriers, so two carriers launching in turn share one rotation
    // through the dummy names.
    std::int32_t g_launchCounter = 0;
    bool g_autoTargeting = false;

    // Placeholder reach for a ship that hunts nothing. It lies far outside the distances used in
    // this file.
    constexpr float kFarAway = 1000000.0f;
    // Below this the ship counts as stopped and facing its goal.
    constexpr float kSettled = 0.01f;
    constexpr float kTimerEpsilon = 0.01f;
    constexpr float kEngagedRetarget = 30.0f;
    constexpr float kSearchRetarget = 5.0f;
    // Seconds a carrier waits before looking again when it found no target. A found target is kept
    // for kEngagedRetarget instead.
    constexpr float kLostRetarget = 1.0f;
    // Must stay above the 1.0 at which UpdateTargeting stops counting down. If it were lower, the
    // timer could step under 1.0 without passing the drop test, and the target would then be held
    // until it died.
    constexpr float kDropTargetBelow = 1.1f;
    constexpr float kAttackCloseIn = 23.0f;
    constexpr float kAttackBreakOff = 55.0f;
    constexpr float kEvadeOffset = 10.0f;
    constexpr float kAbortThrottle = 0.1f;
    constexpr std::int32_t kJumpCheckSteps = 5;
    constexpr std::int32_t kJumpRunSteps = 50;
    // The floor and kClimbDistance work as a pair. A ship sent back up aims for height 0 and is
    // released within 50 of it, so around -50, which leaves some 30 units before the rule triggers
    // again.
    constexpr float kLowestY = -80.0f;
    constexpr float kClimbDistance = 50.0f;
    // Larger than kReturnDistance on purpose of the return order: a ship turned back at 1400 flies
    // inward to 1200 before it is released, so it does not flip between states at the border.
    constexpr float kBattleZoneRadius = 1400.0f;
    constexpr float kReturnDistance = 1200.0f;
    constexpr float kCruiseZoneRadius = 1200.0f;
    constexpr float kTurnAboutDistance = 0.1f;
    constexpr float kPlayerClearRadii = 2.0f;
    constexpr float kContactClearRadii = 4.0f;
    constexpr float kAimAhead = 20.0f;
    constexpr std::int32_t kLaunchDummies = 6;
    constexpr std::int32_t kDockingGlideSound = 130;
    constexpr std::int32_t kDockedSound = 105;
    constexpr std::int32_t kDoorsClosingSound = 121;
    constexpr std::int32_t kDoorsOpeningSound = 122;

    float Distance(const Ship& ship, const Vector4& point)
    {
        return SpaceDistance(ship.GetEntity()->position, point);
    }

    // A model-space axis of the ship's frame in world space.
    Vector4 TurnedIntoWorld(const GameEntity& entity, const Vector4& axis)
    {
        // Up cross forward gives the right axis. With up (0,1,0) and forward (0,0,1) it is
        // (1,0,0), so an unrotated entity leaves the axis unchanged. The entity's up and forward
        // must be perpendicular unit vectors for lengths to be kept.
        const Vector4 right = Cross3(entity.up, entity.forward);
        return Vector4Sum(Vector4Sum(Vector4Scaled(right, axis.x), Vector4Scaled(entity.up, axis.y)),
                          Vector4Scaled(entity.forward, axis.z));
    }
} // namespace

// Turns the held trigger into fire requests, then advances the turrets. Ships of party 0 fire the
// selected weapon at aiPoint_, while ships of higher parties with a target fire each eligible
// turret whose range covers aiPoint_.
void Ship::UpdateTurrets(float seconds)
{
    const bool hunting = party_ > 0 && target_ != nullptr;
    // Reach is measured to the aim point and not to the target itself, so aiPoint_ has to be
    // current before this call.
    const float reach = hunting ? Distance(*this, aiPoint_) : kFarAway;
    for (std::size_t index = 0; index < turrets_.size(); ++index)
    {
        Turret& turret = *turrets_[index];
        const CannonParams* cannon = turret.GetParams();
        // Turrets without cannon data and cannons with a flag above 1 get no request here, but
        // they are still updated below.
        if (!fireHeld_ || cannon == nullptr || cannon->flag > 1)
            continue;
        if (hunting && reach < cannon->range)
            turret.RequestFire(aiPoint_, target_);
        else if (party_ == 0 && static_cast<std::int32_t>(index) == selectedWeapon_)
            turret.RequestFire(aiPoint_, g_aimAssistState == kAimAssistLocked ? target_ : nullptr);
    }
    // A separate pass after the requests, so that each turret sees this call's request when it
    // updates, and idle turrets advance too.
    for (std::unique_ptr<Turret>& turret : turrets_)
        turret->Update(seconds);
    // The trigger lasts for one call. Whoever wants continuous fire has to set it again before the
    // next one.
    fireHeld_ = false;
}

// Keeps, drops or finds the target, and returns true only when the search has just picked a new
// enemy. Taking up a target that was already set while the ship idled returns false.
bool Ship::UpdateTargeting(float seconds)
{
    if (target_ != nullptr && !target_->IsAlive())
        target_ = nullptr;
    // An engagement has a time limit. Starting from 30 seconds, the target is dropped after about
    // 28.9, when the timer falls below 1.1. A target held with a timer of 1.0 or less is not
    // counted down and stays.
    if (target_ != nullptr && retargetTimer_ > 1.0f)
    {
        retargetTimer_ -= seconds;
        if (retargetTimer_ < kDropTargetBelow)
            target_ = nullptr;
    }
    // An idle ship may have been given a target from elsewhere. A hostile one starts an attack
    // with a fresh timer, and any other is discarded so that the search below can run.
    if (aiState_ == kIdleState && target_ != nullptr)
    {
        if (PartyRelations::Instance().GetRelation(target_->GetParty(), party_) == PartyRelations::kHostile)
        {
            EnterState(kAttackState);
            retargetTimer_ = kEngagedRetarget;
        }
        else
        {
            target_ = nullptr;
        }
    }
    if (target_ != nullptr && aiState_ != kIdleState)
        return false;
    // An idle ship skips the wait and searches on each call. The pause set below therefore matters
    // for ships that lack a target while in some other state.
    if (aiState_ == kIdleState)
        retargetTimer_ = 0.0f;
    if (retargetTimer_ > kTimerEpsilon)
    {
        retargetTimer_ -= seconds;
        return false;
    }
    // Set before the search, so that a failed search also leaves the five second pause behind.
    // Success overwrites it with the engagement time.
    retargetTimer_ = kSearchRetarget;
    Ship* enemy = FindNearestEnemy();
    if (enemy == nullptr || !enemy->IsAlive())
        return false;
    if (pilotVoiceId_ > 0)
        Radio(RadioMessage::kPilotTargetEngaged, pilotVoiceId_);
    EnterState(kAttackState);
    target_ = enemy;
    retargetTimer_ = kEngagedRetarget;
    return true;
}

// Relies on the player's ship standing first in the world's object list. Returns null when the
// list is empty or its first object is something else, so callers must check.
Ship* Ship::GetPlayersShip() const
{
    const std::vector<SpaceObject*>& objects = WorldObjects::Instance().GetObjects();
    if (objects.empty() || !objects.front()->IsShip())
        return nullptr;
    auto* ship = static_cast<Ship*>(objects.front());
    return ship->IsPlayerShip() ? ship : nullptr;
}

// Overrides the current AI state according to tactic_. Tactic 2 cruises near the origin, tactic 1
// keeps clear of other objects and inside the battle zone, and other values have no rules. Within
// tactic 1, collisions are dealt with before the borders.
void Ship::ApplyZoneRules()
{
    const Vector4& position = GetEntity()->position;
    if (tactic_ == 2)
    {
        if (SpaceDistance(position, {0.0f, 0.0f, 0.0f, 0.0f}) > kCruiseZoneRadius)
            Stop();
        else if (aiState_ != kFreeFlightState)
            SetFreeFlight(1.0f);
        return;
    }
    if (tactic_ != 1)
        return;
    // This rule does not return, so a closer look at the nearest contact or a border rule further
    // down can still replace the flight from the player.
    Ship* player = GetPlayersShip();
    if (party_ > 0 && player != nullptr && player != this &&
        Distance(*this, player->GetEntity()->position) < kPlayerClearRadii * GetRadius())
        Flee(*player);
    SpaceObject* contact = GetNearestContact();
    if (contact != nullptr && contact->GetEntity() != nullptr)
    {
        const Vector4& contactPosition = contact->GetEntity()->position;
        // A contact at a sufficient distance also ends the rules. The height and radius limits
        // below are tested when there is no contact with an entity.
        if (Distance(*this, contactPosition) >= kContactClearRadii * GetRadius())
            return;
        if (contact->IsShip())
        {
            Flee(*static_cast<Ship*>(contact));
            return;
        }
        // Objects that are no ship are left by their place.
        aiPoint_ = contactPosition;
        aiDistance_ = kFleeDistance;
        EnterState(kLeavePointState);
        return;
    }
    if (position.y < kLowestY)
    {
        aiPoint_ = {position.x, 0.0f, position.z, position.w};
        aiDistance_ = kClimbDistance;
        EnterState(kGoToPointState);
    }
    else if (SpaceDistance(position, {0.0f, 0.0f, 0.0f, 0.0f}) > kBattleZoneRadius)
    {
        aiPoint_ = {0.0f, 0.0f, 0.0f, 0.0f};
        aiDistance_ = kReturnDistance;
        EnterState(kGoToPointState);
    }
    else if (target_ == nullptr)
    {
        SetThrottle(1.0f);
        // A goal one forward vector behind the ship makes it turn around. The tiny arrival
        // distance keeps the state from ending at once, as the ship starts well outside 0.1.
        aiPoint_ = Vector4Difference(position, GetEntity()->forward);
        aiDistance_ = kTurnAboutDistance;
        EnterState(kGoToPointState);
    }
}

// Runs one step of the current state. Most manoeuvres end in the idle state, from which
// UpdateTargeting searches again without delay. States not listed, such as free flight and the
// running jump, need no step here and are left by other calls.
void Ship::RunAiState(float seconds)
{
    const Vector4& position = GetEntity()->position;
    switch (aiState_)
    {
    case kDockingState:
        UpdateDockingApproach(seconds);
        break;
    case kUndockingState:
        aiTimer_ -= seconds;
        // Undocking ends in free flight and not in idle, so it does not lead straight into the
        // idle ship's target search.
        if (aiTimer_ <= 0.0f)
            EnterState(kFreeFlightState);
        break;
    case kGoToPointState:
        SteerToward(aiPoint_);
        if (SpaceDistance(position, aiPoint_) < aiDistance_)
            EnterState(kIdleState);
        break;
    case kApproachShipState:
        // The target may vanish between two steps, so it is tested before its entity is read. The
        // pointer is cleared as well, to keep later code from using it.
        if (IsGone(target_))
        {
            target_ = nullptr;
            EnterState(kIdleState);
            break;
        }
        SteerToward(target_->GetEntity()->position);
        if (Distance(*target_, position) < aiDistance_)
            EnterState(kIdleState);
        break;
    case kLeavePointState:
        SteerAway(aiPoint_);
        if (SpaceDistance(position, aiPoint_) > aiDistance_)
            EnterState(kIdleState);
        break;
    case kFleeState:
        if (IsGone(target_))
        {
            EnterState(kIdleState);
            break;
        }
        SteerAway(target_->GetEntity()->position);
        if (Distance(*target_, position) > aiDistance_)
            EnterState(kIdleState);
        break;
    case kAttackState:
        UpdateAttack();
        break;
    case kEvadeState:
        UpdateEvade(seconds);
        break;
    case kJumpStartState:
        UpdateHyperjump();
        break;
    case kStraightFlightState:
        SetThrottle(1.0f);
        aiTimer_ -= seconds;
        if (aiTimer_ <= 0.0f)
            EnterState(kIdleState);
        break;
    default:
        break;
    }
}

// Flies repeated attack runs. Steps 0 and 2 set up a leg in one call, steps 1 and 3 fly it until
// the distance is reached. For a target of radius 10 the ship closes in to 33, breaks off to 65
// and starts over.
void Ship::UpdateAttack()
{
    if (target_ == nullptr || !target_->IsAlive())
    {
        EnterState(kIdleState);
        return;
    }
    const Vector4& targetPosition = target_->GetEntity()->position;
    const float distance = Distance(*this, targetPosition);
    switch (aiSubState_)
    {
    case 0:
        aiDistance_ = target_->GetRadius() + kAttackCloseIn;
        SetThrottle(1.0f);
        SteerToward(targetPosition);
        aiSubState_ = 1;
        break;
    case 1:
        // Aiming is refreshed on the inbound leg only. While breaking away, aiPoint_ keeps its
        // last value.
        AimAtTarget();
        SteerToward(targetPosition);
        if (distance < aiDistance_)
            aiSubState_ = 2;
        break;
    case 2:
        aiDistance_ = target_->GetRadius() + kAttackBreakOff;
        SetThrottle(1.0f);
        SteerAway(targetPosition);
        aiSubState_ = 3;
        break;
    default:
        SteerAway(targetPosition);
        if (distance > aiDistance_)
            aiSubState_ = 0;
        break;
    }
}

void Ship::UpdateEvade(float seconds)
{
    const GameEntity& entity = *GetEntity();
    // Forward cross up points opposite to the right axis used in TurnedIntoWorld, so the sign of
    // the sideways offsets is reversed against it.
    const Vector4 side = Cross3(entity.forward, entity.up);
    // The code lives in the AI distance, a float any order may have set.
    const float code = aiDistance_ - static_cast<float>(kFirstEvadeCode);
    // The default serves code 0 and also any distance that is no evade code, so the ship has a
    // direction to dodge in either way.
    Vector4 offset = Vector4Scaled(entity.up, kEvadeOffset);
    if (code == 1.0f)
        offset = Vector4Scaled(entity.up, -kEvadeOffset);
    else if (code == 2.0f)
        offset = Vector4Scaled(side, kEvadeOffset);
    else if (code == 3.0f)
        offset = Vector4Scaled(side, -kEvadeOffset);
    // The ship steers to the mirror image of aiPoint_. With code 0 the point lies 10 above the
    // ship and the steering goal 10 below. Both are rebuilt from the present attitude on each
    // call, so the turn continues until the timer ends.
    aiPoint_ = Vector4Sum(entity.position, offset);
    SteerToward(Vector4Difference(entity.position, offset));
    aiTimer_ -= seconds;
    if (aiTimer_ <= 0.0f)
        EnterState(kIdleState);
}

// Takes the ship from a free slot to its parked pose: reserve and turn, wait until it is still,
// then glide. The glide writes the entity's pose directly, so steering and thrust must have
// settled first.
void Ship::UpdateDockingApproach(float seconds)
{
    DockingBay* bay = carrier_ != nullptr ? carrier_->GetDockingBay() : nullptr;
    // Without a carrier or a free place the ship waits.
    if (bay == nullptr)
        return;
    const GameEntity& entity = *GetEntity();
    switch (aiSubState_)
    {
    case 0:
    {
        // With no slot granted the sub-state stays 0, and the request is repeated on the next
        // call.
        if (!bay->TakeSlot(this))
            return;
        DockingGlide::Pose slot;
        bay->GetParkingSpot(bay->SlotOf(this), dockDistance_, slot.position, slot.forward, slot.up);
        dockingGlide_.SetSlot(slot);
        if (engines_)
            engines_->SetDemandedThrottle(0.0f);
        SteerToward(slot.position);
        aiSubState_ = 1;
        break;
    }
    case 1:
        SetThrottle(0.0f);
        SteerToward(dockingGlide_.GetSlot().position);
        // Throttle and both steering inputs must be near zero together. A glide begun earlier
        // would start from a pose the ship is still turning or drifting out of.
        if (GetThrottle() < kSettled && std::fabs(pitchInput_) < kSettled && std::fabs(yawInput_) < kSettled)
        {
            // The slot's up is matched to the ship's own now, after the turning has ended, because
            // the ship's up vector still changes before that.
            dockingGlide_.AlignSlotUp(entity.up);
            aiSubState_ = 2;
        }
        break;
    case 2:
        dockingGlide_.Start({entity.position, entity.forward, entity.up});
        surroundings_.sounds.PlaySound(kDockingGlideSound);
        aiSubState_ = 3;
        // The first glide step follows in the same call, so no call passes with the glide started
        // but not advanced.
        [[fallthrough]];
    default:
        if (!dockingGlide_.Advance(seconds))
        {
            const DockingGlide::Pose pose = dockingGlide_.Current();
            GameEntity& moved = *GetEntity();
            moved.position = pose.position;
            moved.forward = pose.forward;
            moved.up = pose.up;
            // The pose was written past the usual movement, so the attached parts have to be
            // brought after it.
            SyncParts();
            break;
        }
        if (playerShip_)
        {
            Radio(RadioMessage::kDockingComplete, RadioMessage::kShipVoice);
            surroundings_.sounds.PlaySound(kDockedSound);
        }
        // Reached on the call in which the glide reports its end. The exact slot pose is passed on
        // instead of the last interpolated one.
        ReachSlot(dockingGlide_.GetSlot());
        break;
    }
}

// Besides testing, this writes new pitch and yaw inputs, so calling it repeatedly is what turns
// the ship. The dot product demands that the direction lies ahead, since small inputs alone would
// not say so.
bool Ship::FacesJumpDirection()
{
    SolveSteering(jumpDirection_, pitchInput_, yawInput_);
    return Dot3(GetEntity()->forward, jumpDirection_) > 0.0f && std::fabs(pitchInput_) < kSettled &&
           std::fabs(yawInput_) < kSettled;
}

// Steps through the jump preparation. Step 0 and step 3 each end their call, while steps 1 to 3
// can run through in one call if the ship already faces the right way. A blocked path in any of
// them aborts.
void Ship::UpdateHyperjump()
{
    if (aiSubState_ == 0)
    {
        SetImmune(true);
        SetThrottle(1.0f);
        aiSubState_ = 1;
        return;
    }
    if (aiSubState_ == 1)
    {
        if (!PathClear(kJumpCheckSteps))
        {
            AbortJump();
            return;
        }
        Radio(RadioMessage::kCalculatingTrajectory, RadioMessage::kShipVoice);
        SolveSteering(jumpDirection_, pitchInput_, yawInput_);
        aiSubState_ = 2;
    }
    if (aiSubState_ == 2)
    {
        // Checked again on each call, because turning can take many calls and something may move
        // into the way meanwhile.
        if (!PathClear(kJumpCheckSteps))
        {
            AbortJump();
            return;
        }
        if (!FacesJumpDirection())
            return;
        aiSubState_ = 3;
    }
    if (aiSubState_ == 3)
    {
        // The last test looks ten times as many steps ahead as the earlier ones, and is made once
        // the ship faces along the jump.
        if (!PathClear(kJumpRunSteps))
        {
            AbortJump();
            return;
        }
        // From here on the field holds where the jump started.
        jumpDirection_ = GetEntity()->position;
        aiSubState_ = 4;
        return;
    }
    if (engines_)
        engines_->StartJump();
    EnterState(kJumpState);
}

// Takes back what step 0 of UpdateHyperjump set: the immunity is lifted and full throttle gives
// way to a crawl.
void Ship::AbortJump()
{
    Radio(RadioMessage::kJumpAborted, RadioMessage::kShipVoice);
    SetImmune(false);
    EnterState(kFreeFlightState);
    SetThrottle(kAbortThrottle);
}

void Ship::EndHyperjump()
{
    if (engines_)
    {
        engines_->EndJump();
        // Engines that are locked get no thrust demand after the jump, others resume at full.
        engines_->SetDemandedThrottle(engines_->IsLocked() ? 0.0f : 1.0f);
    }
    EnterState(kFreeFlightState);
}

std::int32_t Ship::GetAimAssistState()
{
    return g_aimAssistState;
}

void Ship::SetAutoTargeting(bool enabled)
{
    g_autoTargeting = enabled;
}

// Decides the aim point for this call and the game-wide assistance state. The state is reset first
// and has to be earned again each time, so leaving the aim cone or the range for one call loses
// the lock.
void Ship::UpdateAimAssist()
{
    const std::int32_t before = g_aimAssistState;
    g_aimAssistState = kAimAssistNone;
    if (target_ != nullptr && !target_->IsAlive())
        target_ = nullptr;
    const GameEntity& entity = *GetEntity();
    const CannonParams* cannon = mainTurret_ != nullptr ? mainTurret_->GetParams() : nullptr;
    const bool homing = cannon != nullptr && mainTurret_->FiresHomingMissiles();
    // A non-null cannon implies a main turret, which the code below relies on. Hostility is judged
    // against party 0, not against this ship's party_.
    const bool assisted = target_ != nullptr && cannon != nullptr && (g_autoTargeting || homing) &&
                          cannon->targetQuadId > 0 &&
                          PartyRelations::Instance().GetRelation(target_->GetParty(), 0) == PartyRelations::kHostile;
    if (assisted)
    {
        // A selected part other than the hull, or a homing weapon, is aimed at directly. Plain
        // shots at the hull are led to where the moving target will be.
        const bool aimAtPoint = target_->GetTargetedPartKind() != kHull || homing;
        const Vector4 aim = aimAtPoint ? target_->GetAimPoint() : mainTurret_->LeadPoint(*target_);
        const Vector4 direction = Vector4Difference(aim, entity.position);
        if (mainTurret_->IsAimedAt(direction, entity.forward) && Distance(*this, aim) <= cannon->range)
        {
            aiPoint_ = aim;
            // Weapons that fire only on a lock wait for the player's lock-on.
            if (playerShip_)
                surroundings_.world.KeepPlayerLockOn(true);
            // An earlier lock carries over while the conditions hold. Otherwise the player's
            // lock-on must have completed, which is why it is kept running just above.
            const bool locked = before == kAimAssistLocked || (playerShip_ && surroundings_.world.IsPlayerLockedOn());
            g_aimAssistState = locked ? kAimAssistLocked : kAimAssistAiming;
            return;
        }
    }
    // Without assistance the aim point lies straight ahead, so the selected weapon fires along the
    // nose.
    aiPoint_ = Vector4Sum(entity.position, Vector4Scaled(entity.forward, kAimAhead));
    if (playerShip_)
        surroundings_.world.KeepPlayerLockOn(false);
}

// Gives a carrier its own target timing and starts launches while it has a target. The record's
// ship count is tested here; the number still on board is tested in LaunchSquadron.
void Ship::UpdateHangarLaunch(float seconds)
{
    if (params_.shipsOnBoard != 0)
    {
        if (retargetTimer_ > kTimerEpsilon)
        {
            retargetTimer_ -= seconds;
        }
        else
        {
            const std::uint8_t enemies =
                PartyRelations::Instance().PartiesWithRelation(party_, PartyRelations::kHostile);
            // Chosen afresh when the timer runs out, even if the old target still exists. A hit is
            // kept for 30 seconds, a miss is retried after one.
            target_ = WorldObjects::Instance().FindNextTarget(nullptr, enemies);
            retargetTimer_ = target_ != nullptr ? kEngagedRetarget : kLostRetarget;
        }
    }
    if (target_ == nullptr)
        return;
    if (params_.shipsOnBoard == 0)
    {
        hangarDoorState_ = kDoorsClosed;
        return;
    }
    LaunchSquadron();
}

// Launches at most one squadron once the doors are open. Until then it asks for them to open and
// returns, so it has to be called repeatedly.
void Ship::LaunchSquadron()
{
    const std::int32_t size = params_.squadronSize;
    const ShipParams* fighter = ParameterDatabase::Instance().FindShip(params_.shipsOnBoardId);
    // Data without a squadron size or fighter record launches nothing.
    if (shipsOnBoard_ <= 0 || size < 1 || fighter == nullptr)
        return;
    // Each listed pointer is read here, so launched ships must stay allocated after they die for
    // as long as they are listed.
    const auto flying = static_cast<std::int32_t>(
        std::count_if(launchedShips_.begin(), launchedShips_.end(), [](const Ship* ship) { return ship->IsAlive(); }));
    // Rounds up to count a partly destroyed squadron as a whole one. With a size of 4, five ships
    // give 8 / 4 = 2 squadrons and four give 7 / 4 = 1. The size check above also prevents a
    // division by zero.
    if ((size + flying - 1) / size >= params_.squadronsFlying)
        return;
    const GameEntity& entity = *GetEntity();
    if (hangarDoorState_ != kDoorsOpen)
    {
        // The sound is played on the first request only, as later calls find the doors already
        // opening.
        if (hangarDoorState_ != kDoorsOpening)
            surroundings_.sounds.PlaySoundAt(entity.position, entity.forward, kDoorsOpeningSound);
        OpenHangarDoors();
        return;
    }
    CloseHangarDoors();
    surroundings_.sounds.PlaySoundAt(entity.position, entity.forward, kDoorsClosingSound);
    // The last squadron may be short: with a size of 4 and 3 ships left, three are launched.
    for (std::int32_t count = 0; count < size && shipsOnBoard_ > 0; ++count)
    {
        --shipsOnBoard_;
        LaunchFighter(*fighter);
    }
}

void Ship::LaunchFighter(const ShipParams& record)
{
    const GameEntity& entity = *GetEntity();
    // Names run from LAUNCH1 to LAUNCH6 and start over, so counter values 0 and 6 both give
    // LAUNCH1.
    const IndexedKey name("LAUNCH%d", g_launchCounter % kLaunchDummies + 1);
    ++g_launchCounter;
    // A model without the dummy launches from the carrier's own frame.
    Matrix4 dummy = {
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    entity.FindDummyMatrix(name.text, dummy);
    // The dummy's fourth row is its offset in model space. It is scaled with the entity, whereas
    // the axis rows used below are directions and are not.
    const Vector4 local = Vector4Scaled({dummy.rows[3].x, dummy.rows[3].y, dummy.rows[3].z, 0.0f}, entity.GetScale());
    const Vector4 position = Vector4Sum(entity.position, TurnedIntoWorld(entity, local));
    Ship& ship = ShipRegistry::Instance().Add(
        std::make_unique<Ship>(surroundings_, position, kLaunchedShipId, record, party_, 0.0f, 0.0f, nullptr));
    ship.SetTransform(position, TurnedIntoWorld(entity, dummy.rows[2]), TurnedIntoWorld(entity, dummy.rows[1]));
    ship.aiTimer_ = kStraightFlightSeconds;
    ship.EnterState(kStraightFlightState);
    // A zero timer lets UpdateTargeting search on its first call without a target, even though the
    // fighter is not idle.
    ship.retargetTimer_ = 0.0f;
    // Puts the fighter under the battle zone rules of ApplyZoneRules.
    ship.tactic_ = 1;
    launchedShips_.push_back(&ship);
    WorldObjects::Instance().AddToWorld(&ship, false);
    ship.Show();
}

bool Ship::IsDockingWith(std::int32_t carrierShipId) const
{
    // True once the ship is docked. During the approach and the glide it is still false.
    return carrier_ != nullptr && aiState_ == kDockedState && carrier_->GetShipId() == carrierShipId;
}
