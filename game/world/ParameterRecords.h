#pragma once

#include "core/String.h"
#include "core/Vector4.h"
#include "core/WString.h"

#include <cstdint>

// The records of the parameter files, one structure per element kind, owned
// by the ParameterDatabase. Text pointers are interned copies that live for
// the whole run (null for a missing text or the text "0"); wide texts and
// the age limit's country code belong to their record. Angles are radians,
// fields that name a record of another table hold its "ID".

// Upgrade data of the parts that can be bought better.
struct UpgradeInfo
{
    std::int32_t upgradesFlag = 0;
    // A record of the same table.
    std::int32_t nextUpgradeId = 0;
    std::int32_t cost = 0;
    std::int32_t level = 0;
    WString description;
};

// A ship's or cannon's display name.
struct PartName
{
    WString name;
    bool hasName = false;
};

// "SPACEOBJ", and the first block of every ship.
struct ObjectParams
{
    const char* mesh = nullptr;
    // Read for ships only.
    const char* fx = nullptr;
    std::int32_t id = 0;
    std::int32_t cursorId = 0;
    std::int32_t explosionId = 0;
    std::int32_t fxCacheId = 0;
    std::int32_t immune = 0;
    // 1 drifting, 2 salvage, 3 ammunition.
    std::int32_t type = 0;
    // Instances made in advance for the object's pool.
    std::int32_t count = 0;
    float hitPoints = 0.0f;
    // Per second; negative for a decay.
    float hitPointsRegeneration = 0.0f;
    float scale = 0.0f;
    // Already multiplied by scale.
    float collisionRadius = 0.0f;
};

struct ShipParams
{
    static constexpr int kCannonSlots = 8;
    // Fighters a carrier may hold, and launch at once, as many as a fleet
    // may hold.
    static constexpr std::int32_t kMaxShipsOnBoard = 1024;

    ObjectParams object;
    UpgradeInfo upgrade;
    PartName name;
    std::int32_t reputationPoints = 0;
    float rollSpeed = 0.0f;
    std::int32_t mapQuad = 0;
    std::int32_t enginesId = 0;
    // 2: the ship blocks the chase camera.
    std::int32_t shipClass = 0;
    // Above 0 the ship has a docking bay.
    std::int32_t hangar = 0;
    // The first of five consecutive cockpit gauge quads.
    std::int32_t hudQuadId = 0;
    std::int32_t wreckId = 0;
    std::int32_t armor = 0;
    std::int32_t armorTop = 0;
    std::int32_t achievementNumber = 0;
    std::int32_t achievementKills = 0;
    std::int32_t shipsOnBoard = 0;
    std::int32_t shipsOnBoardId = 0;
    std::int32_t squadronSize = 0;
    std::int32_t squadronsFlying = 0;
    std::int32_t cannonsCount = 0;
    std::int32_t tactic = 0;
    // Seconds of an evasion manoeuvre.
    std::int32_t evade = 0;
    std::int32_t musicId = 0;
    std::int32_t shieldId = 0;
    std::int32_t scannerId = 0;
    std::int32_t castShadows = 0;
    // Place in the statistics list.
    std::int32_t showInStats = 0;
    std::int32_t collectSoundId = 0;
    std::int32_t dropId = 0;
    float dropChance = 0.0f;
    float finalExplosionChance = 0.0f;
    std::int32_t storage = 0;
    bool canDock = false;
    bool testCollision = false;
    bool researchCenter = false;
    // Model animation frames at 30 per second.
    Vector4 animation;
    // x back along the forward axis, y up.
    Vector4 cameraOffset;
    float angleRanges[kCannonSlots] = {};
    std::int32_t cannonIds[kCannonSlots] = {};
    std::int32_t flareCannonId = 0;
    float pickupRange = 0.0f;
    // Both already multiplied by the object's scale.
    float ropeHookDistance = 0.0f;
    float ropeLength = 0.0f;
    float takeoffTimeout = 0.0f;
    float lodDistance = 0.0f;
    float destroyTimeout = 0.0f;
    std::int32_t explosionDestroyed = 0;
    std::int32_t explosionCollision = 0;
    const char* interior = nullptr;
    const char* nameplate = nullptr;
    const char* ropes = nullptr;
};

