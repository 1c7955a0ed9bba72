#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/EngineOwner.h"
#include "game/world/GameEntity.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ShipEngines.h"
#include "game/world/SpaceObject.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/DummyNode.h"
#include "support/HeardWorldSounds.h"
#include "support/ModelScene.h"
#include "support/ParameterFileWriter.h"
#include "support/RecordingEffect.h"
#include "tools/AnimationSamples.h"
#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace
{
// The ship the engines ride on, answering what the test sets.
struct EngineTestShip : EngineOwner
{
    TurnRates GetTurnRates() const override { return rates; }
    bool IsPlayerSide() const override { return playerSide; }
    void DropItem(const GameEntity& at) override { drops.push_back(&at); }

    TurnRates rates;
    bool playerSide = false;
    std::vector<const GameEntity*> drops;
};

constexpr std::int32_t kEnginesId = 5;
constexpr std::int32_t kBoostOnSound = 42;
constexpr std::int32_t kBoostOffSound = 43;

// The test's ENGINES record; the given attributes replace or join its own.
ParameterElement Engines(const std::vector<std::pair<std::string, ParameterValue>>& changes)
{
    ParameterElement element{"ENGINES",
                             {{"ID", kEnginesId},
                              {"maxSpeed", 100.0f},
                              {"maxPower", 100.0f},
                              {"reg", 10.0f},
                              {"boostDrain", 50.0f},
                              {"hiperjumpDrain", 4.0f},
                              {"boostSpeedMul", 2.0f},
                              {"rotateSpeed", 0.05f},
                              {"SND_B_on", kBoostOnSound},
                              {"SND_B_off", kBoostOffSound}}};
    return WithChanges(std::move(element), changes);
}

void ReadEngineRecords(const std::vector<ParameterElement>& elements)
{
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
    ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, false);
}

// Engines without models or effects: throttle, power, boost and range.
class ShipEnginesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        engines.reset();
        ParameterDatabase::Destroy();
    }

    ShipEngines& Build(const ParameterElement& record)
    {
        ReadEngineRecords({record});
        engines = std::make_unique<ShipEngines>(pools, explosions, sounds);
        engines->Init(*ParameterDatabase::Instance().FindEngines(kEnginesId), 1.0f, shipEntity, ship, {});
        return *engines;
    }

    // Updates of 1/8 s, exact in binary, for the seconds; returns the
    // throttle.
    float Run(float seconds)
    {
        for (int step = 0; step < static_cast<int>(seconds * 8.0f + 0.5f); ++step)
            engines->Update(0.125f);
        return engines->GetThrottle();
    }

    EffectPools pools;
    EffectPool explosions{pools};
    HeardWorldSounds sounds;
    EngineTestShip ship;
    GameEntity shipEntity;
    std::unique_ptr<ShipEngines> engines;
};

TEST_F(ShipEnginesTest, ThrottleMovesAtTheRateOfItsModeAndStopsOnTheDemand)
{
    ShipEngines& built = Build(Engines({}));
    EXPECT_EQ(built.GetThrottle(), 0.0f);
    EXPECT_EQ(built.GetPowerFraction(), 1.0f);

    // Normally 0.5 a second: 0 to 1 takes 2 s.
    built.SetThrottle(1.0f);
    EXPECT_EQ(Run(1.875f), 0.9375f);
    EXPECT_EQ(Run(0.125f), 1.0f);
    EXPECT_EQ(Run(0.125f), 1.0f);
    EXPECT_FLOAT_EQ(built.GetSpeed(), 100.0f);

    // Reversing is 0.2 a second: 1 to -0.15 takes 5.75 s.
    built.SetDemandedThrottle(-0.15f);
    EXPECT_NEAR(Run(1.0f), 0.8f, 1e-5f);
    EXPECT_NEAR(Run(4.625f), -0.125f, 1e-5f);
    EXPECT_EQ(Run(0.25f), -0.15f);

    // A demand above 1 is cut to 1, a negative one and a locked engine's to 0.
    built.SetThrottle(1.5f);
    EXPECT_EQ(built.GetDemandedThrottle(), 1.0f);
    built.SetThrottle(-0.5f);
    EXPECT_EQ(built.GetDemandedThrottle(), 0.0f);
    built.SetLocked(true);
    built.SetThrottle(0.7f);
    EXPECT_EQ(built.GetDemandedThrottle(), 0.0f);
}

