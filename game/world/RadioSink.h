#pragma once

#include <cstdint>

// The pilot radio's messages by number: 0..6 the pilots speak, 7..43 are
// broadcasts and the ship's own reports.
namespace RadioMessage
{
    constexpr std::int32_t kPilotTargetEngaged = 0;
    constexpr std::int32_t kPilotHit = 1;
    constexpr std::int32_t kPilotTargetDestroyed = 2;
    constexpr std::int32_t kPilotDie = 3;
    constexpr std::int32_t kPilotDockWelcome = 5;
    constexpr std::int32_t kPilotDockBye = 6;
    constexpr std::int32_t kHomeInDanger = 7;
    constexpr std::int32_t kAsteroidApproaching = 8;
    constexpr std::int32_t kHomeInvaded = 9;
    constexpr std::int32_t kAsteroidImpact = 10;
    // Each of the four fleet radio types has these three, in this order.
    constexpr std::int32_t kFleetEngageEnemy = 11;
    constexpr std::int32_t kFleetDestroyedEnemy = 12;
    constexpr std::int32_t kFleetRetreat = 13;
    constexpr std::int32_t kFleetRadioTypes = 4;
    constexpr std::int32_t kMissionTargetUnderAttack = 23;
    constexpr std::int32_t kMissionTargetHullDamaged = 24;
    constexpr std::int32_t kMissionTargetCritical = 25;
    constexpr std::int32_t kMissionTargetDestroyed = 26;
    constexpr std::int32_t kShieldsLow = 27;
    constexpr std::int32_t kAmmunitionEmpty = 28;
    constexpr std::int32_t kAmmunitionHalf = 29;
    constexpr std::int32_t kPowerToShields = 30;
    constexpr std::int32_t kPowerToWeapons = 31;
    constexpr std::int32_t kPowerToEngines = 32;
    constexpr std::int32_t kHullHalf = 33;
    constexpr std::int32_t kDockingStart = 34;
    constexpr std::int32_t kDockingComplete = 35;
    constexpr std::int32_t kCalculatingTrajectory = 36;
    constexpr std::int32_t kJumpAborted = 37;
    constexpr std::int32_t kJumpStarted = 38;
    constexpr std::int32_t kJumpCompleted = 39;
    constexpr std::int32_t kSalvageDetected = 40;
    constexpr std::int32_t kSalvageCollected = 41;
    constexpr std::int32_t kAmmunitionDetected = 42;
    constexpr std::int32_t kAmmunitionCollected = 43;
    // Broadcasts and ship reports speak with this voice.
    constexpr std::int32_t kShipVoice = 1;
}

// Where the world's ships, fleets and the player's ship send their radio
// messages. The game's pilot radio is the one; the world reaches it only
// through this, as the radio lives above the world.
class RadioSink
{
public:
    virtual void PlayMessage(std::int32_t message, std::int32_t voice) = 0;

protected:
    ~RadioSink() = default;
};
