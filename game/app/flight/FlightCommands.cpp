/*
 * Carries out the player's flight commands. Handle maps an action to a change of the player, the
 * ship or the view, and passes over commands that the current state does not allow. The targeting
 * commands share previousTarget_: each stores the comparison target there, sets the new one and
 * finally calls AnnounceTargetChange, which compares the two. A targeted part is held both by the
 * player and by the target ship, so both are updated together.
 */
#include "game/app/flight/FlightCommands.h"

#include "game/app/DialogPlayer.h"
#include "game/world/ChaseCamera.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"

FlightCommands::FlightCommands(Player& player, WorldObjects& world, const PartyRelations& relations, GameFlags flags)
    : player_(player), world_(world), relations_(relations), flags_(flags)
{
}

// The result says whether the action belongs to flight, not whether it had an effect: firing
// without a ship still returns true.
bool FlightCommands::Handle(std::int32_t action, float frameTime, bool padPrecision)
{
    if (!IsFlightCommand(action))
        return false;
    Ship* ship = player_.GetShip();
    const bool freeFlight = player_.IsInFreeFlight();
    switch (action)
    {
    case kFire:
        if (ship != nullptr)
            Fire(*ship);
        break;
    case kAccelerate:
    case kDecelerate:
        // The change is scaled by the frame time, so holding the key moves the throttle at the
        // same rate at any frame rate.
        if (ship != nullptr)
            ChangeThrottle(*ship, (action == kAccelerate ? kThrottlePerSecond : -kThrottlePerSecond) * frameTime);
        break;
    case kBoost:
        if (freeFlight)
            ship->ToggleBoost();
        break;
    case kNearestTarget:
        SelectNearestTarget();
        break;
    case kChangeWeapon:
        if (freeFlight)
            player_.SelectNextWeapon();
        break;
    case kPowerToShields:
        if (ship != nullptr)
            ship->TransferPower(PowerSystem::kShield);
        break;
    case kPowerToEngines:
        if (ship != nullptr)
            ship->TransferPower(PowerSystem::kEngines);
        break;
    case kPowerToWeapons:
        if (ship != nullptr)
            ship->TransferPower(PowerSystem::kWeapons);
        break;
    case kLinkedFire:
        if (ship != nullptr && ship->GetMainTurret() != nullptr)
            ship->GetMainTurret()->ToggleSalvoMode();
        break;
    case kNextTarget:
    case kPreviousTarget:
        StepTarget(action == kNextTarget, padPrecision ? kPrecisionTargetMask : kTargetMask);
        break;
    case kNextPart:
        NextPart(padPrecision);
        break;
    case kPreviousPart:
        PreviousPart();
        break;
    case kSwitchCamera:
        SwitchCamera();
        break;
    case kRollLeft:
    case kRollRight:
        if (freeFlight)
            player_.SetRollInput(action == kRollLeft ? -kRollInput : kRollInput);
        break;
    case kNextMissionTarget:
        // The flag is raised before the step, which uses the precision mask whatever the pad is
        // doing.
        flags_.nextMissionTarget = true;
        StepTarget(true, kPrecisionTargetMask);
        break;
    case kGameMenu:
        // The transmission waits while the menu is open.
        DialogPlayer::Instance().Pause();
        break;
    default:
        // The map and dialogue keys act through their own screens.
        break;
    }
    return true;
}

// A flare takes precedence over the weapons: a press that launches one does not also pull the
// trigger. The fire lock blocks both.
void FlightCommands::Fire(Ship& ship)
{
    if (player_.IsFireLocked())
        return;
    if (LaunchFlare(ship))
        return;
    if (player_.CanUseWeapons())
        player_.PullTrigger();
}

bool FlightCommands::LaunchFlare(Ship& ship)
{
    Missile* missile = player_.GetIncomingMissile();
    FlareLauncher* launcher = ship.GetFlareLauncher();
    if (missile == nullptr || launcher == nullptr || ship.GetFlareCount() <= 0 || missile->GetEntity() == nullptr)
        return false;
    // Written as a negated less-than, so a distance that is not a number also counts as too far.
    if (!(ship.DistanceTo(missile->GetEntity()->position) < kFlareDistance))
        return false;
    // The launcher gets the missile before the player forgets it below. Clearing it lets the next
    // press reach the weapons instead of answering the same missile again.
    launcher->OnIncomingMissile(*missile);
    if (Turret* mainTurret = ship.GetMainTurret())
        mainTurret->SetCooldown(kFlareCooldownSeconds);
    player_.SetIncomingMissile(nullptr);
    return true;
}

void FlightCommands::ChangeThrottle(Ship& ship, float change)
{
    ship.SetThrottle(ship.GetThrottle() + change);
}