TEST_F(ShipEnginesTest, BoostNeedsMoreThanAFifthOfThePowerAndEndsWhenItRunsOut)
{
    ShipEngines& built = Build(Engines({}));
    built.SetPower(20.0f);
    built.ToggleBoost();
    EXPECT_FALSE(built.IsBoosting());
    EXPECT_TRUE(sounds.played.empty());

    built.SetPower(20.01f);
    built.ToggleBoost();
    ASSERT_TRUE(built.IsBoosting());
    EXPECT_EQ(built.GetDemandedThrottle(), 2.0f);
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{kBoostOnSound}));
    // A boosting throttle ignores the pilot and climbs 2 a second.
    built.SetThrottle(0.3f);
    EXPECT_EQ(built.GetDemandedThrottle(), 2.0f);
    EXPECT_EQ(Run(0.25f), 0.5f);

    // 50 a second drains the 20 within 0.5 s: the boost ends and the demand
    // falls back to 1, with no power left.
    EXPECT_TRUE(built.IsBoosting());
    Run(0.25f);
    EXPECT_FALSE(built.IsBoosting());
    EXPECT_EQ(built.GetPower(), 0.0f);
    EXPECT_EQ(built.GetDemandedThrottle(), 1.0f);
    // Without the boost the power grows back by "reg".
    Run(1.0f);
    EXPECT_NEAR(built.GetPower(), 10.0f, 1e-3f);

    // Toggled off by hand: the off sound; a locked engine does not boost.
    built.SetPower(100.0f);
    built.ToggleBoost();
    built.ToggleBoost();
    EXPECT_FALSE(built.IsBoosting());
    EXPECT_EQ(sounds.played.back(), kBoostOffSound);
    built.SetLocked(true);
    built.ToggleBoost();
    EXPECT_FALSE(built.IsBoosting());
}

