/*
 * Runs the player's side of the game around one ship: steering and autopilot, target and lock,
 * weapon choice, HUD timers, camera, score and saving. In each frame Update ages the timers,
 * settles the steering inputs, lets the ship move and then derives camera, aim point, cues and
 * engine sound from the moved ship. The pitch, yaw and roll inputs are shared: SetSteering or the
 * autopilot fills pitch and yaw, levelling adds roll, and HandInputsToShip passes them on. After
 * Setup, steering modes change through SetSteeringMode, which keeps the HUD messages in step.
 * Setup forgets the ship, so TakeShip has to follow it. Ship, target and incoming missile are
 * plain pointers that are not owned here.
 */
#include "game/world/Player.h"

#include "game/world/CameraConsoleVariables.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/HudMessageSink.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PlayerHost.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/Turret.h"
#include "game/world/Vec4ValueConversions.h"
#include "game/world/WorldObjects.h"

#include "app/Console.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/VectorMath.h"
#include "platform/DebugOutput.h"
#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// In radians, a bank of just under 6 degrees.
constexpr float kLevellingDeadBand = 0.1f;
// The height part of a unit nose vector, so 0.5 is a climb or dive of 30 degrees.
constexpr float kLevelForwardLimit = 0.5f;
constexpr float kLockingBeepSeconds = 0.65f;
constexpr float kLockedBeepSeconds = 0.3f;
constexpr float kPointsMessageSeconds = 3.0f;
constexpr float kWeaponMessageSeconds = 2.0f;
constexpr float kAutopilotMessageSeconds = 3.0f;
// The messages that ShowAutopilotMessage takes down before it shows another, so a new autopilot
// message must be listed here as well.
constexpr std::int32_t kAutopilotMessages[] = {Player::kAutopilotEngagedMessage, Player::kAutopilotOffMessage,
                                               Player::kAutopilotNoTargetMessage, Player::kReturningToAreaMessage};

// The log's line for each of the autopilot's messages.
const char* AutopilotLogText(std::int32_t message)
{
    switch (message)
    {
    case Player::kAutopilotEngagedMessage:
        return "engaged";
    case Player::kAutopilotOffMessage:
        return "off";
    case Player::kAutopilotNoTargetMessage:
        return "no target to fly at";
    default:
        return "off while the ship turns back into the battle area";
    }
}
constexpr float kHyperjumpEffectDistance = 2.0f;
constexpr float kMouseAimDistance = 20.0f;
constexpr float kMouseAimSpread = 5.0f;
constexpr float kRespawnHitPoints = 100.0f;
constexpr Vector4 kWorldOrigin = {0.0f, 0.0f, 0.0f, 1.0f};

float DistanceFromWorldOrigin(const Vector4& position)
{
    return std::sqrt(Dot3(position, position));
}

// How a ship flies along its nose at its engines' speed.
Vector4 FlightVelocity(const Ship& ship)
{
    return Vector4Scaled(Normalize3(ship.GetEntity()->forward), ship.GetEngineSpeed());
}

// Made once and kept hidden, so that a jump only has to restart and show it.
std::unique_ptr<GameEntity> MakeHiddenEffect(const char* file, bool looping)
{
    auto effect = std::make_unique<GameEntity>();
    effect->Init({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f, 1.0f, nullptr, file, false, false);
    effect->SetEffectLooping(looping);
    effect->Hide();
    return effect;
}

// The fleet whose ships include the ship, or null.
Fleet* FleetListing(const Ship& ship)
{
    for (const std::unique_ptr<Fleet>& fleet : FleetManager::Instance().GetFleets())
    {
        const std::vector<Ship*>& ships = fleet->GetShips();
        if (std::find(ships.begin(), ships.end(), &ship) != ships.end())
            return fleet.get();
    }
    return nullptr;
}

void RestartAndShow(GameEntity& effect)
{
    // Restarted before it is shown, so that an effect used in an earlier jump plays from its
    // beginning.
    if (VisualEffectObject* instance = effect.GetEffect())
        instance->Restart(0);
    effect.Show();
}
} // namespace

Player::Player(PlayerHost& host, WorldObjects& world) : host_(host), world_(world)
{
}

Player::~Player()
{
    Release();
}

