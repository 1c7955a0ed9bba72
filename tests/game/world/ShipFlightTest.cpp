/*
 * Flies ships through the world's own frame loop and checks what steering, flight, targeting,
 * docking, jumping, launching and aiming do to their states and poses. Build puts a ship into the
 * registry, StartWorld hands the ships to the world beside a distant player, and Run steps that
 * world by sixtieths of a second. Orders and tactics go in through the ship's setters, and the
 * results are read back from its AI state, timers, engines and entity. The world, the registry,
 * the party relations, the generator and the bullet's pointers outlive a test, so they have to be
 * set up and put back around it.
 */
#include "game/world/Bullet.h"
#include "game/world/DockingGlide.h"
#include "game/world/GameEntity.h"
#include "game/world/PartyRelations.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"
#include "scene/ModelObject.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Ships on the hull model flying in the real world object manager, its
// projectile pools firing their shots. Parties 2 and 3 are hostile; the
// generator starts from its default seed in every test.
class ShipFlightTest : public ShipScene
{
protected:
    // Record ids for Build's recordId. They are separate from the ship ids, which the tests choose
    // from 10 upwards because StartWorld gives the player id 1.
    static constexpr std::int32_t kPlain = 1;
    static constexpr std::int32_t kFighter = 2;
    static constexpr std::int32_t kCarrier = 3;
    static constexpr std::int32_t kUnarmed = 4;
    static constexpr std::int32_t kLauncher = 5;
    static constexpr std::int32_t kBrokenLauncher = 6;
    static constexpr std::int32_t kCapital = 7;
    // These ids chain the records together: the fighter's cannonID1 names kGun, whose MID names
    // kShot, while enginesID names kFlyingEngines.
    static constexpr std::int32_t kGun = 80;
    static constexpr std::int32_t kShot = 81;
    static constexpr std::int32_t kFlyingEngines = 82;
    static constexpr std::int32_t kBlue = 2;
    static constexpr std::int32_t kRed = 3;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        ShipScene::SetUp();
        // The evasion test predicts the draws, so the shared generator must be in a known state
        // whatever ran before.
        GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
        world.Reset();
        world.CreatePools();
        // These pointers are static and outlast the fixture, so TearDown has to null them again.
        Bullet::SetWorld(&world);
        Bullet::SetSoundPlayer(&sounds);
        world.SetSoundPlayer(&sounds);
        // Set once for the pair, yet relied on both ways: in the duel red must pick blue as well
        // as blue red.
        PartyRelations::Instance().SetRelation(kBlue, kRed, PartyRelations::kHostile);
        // Four fighters on board, leaving in squadrons of two, with one squadron out at a time.
        // The launch test therefore expects two ships flying and two left.
        const Attributes launcher = {{"shipsOnBoard", 4},     {"shipsOnBoardID", kFighter}, {"squadronSize", 2},
                                     {"squadronsFlyingNo", 1}, {"anim", Vec4Value{0, 0, 0, 1}}};
        Attributes broken = launcher;
        // Replaced by position: index 2 is squadronSize in the list above. Putting another
        // attribute before it would leave the size at 2 and overwrite something else.
        broken[2] = {"squadronSize", 0};
        ReadRecords({{"MISSILE",
                      {{"ID", kShot},
                       {"tactic", 100},
                       {"speed", 300.0f},
                       {"time", 1.5f},
                       {"dam", 10.0f},
                       {"scale", 1.0f},
                       {"mesh", std::string("Ships/Nozzle.mod")}}},
                     {"CANNON",
                      {{"ID", kGun},
                       {"MID", kShot},
                       {"shots", 1},
                       {"maxshots", 1000},
                       {"barrelscount", 1},
                       {"firstbarrel", 1},
                       {"firedelay", 0.25f},
                       {"angle_accuracy", 10.0f},
                       {"targetQuadID", 4},
                       {"scale", 1.0f},
                       {"HP", 100},
                       {"turretmodel", std::string("Ships/Turret.mod")}}},
                     {"ENGINES",
                      {{"ID", kFlyingEngines},
                       {"maxSpeed", 40.0f},
                       {"maxPower", 100.0f},
                       {"rotateSpeed", 1.5f},
                       {"dampTime", 0.5f}}},
                     ShipRecord(kPlain, {{"name", std::string("translatePlain")}}),
                     ShipRecord(kFighter, {{"name", std::string("translateFighter")},
                                           {"HP", 60.0f},
                                           {"enginesID", kFlyingEngines},
                                           {"cannonID1", kGun}}),
                     ShipRecord(kCarrier, {{"name", std::string("translateCarrier")}, {"hangar", 2}}),
                     ShipRecord(kUnarmed, {{"name", std::string("translateUnarmed")}, {"enginesID", kFlyingEngines}}),
                     ShipRecord(kLauncher, launcher), ShipRecord(kBrokenLauncher, broken),
                     ShipRecord(kCapital, {{"name", std::string("translateCapital")}, {"class", 2}})});
    }

    // Undoes SetUp roughly in reverse. The world lets go of its objects before its pools are
    // destroyed, and the base fixture goes last. Assigning a fresh PartyRelations also drops
    // hostilities that a single test added.
    void TearDown() override
    {
        world.HideAll();
        world.Reset();
        world.DestroyPools();
        Bullet::SetWorld(nullptr);
        Bullet::SetSoundPlayer(nullptr);
        world.SetSoundPlayer(nullptr);
        PartyRelations::Instance() = PartyRelations();
        ShipScene::TearDown();
    }

    // A registered ship of the real world; yaw in degrees.
    Ship& Build(std::int32_t recordId, std::int32_t shipId, std::int32_t party, const Vector4& position,
                float yawDegrees = 0.0f)
    {
        // The registry owns the ship, so the returned reference is good until the registry is
        // cleared. The world does not know the ship yet; a test that runs frames must pass it to
        // StartWorld.
        return ShipRegistry::Instance().Add(std::make_unique<Ship>(worldSurroundings, position, shipId,
                                                                   Record(recordId), party, yawDegrees, 0.0f, nullptr));
    }

    // A player's ship far away takes the master list's first entry.
    void StartWorld(const std::vector<Ship*>& ships)
    {
        // Party 0 and 5000 units behind the origin, which keeps the player out of the scenes the
        // tests lay out around it. The lists are rebuilt once, after the last ship is in.
        Ship& player = Build(kPlain, 1, 0, {0, 0, -5000, 0});
        player.SetPlayerShip(true);
        world.StartMission(player);
        for (Ship* ship : ships)
            world.AddToWorld(ship, false);
        world.RebuildLists();
    }

    // Steps the world by a fixed kFrame, so Run(60) is one second. The position and direction
    // handed over are constants that match the player's starting place, whatever the ships do.
    void Run(int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            world.Update(kFrame, {0, 0, -5000, 0}, {0, 0, 1, 0});
    }

    WorldObjects& world = WorldObjects::Instance();
    // Has to stay below world: members are initialised in order of declaration, and this one binds
    // that reference.
    ShipSurroundings worldSurroundings{world, sounds, pools, explosions};
};