// Repeated presses on the same ship alternate between a part and the whole. If ship A is targeted
// whole, the next press finds A again and picks a part. The press after that sees a part selected,
// stores null as the previous target and so takes A whole again, which AnnounceTargetChange treats
// as a new target.
void FlightCommands::SelectNearestTarget()
{
    // This must be read before the targeted part is reset in the next step, or the part selection
    // could no longer be told from the whole ship.
    previousTarget_ = player_.GetTargetedPart() == 0 ? player_.GetTarget() : nullptr;
    player_.SetTargetedPart(0);
    flags_.nearestTarget = true;
    Ship* const found = FindNearestAhead();
    player_.SetTarget(found);
    if (found != nullptr && found == previousTarget_)
    {
        // The same ship again: its part nearest ahead of the player.
        const Vector4 point =
            Vector4Sum(player_.GetShipPosition(), Vector4Scaled(player_.GetShipForward(), kPartPickDistance));
        player_.SetTargetedPart(found->NearestTargetablePart(point));
        found->SelectTargetedPart(player_.GetTargetedPart());
    }
    else if (found != nullptr)
    {
        found->SelectTargetedPart(0);
    }
    AnnounceTargetChange();
}

// The spheres are tried in table order and the first with a hit decides, so a ship in a later
// sphere is not considered even if it is closer.
Ship* FlightCommands::FindNearestAhead() const
{
    const std::uint32_t hostile = relations_.PartiesWithRelation(0, PartyRelations::kHostile);
    const Vector4 position = player_.GetShipPosition();
    const Vector4 forward = player_.GetShipForward();
    for (const SearchSphere& sphere : kNearestTargetTries)
    {
        const Vector4 centre = Vector4Sum(position, Vector4Scaled(forward, sphere.ahead));
        if (Ship* found = world_.FindNearestTarget(centre, hostile, sphere.radius))
            return found;
    }
    return nullptr;
}

void FlightCommands::StepTarget(bool forward, std::uint32_t mask)
{
    // The old target serves as the starting point of the search and as the comparison for the
    // announcement.
    previousTarget_ = player_.GetTarget();
    Ship* const found =
        forward ? world_.FindNextTarget(previousTarget_, mask) : world_.FindPreviousTarget(previousTarget_, mask);
    TakeWholeTarget(found);
    AnnounceTargetChange();
}

// Null is a valid argument and clears the target, so a search without a result leaves nothing
// selected.
void FlightCommands::TakeWholeTarget(Ship* target)
{
    player_.SetTarget(target);
    player_.SetTargetedPart(0);
    if (target != nullptr)
        target->SelectTargetedPart(0);
}

void FlightCommands::NextPart(bool padPrecision)
{
    // On the pad the same control switches the camera.
    if (padPrecision)
    {
        ToggleCamera();
        return;
    }
    Ship* target = player_.GetTarget();
    if (target == nullptr)
        return;
    // Part 0 is the whole ship and the parts count from 1, so the number may equal the part count.
    // With 3 parts the steps run 0, 1, 2, 3 and back to 0.
    std::int32_t part = player_.GetTargetedPart() + 1;
    if (part > target->CountTargetableParts())
        part = 0;
    player_.SetTargetedPart(part);
    target->SelectTargetedPart(part);
}

void FlightCommands::PreviousPart()
{
    Ship* target = player_.GetTarget();
    if (target == nullptr)
        return;
    const std::int32_t current = player_.GetTargetedPart();
    // The same ring backwards: with 3 parts, 0 goes to 3, then 2, 1 and 0.
    const std::int32_t part = current == 0 ? target->CountTargetableParts() : current - 1;
    player_.SetTargetedPart(part);
    target->SelectTargetedPart(part);
}

void FlightCommands::ToggleCamera()
{
    // Any view other than the cockpit leads to the cockpit, so only two views take part in the
    // toggle.
    player_.SetViewMode(player_.GetViewMode() == ChaseCamera::kCockpit ? ChaseCamera::kChase : ChaseCamera::kCockpit);
}

void FlightCommands::SwitchCamera()
{
    // While the lock is set, the command forces the cockpit view instead of toggling, whatever
    // view was active.
    if (flags_.cockpitLock)
        player_.SetViewMode(ChaseCamera::kCockpit);
    else
        ToggleCamera();
}

// Needs previousTarget_ set by the calling command. The lock is reset even when the target is
// lost, but the voice is played only for a new target that is hostile to party 0.
void FlightCommands::AnnounceTargetChange()
{
    Ship* target = player_.GetTarget();
    if (target == previousTarget_)
        return;
    player_.ResetLock();
    if (target != nullptr && relations_.GetRelation(0, target->GetParty()) == PartyRelations::kHostile)
        Ship::Radio(RadioMessage::kPilotTargetEngaged, kTargetEngagedVoice);
}