struct CannonParams
{
    const char* turretModel = nullptr;
    UpgradeInfo upgrade;
    PartName name;
    std::int32_t id = 0;
    std::int32_t cursorId = 0;
    // The projectile's MissileParams.
    std::int32_t missileId = 0;
    std::int32_t shots = 0;
    std::int32_t maxShots = 0;
    std::int32_t barrelsCount = 0;
    std::int32_t firstBarrel = 0;
    std::int32_t reloadAmount = 0;
    std::int32_t fireExplosionId = 0;
    std::int32_t immune = 0;
    std::int32_t wingSoundId = 0;
    // 0 or less invulnerable, above 1 autonomous, above 2 with lead aiming.
    std::int32_t flag = 0;
    // 2: on the player's ship fires only with a target locked.
    std::int32_t ammo = 0;
    std::int32_t targetQuadId = 0;
    std::int32_t ammoQuadId = 0;
    std::int32_t soundId = 0;
    std::int32_t armor = 0;
    float hitRadius = 0.0f;
    float fireDelay = 0.0f;
    float reloadDelay = 0.0f;
    // Not read: the projectile's time x speed, set when a turret is built.
    float range = 0.0f;
    float angleAccuracy = 0.0f;
    float upAngle = 0.0f;
    float rotateSpeed = 0.0f;
    float scale = 0.0f;
    float targetingTime = 0.0f;
    const char* barrelModel = nullptr;
    const char* baseModel = nullptr;
    std::int32_t explosionDestroyed = 0;
    std::int32_t destroyedFx = 0;
    std::int32_t frame = 0;
    std::int32_t hitPoints = 0;
    const char* destroyedMesh = nullptr;
};

// The projectile of a cannon or a flare launcher.
struct MissileParams
{
    std::int32_t id = 0;
    std::int32_t explosionId = 0;
    // 100 bullet; 101, 103 and 104 missile modes.
    std::int32_t tactic = 0;
    std::int32_t fxCacheId = 0;
    bool useArmor = false;
    std::int32_t soundId = 0;
    float damage = 0.0f;
    float speed = 0.0f;
    float time = 0.0f;
    float scale = 0.0f;
    float rotateSpeed = 0.0f;
    // Seconds of straight flight before steering.
    float idle = 0.0f;
    float energyCost = 0.0f;
    const char* mesh = nullptr;
};

struct FlareParams
{
    std::int32_t id = 0;
    std::int32_t tactic = 0;
    std::int32_t fxCacheId = 0;
    float speed = 0.0f;
    float time = 0.0f;
    float rotateSpeed = 0.0f;
    std::int32_t packSize = 0;
    std::int32_t hudQuadId = 0;
};

struct FlareCannonParams
{
    UpgradeInfo upgrade;
    std::int32_t id = 0;
    // The MissileParams every launched flare flies with.
    std::int32_t flareId = 0;
    std::int32_t soundId = 0;
    float fireDelay = 0.0f;
    float reloadDelay = 0.0f;
    std::int32_t maxShots = 0;
    std::int32_t barrelsCount = 0;
};

struct ExplosionParams
{
    std::int32_t id = 0;
    std::int32_t fxCacheId = 0;
    std::int32_t soundId = 0;
};

struct EnginesParams
{
    static constexpr int kParts = 10;
    static constexpr int kEffects = 4;

