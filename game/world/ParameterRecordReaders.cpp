/*
 * Turns the attributes of one element into a record struct. Most members are described by constant
 * tables that pair an attribute name with a kind and a byte offset, and ReadRecordFields walks
 * such a table and writes through the offsets. The ReadRecord overloads build on this: they read
 * nested parts from the same element, then the record's own table, and last work out values that
 * depend on what was read. Shown texts pass through a translator shared by all reads, which has to
 * be set before the records are read, because the translated text is what the record keeps.
 */
#include "game/world/ParameterRecordReaders.h"

#include "game/world/Transform.h"

#include "core/ElementAttributes.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <type_traits>
#include <utility>

namespace
{
// The kind chooses both the getter and the C++ type written to memory, so it must match the
// member: int32 for kInt, float for kFloat and kDegrees, Vector4 for kVector, bool for the two
// flags, const char* for kText. The compiler cannot check this, since an offset carries no type; a
// wrong kind would overwrite neighbouring members or store the wrong bits.
enum class RecordFieldKind
{
    kInt,
    kFloat,
    // Degrees in the document, radians in the record: 180 is stored as about 3.14159.
    kDegrees,
    kVector,
    // A byte, true for a nonzero integer.
    kFlag,
    // A byte, true for an integer above 0.
    kPositiveFlag,
    // The record keeps the pointer that GetString returns and not a copy of the characters, so the
    // text has to live as long as the record. It can be null.
    kText,
};

// One attribute and where its value goes. A field with a count is an array
// of that many values whose attribute names are made from name, a format
// with one "%d", numbered from firstNumber.
struct RecordField
{
    const char* name;
    RecordFieldKind kind;
    // Counted from the start of the struct the table belongs to. A table for a nested part must be
    // used with that part, not with the record around it.
    std::size_t offset;
    // 0 marks a single value whose name is used as it stands. A count of 1 is different: it is an
    // array of one, and its name still goes through the format.
    int count = 0;
    // The number in the attribute name that belongs to array index 0.
    int firstNumber = 1;
};

// The index steps in units of Value, not bytes: for an int32 at offset 40, index 2 is the four
// bytes from 48 on. Single values use index 0.
template <typename Value>
Value& RecordFieldAt(void* record, std::size_t offset, int index)
{
    return reinterpret_cast<Value*>(static_cast<char*>(record) + offset)[index];
}

// Reads one value and stores it at one place. There is no default case, so a new kind without a
// case here would leave its member untouched.
void ReadRecordValue(ElementAttributes& attributes, const char* name, RecordFieldKind kind, void* record,
                     std::size_t offset, int index)
{
    switch (kind)
    {
    case RecordFieldKind::kInt:
        RecordFieldAt<std::int32_t>(record, offset, index) = attributes.GetInt(name);
        break;
    case RecordFieldKind::kFloat:
        RecordFieldAt<float>(record, offset, index) = attributes.GetFloat(name);
        break;
    case RecordFieldKind::kDegrees:
        RecordFieldAt<float>(record, offset, index) = DegreesToRadians(attributes.GetFloat(name));
        break;
    case RecordFieldKind::kVector:
    {
        // The attribute's vector type differs from the record's, so the four components are copied
        // one by one.
        const Vec4Value value = attributes.GetVector(name);
        RecordFieldAt<Vector4>(record, offset, index) = {value.x, value.y, value.z, value.w};
        break;
    }
    // A value of -1 shows the difference between the two flag kinds: it is true here and false for
    // kPositiveFlag.
    case RecordFieldKind::kFlag:
        RecordFieldAt<bool>(record, offset, index) = attributes.GetInt(name) != 0;
        break;
    case RecordFieldKind::kPositiveFlag:
        RecordFieldAt<bool>(record, offset, index) = attributes.GetInt(name) > 0;
        break;
    case RecordFieldKind::kText:
        RecordFieldAt<const char*>(record, offset, index) = attributes.GetString(name);
        break;
    }
}

// Applies a table to a record, row by row. The fields must belong to a table built for this very
// Record type, as the offsets are taken on trust.
template <typename Record>
void ReadRecordFields(ElementAttributes& attributes, Record& record, std::span<const RecordField> fields)
{
    // The tables place fields by offset.
    static_assert(std::is_standard_layout_v<Record>);
    for (const RecordField& field : fields)
    {
        if (field.count == 0)
        {
            ReadRecordValue(attributes, field.name, field.kind, &record, field.offset, 0);
            continue;
        }
        // For "cannonID%d" numbered from 1, index 0 reads "cannonID1" and index 1 reads
        // "cannonID2"; for "obj%d" numbered from 0, index 0 reads "obj0".
        for (int index = 0; index < field.count; ++index)
        {
            // The buffer is gone after each pass, so the name serves this one lookup. snprintf
            // cuts a made name to 63 characters, and a longer one would then be looked up under
            // the cut name.
            char name[64];
            std::snprintf(name, sizeof(name), field.name, field.firstNumber + index);
            ReadRecordValue(attributes, name, field.kind, &record, field.offset, index);
        }
    }
}

// Built on first use and empty until SetRecordTextTranslator gives it a value, which
// ReadRecordWideText tests for.
RecordTextTranslator& TextTranslator()
{
    static RecordTextTranslator translator;
    return translator;
}

// Shown texts of the records: the translation of the attribute's text,
// empty when missing or "0".
WString ReadRecordWideText(ElementAttributes& attributes, const char* name)
{
    WString text;
    if (const char* value = attributes.GetString(name))
    {
        // Without a translator the attribute's own text is shown, taken as ASCII, so records can
        // be read before or without any translation.
        if (const RecordTextTranslator& translate = TextTranslator())
            text = translate(value);
        else
            text.AssignAscii(value);
    }
    return text;
}

// Takes the array by reference so that its length is part of the type and cannot be passed
// wrongly. The positive values need not stand together: {5, 0, -1, 7} gives 2, so the result is no
// upper limit for an index.
template <std::size_t Count>
int CountPositiveValues(const std::int32_t (&values)[Count])
{
    int count = 0;
    for (const std::int32_t value : values)
        count += value > 0 ? 1 : 0;
    return count;
}

using Kind = RecordFieldKind;

// Lets the compiler work out the offset from the member's name, so members may be reordered in the
// struct without touching the tables. The count stays 0, which makes the row a single value.
#define TOLV_FIELD(Record, member, name, kind) RecordField{name, kind, offsetof(Record, member)}
// The array form: count has to be no larger than the member's own length, or the loop in
// ReadRecordFields writes past it. That is why the rows below take it from the record's constants.
#define TOLV_FIELDS(Record, member, format, kind, count, first) \
    RecordField{format, kind, offsetof(Record, member), count, first}

// Used for the upgrade part nested in ships, cannons, flare cannons, engines, shields and
// scanners, so a row added here is looked up on all those elements. The description is missing
// from the table because it needs translating.
constexpr RecordField kUpgradeInfoFields[] = {
    TOLV_FIELD(UpgradeInfo, upgradesFlag, "upgradesFlag", Kind::kInt),
    TOLV_FIELD(UpgradeInfo, nextUpgradeId, "nextUpgradeID", Kind::kInt),
    TOLV_FIELD(UpgradeInfo, cost, "cost", Kind::kInt),
    TOLV_FIELD(UpgradeInfo, level, "level", Kind::kInt),
};

// Serves both SPACEOBJ elements and the object part of a ship, which is where a ship's ID, mesh,
// hit points and scale come from. The collision radius is stored here as written and scaled
// afterwards.
constexpr RecordField kObjectParamsFields[] = {
    TOLV_FIELD(ObjectParams, mesh, "mesh", Kind::kText),
    TOLV_FIELD(ObjectParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ObjectParams, cursorId, "cursorID", Kind::kInt),
    TOLV_FIELD(ObjectParams, explosionId, "explID", Kind::kInt),
    TOLV_FIELD(ObjectParams, fxCacheId, "fxID", Kind::kInt),
    TOLV_FIELD(ObjectParams, immune, "immune", Kind::kInt),
    TOLV_FIELD(ObjectParams, type, "type", Kind::kInt),
    TOLV_FIELD(ObjectParams, count, "count", Kind::kInt),
    TOLV_FIELD(ObjectParams, hitPoints, "HP", Kind::kFloat),
    TOLV_FIELD(ObjectParams, hitPointsRegeneration, "HP_reg", Kind::kFloat),
    TOLV_FIELD(ObjectParams, scale, "scale", Kind::kFloat),
    TOLV_FIELD(ObjectParams, collisionRadius, "collision_radius", Kind::kFloat),
};

// The counts "shipsOnBoard" and "squadronSize" are stored as they are; their bounds are checked
// before the document reaches these readers.
constexpr RecordField kShipParamsFields[] = {
    TOLV_FIELD(ShipParams, reputationPoints, "reputationPoints", Kind::kInt),
    TOLV_FIELD(ShipParams, rollSpeed, "rollspeed", Kind::kFloat),
    TOLV_FIELD(ShipParams, mapQuad, "mapQuad", Kind::kInt),
    TOLV_FIELD(ShipParams, enginesId, "enginesID", Kind::kInt),
    TOLV_FIELD(ShipParams, shipClass, "class", Kind::kInt),
    TOLV_FIELD(ShipParams, hangar, "hangar", Kind::kInt),
    TOLV_FIELD(ShipParams, hudQuadId, "HUD_quad_ID", Kind::kInt),
    TOLV_FIELD(ShipParams, wreckId, "wreckID", Kind::kInt),
    TOLV_FIELD(ShipParams, armor, "Armor", Kind::kInt),
    TOLV_FIELD(ShipParams, armorTop, "ArmorTop", Kind::kInt),
    TOLV_FIELD(ShipParams, achievementNumber, "achievementNum", Kind::kInt),
    TOLV_FIELD(ShipParams, achievementKills, "achievementKills", Kind::kInt),
    TOLV_FIELD(ShipParams, shipsOnBoard, "shipsOnBoard", Kind::kInt),
    TOLV_FIELD(ShipParams, shipsOnBoardId, "shipsOnBoardID", Kind::kInt),
    TOLV_FIELD(ShipParams, squadronSize, "squadronSize", Kind::kInt),
    TOLV_FIELD(ShipParams, squadronsFlying, "squadronsFlyingNo", Kind::kInt),
    TOLV_FIELD(ShipParams, cannonsCount, "cannonsCount", Kind::kInt),
    TOLV_FIELD(ShipParams, tactic, "tactic", Kind::kInt),
    TOLV_FIELD(ShipParams, evade, "evade", Kind::kInt),
    TOLV_FIELD(ShipParams, musicId, "musicID", Kind::kInt),
    TOLV_FIELD(ShipParams, shieldId, "shieldID", Kind::kInt),
    TOLV_FIELD(ShipParams, scannerId, "scanerID", Kind::kInt),
    TOLV_FIELD(ShipParams, castShadows, "castShadows", Kind::kInt),
    TOLV_FIELD(ShipParams, showInStats, "showInStats", Kind::kInt),
    TOLV_FIELD(ShipParams, collectSoundId, "collectSoundID", Kind::kInt),
    TOLV_FIELD(ShipParams, dropId, "drop_ID", Kind::kInt),
    TOLV_FIELD(ShipParams, dropChance, "drop_chance", Kind::kFloat),
    TOLV_FIELD(ShipParams, finalExplosionChance, "finalExplChance", Kind::kFloat),
    TOLV_FIELD(ShipParams, storage, "storage", Kind::kInt),
    TOLV_FIELD(ShipParams, canDock, "canDock", Kind::kFlag),
    TOLV_FIELD(ShipParams, testCollision, "testcollision", Kind::kFlag),
    TOLV_FIELD(ShipParams, researchCenter, "researchCenter", Kind::kFlag),
    TOLV_FIELD(ShipParams, animation, "anim", Kind::kVector),
    TOLV_FIELD(ShipParams, cameraOffset, "camOffset", Kind::kVector),
    TOLV_FIELDS(ShipParams, angleRanges, "angle_range_%d", Kind::kDegrees, ShipParams::kCannonSlots, 1),
    TOLV_FIELDS(ShipParams, cannonIds, "cannonID%d", Kind::kInt, ShipParams::kCannonSlots, 1),
    TOLV_FIELD(ShipParams, flareCannonId, "flare_cannonID", Kind::kInt),
    TOLV_FIELD(ShipParams, pickupRange, "pickup_range", Kind::kFloat),
    TOLV_FIELD(ShipParams, ropeHookDistance, "rope_hook_dist", Kind::kFloat),
    TOLV_FIELD(ShipParams, ropeLength, "rope_len", Kind::kFloat),
    TOLV_FIELD(ShipParams, takeoffTimeout, "takeoff_timeout", Kind::kFloat),
    TOLV_FIELD(ShipParams, lodDistance, "LODDist", Kind::kFloat),
    TOLV_FIELD(ShipParams, destroyTimeout, "destroy_timeout", Kind::kFloat),
    TOLV_FIELD(ShipParams, explosionDestroyed, "explosion_destroyed", Kind::kInt),
    TOLV_FIELD(ShipParams, explosionCollision, "explosion_collision", Kind::kInt),
    TOLV_FIELD(ShipParams, interior, "interior", Kind::kText),
    TOLV_FIELD(ShipParams, nameplate, "nameplate", Kind::kText),
    TOLV_FIELD(ShipParams, ropes, "ropes", Kind::kText),
};

// A table of its own so that the turret model can be read ahead of the upgrade and the name.
constexpr RecordField kCannonParamsLeadingFields[] = {
    TOLV_FIELD(CannonParams, turretModel, "turretmodel", Kind::kText),
};

// The two angles are stored in radians, while rotate_speed is kept in the unit of the file. Hit
// points are an integer here but a float in ObjectParams, so rows cannot be copied between the two
// tables without looking at the kind.
constexpr RecordField kCannonParamsFields[] = {
    TOLV_FIELD(CannonParams, id, "ID", Kind::kInt),
    TOLV_FIELD(CannonParams, cursorId, "cursorID", Kind::kInt),
    TOLV_FIELD(CannonParams, missileId, "MID", Kind::kInt),
    TOLV_FIELD(CannonParams, shots, "shots", Kind::kInt),
    TOLV_FIELD(CannonParams, maxShots, "maxshots", Kind::kInt),
    TOLV_FIELD(CannonParams, barrelsCount, "barrelscount", Kind::kInt),
    TOLV_FIELD(CannonParams, firstBarrel, "firstbarrel", Kind::kInt),
    TOLV_FIELD(CannonParams, reloadAmount, "reloadamount", Kind::kInt),
    TOLV_FIELD(CannonParams, fireExplosionId, "fireExpID", Kind::kInt),
    TOLV_FIELD(CannonParams, immune, "immune", Kind::kInt),
    TOLV_FIELD(CannonParams, wingSoundId, "wingSoundID", Kind::kInt),
    TOLV_FIELD(CannonParams, flag, "flag", Kind::kInt),
    TOLV_FIELD(CannonParams, ammo, "ammo", Kind::kInt),
    TOLV_FIELD(CannonParams, targetQuadId, "targetQuadID", Kind::kInt),
    TOLV_FIELD(CannonParams, ammoQuadId, "ammoQuadID", Kind::kInt),
    TOLV_FIELD(CannonParams, soundId, "soundID", Kind::kInt),
    TOLV_FIELD(CannonParams, armor, "Armor", Kind::kInt),
    TOLV_FIELD(CannonParams, hitRadius, "hitRadius", Kind::kFloat),
    TOLV_FIELD(CannonParams, fireDelay, "firedelay", Kind::kFloat),
    TOLV_FIELD(CannonParams, reloadDelay, "reloaddelay", Kind::kFloat),
    TOLV_FIELD(CannonParams, angleAccuracy, "angle_accuracy", Kind::kDegrees),
    TOLV_FIELD(CannonParams, upAngle, "up_angle", Kind::kDegrees),
    TOLV_FIELD(CannonParams, rotateSpeed, "rotate_speed", Kind::kFloat),
    TOLV_FIELD(CannonParams, scale, "scale", Kind::kFloat),
    TOLV_FIELD(CannonParams, targetingTime, "targetingTime", Kind::kFloat),
    TOLV_FIELD(CannonParams, barrelModel, "barrelmodel", Kind::kText),
    TOLV_FIELD(CannonParams, baseModel, "basemodel", Kind::kText),
    TOLV_FIELD(CannonParams, explosionDestroyed, "explosion_destroyed", Kind::kInt),
    TOLV_FIELD(CannonParams, destroyedFx, "destroyedFX", Kind::kInt),
    TOLV_FIELD(CannonParams, frame, "frame", Kind::kInt),
    TOLV_FIELD(CannonParams, hitPoints, "HP", Kind::kInt),
    TOLV_FIELD(CannonParams, destroyedMesh, "destroyedMesh", Kind::kText),
};

// useArmor is the one row with kPositiveFlag: a negative value leaves it off, where kFlag would
// turn it on.
constexpr RecordField kMissileParamsFields[] = {
    TOLV_FIELD(MissileParams, id, "ID", Kind::kInt),
    TOLV_FIELD(MissileParams, explosionId, "ExplID", Kind::kInt),
    TOLV_FIELD(MissileParams, tactic, "tactic", Kind::kInt),
    TOLV_FIELD(MissileParams, fxCacheId, "fx", Kind::kInt),
    TOLV_FIELD(MissileParams, useArmor, "useArmor", Kind::kPositiveFlag),
    TOLV_FIELD(MissileParams, soundId, "SND", Kind::kInt),
    TOLV_FIELD(MissileParams, damage, "dam", Kind::kFloat),
    TOLV_FIELD(MissileParams, speed, "speed", Kind::kFloat),
    TOLV_FIELD(MissileParams, time, "time", Kind::kFloat),
    TOLV_FIELD(MissileParams, scale, "scale", Kind::kFloat),
    TOLV_FIELD(MissileParams, rotateSpeed, "rotate_speed", Kind::kFloat),
    TOLV_FIELD(MissileParams, idle, "idle", Kind::kFloat),
    TOLV_FIELD(MissileParams, energyCost, "energyCost", Kind::kFloat),
    TOLV_FIELD(MissileParams, mesh, "mesh", Kind::kText),
};

constexpr RecordField kFlareParamsFields[] = {
    TOLV_FIELD(FlareParams, id, "ID", Kind::kInt),
    TOLV_FIELD(FlareParams, tactic, "tactic", Kind::kInt),
    TOLV_FIELD(FlareParams, fxCacheId, "fx", Kind::kInt),
    TOLV_FIELD(FlareParams, speed, "speed", Kind::kFloat),
    TOLV_FIELD(FlareParams, time, "time", Kind::kFloat),
    TOLV_FIELD(FlareParams, rotateSpeed, "rotate_speed", Kind::kFloat),
    TOLV_FIELD(FlareParams, packSize, "pack_size", Kind::kInt),
    TOLV_FIELD(FlareParams, hudQuadId, "HUD_quad_ID", Kind::kInt),
};

// Holds the cannon's own values; its upgrade part is read separately by ReadRecord.
constexpr RecordField kFlareCannonParamsFields[] = {
    TOLV_FIELD(FlareCannonParams, id, "ID", Kind::kInt),
    TOLV_FIELD(FlareCannonParams, flareId, "flareID", Kind::kInt),
    TOLV_FIELD(FlareCannonParams, soundId, "soundID", Kind::kInt),
    TOLV_FIELD(FlareCannonParams, fireDelay, "firedelay", Kind::kFloat),
    TOLV_FIELD(FlareCannonParams, reloadDelay, "reloaddelay", Kind::kFloat),
    TOLV_FIELD(FlareCannonParams, maxShots, "maxshots", Kind::kInt),
    TOLV_FIELD(FlareCannonParams, barrelsCount, "barrelscount", Kind::kInt),
};

constexpr RecordField kExplosionParamsFields[] = {
    TOLV_FIELD(ExplosionParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ExplosionParams, fxCacheId, "fx", Kind::kInt),
    TOLV_FIELD(ExplosionParams, soundId, "soundID", Kind::kInt),
};

// The strings follow the spelling of the data, such as "hiperjumpDrain" for hyperjumpDrain. They
// have to stay as they are even if a member is renamed, or the attribute is no longer found. The
// counts of parts and effects have no row, because they are worked out from the arrays after
// reading.
constexpr RecordField kEnginesParamsFields[] = {
    TOLV_FIELD(EnginesParams, id, "ID", Kind::kInt),
    TOLV_FIELD(EnginesParams, cursorId, "cursorID", Kind::kInt),
    TOLV_FIELD(EnginesParams, armor, "Armor", Kind::kInt),
    TOLV_FIELD(EnginesParams, maxSpeed, "maxSpeed", Kind::kFloat),
    TOLV_FIELD(EnginesParams, alwaysPlaySound, "alwaysPlaySND", Kind::kInt),
    TOLV_FIELD(EnginesParams, soundId, "SND", Kind::kInt),
    TOLV_FIELD(EnginesParams, damagedSoundId, "SND_dmg", Kind::kInt),
    TOLV_FIELD(EnginesParams, playerSoundId, "SND4Player", Kind::kInt),
    TOLV_FIELD(EnginesParams, boostOnSoundId, "SND_B_on", Kind::kInt),
    TOLV_FIELD(EnginesParams, boostOffSoundId, "SND_B_off", Kind::kInt),
    TOLV_FIELD(EnginesParams, hyperjumpOnSoundId, "SND_H_on", Kind::kInt),
    TOLV_FIELD(EnginesParams, hyperjumpOffSoundId, "SND_H_off", Kind::kInt),
    TOLV_FIELD(EnginesParams, immune, "immune", Kind::kInt),
    TOLV_FIELD(EnginesParams, maxPower, "maxPower", Kind::kFloat),
    TOLV_FIELD(EnginesParams, dampTime, "dampTime", Kind::kFloat),
    TOLV_FIELD(EnginesParams, regeneration, "reg", Kind::kFloat),
    TOLV_FIELD(EnginesParams, boostDrain, "boostDrain", Kind::kFloat),
    TOLV_FIELD(EnginesParams, hyperjumpDrain, "hiperjumpDrain", Kind::kFloat),
    TOLV_FIELD(EnginesParams, rotateSpeed, "rotateSpeed", Kind::kFloat),
    TOLV_FIELD(EnginesParams, boostSpeedMultiplier, "boostSpeedMul", Kind::kFloat),
    TOLV_FIELD(EnginesParams, boostTime, "boostTime", Kind::kFloat),
    TOLV_FIELD(EnginesParams, hyperjumpRange, "hiperjumpRange", Kind::kFloat),
    TOLV_FIELDS(EnginesParams, parts, "Part%d", Kind::kInt, EnginesParams::kParts, 1),
    TOLV_FIELDS(EnginesParams, effects, "FX%d", Kind::kInt, EnginesParams::kEffects, 1),
    TOLV_FIELDS(EnginesParams, boostEffects, "bFX%d", Kind::kInt, EnginesParams::kEffects, 1),
    TOLV_FIELD(EnginesParams, steerLeftEffect, "dirFX_Left", Kind::kInt),
    TOLV_FIELD(EnginesParams, steerRightEffect, "dirFX_Right", Kind::kInt),
    TOLV_FIELD(EnginesParams, steerUpEffect, "dirFX_Up", Kind::kInt),
    TOLV_FIELD(EnginesParams, steerDownEffect, "dirFX_Down", Kind::kInt),
};

constexpr RecordField kShieldParamsFields[] = {
    TOLV_FIELD(ShieldParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ShieldParams, maxPower, "maxPower", Kind::kFloat),
    TOLV_FIELD(ShieldParams, regeneration, "reg", Kind::kFloat),
};

constexpr RecordField kScannerParamsFields[] = {
    TOLV_FIELD(ScannerParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ScannerParams, range, "range", Kind::kFloat),
};

// Here the attribute is "destroyed_mesh", while a cannon's is "destroyedMesh"; the two are
// separate names and not interchangeable.
constexpr RecordField kShipElementParamsFields[] = {
    TOLV_FIELD(ShipElementParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ShipElementParams, hitPoints, "HP", Kind::kInt),
    TOLV_FIELD(ShipElementParams, fx, "FX", Kind::kInt),
    TOLV_FIELD(ShipElementParams, destroyedFx, "destroyedFX", Kind::kInt),
    TOLV_FIELD(ShipElementParams, explosionId, "explosionID", Kind::kInt),
    TOLV_FIELD(ShipElementParams, partsId, "partsID", Kind::kInt),
    TOLV_FIELD(ShipElementParams, scale, "scale", Kind::kFloat),
    TOLV_FIELD(ShipElementParams, mesh, "mesh", Kind::kText),
    TOLV_FIELD(ShipElementParams, destroyedMesh, "destroyed_mesh", Kind::kText),
};

// The pieces are numbered from 0, unlike the arrays of ships and engines, so "obj0" fills the
// first place.
constexpr RecordField kShipPartsParamsFields[] = {
    TOLV_FIELD(ShipPartsParams, id, "ID", Kind::kInt),
    TOLV_FIELD(ShipPartsParams, position, "position", Kind::kVector),
    TOLV_FIELD(ShipPartsParams, speedMin, "speed_min", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, speedMax, "speed_max", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, distance, "dist", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, rollSpeedMin, "speed_roll_min", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, rollSpeedMax, "speed_roll_max", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, turnSpeedMin, "speed_turn_min", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, turnSpeedMax, "speed_turn_max", Kind::kFloat),
    TOLV_FIELD(ShipPartsParams, partsMin, "parts_min", Kind::kInt),
    TOLV_FIELD(ShipPartsParams, partsMax, "parts_max", Kind::kInt),
    TOLV_FIELDS(ShipPartsParams, objects, "obj%d", Kind::kInt, ShipPartsParams::kPieceKinds, 0),
};

// cacheAmount is kept as written, even when negative. ParameterDatabase::CountCachedEffects counts
// such a value as 0 when it adds up the total.
constexpr RecordField kFxCacheParamsFields[] = {
    TOLV_FIELD(FxCacheParams, id, "ID", Kind::kInt),
    TOLV_FIELD(FxCacheParams, cacheAmount, "cacheAmount", Kind::kInt),
    TOLV_FIELD(FxCacheParams, fx1, "fx1", Kind::kText),
    TOLV_FIELD(FxCacheParams, fx2, "fx2", Kind::kText),
    TOLV_FIELD(FxCacheParams, fx3, "fx3", Kind::kText),
};

// The offsets are plain floats, stored without scaling or conversion.
constexpr RecordField kTargetCursorParamsFields[] = {
    TOLV_FIELD(TargetCursorParams, id, "ID", Kind::kInt),
    TOLV_FIELD(TargetCursorParams, quadId, "quadID", Kind::kInt),
    TOLV_FIELD(TargetCursorParams, hitPointsQuadId, "HPquadID", Kind::kInt),
    TOLV_FIELD(TargetCursorParams, shieldQuadId, "SHquadID", Kind::kInt),
    TOLV_FIELD(TargetCursorParams, vertical, "vertical", Kind::kInt),
    TOLV_FIELD(TargetCursorParams, hitPointsOffsetX, "offsetX_HP", Kind::kFloat),
    TOLV_FIELD(TargetCursorParams, hitPointsOffsetY, "offsetY_HP", Kind::kFloat),
    TOLV_FIELD(TargetCursorParams, shieldOffsetX, "offsetX_SH", Kind::kFloat),
    TOLV_FIELD(TargetCursorParams, shieldOffsetY, "offsetY_SH", Kind::kFloat),
    TOLV_FIELD(TargetCursorParams, distanceOffsetX, "offsetX_dist", Kind::kFloat),
    TOLV_FIELD(TargetCursorParams, distanceOffsetY, "offsetY_dist", Kind::kFloat),
};

// The ID is taken here without a limit. ReadElement of the database compares it with kMaxQuadId
// afterwards and drops the quad if it is larger.
constexpr RecordField kQuadParamsFields[] = {
    TOLV_FIELD(QuadParams, id, "ID", Kind::kInt),
    TOLV_FIELD(QuadParams, center, "center", Kind::kInt),
    TOLV_FIELD(QuadParams, z, "z", Kind::kInt),
    TOLV_FIELD(QuadParams, w, "w", Kind::kFloat),
    TOLV_FIELD(QuadParams, h, "h", Kind::kFloat),
    TOLV_FIELD(QuadParams, u1, "u1", Kind::kFloat),
    TOLV_FIELD(QuadParams, u2, "u2", Kind::kFloat),
    TOLV_FIELD(QuadParams, v1, "v1", Kind::kFloat),
    TOLV_FIELD(QuadParams, v2, "v2", Kind::kFloat),
    TOLV_FIELD(QuadParams, texture, "texture", Kind::kText),
};

#undef TOLV_FIELD
#undef TOLV_FIELDS
} // namespace