TEST_F(ShipEnginesTest, JumpClimbsExponentiallyOnceAtBoostSpeedAndEndsAtFullThrottle)
{
    ShipEngines& built = Build(Engines({}));
    built.StartJump();
    EXPECT_TRUE(built.IsJumping());
    EXPECT_EQ(built.GetDemandedThrottle(), 100.0f);
    // 2 a second up to the boost multiplier 2, then throttle x dt a step.
    EXPECT_NEAR(Run(1.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(Run(0.25f), 2.0f * 1.125f * 1.125f, 1e-5f);
    // The jump drains nothing.
    EXPECT_EQ(built.GetPower(), 100.0f);

    built.EndJump();
    EXPECT_FALSE(built.IsJumping());
    EXPECT_EQ(built.GetThrottle(), 1.0f);
    EXPECT_EQ(built.GetDemandedThrottle(), 1.0f);
}

TEST_F(ShipEnginesTest, JumpRangeIsPowerOverDrainAndAtLeastTen)
{
    struct Case
    {
        float drain;
        float range;
    };
    // A drain of 0 or less has no finite range: it gives the least.
    const Case cases[] = {{4.0f, 25.0f}, {20.0f, 10.0f}, {0.0f, 10.0f}, {-2.0f, 10.0f}};
    for (const Case& c : cases)
    {
        ShipEngines& built = Build(Engines({{"hiperjumpDrain", c.drain}}));
        EXPECT_EQ(built.GetJumpRange(), c.range) << c.drain;
        EXPECT_EQ(built.GetCurrentJumpRange(), c.range) << c.drain;
        ParameterDatabase::Destroy();
    }
    ShipEngines& built = Build(Engines({}));
    built.SetPower(60.0f);
    EXPECT_EQ(built.GetJumpRange(), 25.0f);
    EXPECT_EQ(built.GetCurrentJumpRange(), 15.0f);
    built.SetLocked(true);
    EXPECT_EQ(built.GetCurrentJumpRange(), 0.0f);

    // Power above the store is cut off and handed back.
    built.SetPower(90.0f);
    EXPECT_EQ(built.AddPower(25.0f), 15.0f);
    EXPECT_EQ(built.GetPower(), 100.0f);
}

constexpr std::int32_t kExhaustFx = 20;
constexpr std::int32_t kBoostFx = 21;
constexpr std::int32_t kSteerFx = 22;
constexpr std::int32_t kPartId = 30;
// The parts' debris: pieces of the SPACEOBJ records kPiece and kOtherPiece.
constexpr std::int32_t kPartDebris = 70;
constexpr std::int32_t kPiece = 71;
constexpr std::int32_t kOtherPiece = 72;
constexpr std::int32_t kPartExplosion = 60;
constexpr std::int32_t kEngineSound = 40;
constexpr std::int32_t kDamagedSound = 41;
constexpr float kPartHitPoints = 50.0f;

// Engines on a hull model whose skeleton has the dummies ENGINE1 to
// ENGINE5, shown at scale 2 on a started renderer; four parts of a
// nozzle model with a broken look, and effects of the recording kind.
class ShipEnginesSceneTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        ModelSamples::Model hull = ModelSamples::MakeLodModel();
        hull.animationName = "Hull.ani";
        WriteModel("Ships/Hull.mod", hull);
        WriteModel("Ships/Nozzle.mod", ModelSamples::MakeLodModel());
        WriteModel("Ships/NozzleBroken.mod", ModelSamples::MakeLodModel());
        AnimationSamples::Document skeleton;
        skeleton.root.name = "Root";
        // ENGINE2 faces +x; ENGINE5 lies past the dummies the record counts.
        skeleton.root.children = {DummyNode("ENGINE1", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, -2, 1}),
                                  DummyNode("ENGINE2", {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -1, 0, -2, 1}),
                                  DummyNode("ENGINE3", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, -2, 1}),
                                  DummyNode("ENGINE4", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -5, -2, 1}),
                                  DummyNode("ENGINE5", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -9, 1})};
        folder_.Write("Ships/Hull.ani", AnimationSamples::SaveDocument(skeleton, AnimationSamples::Form::Binary));
        shipEntity.Init({0, 0, 0, 0}, 0.0f, 0.0f, 2.0f, "Ships/Hull.mod", nullptr, true, false);
    }

    void TearDown() override
    {
        WorldObjects::Instance().Reset();
        SpecialObjectPools::Instance().Clear();
        engines.reset();
        shipEntity.ReleaseEngineObjects();
        explosions.HideAll();
        pools.Clear();
        ParameterDatabase::Destroy();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static ParameterElement FxCache(std::int32_t id)
    {
        const std::string file = "Particles/Engine.prt";
        return {"FX_CACHE", {{"ID", id}, {"cacheAmount", 4}, {"fx1", file}, {"fx2", file}, {"fx3", file}}};
    }

    // FX 2, boost effect 3 only, four parts, Armor 20 and the loop SND 40.
    ShipEngines& Build(std::vector<std::pair<std::string, ParameterValue>> extra, std::span<const float> saved = {},
                       std::vector<ParameterElement> moreRecords = {})
    {
        extra.insert(extra.end(), {{"FX1", kExhaustFx},
                                   {"FX2", kExhaustFx},
                                   {"bFX3", kBoostFx},
                                   {"Part1", kPartId},
                                   {"Part2", kPartId},
                                   {"Part3", kPartId},
                                   {"Part4", kPartId},
                                   {"SND", kEngineSound},
                                   {"Armor", 20}});
        std::vector<ParameterElement> records = {FxCache(kExhaustFx), FxCache(kBoostFx), FxCache(kSteerFx),
                                                 Engines(extra),
                                                 {"EXPLOSION", {{"ID", kPartExplosion}, {"fx", kBoostFx}}},
                                                 {"SHIP_ELEMENT",
                                                  {{"ID", kPartId},
                                                   {"explosionID", kPartExplosion},
                                                   {"partsID", kPartDebris},
                                                   {"HP", static_cast<std::int32_t>(kPartHitPoints)},
                                                   {"scale", 1.0f},
                                                   {"mesh", std::string("Ships/Nozzle.mod")},
                                                   {"destroyed_mesh", std::string("Ships/NozzleBroken.mod")}}}};
        records.insert(records.end(), moreRecords.begin(), moreRecords.end());
        ReadEngineRecords(records);
        pools.Preload();
        for (const std::int32_t id : {kExhaustFx, kBoostFx, kSteerFx})
        {
            for (const std::unique_ptr<CachedEffect>& entity : pools.FindList(id)->entities)
                entity->GetEffect()->effect->WaitLoaded();
        }
        engines = std::make_unique<ShipEngines>(pools, explosions, sounds);
        engines->Init(*ParameterDatabase::Instance().FindEngines(kEnginesId), 2.0f, shipEntity, ship, saved);
        return *engines;
    }

    static void ExpectAt(const Vector4& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-5f);
        EXPECT_NEAR(actual.y, y, 1e-5f);
        EXPECT_NEAR(actual.z, z, 1e-5f);
    }

    static bool IsEmitting(const CachedEffect& entity)
    {
        return (entity.GetEffect()->flags & VisualEffectObject::kFlagEmittingStopped) == 0;
    }

    static bool Shows(const GameEntity& entity, const char* modelFile)
    {
        return entity.GetModel() != nullptr &&
               entity.GetModel()->resource.Get() == GetModelManager()->GetModel(modelFile, false, true).Get();
    }

    EffectPools pools;
    EffectPool explosions{pools};
    HeardWorldSounds sounds;
    EngineTestShip ship;
    GameEntity shipEntity;
    std::unique_ptr<ShipEngines> engines;
};
} // namespace