    UpgradeInfo upgrade;
    std::int32_t id = 0;
    std::int32_t cursorId = 0;
    // Each count is of the values above 0, gaps allowed.
    std::int32_t effectCount = 0;
    std::int32_t armor = 0;
    std::int32_t boostEffectCount = 0;
    std::int32_t partCount = 0;
    float maxSpeed = 0.0f;
    std::int32_t alwaysPlaySound = 0;
    std::int32_t soundId = 0;
    std::int32_t damagedSoundId = 0;
    std::int32_t playerSoundId = 0;
    std::int32_t boostOnSoundId = 0;
    std::int32_t boostOffSoundId = 0;
    std::int32_t hyperjumpOnSoundId = 0;
    std::int32_t hyperjumpOffSoundId = 0;
    // 1-based number of the first boost effect above 0, 0 for none.
    std::int32_t firstBoostEffect = 0;
    std::int32_t immune = 0;
    float maxPower = 0.0f;
    float dampTime = 0.0f;
    float regeneration = 0.0f;
    float boostDrain = 0.0f;
    float hyperjumpDrain = 0.0f;
    float rotateSpeed = 0.0f;
    float boostSpeedMultiplier = 0.0f;
    float boostTime = 0.0f;
    float hyperjumpRange = 0.0f;
    // ShipElementParams of the engine parts.
    std::int32_t parts[kParts] = {};
    std::int32_t effects[kEffects] = {};
    std::int32_t boostEffects[kEffects] = {};
    std::int32_t steerLeftEffect = 0;
    std::int32_t steerRightEffect = 0;
    std::int32_t steerUpEffect = 0;
    std::int32_t steerDownEffect = 0;
};

struct ShieldParams
{
    UpgradeInfo upgrade;
    std::int32_t id = 0;
    float maxPower = 0.0f;
    float regeneration = 0.0f;
};

struct ScannerParams
{
    UpgradeInfo upgrade;
    std::int32_t id = 0;
    float range = 0.0f;
};

// A destructible part of a ship.
struct ShipElementParams
{
    std::int32_t id = 0;
    std::int32_t hitPoints = 0;
    std::int32_t fx = 0;
    std::int32_t destroyedFx = 0;
    std::int32_t explosionId = 0;
    // The ShipPartsParams of its debris.
    std::int32_t partsId = 0;
    float scale = 0.0f;
    const char* mesh = nullptr;
    const char* destroyedMesh = nullptr;
};

// The debris thrown off when something breaks.
struct ShipPartsParams
{
    static constexpr int kPieceKinds = 8;

    std::int32_t id = 0;
    Vector4 position;
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float distance = 0.0f;
    float rollSpeedMin = 0.0f;
    float rollSpeedMax = 0.0f;
    float turnSpeedMin = 0.0f;
    float turnSpeedMax = 0.0f;
    std::int32_t partsMin = 0;
    std::int32_t partsMax = 0;
    // ObjectParams of the pieces.
    std::int32_t objects[kPieceKinds] = {};
};

struct FxCacheParams
{
    // Entities one record may ask to make in advance.
    static constexpr std::int32_t kMaxCacheAmount = 1024;
    // Entities all records of all parameter files together may ask for.
    // Each is a scene object made behind the loading screen, so their sum
    // is what start-up waits for: the game's own files ask for 114 and a
    // roster of every effect a mission shows for a few hundred, while this
    // many (eight records at the per-record bound) are made in well under a
    // second; without it a file of 1,000 records asked for a million.
    static constexpr std::int32_t kMaxCachedEffects = 8192;

    std::int32_t id = 0;
    // Instances made in advance.
    std::int32_t cacheAmount = 0;
    const char* fx1 = nullptr;
    const char* fx2 = nullptr;
    const char* fx3 = nullptr;
};

// The target frame of the cockpit display.
struct TargetCursorParams
{
    std::int32_t id = 0;
    std::int32_t quadId = 0;
    std::int32_t hitPointsQuadId = 0;
    std::int32_t shieldQuadId = 0;
    std::int32_t vertical = 0;
    float hitPointsOffsetX = 0.0f;
    float hitPointsOffsetY = 0.0f;
    float shieldOffsetX = 0.0f;
    float shieldOffsetY = 0.0f;
    float distanceOffsetX = 0.0f;
    float distanceOffsetY = 0.0f;
};

// One textured rectangle of the 2D interface.
struct QuadParams
{
    std::int32_t id = 0;
    std::int32_t center = 0;
    std::int32_t z = 0;
    float w = 0.0f;
    float h = 0.0f;
    float u1 = 0.0f;
    float u2 = 0.0f;
    float v1 = 0.0f;
    float v2 = 0.0f;
    const char* texture = nullptr;
};

struct AgeLimitParams
{
    std::int32_t id = 0;
    String countryCode;
    std::int32_t ageLimit = 0;
};