void Player::Setup()
{
    steeringMode_ = kManualSteering;
    gaugeFlashTimer_ = 0.0f;
    warningBlink_ = 0.0f;
    camera_.Reset();
    cash_ = 0;
    points_ = 0;
    ship_ = nullptr;
    target_ = nullptr;
    incomingMissile_ = nullptr;
    jumpAllowed_ = false;
    mapPosition_ = Transform{};
    hyperjumpLoop_ = MakeHiddenEffect(kHyperjumpLoopEffect, true);
    hyperjumpEnd_ = MakeHiddenEffect(kHyperjumpEndEffect, false);
    if (Console* console = GetConsole())
        CameraConsoleVariables::RegisterOnce(*console);
    camera_.GetTransform().SetFieldOfView(CameraTransform::kDefaultFieldOfView);
    viewMode_ = ChaseCamera::kChase;
}

void Player::TakeShip(Ship& ship)
{
    hudQuads_[kAimPointer] = kDefaultAimPointerQuad;
    // This and the swap below need ship_ to be still the old ship, so both come before ship_
    // changes.
    TakeFleetPlace(ship);
    if (ship_ != nullptr && ship_ != &ship)
        world_.SwapShips(ship_->GetShipId(), ship.GetShipId());
    // When the same ship is taken again, the flag is cleared here and set again below.
    if (ship_ != nullptr)
        ship_->SetPlayerShip(false);
    target_ = nullptr;
    ship_ = &ship;
    shipId_ = ship.GetShipId();
    ship.SetPlayerShip(true);
    ship.SetPilotVoiceId(kPilotVoice);
    ship.Show();
    // Works on ship_, which must be the new ship by now.
    SelectNextWeapon();
    const EnginesParams* engines = ParameterDatabase::Instance().FindEngines(ship.GetEnginesId());
    host_.SelectEnginePackage(engines != nullptr ? engines->playerSoundId : 0);
    const ShipParams& record = ship.GetParams();
    hudQuads_[kGaugeBase] = record.hudQuadId;
    hudQuads_[kFrame] = record.hudQuadId;
    // The record's images are taken as a run in the order of the gauge indices: with a first image
    // of 40, the gauge two after kFrame gets 42. Reordering the indices would mix up the images.
    for (std::int32_t gauge = kRightFrame; gauge <= kEnergyGauge; ++gauge)
        hudQuads_[gauge] = record.hudQuadId + (gauge - kFrame);
    mapQuad_ = record.mapQuad;
    camera_.TakeShip(ship);
    host_.ResetSteeringInput();
    // Undoes the Show above, as the hull is not drawn in the cockpit view.
    if (viewMode_ == ChaseCamera::kCockpit)
        ship.Hide();
}

void Player::TakeFleetPlace(Ship& ship)
{
    // The ship the player leaves flies on in the fleet the new one came from.
    Fleet* fleet = FleetListing(ship);
    // A ship listed in no fleet changes no fleet, and taking the same ship again must not remove
    // it from its own.
    if (fleet == nullptr || ship_ == &ship)
        return;
    fleet->RemoveShip(ship.GetShipId());
    if (ship_ != nullptr)
        fleet->AddShip(*ship_);
}

void Player::Update(float seconds)
{
    // The timers run even without a ship, so messages and flashes still fade.
    UpdateTimers(seconds);
    if (ship_ == nullptr)
        return;
    ship_->SetTarget(target_);
    // Steering comes before the ship's own update, so that inputs act in the same frame.
    UpdateSteering(seconds);
    const std::int32_t aiState = ship_->GetAiState();
    // Docking is watched from the chase view, so another view is left as soon as the ship docks or
    // approaches a dock.
    if (viewMode_ != ChaseCamera::kChase &&
        (aiState == ChaseCamera::kDockedState || aiState == kApproachingDockState))
    {
        viewMode_ = ChaseCamera::kChase;
        if (ship_->IsAlive())
            ship_->Show();
    }
    turnRate_ = ship_->GetTurnRates().turn;
    ship_->Update(seconds);
    // The path gets its new point after the ship has moved and before the camera is placed.
    RecordCameraPlacement(seconds);
    UpdateCamera(seconds);
    // With a pad connected the aim point is left alone here.
    if (!host_.IsPadConnected())
        UpdateAimPoint();
    // AddLevellingRoll adds to this value, so without clearing it the roll would pile up from
    // frame to frame. Pitch and yaw stay until they are set again.
    rollInput_ = 0.0f;
    if (CanUseWeapons())
        UpdateLockOnCues(seconds);
    UpdateEngineSound();
    // Changing the view mode makes this happen once for each death, so the stored placement is the
    // one at the moment of death.
    if (viewMode_ != ChaseCamera::kDeath && !ship_->IsAlive())
    {
        camera_.StoreDeathPlacement();
        viewMode_ = ChaseCamera::kDeath;
    }
}