// Affects records read from now on. Those already read keep their texts, so after a change of
// translator the parameter files must be loaded again. Passing an empty translator brings back the
// untranslated texts.
void SetRecordTextTranslator(RecordTextTranslator translator)
{
    TextTranslator() = std::move(translator);
}

// Reads from the element of the record that contains the upgrade, so its attribute names share one
// namespace with that record's.
void ReadRecord(ElementAttributes& attributes, UpgradeInfo& record)
{
    ReadRecordFields(attributes, record, kUpgradeInfoFields);
    record.description = ReadRecordWideText(attributes, "descr");
}

// The flag is taken from the attribute itself, not from the text, so a name that turns out empty
// after translation can still be told from one that was never given.
void ReadRecord(ElementAttributes& attributes, PartName& record)
{
    record.name = ReadRecordWideText(attributes, "name");
    record.hasName = attributes.GetString("name") != nullptr;
}

void ReadRecord(ElementAttributes& attributes, ObjectParams& record)
{
    ReadRecordFields(attributes, record, kObjectParamsFields);
    // The record holds the scaled radius: 12 at scale 1.5 becomes 18. Code using it must not
    // multiply by the scale again. The table has to be read first, as it supplies both factors.
    record.collisionRadius *= record.scale;
}

// All parts of a ship come from one element, so upgrade, object and name are read from the same
// attributes as the ship's own table.
void ReadRecord(ElementAttributes& attributes, ShipParams& record)
{
    ReadRecord(attributes, record.upgrade);
    ReadRecord(attributes, record.object);
    // Read here and not in the object table, so a SPACEOBJ record does not get its fx from these
    // readers.
    record.object.fx = attributes.GetString("FX");
    ReadRecord(attributes, record.name);
    ReadRecordFields(attributes, record, kShipParamsFields);
    // Both rope lengths grow with the ship: 20 at scale 2 becomes 40. This needs the object part,
    // which holds the scale, and the ship's table, which holds the lengths, to have been read
    // already. The collision radius was scaled with the object and is left alone here.
    record.ropeHookDistance *= record.object.scale;
    record.ropeLength *= record.object.scale;
}