// The ship stands at the origin facing along z, so x is sideways and y is up. In front, the inputs
// are the components of the normalised direction: {1, 0, 1} gives a yaw of 1/sqrt(2), about 0.707.
// Behind, a nonzero component becomes a full 1 or -1, so {-1, 0, -1} gives yaw -1. Straight behind
// neither side is preferred, and a pitch of -1 starts the turn.
TEST_F(ShipFlightTest, SteeringTurnsTowardTheDirectionAndFullyWhenItIsBehind)
{
    Ship& ship = Build(kPlain, 10, kBlue, {0, 0, 0, 0});
    struct Case
    {
        Vector4 direction;
        float pitch;
        float yaw;
    };
    const float half = std::sqrt(0.5f);
    for (const Case& item : {Case{{0, 0, -5, 0}, -1.0f, 0.0f}, Case{{0, 0, 0, 0}, 0.0f, 0.0f},
                             Case{{0, 0, 3, 0}, 0.0f, 0.0f}, Case{{1, 0, 1, 0}, 0.0f, half},
                             Case{{0, 1, 1, 0}, half, 0.0f}, Case{{-1, 0, -1, 0}, 0.0f, -1.0f},
                             Case{{1, 1, -1, 0}, 1.0f, 1.0f}})
    {
        // 9 is no possible input, so a value left unwritten shows up, notably for the zero
        // direction.
        float pitch = 9.0f;
        float yaw = 9.0f;
        ship.SolveSteering(item.direction, pitch, yaw);
        EXPECT_NEAR(pitch, item.pitch, 1e-5f) << item.direction.x << ' ' << item.direction.y << ' ' << item.direction.z;
        EXPECT_NEAR(yaw, item.yaw, 1e-5f) << item.direction.x << ' ' << item.direction.y << ' ' << item.direction.z;
    }
}