void Player::UpdateTimers(float seconds)
{
    radarBlinkTimer_ -= seconds;
    if (radarBlinkTimer_ < 0.0f)
        radarBlinkTimer_ = kRadarBlinkSeconds;
    weaponNameTimer_ = std::max(0.0f, weaponNameTimer_ - seconds);
    hitFlash_ = std::max(0.0f, hitFlash_ - seconds);
    gaugeFlashTimer_ = std::max(0.0f, gaugeFlashTimer_ - seconds);
    // Counts at twice real time, so a period of 1 would last half a second. The warning sound
    // repeats at the same pace as the blink.
    warningBlink_ += 2.0f * seconds;
    if (warningBlink_ > kWarningBlinkPeriod)
    {
        warningBlink_ = 0.0f;
        if (incomingMissile_ != nullptr)
            host_.PlaySound(kMissileWarningSound);
    }
    // Dropping a missile that has ended also stops the warning sound.
    if (incomingMissile_ != nullptr && !incomingMissile_->IsInFlight())
        incomingMissile_ = nullptr;
}

void Player::UpdateSteering(float seconds)
{
    const float distance = DistanceFromWorldOrigin(ship_->GetEntity()->position);
    // This mode starts beyond kReturnDistance and ends below kBackInAreaDistance. The inputs are
    // not handed over in the frame that ends it, so the player steers again from the next one.
    if (steeringMode_ == kReturnToArea)
    {
        // The ship turns itself; the player's inputs wait meanwhile.
        if (distance < kBackInAreaDistance)
            SetSteeringMode(kManualSteering);
        else
            ship_->SteerToward(kWorldOrigin);
        return;
    }
    if (!IsInFreeFlight())
        return;
    if (host_.IsAutoUpOn())
        AddLevellingRoll();
    // Leaving the area goes before the autopilot, which is switched off by it even with a live
    // target.
    if (distance > kReturnDistance)
        SetSteeringMode(kReturnToArea);
    else if (steeringMode_ == kTurnToTarget)
        UpdateTurnToTarget(seconds);
    // The autopilot writes its solution into the same inputs, so both ways of steering reach the
    // ship here. Levelling must have added its roll before.
    HandInputsToShip();
}

void Player::HandInputsToShip()
{
    ship_->SetSteeringInputs(pitchInput_, yawInput_, rollInput_);
    // The rates take yaw first, the other way round from the inputs above.
    ship_->SetTurnRates({yawInput_, pitchInput_});
}

// Adds roll that brings the wings level, in proportion to the bank. With a side height of 0.5 and
// an up height of 0.87 the angle is about 0.52 radians, beyond the dead band, and is added. Upside
// down the size is about 3.14, so the ship rolls right over instead of resting there. In a steep
// climb or dive nothing is added.
void Player::AddLevellingRoll()
{
    const GameEntity& hull = *ship_->GetEntity();
    const Vector4 forward = Normalize3(hull.forward);
    if (forward.y < -kLevelForwardLimit || forward.y > kLevelForwardLimit)
        return;
    // Level when the side axis lies in the horizontal plane.
    const Vector4 side = Normalize3(Cross3(hull.forward, hull.up));
    const float roll = std::atan2(side.y, Normalize3(hull.up).y);
    if (roll > kLevellingDeadBand || roll < -kLevellingDeadBand)
        rollInput_ += roll;
}

void Player::UpdateTurnToTarget(float seconds)
{
    // A lost target ends the autopilot, and the caller still hands over the inputs as they stand.
    if (target_ == nullptr || !target_->IsAlive())
    {
        SetSteeringMode(kManualSteering);
        return;
    }
    // The call is a toggle, so it may only be made while boosting; otherwise it would start a
    // boost.
    ShipEngines* engines = ship_->GetEngines();
    if (engines != nullptr && engines->IsBoosting())
        ship_->ToggleBoost();
    // The autopilot keeps the target ahead as it moves, until the player
    // takes the controls or toggles it off.
    const Vector4 toTarget = Vector4Difference(TurnToTargetAimPoint(), ship_->GetEntity()->position);
    // Where the target will be seen when the frame ends: on a slow machine
    // a crossing raider moves far within one frame.
    const Vector4 closing = Vector4Difference(FlightVelocity(*target_), FlightVelocity(*ship_));
    const Vector4 toTargetNext = Vector4Sum(toTarget, Vector4Scaled(closing, seconds));
    // The last two arguments receive the result, replacing whatever the player's input had left
    // there.
    ship_->SolveTrackingTurn(toTarget, toTargetNext, seconds, pitchInput_, yawInput_);
    ship_->SetThrottle(TurnToTargetThrottle(toTarget));
}

