#pragma once

#include <cstdint>

class PartyRelations;
class Player;
class Ship;
class WorldObjects;

// The player's flight commands, the interface actions 311 to 332 that the
// flight screen's key buttons and the pad give: fire or a flare, throttle,
// boost, target and part selection, power transfer, linked fire, the camera
// and roll. Main thread only.
class FlightCommands
{
public:
    enum Action : std::int32_t
    {
        kFire = 311,
        kAccelerate = 312,
        kDecelerate = 313,
        kBoost = 314,
        kNearestTarget = 315,
        kChangeWeapon = 316,
        kPowerToShields = 317,
        kPowerToEngines = 318,
        kPowerToWeapons = 319,
        kLinkedFire = 320,
        kNextTarget = 321,
        kPreviousTarget = 322,
        kNextPart = 323,
        kPreviousPart = 324,
        kOpenMap = 325,
        kGameMenu = 326,
        kSwitchCamera = 327,
        kRollLeft = 328,
        kRollRight = 329,
        kSkipDialogue = 330,
        kNextMissionTarget = 331,
        kLastAction = 332
    };

    // Every party but the player's side, and with pad precision also
    // without parties 1 and 2.
    static constexpr std::uint32_t kTargetMask = 0xFFFEu;
    static constexpr std::uint32_t kPrecisionTargetMask = 0xFFF8u;
    // A missile nearer than this is answered with a flare instead of a shot.
    static constexpr float kFlareDistance = 100.0f;
    static constexpr float kFlareCooldownSeconds = 1.5f;
    static constexpr float kThrottlePerSecond = 5.0f;
    static constexpr float kRollInput = 1.5f;
    // A part picked by a second press is the one nearest this far ahead.
    static constexpr float kPartPickDistance = 10.0f;
    // The wingman's voice that calls a new hostile target.
    static constexpr std::int32_t kTargetEngagedVoice = 10;
    // The nearest-target tries: spheres ahead of the ship growing with
    // their distance, then all around it.
    struct SearchSphere
    {
        float ahead;
        float radius;
    };
    static constexpr SearchSphere kNearestTargetTries[] = {{26.0f, 26.0f}, {80.0f, 80.0f}, {240.0f, 240.0f},
                                                          {0.0f, 2000.0f}};

    // The game's flags the commands set or read; they outlive the commands.
    struct GameFlags
    {
        // Set by the nearest-target command, read by the mission logic.
        bool& nearestTarget;
        // Set by the next-mission-target command, read by the mission logic.
        bool& nextMissionTarget;
        // Set by the mission logic: the camera stays in the cockpit.
        const bool& cockpitLock;
    };

    FlightCommands(Player& player, WorldObjects& world, const PartyRelations& relations, GameFlags flags);

    // Carries out the action when it is a flight command and reports it
    // handled, also when it had no effect; false for any other action.
    bool Handle(std::int32_t action, float frameTime, bool padPrecision);
    // After a target command: a changed target starts its lock-on anew and
    // a hostile one is called on the radio.
    void AnnounceTargetChange();

    static bool IsFlightCommand(std::int32_t action) { return action >= kFire && action <= kLastAction; }

private:
    void Fire(Ship& ship);
    bool LaunchFlare(Ship& ship);
    void ChangeThrottle(Ship& ship, float change);
    void SelectNearestTarget();
    Ship* FindNearestAhead() const;
    // The list neighbour of the target among the parties of the mask.
    void StepTarget(bool forward, std::uint32_t mask);
    void TakeWholeTarget(Ship* target);
    void NextPart(bool padPrecision);
    void PreviousPart();
    void ToggleCamera();
    void SwitchCamera();

    Player& player_;
    WorldObjects& world_;
    const PartyRelations& relations_;
    GameFlags flags_;
    // The target as the last target command found it.
    Ship* previousTarget_ = nullptr;
};