// The count is the whole number of fifteens in the speed plus one: 14.9 gives 1, 15 gives 2, and
// 40 gives 2 + 1 = 3.
TEST_F(ShipFlightTest, FlightMovesInOneSubStepPerFifteenUnitsOfSpeed)
{
    // NaN and 1e30 have no valid conversion to a 32-bit integer, so they must be caught before the
    // cast: NaN falls back to one step and the huge speed stops at 256. Negative speed also gets
    // one step.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [speed, steps] : std::vector<std::pair<float, std::int32_t>>{
             {0.0f, 1}, {14.9f, 1}, {15.0f, 2}, {40.0f, 3}, {-5.0f, 1}, {notANumber, 1}, {1e30f, 256}})
        EXPECT_EQ(Ship::CountFlightSubSteps(speed), steps) << speed;

    // Full throttle on engines of top speed 40 covers 40 units a second.
    Ship& ship = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    StartWorld({&ship});
    ship.SetFreeFlight(1.0f);
    // Three seconds let the engines reach top speed. The assertion after it stops the test
    // otherwise, since the 20 units expected below are 40 times half a second and hold only at
    // full speed.
    Run(180);
    ASSERT_FLOAT_EQ(ship.GetEngineSpeed(), 40.0f);
    const float before = ship.GetEntity()->position.z;
    ship.Fly(0.5f);
    EXPECT_NEAR(ship.GetEntity()->position.z - before, 20.0f, 1e-3f);
}

TEST_F(ShipFlightTest, SteeringInputsTurnTheShipThroughDampedRates)
{
    Ship& ship = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    StartWorld({&ship});
    // The point lies square to the side, which asks for a full yaw input. With rotateSpeed 1.5 and
    // dampTime 0.5, one frame brings the rate to 1.5 / 60 / 0.5 = 0.05 rad/s.
    ship.SetOrder({100, 0, 0, 0}, Ship::kOrderGoToPoint, nullptr, 5.0f);
    Run(1);
    // Half a second of damping: a sixtieth of the way to 1.5 rad/s.
    EXPECT_NEAR(ship.GetTurnRates().turn, 1.5f * kFrame / 0.5f, 1e-4f);
    Run(120);
    // After two more seconds the nose is within about 26 degrees of the x axis, as the cosine of
    // that angle is 0.9.
    EXPECT_GT(ship.GetEntity()->forward.x, 0.9f);
}

// Both blue ships get the same tactic and have the same enemy near; the gun in the fighter's
// record is what lets it take a target.
TEST_F(ShipFlightTest, FightingShipsTargetOnlyWithTurrets)
{
    Ship& unarmed = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    Ship& armed = Build(kFighter, 11, kBlue, {0, 50, 0, 0});
    Ship& enemy = Build(kPlain, 12, kRed, {0, 0, 100, 0});
    unarmed.SetTactic(1);
    armed.SetTactic(1);
    StartWorld({&unarmed, &armed, &enemy});
    // Looked at after each frame, because a target taken and dropped in between would not show at
    // the end.
    for (int frame = 0; frame < 120; ++frame)
    {
        Run(1);
        EXPECT_EQ(unarmed.GetTarget(), nullptr);
        EXPECT_NE(unarmed.GetAiState(), Ship::kAttackState);
    }
    EXPECT_EQ(armed.GetTarget(), &enemy);
    EXPECT_EQ(armed.GetAiState(), Ship::kAttackState);
    // The target was taken in the first frame, which set the timer to 30. The other 119 frames
    // counted it down to about 28.02.
    EXPECT_NEAR(armed.GetRetargetTimer(), 30.0f - 119 * kFrame, 1e-3f);
    // Without a target the unarmed ship keeps turning about inside the zone.
    EXPECT_EQ(unarmed.GetAiState(), Ship::kGoToPointState);
}