// A gun is pointed at where the shot should meet the target. Homing missiles find their own way,
// so with them, or without a main turret, the target itself is enough.
Vector4 Player::TurnToTargetAimPoint() const
{
    const Turret* gun = ship_->GetMainTurret();
    if (gun == nullptr || gun->FiresHomingMissiles())
        return target_->GetAimPoint();
    return gun->LeadPoint(*target_);
}

// Multiplies a throttle for the distance by a share for the direction. By the first line alone,
// distance 5 gives 0.1, 15 gives 0.75 and 20 or more gives 1.
float Player::TurnToTargetThrottle(const Vector4& toTarget) const
{
    const float distance = ship_->DistanceTo(target_->GetAimPoint());
    float throttle = distance < 10.0f ? distance * 0.02f : distance < 20.0f ? distance * 0.05f : 1.0f;
    // A frame can carry the ship past the slowing distances above, so it
    // closes in slowly from farther out and holds off at the stand-off.
    throttle = std::min(throttle, std::clamp((distance - kTurnStandOff) / kTurnBrakingDistance, 0.0f, 1.0f));
    // A target off the nose is turned to first: the ship turns as fast at
    // any speed, so it slows to turn tighter instead of circling a target
    // that passed close by.
    const float length = std::sqrt(Dot3(toTarget, toTarget));
    // The cosine of the angle between nose and target. A zero offset counts as straight ahead,
    // which avoids dividing by zero.
    const float ahead = length > 0.0f ? Dot3(Normalize3(ship_->GetEntity()->forward), toTarget) / length : 1.0f;
    // Straight ahead keeps the whole throttle. From kTurnInPlaceCosine outward the share stays at
    // kTurningThrottle, so the ship still creeps forward while turning.
    return throttle * std::clamp((ahead - kTurnInPlaceCosine) / (1.0f - kTurnInPlaceCosine), kTurningThrottle, 1.0f);
}

// Puts the aim point 20 units ahead of the hull and shifts it by the inputs, so it leads the turn:
// a pitch input of 0.5 raises it by 2.5 along the hull's up axis.
void Player::UpdateAimPoint()
{
    const GameEntity& hull = *ship_->GetEntity();
    const Vector4 right = Cross3(hull.forward, hull.up);
    aimPoint_ = Vector4Sum(hull.position, Vector4Scaled(hull.forward, kMouseAimDistance));
    aimPoint_ = Vector4Sum(aimPoint_, Vector4Scaled(hull.up, pitchInput_ * kMouseAimSpread));
    aimPoint_ = Vector4Sum(aimPoint_, Vector4Scaled(right, yawInput_ * -kMouseAimSpread));
}

// Maps throttle to a fraction that climbs steeply up to 1 and then ever more gently: 0.5 gives
// 0.4, 1 gives 0.8, 3 gives 0.85, 5 gives 0.9, and from 105 on it stays at 1. The pieces meet at 1
// and 5, so the sound does not jump there.
float Player::EngineSoundFraction(float throttle)
{
    float fraction = throttle < 1.1f ? throttle * 0.8f : 0.0f;
    if (throttle > 1.0f && throttle < 5.0f)
        fraction = (throttle - 1.0f) * 0.025f + 0.8f;
    else if (throttle >= 5.0f)
        fraction = std::min(1.0f, (throttle - 5.0f) * 0.001f + 0.9f);
    return fraction;
}

void Player::UpdateEngineSound()
{
    host_.SetEngineSound(EngineSoundFraction(ship_->GetThrottle()), yawInput_ * 0.25f);
}

void Player::Release()
{
    camera_.Release();
    hyperjumpLoop_.reset();
    hyperjumpEnd_.reset();
    mapPosition_ = Transform{};
    // The ship may be gone already: it is only forgotten.
    ship_ = nullptr;
    target_ = nullptr;
    incomingMissile_ = nullptr;
}

void Player::ForgetShip(const Ship& gone)
{
    // Compares addresses only and calls nothing on the ship, which is about to be gone or already
    // is.
    if (target_ != &gone)
        return;
    target_ = nullptr;
    targetedPart_ = 0;
    ResetLock();
    // The target is cleared first, so the mode change finds no pointer to the lost ship.
    if (steeringMode_ == kTurnToTarget)
        SetSteeringMode(kManualSteering);
}

void Player::SetViewMode(std::int32_t mode)
{
    viewMode_ = mode;
    if (ship_ == nullptr)
        return;
    // The hull is hidden only in the cockpit view. A dead ship is not shown again, and other modes
    // leave it as it was.
    if (mode == ChaseCamera::kCockpit)
        ship_->Hide();
    else if ((mode == ChaseCamera::kChase || mode == ChaseCamera::kDeath) && ship_->IsAlive())
        ship_->Show();
}

