/*
 * Builds ships for tests from model files and parameter records written on the spot. SetUp writes
 * the models; a test then hands its ship records to ReadRecords, which adds the component records
 * and loads them all into the parameter database. MakeShip looks a record up there and gives the
 * new ship to the registry, so ReadRecords has to come first. The ships share the fixture's world,
 * sounds and pools through one surroundings object, and TearDown empties the singletons that
 * outlive a test.
 */
#pragma once

#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/TurretWorld.h"

#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "support/DummyNode.h"
#include "support/HeardWorldSounds.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"
#include "tools/AnimationSamples.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The world as a ship's turrets see it: nothing to aim at, no projectiles
// to fire, no player controls.
struct ShipSceneWorld : TurretWorld
{
    SpaceObject* FindNearestTargetAhead(const Vector4&, const Vector4&, std::uint8_t, float, bool) override
    {
        return nullptr;
    }
    Bullet* AcquireBullet() override { return nullptr; }
    Missile* AcquireMissile() override { return nullptr; }
    float GetEngineSpeed(const SpaceObject&) const override { return 0.0f; }
    bool IsPlayerLockedOn() const override { return false; }
    void KeepPlayerLockOn(bool) override {}
    bool IsPadConnected() const override { return false; }
    void ResetPlayerTargetedPart() override {}
    void CallPlayerAmmunition(AmmunitionCall) override {}
    void PlaySoundAt(const Vector4&, const Vector4&, std::int32_t) override {}
};

// Ships from SHIP records on a started renderer. The hull model
// "Ships/Hull.mod" has the dummies CENTER (0, 1, 0), DOCK (0, 0, 6), WAY4
// (0, 0, 10), PARK1 (0, 0, 3), WEAKAREA (0, 0, 4), CANNON1..3 at (n, 0, 0)
// (CANNON3 facing +x) and ENGINE1..3 at (-20, 0, -10), (20, 0, -10) and
// (0, 20, -10). The records: cannon kCannon (100 HP, 10 shots, turret
// model) and its immune twin kImmuneCannon, shield kShield (maxPower 100),
// engines kEngines (maxPower 100, three parts of 50 HP with a broken look)
// and flare cannon kFlares (4 flares). Ship records come from ShipRecord.
class ShipScene : public ModelScene
{
protected:
    // The record IDs that tie the records together: both cannons name kBullet as their MID, and
    // the engines name kEnginePart three times. ReadRecords writes no record for kShip itself; a
    // test passes one in, made by ShipRecord.
    static constexpr std::int32_t kShip = 1;
    static constexpr std::int32_t kCannon = 20;
    static constexpr std::int32_t kImmuneCannon = 21;
    static constexpr std::int32_t kBullet = 5;
    static constexpr std::int32_t kShield = 40;
    static constexpr std::int32_t kEngines = 50;
    static constexpr std::int32_t kEnginePart = 60;
    static constexpr std::int32_t kFlares = 70;
    static constexpr float kShipHitPoints = 500.0f;
    static constexpr const char* kBrokenNozzle = "Ships/NozzleBroken.mod";