// Only kCapital records carry class 2. Seen from the hunter, the friend is 10 away, the plain
// enemy 50, and the hostile capitals 200, 300 and 900.
TEST_F(ShipFlightTest, TheNearestEnemyOfAClassPassesOverNearerShipsOfOtherClassesAndFriends)
{
    Ship& hunter = Build(kPlain, 10, kBlue, {0, 0, 0, 0});
    Ship& friendly = Build(kCapital, 11, kBlue, {0, 0, 10, 0});
    Ship& fighter = Build(kPlain, 12, kRed, {0, 0, 50, 0});
    Ship& far = Build(kCapital, 13, kRed, {0, 0, 300, 0});
    Ship& near = Build(kCapital, 14, kRed, {0, 0, 200, 0});
    Ship& beyondReach = Build(kCapital, 15, kRed, {0, 0, 900, 0});
    StartWorld({&hunter, &friendly, &fighter, &far, &near, &beyondReach});

    // The plain search settles on the fighter; the class search does not
    // take that target for one of its class.
    EXPECT_EQ(hunter.FindNearestEnemy(), &fighter);
    EXPECT_EQ(hunter.FindNearestEnemyOfClass(2), &near);
    // A class without ships gives null but does not cost the hunter its target: the next class 2
    // search still returns near, although far has moved closer, to 100.
    EXPECT_EQ(hunter.FindNearestEnemyOfClass(5), nullptr);
    // Its find stays the target while it lives, then the next one is taken.
    far.SetPosition({0, 0, 100, 0});
    EXPECT_EQ(hunter.FindNearestEnemyOfClass(2), &near);
    near.Destroy();
    EXPECT_EQ(hunter.FindNearestEnemyOfClass(2), &far);
    far.Destroy();
    // One hostile capital is still alive, but at 900 it lies outside the search's reach.
    EXPECT_EQ(hunter.FindNearestEnemyOfClass(2), nullptr);
}

TEST_F(ShipFlightTest, MoveByRollsThenMovesAheadAndPlacesTheParts)
{
    Ship& ship = Build(kFighter, 10, kBlue, {5, 0, 0, 0});
    StartWorld({&ship});
    // A quarter turn of roll lays the up vector along x; fabs leaves open to which side. Rolling
    // turns about the forward axis, so the ten units still go along z and x stays 5.
    ship.MoveBy(10.0f, 0.5f * 3.1415927f);
    const GameEntity& entity = *ship.GetEntity();
    EXPECT_NEAR(entity.position.z, 10.0f, 1e-4f);
    EXPECT_NEAR(entity.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(entity.up.x), 1.0f, 1e-4f);
    EXPECT_NEAR(entity.up.y, 0.0f, 1e-4f);
    // Row 3 of the matrix is the position and row 1 the up axis, so the model is shown to follow
    // the entity's new pose.
    const Matrix4 placed = entity.GetWorldMatrix();
    EXPECT_NEAR(placed.rows[3].z, 10.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(placed.rows[1].x), 1.0f, 1e-4f);
}