Vector4 Player::GetShipPosition() const
{
    return ship_ != nullptr ? ship_->GetEntity()->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 Player::GetShipForward() const
{
    // Without a ship the nose points along x and up along y, so callers still get a usable pair of
    // axes.
    return ship_ != nullptr ? ship_->GetEntity()->forward : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
}

Vector4 Player::GetShipUp() const
{
    return ship_ != nullptr ? ship_->GetEntity()->up : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
}

Vector4 Player::GetJumpTarget() const
{
    // The fleet is looked up by its id on each call, so one that has gone or is inactive falls
    // back to the fixed jump point.
    const Fleet* fleet = selectedFleetId_ ? FleetManager::Instance().FindFleet(*selectedFleetId_) : nullptr;
    return fleet != nullptr && fleet->IsActive() ? fleet->GetPosition() : jumpPoint_;
}

bool Player::IsInFreeFlight() const
{
    return ship_ != nullptr && ship_->IsAlive() && ship_->GetAiState() == kFreeFlightState;
}

bool Player::CanUseWeapons() const
{
    // The free flight test must stay first, as it is what rules out a null ship.
    return IsInFreeFlight() && ship_->GetThrottle() < kMaxWeaponThrottle && ship_->GetMainTurret() != nullptr;
}

float Player::GetScannerRange() const
{
    if (ship_ == nullptr)
        return kDefaultScannerRange;
    const ScannerParams* scanner = ParameterDatabase::Instance().FindScanner(ship_->GetScannerId());
    return scanner != nullptr ? scanner->range : kDefaultScannerRange;
}

// Sets the inputs, or adds to them so that several devices can share one frame. Inversion is
// applied to the new pitch before adding, never to the sum.
void Player::SetSteering(float pitch, float yaw, bool additive)
{
    if (host_.IsPitchInverted())
        pitch = -pitch;
    if (additive)
    {
        pitchInput_ += pitch;
        yawInput_ += yaw;
        return;
    }
    pitchInput_ = pitch;
    yawInput_ = yaw;
}

void Player::ToggleTurnToTarget()
{
    host_.ResetSteeringInput();
    if (steeringMode_ == kTurnToTarget)
        SetSteeringMode(kManualSteering);
    else if (steeringMode_ == kReturnToArea)
        ShowAutopilotMessage(kReturningToAreaMessage);
    else if (target_ != nullptr && target_->IsAlive())
        SetSteeringMode(kTurnToTarget);
    else if (IsInFreeFlight())
        ShowAutopilotMessage(kAutopilotNoTargetMessage);
}

// Changes the mode and shows the message for that change. From autopilot to manual only "off" is
// shown. From autopilot to returning, "off" is shown and the returning message is added beside it.
// From returning to manual, the messages are just cleared.
void Player::SetSteeringMode(std::int32_t mode)
{
    // Asking for the current mode must not restart its message.
    if (mode == steeringMode_)
        return;
    const bool autopilotEnds = steeringMode_ == kTurnToTarget;
    steeringMode_ = mode;
    if (autopilotEnds)
        ShowAutopilotMessage(kAutopilotOffMessage);
    if (mode == kTurnToTarget)
        ShowAutopilotMessage(kAutopilotEngagedMessage);
    else if (mode == kReturnToArea)
        ShowAutopilotMessage(kReturningToAreaMessage, autopilotEnds);
    else if (!autopilotEnds)
        ShowAutopilotMessage(0);
}

void Player::ShowAutopilotMessage(std::int32_t message, bool keepShown)
{
    HudMessageSink& messages = host_.GetHudMessages();
    if (!keepShown)
        for (const std::int32_t shown : kAutopilotMessages)
            messages.RemoveAll(shown);
    // Zero is a request to clear the messages and show none.
    if (message == 0)
        return;
    messages.Add(message, 0, 0, 0, 0u, kAutopilotMessageSeconds, true);
    DebugOutput::WriteFormatted("Autopilot: %s", AutopilotLogText(message));
}

void Player::SetTarget(Ship* target)
{
    if (target == target_)
        return;
    // A target killed in this frame's world update leaves the autopilot on
    // until the player's next update: it ends now, as it would have, so a
    // target picked next is flown at only when Enter asks, however soon the
    // pick came after the kill.
    if (steeringMode_ == kTurnToTarget && (target_ == nullptr || !target_->IsAlive()))
        SetSteeringMode(kManualSteering);
    target_ = target;
    if (steeringMode_ != kTurnToTarget)
        return;
    // Moving from one live target to another keeps the mode, so SetSteeringMode would show nothing
    // and the message is repeated here.
    if (target_ != nullptr && target_->IsAlive())
        ShowAutopilotMessage(kAutopilotEngagedMessage);
    else
        SetSteeringMode(kManualSteering);
}

void Player::StartHyperjumpEffects()
{
    Ship::Radio(RadioMessage::kJumpStarted, RadioMessage::kShipVoice);
    if (hyperjumpLoop_)
        RestartAndShow(*hyperjumpLoop_);
    // An end effect still playing from the jump before would otherwise show over the new one.
    if (hyperjumpEnd_)
        hyperjumpEnd_->Hide();
}

void Player::EndHyperjumpEffects()
{
    Ship::Radio(RadioMessage::kJumpCompleted, RadioMessage::kShipVoice);
    if (hyperjumpLoop_)
        hyperjumpLoop_->Hide();
    if (hyperjumpEnd_)
        RestartAndShow(*hyperjumpEnd_);
}

bool Player::IsPlayersShot(const SpaceObject* shooter) const
{
    // Without the null test, a shot with no shooter would count as the player's while there is no
    // ship.
    return shooter != nullptr && shooter == ship_;
}

void Player::AddPoints(std::int32_t points)
{
    points_ += points;
    const bool gained = points > 0;
    host_.GetHudMessages().Add(gained ? kPointsMessage : kLossMessage, 0, 0, points, gained ? 0u : kLossColour,
                               kPointsMessageSeconds, true);
}

void Player::AddKill(const ShipParams& victim)
{
    if (victim.showInStats <= 0)
        return;
    const std::int32_t kills = stats_.AddKill(victim.showInStats);
    // Testing for equality rewards the kill that reaches the number and not the ones after it.
    if (victim.achievementNumber > 0 && kills == victim.achievementKills)
        host_.EarnAchievement(victim.achievementNumber);
}

void Player::OnHit(float damage)
{
    // Seconds of flash by strength: 5 damage gives 0.2, 10 gives 0.4 and 20 or more gives 0.6.
    // UpdateTimers runs it down.
    hitFlash_ = damage < 10.0f ? 0.2f : damage < 20.0f ? 0.4f : 0.6f;
    if (host_.IsPadConnected() && damage > kRumbleDamage)
        host_.RumblePad(1.0f, 1.0f);
    host_.PlaySound(kHitSound);
}

void Player::AddSalvage()
{
    // A result of zero means that this piece of salvage earned nothing.
    if (const std::int32_t achievement = stats_.AddSalvage())
        host_.EarnAchievement(achievement);
}

Turret* Player::GetMainWeapon() const
{
    return ship_ != nullptr ? ship_->GetMainTurret() : nullptr;
}

// Steps to the next turret that shows ammunition and has parameters, and makes it the ship's main
// turret. TakeShip, the player's own choice and an empty weapon in PullTrigger can all lead here.
void Player::SelectNextWeapon()
{
    // Each selection sets the timer to 1, so another has to wait half a second.
    if (weaponNameTimer_ > 0.5f || ship_ == nullptr)
        return;
    // Cleared first, so a ship with no suitable turret ends up with no main weapon and an empty
    // ammunition gauge.
    ship_->SetMainTurret(nullptr);
    hudQuads_[kAmmoGauge] = 0;
    const auto& turrets = ship_->GetTurrets();
    const auto count = static_cast<std::int32_t>(turrets.size());
    for (std::int32_t step = 1; step <= count; ++step)
    {
        // With three turrets and turret 1 selected, the order is 2, 0, 1: the current one comes
        // last and is kept if no other fits. A selection of -1 starts at turret 0. With no turrets
        // the loop does not run, so nothing is divided by zero.
        const std::int32_t index = (std::max(ship_->GetSelectedWeapon(), -1) + step) % count;
        Turret& turret = *turrets[static_cast<std::size_t>(index)];
        if (!turret.ShowsAmmunition() || turret.GetParams() == nullptr)
            continue;
        ship_->SetSelectedWeapon(index);
        ship_->SetMainTurret(&turret);
        const CannonParams& cannon = *turret.GetParams();
        hudQuads_[kAmmoGauge] = cannon.ammoQuadId;
        hudQuads_[kAimingSight] = cannon.targetQuadId;
        if (cannon.wingSoundId > 0)
            host_.PlaySound(cannon.wingSoundId);
        weaponNameTimer_ = 1.0f;
        if (cannon.ammo == 2)
            host_.GetHudMessages().Add(kLockedWeaponMessage, 0, 0, 0, 0u, kWeaponMessageSeconds, true);
        break;
    }
    // Comes after the selection because the lock time is taken from the new main turret.
    ResetLock();
}

void Player::PullTrigger()
{
    const Turret* weapon = GetMainWeapon();
    if (weapon == nullptr || weapon->GetParams() == nullptr)
        return;
    // An empty weapon that has a reload delay stays selected; only one without it gives way to the
    // next.
    if (weapon->GetAmmunition() <= 0 && weapon->GetParams()->reloadDelay <= 0.0f)
        SelectNextWeapon();
    // The selected turret fires at the ship's aim point in its next update.
    ship_->SetFireHeld(GetMainWeapon() != nullptr);
}

void Player::ResetLock()
{
    lockOnState_ = kNotLocked;
    const Turret* weapon = GetMainWeapon();
    // Loads the full targeting time of the current weapon. It counts down only after BeginLockOn.
    lockOnTimer_ = weapon != nullptr && weapon->GetParams() != nullptr ? weapon->GetParams()->targetingTime : 0.0f;
    lockBeepTimer_ = 0.0f;
}

void Player::BeginLockOn()
{
    // A lock that is under way or complete is not started over.
    if (lockOnState_ == kNotLocked)
        lockOnState_ = kLocking;
}

void Player::UpdateLockOnCues(float seconds)
{
    Turret* weapon = GetMainWeapon();
    const bool homing = weapon != nullptr && weapon->FiresHomingMissiles();
    if (lockOnState_ == kLocking)
    {
        if (!homing)
        {
            // Only homing missiles need time to lock; other weapons are locked at once.
            lockOnState_ = kLocked;
        }
        else
        {
            lockOnTimer_ -= seconds;
            // Written as a negated test so that a time that is not a number ends the locking
            // instead of keeping it going for good.
            if (!(lockOnTimer_ > 0.0f))
            {
                lockOnState_ = kLocked;
                lockOnTimer_ = 0.0f;
            }
            else if (lockBeepTimer_ < 0.0f)
            {
                // Paces the sound to about one in 0.65 seconds while locking; once locked, the
                // shorter pause below applies.
                lockBeepTimer_ = kLockingBeepSeconds;
                host_.PlaySound(kLockingSound);
            }
        }
    }
    else if (lockOnState_ == kLocked && weapon != nullptr && weapon->CanFire(true) && lockBeepTimer_ < 0.0f)
    {
        lockBeepTimer_ = kLockedBeepSeconds;
        host_.PlaySound(homing ? kLockedMissileSound : kLockedSound);
    }
    lockBeepTimer_ -= seconds;
}

void Player::FlashGauge(std::int32_t gauge)
{
    gaugeFlashIndex_ = gauge;
    gaugeFlashTimer_ = 1.0f;
}

bool Player::IsPadConnected() const
{
    return host_.IsPadConnected();
}

void Player::ResetTargetedPart()
{
    // Uses the target the ship was last given, which may differ from target_ until the next Update
    // hands it over.
    if (ship_ != nullptr && ship_->GetTarget() != nullptr)
        ship_->GetTarget()->SelectTargetedPart(0);
}

void Player::Respawn()
{
    // Only a dead ship is revived, so a call during normal flight does not reset its hit points or
    // throttle.
    if (ship_ == nullptr || ship_->IsAlive())
        return;
    ship_->Revive(kRespawnHitPoints);
    ship_->SetAiState(kFreeFlightState);
    ship_->SetThrottle(0.0f);
    ship_->Show();
    // Leaving the death view also lets Update notice the next death, which it does only from
    // another view.
    viewMode_ = ChaseCamera::kChase;
}

void Player::RecordCameraPlacement(float span)
{
    if (ship_ != nullptr)
        camera_.RecordPlacement(*ship_, span);
}

void Player::ResetCameraPath()
{
    if (ship_ != nullptr)
        camera_.ResetPath(*ship_);
}

void Player::ShiftCameraPath(const SpaceObject& object, float sign)
{
    camera_.ShiftPath(object, sign);
}

void Player::UpdateCamera(float seconds)
{
    if (ship_ == nullptr)
        return;
    camera_.Update(seconds, viewMode_, *ship_, world_.GetObjects());
    UpdateHyperjumpEffects();
}

// Keeps the jump effects in front of the camera, so it has to run after the camera has been
// placed. The caller makes sure that there is a ship.
void Player::UpdateHyperjumpEffects()
{
    const Transform& camera = camera_.GetTransform();
    if (ship_->GetAiState() == kHyperspaceState)
    {
        if (hyperjumpLoop_)
            FollowCamera(*hyperjumpLoop_, camera);
        return;
    }
    if (!hyperjumpEnd_)
        return;
    // The end effect follows the camera until it has played out and is then hidden.
    VisualEffectObject* effect = hyperjumpEnd_->GetEffect();
    if (effect != nullptr && effect->IsFinished())
        hyperjumpEnd_->Hide();
    else
        FollowCamera(*hyperjumpEnd_, camera);
}

void Player::FollowCamera(GameEntity& effect, const Transform& camera)
{
    effect.position = camera.position;
    effect.forward = camera.forward;
    effect.up = camera.up;
    // Moves along the forward axis, so that axis must be copied from the camera first. The matrix
    // is rebuilt last to take in all of it.
    effect.MoveForward(kHyperjumpEffectDistance);
    effect.UpdateWorldMatrix();
}

void Player::ResetHudOptions()
{
    hudDistance_ = kDefaultHudDistance;
    hudScale_ = kDefaultHudScale;
    hudAlpha_ = kDefaultHudAlpha;
    stereoSeparation_ = kDefaultStereoSeparation;
}

void Player::WritePlayerShip(DataWriter& writer) const
{
    writer.BeginElement("PLAYERSHIP");
    writer.PushDepth();
    writer.WriteI32("shipID", shipId_);
    // The position on the strategic map, not the ship's place in the battle.
    writer.WriteVector("pos", Vec4ValueFrom(mapPosition_.position));
    writer.WriteI32("mapQuadID", mapQuad_);
    writer.WriteI32("sg_cash", cash_);
    writer.WriteI32("sg_points", points_);
    writer.EndElement();
}

void Player::ReadPlayerShip(ElementAttributes& attributes, bool fullState)
{
    mapQuad_ = attributes.GetInt("mapQuadID");
    shipId_ = attributes.GetInt("shipID");
    mapPosition_.position = Vector4FromValue(attributes.GetVector("pos"));
    // An element without these values leaves the current cash and points untouched.
    if (attributes.Has("sg_cash"))
        cash_ = attributes.GetInt("sg_cash");
    if (attributes.Has("sg_points"))
        points_ = attributes.GetInt("sg_points");
    if (!fullState)
        return;
    Ship* ship = ShipRegistry::Instance().FindShip(shipId_);
    if (ship == nullptr || ship->GetEntity() == nullptr)
        return;
    GameEntity& hull = *ship->GetEntity();
    const Vector4 forward = Normalize3(hull.forward);
    // A broken save's zero or non-finite axis leaves the ship where it is.
    const float length = Dot3(forward, forward);
    if (!std::isfinite(length) || length == 0.0f)
        return;
    // Puts the ship behind the world origin with its nose toward it: a nose along z gives a z of
    // -kSavedShipDistance. The position read above does not enter here, as it belongs to the map.
    ship->SetTransform(Vector4Scaled(forward, -kSavedShipDistance), forward, hull.up);
}

void Player::WriteStats(DataWriter& writer) const
{
    writer.BeginElement("PLAYERSTATS");
    writer.PushDepth();
    writer.WriteI32("sg_salvageCollected", stats_.GetSalvage());
    writer.WriteFloat("sg_timePlaying", stats_.GetPlayTime());
    for (const auto& [statsIndex, count] : stats_.GetKillCounts())
    {
        // Each kill count becomes a child element, closed before the next begins, and the outer
        // element is closed after the last.
        writer.BeginElement("PLAYERKILLS");
        writer.PushDepth();
        writer.WriteI32("sg_id", statsIndex);
        writer.WriteI32("sg_kill", count);
        writer.EndElement();
    }
    writer.EndElement();
}

void Player::ReadStats(ElementAttributes& attributes)
{
    // A negative count is read as zero, and so is a play time that is negative or not finite,
    // which would otherwise spoil later sums.
    stats_.SetSalvage(std::max(0, attributes.GetInt("sg_salvageCollected")));
    const float playTime = attributes.GetFloat("sg_timePlaying");
    stats_.SetPlayTime(std::isfinite(playTime) && playTime > 0.0f ? playTime : 0.0f);
}

void Player::ReadKill(ElementAttributes& attributes)
{
    // Only ships shown in the statistics (index 1 and up) are ever counted.
    const std::int32_t statsIndex = attributes.GetInt("sg_id");
    const std::int32_t count = attributes.GetInt("sg_kill");
    // A count of zero is accepted, while a bad index or a negative count drops only this entry.
    if (statsIndex > 0 && count >= 0)
        stats_.SetKills(statsIndex, count);
}