    using Attributes = std::vector<std::pair<std::string, ParameterValue>>;

    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        ModelSamples::Model hull = ModelSamples::MakeLodModel();
        // The hull names its skeleton file here. That file is written at the end of SetUp, next to
        // the model, and it is what holds the dummies.
        hull.animationName = "Hull.ani";
        WriteModel("Ships/Hull.mod", hull);
        // These models have the same contents and differ just in their path, so a test tells an
        // intact nozzle from a broken one by file name.
        for (const char* model : {"Ships/Nozzle.mod", kBrokenNozzle, "Ships/Turret.mod", "Ships/Interior.mod",
                                  "Ships/Rope.mod"})
            WriteModel(model, ModelSamples::MakeLodModel());
        AnimationSamples::Document skeleton;
        skeleton.root.name = "Root";
        // CANNON3 is the one dummy that is turned. Its matrix rows send x to (0, 0, -1), leave y
        // alone and send z to (1, 0, 0), so its forward axis points along +x; the last row puts it
        // at (3, 0, 0).
        skeleton.root.children = {DummyAt("CENTER", 0, 1, 0),      DummyAt("DOCK", 0, 0, 6),
                                  DummyAt("WAY4", 0, 0, 10),       DummyAt("PARK1", 0, 0, 3),
                                  DummyAt("WEAKAREA", 0, 0, 4),    DummyAt("CANNON1", 1, 0, 0),
                                  DummyAt("CANNON2", 2, 0, 0),     DummyAt("ENGINE1", -20, 0, -10),
                                  DummyAt("ENGINE2", 20, 0, -10),  DummyAt("ENGINE3", 0, 20, -10),
                                  DummyNode("CANNON3", {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1})};
        folder_.Write("Ships/Hull.ani", AnimationSamples::SaveDocument(skeleton, AnimationSamples::Form::Binary));
    }

    void TearDown() override
    {
        // The registry was given the ships, and they were made with references to this fixture's
        // members and to database records. They go first, while both still exist.
        ShipRegistry::Instance().Clear();
        // The explosions were built on the pools, so they are hidden before the pools are cleared.
        explosions.HideAll();
        pools.Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        // The log is static and would carry its entries into the next test.
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static AnimationSamples::Node DummyAt(const char* name, float x, float y, float z)
    {
        // Identity rows leave the dummy unturned; the position sits in the last row, elements 12
        // to 14.
        return DummyNode(name, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
    }

    // A ship record of the hull at scale 1; the given attributes replace or
    // join its own.
    static ParameterElement ShipRecord(std::int32_t id, const Attributes& changes)
    {
        // Each value is written with the type it has here, so the type is part of the record: HP
        // is a float for a ship but an integer in the cannon and engine part records below. A
        // change should keep the type of the value it replaces.
        ParameterElement element{"SHIP",
                                 {{"ID", id},
                                  {"mesh", std::string("Ships/Hull.mod")},
                                  {"HP", kShipHitPoints},
                                  {"scale", 1.0f},
                                  {"collision_radius", 8.0f},
                                  {"Armor", 10},
                                  {"cursorID", 3}}};
        return WithChanges(std::move(element), changes);
    }

    // The component records and the ship records.
    static void ReadRecords(const std::vector<ParameterElement>& ships)
    {
        // kImmuneCannon leaves out shots, firedelay, Armor and cursorID, so for those the reader's
        // defaults apply. The three engine parts share one SHIP_ELEMENT record, which gives each
        // of them 50 HP and the same two meshes.
        std::vector<ParameterElement> records = {
            {"MISSILE", {{"ID", kBullet}, {"tactic", 100}, {"speed", 100.0f}, {"time", 2.0f}}},
            {"CANNON",
             {{"ID", kCannon},
              {"MID", kBullet},
              {"shots", 1},
              {"maxshots", 10},
              {"firedelay", 0.1f},
              {"scale", 1.0f},
              {"HP", 100},
              {"Armor", 30},
              {"cursorID", 7},
              {"turretmodel", std::string("Ships/Turret.mod")}}},
            {"CANNON",
             {{"ID", kImmuneCannon},
              {"MID", kBullet},
              {"maxshots", 10},
              {"scale", 1.0f},
              {"HP", 100},
              {"immune", 1},
              {"turretmodel", std::string("Ships/Turret.mod")}}},
            {"SHIELD", {{"ID", kShield}, {"maxPower", 100.0f}, {"reg", 10.0f}}},
            {"ENGINES",
             {{"ID", kEngines},
              {"maxSpeed", 100.0f},
              {"maxPower", 100.0f},
              {"Armor", 20},
              {"cursorID", 9},
              {"Part1", kEnginePart},
              {"Part2", kEnginePart},
              {"Part3", kEnginePart}}},
            {"SHIP_ELEMENT",
             {{"ID", kEnginePart},
              {"HP", 50},
              {"scale", 1.0f},
              {"mesh", std::string("Ships/Nozzle.mod")},
              {"destroyed_mesh", std::string(kBrokenNozzle)}}},
            {"FLARECANNON", {{"ID", kFlares}, {"maxshots", 4}}}};
        // The component records go in with each call, so a test with several ship records passes
        // them together; a second call would feed the components to the database again.
        records.insert(records.end(), ships.begin(), ships.end());
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
    }

    // The record must have been read before: the result of the lookup is dereferenced without a
    // check.
    static const ShipParams& Record(std::int32_t id) { return *ParameterDatabase::Instance().FindShip(id); }

    // A new ship of the record at the position, facing +z, registered.
    Ship& MakeShip(std::int32_t recordId, std::int32_t shipId, std::int32_t party = 2,
                   const Vector4& position = {0, 0, 0, 0})
    {
        // The registry takes ownership, so the returned reference is good only while the ship
        // stays registered, at the latest until TearDown. recordId picks the parameters and shipId
        // numbers the ship itself, so two ships can share one record.
        return ShipRegistry::Instance().Add(
            std::make_unique<Ship>(surroundings, position, shipId, Record(recordId), party, 0.0f, 0.0f, nullptr));
    }

    // The order of these members matters: explosions is built from pools, and surroundings from
    // the four before it. They are destroyed in reverse, so surroundings goes first.
    EffectPools pools;
    EffectPool explosions{pools};
    HeardWorldSounds sounds;
    ShipSceneWorld world;
    ShipSurroundings surroundings{world, sounds, pools, explosions};
};