// The cannon's scale is stored without being applied to hitRadius or any other member, unlike in
// objects and ships.
void ReadRecord(ElementAttributes& attributes, CannonParams& record)
{
    ReadRecordFields(attributes, record, kCannonParamsLeadingFields);
    ReadRecord(attributes, record.upgrade);
    ReadRecord(attributes, record.name);
    ReadRecordFields(attributes, record, kCannonParamsFields);
}

void ReadRecord(ElementAttributes& attributes, MissileParams& record)
{
    ReadRecordFields(attributes, record, kMissileParamsFields);
}

void ReadRecord(ElementAttributes& attributes, FlareParams& record)
{
    ReadRecordFields(attributes, record, kFlareParamsFields);
}

void ReadRecord(ElementAttributes& attributes, FlareCannonParams& record)
{
    ReadRecord(attributes, record.upgrade);
    ReadRecordFields(attributes, record, kFlareCannonParamsFields);
}

void ReadRecord(ElementAttributes& attributes, ExplosionParams& record)
{
    ReadRecordFields(attributes, record, kExplosionParamsFields);
}

// After the table is read, sums up the arrays so that users need not search them for entries in
// use.
void ReadRecord(ElementAttributes& attributes, EnginesParams& record)
{
    ReadRecord(attributes, record.upgrade);
    ReadRecordFields(attributes, record, kEnginesParamsFields);
    // Counts entries above 0 and ignores the gaps between them: with Part1 and Part3 alone set to
    // positive values the count is 2, though the second one sits at index 2.
    record.partCount = CountPositiveValues(record.parts);
    record.effectCount = CountPositiveValues(record.effects);
    record.boostEffectCount = CountPositiveValues(record.boostEffects);
    // 0 stands for no boost effect at all, which is why the position found below is stored
    // counting from 1.
    record.firstBoostEffect = 0;
    for (int index = 0; index < EnginesParams::kEffects; ++index)
    {
        if (record.boostEffects[index] > 0)
        {
            // Matches the number in the attribute name: with bFX3 and bFX4 alone above 0, the loop
            // stops at index 2 and stores 3, while boostEffectCount is 2. Subtract 1 before using
            // it as an index into boostEffects.
            record.firstBoostEffect = index + 1;
            break;
        }
    }
}