TEST_F(ShipEnginesSceneTest, DummiesCoverTheExhaustTheBoostEffectsAndTheParts)
{
    ShipEngines& built = Build({});
    // max(FX 2, first boost 3 + 1 - 1, 4 parts): ENGINE1 to ENGINE4, scaled.
    ASSERT_EQ(built.GetDummies().size(), 4u);
    ExpectAt(built.GetDummies()[0].position, 2, 0, -4);
    ExpectAt(built.GetDummies()[1].forward, 1, 0, 0);
    ExpectAt(built.GetDummies()[3].position, 0, -10, -4);
    ASSERT_EQ(built.GetExhaustEffects().size(), 2u);
    ASSERT_EQ(built.GetPartCount(), 4);

    built.SetPower(100.0f);
    built.ToggleBoost();
    ASSERT_EQ(built.GetBoostEffects().size(), 1u);
    ASSERT_NE(built.GetBoostEffects()[0], nullptr);

    // Turned to face +x at (10, 0, 0): local +z becomes +x, local +x -z.
    built.Place({10, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    ExpectAt(built.GetExhaustEffects()[0]->position, 6, 0, -2);
    ExpectAt(built.GetExhaustEffects()[1]->forward, 0, 0, -1);
    ExpectAt(built.GetBoostEffects()[0]->position, 6, 10, 0);
    const std::array<std::array<float, 3>, 4> partPlaces = {{{6, 0, -2}, {6, 0, 2}, {6, 10, 0}, {6, -10, 0}}};
    for (std::int32_t part = 0; part < 4; ++part)
    {
        const GameEntity* model = built.GetLivingPartModel(part);
        ASSERT_NE(model, nullptr);
        const auto& place = partPlaces[static_cast<std::size_t>(part)];
        ExpectAt(model->position, place[0], place[1], place[2]);
    }

    // Gone, the engines hand every effect back to the cache.
    engines.reset();
    for (const std::int32_t id : {kExhaustFx, kBoostFx})
    {
        for (const std::unique_ptr<CachedEffect>& entity : pools.FindList(id)->entities)
            EXPECT_FALSE(entity->inUse) << id;
    }
}

TEST_F(ShipEnginesSceneTest, PartsWithinSevenUnitsTakeTheArmouredHitAndALostOneLowersHealth)
{
    ShipEngines& built = Build({});
    built.Place({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
    // Part 1 sits at (2, 0, -4): a hit 7.0 away reaches none.
    EXPECT_FALSE(built.ApplyDamage({9, 0, -4, 0}, 1000.0f));
    for (std::int32_t part = 0; part < 4; ++part)
        EXPECT_EQ(built.GetPartHitPoints(part), kPartHitPoints);

    // Armor 20 takes a fifth off; only part 2 at (-2, 0, -4) is within
    // reach and keeps 10.
    EXPECT_FALSE(built.ApplyDamage({-8.9f, 0, -4, 0}, 50.0f));
    EXPECT_EQ(built.GetPartHitPoints(0), kPartHitPoints);
    EXPECT_EQ(built.GetPartHitPoints(1), 10.0f);
    EXPECT_EQ(built.GetHealth(), 1.0f);
    EXPECT_EQ(built.GetTurnJolt(), 0.0f);

    // From between them: both take 20, and part 2 dies of it.
    EXPECT_TRUE(built.ApplyDamage({0, 0, -4, 0}, 25.0f));
    EXPECT_EQ(built.GetPartHitPoints(0), 30.0f);
    EXPECT_EQ(built.GetPartHitPoints(1), 0.0f);
    EXPECT_EQ(built.CountLivingParts(), 3);
    EXPECT_EQ(built.GetHealth(), 0.75f);
    EXPECT_EQ(explosions.GetSlotCount(), 1u);
    // The record's rotate speed 0.05 is raised to 0.1 for every ship.
    EXPECT_EQ(ParameterDatabase::Instance().FindEngines(kEnginesId)->rotateSpeed, 0.1f);
    EXPECT_FLOAT_EQ(built.GetTurnJolt(), 1.0f);
    // The broken nozzle stands where the whole one stood and drops the item.
    ASSERT_EQ(ship.drops.size(), 1u);
    EXPECT_TRUE(Shows(*ship.drops[0], "Ships/NozzleBroken.mod"));
    ExpectAt(ship.drops[0]->position, -2, 0, -4);
    // The living parts are counted past the dead one.
    EXPECT_EQ(built.GetLivingPartHitPoints(1), kPartHitPoints);
    EXPECT_FLOAT_EQ(built.GetLivingPartFraction(0), 0.6f);
    EXPECT_EQ(built.GetLivingPartModel(3), nullptr);
    // A dead part takes no more hits.
    EXPECT_FALSE(built.ApplyDamage({-2, 0, -4, 0}, 1.0f));
    EXPECT_FLOAT_EQ(built.GetPartHitPoints(0), 30.0f - 0.8f);
}

TEST_F(ShipEnginesSceneTest, ImmuneEnginesTakeNoHit)
{
    ShipEngines& built = Build({{"immune", 1}});
    built.Place({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
    EXPECT_FALSE(built.ApplyDamage({2, 0, -4, 0}, 1000.0f));
    EXPECT_EQ(built.GetPartHitPoints(0), kPartHitPoints);
}

TEST_F(ShipEnginesSceneTest, SavedHitPointsRestoreThePartsAndTheirHealth)
{
    // -1 keeps part 1 whole, 0 breaks part 2 at once; part 4 is not saved.
    const float saved[] = {-1.0f, 0.0f, 30.0f};
    ShipEngines& built = Build({}, saved);
    EXPECT_EQ(built.GetPartHitPoints(0), kPartHitPoints);
    EXPECT_EQ(built.GetPartHitPoints(1), 0.0f);
    EXPECT_EQ(built.GetPartHitPoints(2), 30.0f);
    EXPECT_EQ(built.GetPartHitPoints(3), kPartHitPoints);
    EXPECT_EQ(built.CountLivingParts(), 3);
    // Health counts the restored parts only: two of three.
    EXPECT_FLOAT_EQ(built.GetHealth(), 2.0f / 3.0f);
    EXPECT_TRUE(ship.drops.empty());
    EXPECT_EQ(built.GetPartHitPoints(4), 0.0f);
    EXPECT_EQ(built.GetPartHitPoints(-1), 0.0f);
}

TEST_F(ShipEnginesSceneTest, SteeringEffectsStartAboveThePointThreeTurnAndStopBelowPointOne)
{
    ShipEngines& built = Build({{"dirFX_Left", kSteerFx}, {"dirFX_Right", kSteerFx}});
    ASSERT_EQ(built.GetSteeringEffects().size(), 4u);
    const CachedEffect& left = *built.GetSteeringEffects()[0];
    const CachedEffect& right = *built.GetSteeringEffects()[1];
    EXPECT_EQ(built.GetSteeringEffects()[2], nullptr);
    EXPECT_FALSE(IsEmitting(left));

    struct Step
    {
        float turn;
        bool leftOn;
        bool rightOn;
    };
    // 0.2 does not start a stopped effect but keeps a running one.
    const Step steps[] = {{0.2f, false, false}, {0.35f, true, false}, {0.2f, true, false},
                          {0.05f, false, false}, {-0.31f, false, true}, {-0.11f, false, true}, {0.0f, false, false}};
    for (const Step& step : steps)
    {
        ship.rates.turn = step.turn;
        built.Update(0.1f);
        EXPECT_EQ(built.IsSteeringEffectOn(0), step.leftOn) << step.turn;
        EXPECT_EQ(IsEmitting(left), step.leftOn) << step.turn;
        EXPECT_EQ(built.IsSteeringEffectOn(1), step.rightOn) << step.turn;
        EXPECT_EQ(IsEmitting(right), step.rightOn) << step.turn;
    }

    // A running effect grows with the rate, from 0.3 of its size at 0.4 and
    // below to the whole at 1.1 and above.
    ship.rates.turn = 1.5f;
    built.Update(0.1f);
    EXPECT_NEAR(left.GetEffect()->scaleB, 2.0f * 0.79f, 1e-5f);
    ship.rates.turn = 0.2f;
    built.Update(0.1f);
    EXPECT_NEAR(left.GetEffect()->scaleB, 2.0f * 0.3f, 1e-5f);
    // The engine loop's level follows the summed rates: 0 below 0.5, twice
    // the rest up to 1.
    ship.rates.pitch = 0.55f;
    built.Update(0.1f);
    ASSERT_FALSE(sounds.loops.empty());
    EXPECT_EQ(sounds.loops.back().soundId, kEngineSound);
    EXPECT_NEAR(sounds.loops.back().level, 0.5f, 1e-5f);
}

TEST_F(ShipEnginesSceneTest, OtherShipsLoopTheirEngineAndTheDamagedSoundTheRestDoNot)
{
    ShipEngines& built = Build({{"SND_dmg", kDamagedSound}});
    ship.playerSide = true;
    built.SetThrottle(1.0f);
    built.Update(1.0f);
    EXPECT_TRUE(sounds.loops.empty());

    ship.playerSide = false;
    built.Update(0.1f);
    EXPECT_EQ(built.GetEngineVoice().soundId, kEngineSound);
    EXPECT_EQ(built.GetDamagedVoice().slot, -1);

    built.Place({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
    ASSERT_TRUE(built.ApplyDamage({2, 0, -4, 0}, 1000.0f));
    built.Update(0.1f);
    EXPECT_EQ(built.GetEngineVoice().slot, -1);
    EXPECT_EQ(built.GetDamagedVoice().soundId, kDamagedSound);
    EXPECT_EQ(sounds.loops.back().soundId, kDamagedSound);
}

TEST_F(ShipEnginesSceneTest, ALostPartThrowsItsDebrisIntoTheWorld)
{
    // Three pieces at most of two kinds, the third kind having no pool.
    const std::vector<ParameterElement> debris = {
        {"SPACEOBJ", {{"ID", kPiece}, {"HP", 5.0f}, {"scale", 1.0f}, {"count", 2}}},
        {"SPACEOBJ", {{"ID", kOtherPiece}, {"HP", 5.0f}, {"scale", 1.0f}, {"count", 1}}},
        {"SHIPPARTS",
         {{"ID", kPartDebris},
          {"position", Vec4Value{0, 1, 0, 0}},
          {"speed_min", 2.0f},
          {"speed_max", 4.0f},
          {"speed_roll_min", 0.5f},
          {"speed_roll_max", 0.5f},
          {"speed_turn_min", -1.0f},
          {"speed_turn_max", -1.0f},
          {"parts_min", 3},
          {"parts_max", 3},
          {"obj0", kPiece},
          {"obj1", kOtherPiece},
          {"obj2", 99}}},
    };
    ShipEngines& built = Build({}, {}, debris);
    SpecialObjectPools::Instance().Init();
    WorldObjects& world = WorldObjects::Instance();
    world.Reset();
    built.Place({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
    // Part 1 at (2, 0, -4) is the first within reach and dies.
    const Vector4 forward = built.GetLivingPartModel(0)->forward;
    EXPECT_TRUE(built.ApplyDamage({2, 0, -4, 0}, 1000.0f));

    ASSERT_EQ(world.GetObjects().size(), 2u);
    for (std::size_t index = 0; index < 2; ++index)
    {
        const SpaceObject& piece = *world.GetObjects()[index];
        EXPECT_EQ(piece.GetParamsId(), index == 0 ? kPiece : kOtherPiece);
        EXPECT_EQ(piece.GetShipId(), static_cast<std::int32_t>(index + 1));
        EXPECT_TRUE(piece.IsAlive());
        // From the part's place, lifted by the record's offset.
        ExpectAt(piece.GetEntity()->position, 2, 1, -4);
        EXPECT_FLOAT_EQ(piece.GetRollRate(), 0.5f);
        EXPECT_FLOAT_EQ(piece.GetPitchRate(), -1.0f);
        // Along the part's axes, each between the speed bounds.
        const Vector4 velocity = piece.GetVelocity();
        const float along = Dot3(velocity, forward);
        EXPECT_GE(along, 2.0f);
        EXPECT_LE(along, 4.0f);
    }
    // The model turned about its forward axis between the pieces, so their
    // sideways parts differ.
    const Vector4 first = world.GetObjects()[0]->GetVelocity();
    const Vector4 second = world.GetObjects()[1]->GetVelocity();
    EXPECT_GT(std::fabs(first.x - second.x) + std::fabs(first.y - second.y), 0.1f);
}