// The low and far ships have tactic 1 and are sent back, to height 0 or towards the centre. With
// tactic 2 the outlying ship idles and the one at the centre flies freely at full throttle. One
// frame is enough for each to decide.
TEST_F(ShipFlightTest, ZoneRulesBringStraysBack)
{
    Ship& low = Build(kUnarmed, 10, kBlue, {0, -100, 0, 0});
    Ship& far = Build(kUnarmed, 11, kBlue, {1500, 0, 0, 0});
    Ship& cruiser = Build(kUnarmed, 12, kBlue, {1300, 0, 0, 0});
    Ship& near = Build(kUnarmed, 13, kBlue, {0, 0, 0, 0});
    low.SetTactic(1);
    far.SetTactic(1);
    cruiser.SetTactic(2);
    near.SetTactic(2);
    StartWorld({&low, &far, &cruiser, &near});
    Run(1);
    EXPECT_EQ(low.GetAiState(), Ship::kGoToPointState);
    EXPECT_FLOAT_EQ(low.GetAiPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(low.GetAiDistance(), 50.0f);
    EXPECT_EQ(far.GetAiState(), Ship::kGoToPointState);
    EXPECT_FLOAT_EQ(far.GetAiPoint().x, 0.0f);
    EXPECT_FLOAT_EQ(far.GetAiDistance(), 1200.0f);
    EXPECT_EQ(cruiser.GetAiState(), Ship::kIdleState);
    EXPECT_EQ(near.GetAiState(), Ship::kFreeFlightState);
    EXPECT_FLOAT_EQ(near.GetEngines()->GetDemandedThrottle(), 1.0f);
}

// The duration is 2 ln 11, about 4.80 seconds or 288 frames, and does not depend on the distance.
// The same glide object serves both distances, so Start must clear the progress of the run before.
TEST_F(ShipFlightTest, TheGlideTakesAboutFourPointEightSecondsAtAnyDistance)
{
    DockingGlide glide;
    glide.SetSlot({{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}});
    for (const float distance : {5.0f, 500.0f})
    {
        glide.Start({{0, 0, -distance, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}});
        // Starts at 1 because the call to Advance that reports the end does not pass through the
        // loop body.
        int frames = 1;
        while (!glide.Advance(kFrame))
            ++frames;
        EXPECT_NEAR(static_cast<float>(frames) * kFrame, 2.0f * std::log(11.0f), 0.05f) << distance;
        // Compared without the wider tolerance used for the time: the glide must end on the slot
        // itself, not just close to it.
        EXPECT_FLOAT_EQ(glide.Current().position.z, 0.0f);
    }
}

TEST_F(ShipFlightTest, TwoShipsDockingAtOnceGlideFromTheirOwnPosesIntoTheirOwnSlots)
{
    Ship& carrier = Build(kCarrier, 10, kBlue, {0, 0, 0, 0});
    Ship& first = Build(kPlain, 11, kBlue, {0, 0, -50, 0});
    Ship& second = Build(kPlain, 12, kBlue, {0, 0, -200, 0});
    StartWorld({&carrier, &first, &second});
    first.SetOrder({}, Ship::kOrderDock, &carrier, 0.0f);
    second.SetOrder({}, Ship::kOrderDock, &carrier, 0.0f);
    Run(3);
    // Three frames bring both ships into the glide. Sound 130 has been played once for each of
    // them.
    ASSERT_EQ(first.GetAiSubState(), 3);
    ASSERT_EQ(second.GetAiSubState(), 3);
    EXPECT_EQ(sounds.played, (std::vector<std::int32_t>{130, 130}));
    // Halfway both are the same share of the way from their own start to
    // their own slot: PARK1 at (0, 0, 3) and the missing second place at
    // the carrier's origin, both six units out along its forward axis.
    Run(144);
    // The share of the way still to go. The first ship covers 59 units, from -50 to 9, and the
    // second 206, from -200 to 6. At a share of 0.5 they would be at -20.5 and -97. A glide state
    // shared between them would break this relation.
    const float startShare = (9.0f - first.GetEntity()->position.z) / 59.0f;
    EXPECT_GT(startShare, 0.2f);
    EXPECT_LT(startShare, 0.8f);
    EXPECT_NEAR(second.GetEntity()->position.z, 6.0f * (1.0f - startShare) - 200.0f * startShare, 1e-3f);
    // 347 frames in all, about 5.8 seconds, which is past the 4.8 seconds of a glide.
    Run(200);
    for (Ship* ship : {&first, &second})
    {
        EXPECT_EQ(ship->GetAiState(), Ship::kDockedState);
        EXPECT_EQ(ship->GetDockedAtId(), 10);
    }
    EXPECT_FLOAT_EQ(first.GetEntity()->position.z, 9.0f);
    EXPECT_FLOAT_EQ(second.GetEntity()->position.z, 6.0f);
    EXPECT_FLOAT_EQ(second.GetSpawnPoint().z, 6.0f);

    // Undocking gives up the place and the carrier at once, before the ship has moved away, so the
    // bay can hand out the slot again.
    second.Undock();
    EXPECT_EQ(second.GetAiState(), Ship::kUndockingState);
    EXPECT_EQ(second.GetCarrier(), nullptr);
    EXPECT_EQ(carrier.GetDockingBay()->SlotOf(&second), -1);
    // One frame more than three seconds, by which time undocking has turned into free flight.
    Run(181);
    EXPECT_EQ(second.GetAiState(), Ship::kFreeFlightState);
    // Docking at once takes the free place without a glide.
    second.SetPosition({0, 0, -300, 0});
    // Takes effect inside SetOrder, with no frame run. The first ship still holds PARK1, so the
    // second gets its old place back at z = 6.
    second.SetOrder({}, Ship::kOrderDockAtOnce, &carrier, 0.0f);
    EXPECT_EQ(second.GetAiState(), Ship::kDockedState);
    EXPECT_EQ(second.GetCarrier(), &carrier);
    EXPECT_FLOAT_EQ(second.GetEntity()->position.z, 6.0f);
}

// The spheres are 32 apart, which makes the ship's radius 8. A count of n tests n - 1 spheres: 0
// and 1 test none, 2 tests the one at 32 and misses the blocker, and 3 reaches the one at 64 where
// it stands.
TEST_F(ShipFlightTest, PathsAreTestedFourRadiiApartAndOneStepIsAlwaysClear)
{
    Ship& ship = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    // The first sphere stands 32 ahead, the second 64.
    Ship& blocker = Build(kPlain, 11, kRed, {0, 0, 64, 0});
    StartWorld({&ship, &blocker});
    EXPECT_TRUE(ship.PathClear(1));
    EXPECT_TRUE(ship.PathClear(0));
    EXPECT_TRUE(ship.PathClear(2));
    EXPECT_FALSE(ship.PathClear(3));
    // A removed ship no longer blocks, however long the path.
    blocker.SetRemoved(true);
    EXPECT_TRUE(ship.PathClear(50));
}

// The blocker stands 64 ahead of one ship, while the other flies 500 higher with nothing in its
// way.
TEST_F(ShipFlightTest, ABlockedJumpAbortsToFreeFlightAndAClearOneStartsTheDrive)
{
    Ship& blocked = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    Ship& clear = Build(kUnarmed, 11, kBlue, {0, 500, 0, 0});
    Ship& blocker = Build(kPlain, 12, kRed, {0, 0, 64, 0});
    StartWorld({&blocked, &clear, &blocker});
    blocked.SetOrder({0, 0, 1, 0}, Ship::kOrderHyperjump, nullptr, 0.0f);
    clear.SetOrder({0, 0, 1, 0}, Ship::kOrderHyperjump, nullptr, 0.0f);
    Run(1);
    // Immunity starts with the first frame of the order, before the path has been judged, so an
    // abort has to take it away again.
    EXPECT_TRUE(blocked.IsImmune());
    Run(1);
    EXPECT_EQ(blocked.GetAiState(), Ship::kFreeFlightState);
    EXPECT_FALSE(blocked.IsImmune());
    EXPECT_FLOAT_EQ(blocked.GetEngines()->GetDemandedThrottle(), 0.1f);

    // Facing the way already: sub-states 1 to 4 in one frame, the drive
    // the next.
    EXPECT_EQ(clear.GetAiSubState(), 4);
    // The order's y was 0 and the ship flies at 500, so the stored value includes the ship's own
    // position.
    EXPECT_FLOAT_EQ(clear.GetJumpDirection().y, 500.0f);
    Run(1);
    EXPECT_EQ(clear.GetAiState(), Ship::kJumpState);
    EXPECT_TRUE(clear.GetEngines()->IsJumping());
    // Ending a jump returns to free flight at full throttle, whereas the aborted one above was
    // left at 0.1.
    clear.EndHyperjump();
    EXPECT_EQ(clear.GetAiState(), Ship::kFreeFlightState);
    EXPECT_FALSE(clear.GetEngines()->IsJumping());
    EXPECT_FLOAT_EQ(clear.GetEngines()->GetDemandedThrottle(), 1.0f);
}

TEST_F(ShipFlightTest, OrdersSetTheirStatesAndEvasionDrawsFromTheGenerator)
{
    Ship& ship = Build(kUnarmed, 10, kBlue, {0, 0, 0, 0});
    Ship& other = Build(kPlain, 11, kRed, {0, 0, 5, 0});
    StartWorld({&ship, &other});
    ship.SetOrder({}, Ship::kOrderAttack, &other, 0.0f);
    EXPECT_EQ(ship.GetTarget(), &other);
    EXPECT_EQ(ship.GetAiState(), Ship::kAttackState);
    ship.SetOrder({}, Ship::kOrderFlee, &other, 0.0f);
    EXPECT_EQ(ship.GetAiState(), Ship::kFleeState);
    EXPECT_FLOAT_EQ(ship.GetAiDistance(), 10.0f);
    ship.SetOrder({}, Ship::kOrderStraightFlight, nullptr, 0.0f);
    EXPECT_EQ(ship.GetAiState(), Ship::kStraightFlightState);
    EXPECT_FLOAT_EQ(ship.GetAiTimer(), 2.0f);
    // A number that is no known order leaves the state as it was.
    ship.SetOrder({}, 42, nullptr, 0.0f);
    EXPECT_EQ(ship.GetAiState(), Ship::kStraightFlightState);

    // A second generator in the same starting state foretells the draws. This works only while
    // nothing draws from the shared one before the order, and while the time is drawn before the
    // code. The time is 0, 0.5 or 1 second and the code 10 to 13.
    RuntimeRandom expected;
    const float seconds = static_cast<float>(expected.Next() % 3) * 0.5f;
    const float code = 10.0f + static_cast<float>(expected.Next() % 4);
    ship.SetOrder({}, Ship::kOrderEvade, nullptr, 0.0f);
    EXPECT_EQ(ship.GetAiState(), Ship::kEvadeState);
    EXPECT_FLOAT_EQ(ship.GetAiTimer(), seconds);
    EXPECT_FLOAT_EQ(ship.GetAiDistance(), code);
    // Two extra frames cover the truncation in the cast and the frame in which the timer runs out.
    Run(static_cast<int>(seconds / kFrame) + 2);
    EXPECT_EQ(ship.GetAiState(), Ship::kIdleState);
}

TEST_F(ShipFlightTest, CarriersLaunchOneSquadronAndSkipBrokenRecords)
{
    Ship& carrier = Build(kLauncher, 10, kBlue, {0, 0, 0, 0});
    Ship& broken = Build(kBrokenLauncher, 11, kBlue, {0, 200, 0, 0});
    Ship& enemy = Build(kPlain, 12, kRed, {0, 0, 300, 0});
    StartWorld({&carrier, &broken, &enemy});
    Run(1);
    EXPECT_EQ(carrier.GetTarget(), &enemy);
    EXPECT_EQ(carrier.GetHangarDoorState(), Ship::kDoorsOpening);
    // The list is not emptied during the test, so these are totals since its start: a sound
    // repeated while the doors move would raise the count.
    const auto heard = [this](std::int32_t soundId) {
        return std::count_if(sounds.placed.begin(), sounds.placed.end(),
                             [soundId](const HeardWorldSounds::Placed& sound) { return sound.soundId == soundId; });
    };
    EXPECT_EQ(heard(122), 1);
    Run(30);
    EXPECT_EQ(heard(122), 1);
    EXPECT_EQ(heard(121), 1);
    // Stops here on a wrong number, as the loop below would pass without checking anything if no
    // ship had left.
    ASSERT_EQ(carrier.GetLaunchedShips().size(), 2u);
    EXPECT_EQ(carrier.GetShipsOnBoard(), 2);
    EXPECT_NE(carrier.GetHangarDoorState(), Ship::kDoorsOpen);
    for (const Ship* fighter : carrier.GetLaunchedShips())
    {
        EXPECT_EQ(fighter->GetShipId(), Ship::kLaunchedShipId);
        EXPECT_EQ(fighter->GetParty(), kBlue);
        EXPECT_EQ(fighter->GetTactic(), 1);
    }
    // With a squadron size of 0 the launcher keeps its four ships and its doors shut, although the
    // enemy is near.
    EXPECT_EQ(broken.GetShipsOnBoard(), 4);
    EXPECT_EQ(broken.GetHangarDoorState(), Ship::kDoorsClosed);
    // One squadron flies: no more leave while both live.
    Run(60);
    EXPECT_EQ(carrier.GetLaunchedShips().size(), 2u);
}

TEST_F(ShipFlightTest, TheAimAssistAimsAtAHostileTargetInFrontWithinRange)
{
    // SetUp makes only blue and red hostile; the pilot is in party 0 and needs a relation of its
    // own.
    PartyRelations::Instance().SetRelation(0, kRed, PartyRelations::kHostile);
    Ship& pilot = Build(kFighter, 10, 0, {0, 0, 0, 0});
    Ship& enemy = Build(kPlain, 11, kRed, {0, 0, 100, 0});
    StartWorld({&pilot, &enemy});
    pilot.SetTarget(&enemy);
    struct Case
    {
        bool autoTargeting;
        Vector4 enemyAt;
        std::int32_t state;
    };
    // The first case aims. Each of the others changes one condition: assistance switched off, the
    // target out of range at 5000, and the target square to the side.
    for (const Case& item : {Case{true, {0, 0, 100, 0}, Ship::kAimAssistAiming},
                             Case{false, {0, 0, 100, 0}, Ship::kAimAssistNone},
                             Case{true, {0, 0, 5000, 0}, Ship::kAimAssistNone},
                             Case{true, {100, 0, 0, 0}, Ship::kAimAssistNone}})
    {
        Ship::SetAutoTargeting(item.autoTargeting);
        enemy.SetPosition(item.enemyAt);
        pilot.UpdateAimAssist();
        EXPECT_EQ(Ship::GetAimAssistState(), item.state) << item.enemyAt.x << ' ' << item.enemyAt.z;
        // A standing target is led to itself; without assistance the
        // guns aim 20 ahead.
        const float aimZ = item.state == Ship::kAimAssistAiming ? item.enemyAt.z : 20.0f;
        EXPECT_NEAR(pilot.GetAiPoint().z, aimZ, 1e-3f);
    }
    // The switch is static and would carry over into later tests.
    Ship::SetAutoTargeting(false);
}

// Two hostile fighters find each other and fight until one of them is
// dead, red starting turned aside; every run ends the same way.
TEST_F(ShipFlightTest, TwoHostileFightersFightUntilOneDies)
{
    struct Outcome
    {
        int frames = 0;
        std::int32_t survivor = 0;
        float survivorHitPoints = 0.0f;
    };
    // Seeds again because the first fight has used up draws from SetUp's seed. The ships get the
    // same ids, places and headings both times, so any difference in outcome comes from state left
    // behind.
    const auto fight = [this]() {
        GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
        Ship& blue = Build(kFighter, 20, kBlue, {0, 0, -150, 0});
        Ship& red = Build(kFighter, 21, kRed, {10, 5, 150, 0}, 90.0f);
        blue.SetTactic(1);
        red.SetTactic(1);
        StartWorld({&blue, &red});
        world.ShowAll();
        Outcome outcome;
        bool blueFound = false;
        bool redFound = false;
        // Gives up after 7200 frames, two minutes of flight, so that a fight without an end fails
        // instead of hanging.
        while (blue.IsAlive() && red.IsAlive() && outcome.frames < 60 * 120)
        {
            Run(1);
            ++outcome.frames;
            // Remembered once seen, since a target may be gone again by the time the fight ends.
            blueFound = blueFound || blue.GetTarget() == &red;
            redFound = redFound || red.GetTarget() == &blue;
        }
        EXPECT_TRUE(blueFound);
        EXPECT_TRUE(redFound);
        const Ship& survivor = blue.IsAlive() ? blue : red;
        outcome.survivor = survivor.GetShipId();
        outcome.survivorHitPoints = survivor.GetHitPoints();
        // Fails when both are dead as well as when time ran out with both alive.
        EXPECT_NE(blue.IsAlive(), red.IsAlive());
        // The world drops its pointers before the registry destroys the ships they lead to. The
        // outcome was copied out beforehand, so nothing returned refers to a dead ship.
        world.HideAll();
        world.Reset();
        ShipRegistry::Instance().Clear();
        return outcome;
    };
    const Outcome first = fight();
    const Outcome second = fight();
    EXPECT_LT(first.frames, 60 * 120);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.survivor, 20);
    EXPECT_EQ(first.survivor, second.survivor);
    EXPECT_FLOAT_EQ(first.survivorHitPoints, second.survivorHitPoints);
}
} // namespace