// The upgrade part and the shield's own values have no attribute names in common, so the order of
// the two reads does not change the result.
void ReadRecord(ElementAttributes& attributes, ShieldParams& record)
{
    ReadRecord(attributes, record.upgrade);
    ReadRecordFields(attributes, record, kShieldParamsFields);
}

void ReadRecord(ElementAttributes& attributes, ScannerParams& record)
{
    ReadRecord(attributes, record.upgrade);
    ReadRecordFields(attributes, record, kScannerParamsFields);
}

void ReadRecord(ElementAttributes& attributes, ShipElementParams& record)
{
    ReadRecordFields(attributes, record, kShipElementParamsFields);
}

void ReadRecord(ElementAttributes& attributes, ShipPartsParams& record)
{
    ReadRecordFields(attributes, record, kShipPartsParamsFields);
}

void ReadRecord(ElementAttributes& attributes, FxCacheParams& record)
{
    ReadRecordFields(attributes, record, kFxCacheParamsFields);
}

void ReadRecord(ElementAttributes& attributes, TargetCursorParams& record)
{
    ReadRecordFields(attributes, record, kTargetCursorParamsFields);
}

void ReadRecord(ElementAttributes& attributes, QuadParams& record)
{
    ReadRecordFields(attributes, record, kQuadParamsFields);
}

// Read by hand because the country code is a String object, for which the tables have no kind;
// writing a bare pointer over it would destroy its contents.
void ReadRecord(ElementAttributes& attributes, AgeLimitParams& record)
{
    record.id = attributes.GetInt("ID");
    const char* code = attributes.GetString("countrycode");
    // A missing code becomes an empty String, so GetAgeLimit has text to compare for each record.
    // Such a record does not act as the "*" one that covers the remaining countries.
    record.countryCode = String(code != nullptr ? code : "");
    record.ageLimit = attributes.GetInt("agelimit");
}
