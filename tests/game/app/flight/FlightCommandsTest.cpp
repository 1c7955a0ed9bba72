/*
 * Checks what each flight action does to the player, the ship, its target and the camera. The
 * fixture reads ship and weapon records, and StartFlight puts the player's ship into free flight
 * with the other ships of a test. Press then sends one action through commands.Handle with a step
 * of 0.1, and the test looks at the state that results. That state carries over from press to
 * press, so the order of presses within a test matters.
 */
#include "game/app/flight/FlightCommands.h"

#include "game/world/ChaseCamera.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/RadioSink.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/Turret.h"

#include "support/FlightScene.h"
#include "support/RecordedRadio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class FlightCommandsTest : public FlightScene
{
protected:
    static constexpr std::int32_t kGun = 22;
    static constexpr std::int32_t kMissile = 6;
    static constexpr std::int32_t kEnemy = 2;
    // Three engine parts and no turret to aim at.
    static constexpr std::int32_t kPartedEnemy = 3;

    void SetUp() override
    {
        // The base scene is set up before its records are read. The player's ship has engines,
        // flares and a gun; kEnemy has a cannon as its part to aim at, and kPartedEnemy has
        // engines alone.
        FlightScene::SetUp();
        ReadRecords({{"CANNON",
                      {{"ID", kGun}, {"MID", kBullet}, {"maxshots", 10}, {"ammoQuadID", 5}, {"targetQuadID", 6}}},
                     {"MISSILE", {{"ID", kMissile}, {"mesh", std::string("Ships/Turret.mod")}, {"time", 5.0f}}},
                     ShipRecord(kShip, {{"enginesID", kEngines}, {"flare_cannonID", kFlares}, {"cannonID1", kGun}}),
                     ShipRecord(kEnemy, {{"name", std::string("translateFighter")}, {"cannonID1", kCannon}}),
                     ShipRecord(kPartedEnemy, {{"name", std::string("translateBomber")}, {"enginesID", kEngines}})});
    }

    // The player's ship at the origin facing +z, in free flight, then the
    // others in the world's lists.
    Ship& StartFlight(const std::vector<Ship*>& others = {})
    {
        return TakeOff(MakeShip(kShip, 1, 0), others);
    }

    // Returns whether the action was a flight action, not whether it had an effect. padPrecision
    // gives some actions another meaning.
    bool Press(std::int32_t action, bool padPrecision = false)
    {
        return commands.Handle(action, 0.1f, padPrecision);
    }
};

TEST_F(FlightCommandsTest, OnlyTheFlightActionsAreHandledEvenWithoutAShip)
{
    EXPECT_FALSE(Press(310));
    EXPECT_FALSE(Press(333));
    EXPECT_FALSE(Press(0));
    // No ship has taken off here, so the actions must be accepted without one. Alternating
    // padPrecision by even and odd actions sends some of them down its other paths.
    for (std::int32_t action = FlightCommands::kFire; action <= FlightCommands::kLastAction; ++action)
        EXPECT_TRUE(Press(action, action % 2 == 0)) << action;
    EXPECT_EQ(player.GetTarget(), nullptr);
}

TEST_F(FlightCommandsTest, FireAnswersAMissileNearerThanOneHundredWithAFlareAndOtherwiseAims)
{
    struct Case
    {
        float missileDistance;
        bool flare;
    };
    Ship& ship = StartFlight();
    ASSERT_NE(ship.GetMainTurret(), nullptr);
    // The flare of the second case is the first one used.
    for (const Case& c : {Case{101.0f, false}, Case{99.0f, true}})
    {
        Missile missile;
        missile.Fire({0, 0, c.missileDistance, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, nullptr, nullptr, kMissile);
        ASSERT_TRUE(missile.IsInFlight());
        player.SetIncomingMissile(&missile);
        // Clears what the case before left, so the check below sees the effect of this press
        // alone.
        ship.SetFireHeld(false);

        EXPECT_TRUE(Press(FlightCommands::kFire));

        EXPECT_EQ(ship.GetFlareCount(), c.flare ? 3 : 4) << c.missileDistance;
        // The flare ends the threat: the player no longer has an incoming missile, the turret has
        // to cool down for 1.5, and the press does not count as holding fire.
        EXPECT_EQ(player.GetIncomingMissile(), c.flare ? nullptr : &missile) << c.missileDistance;
        EXPECT_FLOAT_EQ(ship.GetMainTurret()->GetCooldown(), c.flare ? 1.5f : 0.0f) << c.missileDistance;
        EXPECT_EQ(ship.IsFireHeld(), !c.flare) << c.missileDistance;
        // The player keeps a pointer to this local missile, so it is cleared before the missile
        // goes out of scope.
        player.SetIncomingMissile(nullptr);
        missile.Release();
    }
}

TEST_F(FlightCommandsTest, FireDoesNothingWhileLockedOrOutOfFreeFlight)
{
    Ship& ship = StartFlight();
    player.SetFireLock(true);
    Press(FlightCommands::kFire);
    EXPECT_FALSE(ship.IsFireHeld());

    player.SetFireLock(false);
    ship.SetAiState(Ship::kDockedState);
    Press(FlightCommands::kFire);
    EXPECT_FALSE(ship.IsFireHeld());

    // With the lock off and free flight restored the same press works, which shows that each of
    // the two conditions had blocked it.
    ship.SetAiState(Player::kFreeFlightState);
    Press(FlightCommands::kFire);
    EXPECT_TRUE(ship.IsFireHeld());
}

TEST_F(FlightCommandsTest, NearestTargetTakesTheEnemyAheadAndASecondPressItsNearestPart)
{
    // The enemy behind is nearer, at 5 against 25, and the ship of party 3 is nearer too, at 24,
    // yet the enemy ahead must win.
    Ship& ahead = MakeShip(kEnemy, 2, 2, {0, 0, 25, 0});
    Ship& behind = MakeShip(kEnemy, 3, 2, {0, 0, -5, 0});
    Ship& neutral = MakeShip(kEnemy, 4, 3, {0, 0, 24, 0});
    StartFlight({&behind, &neutral, &ahead});

    Press(FlightCommands::kNearestTarget);
    EXPECT_TRUE(nearestTarget);
    ASSERT_EQ(player.GetTarget(), &ahead);
    EXPECT_EQ(player.GetTargetedPart(), 0);

    Press(FlightCommands::kNearestTarget);
    // The expected part is the one nearest to a point 10 ahead of the player's ship, which sits at
    // the origin facing +z. Part 0 means the whole ship, so a real part is above 0.
    const std::int32_t nearestPart = ahead.NearestTargetablePart({0, 0, 10, 0});
    ASSERT_GT(nearestPart, 0);
    EXPECT_EQ(player.GetTarget(), &ahead);
    EXPECT_EQ(player.GetTargetedPart(), nearestPart);

    // With a part selected the press goes back to the whole ship.
    Press(FlightCommands::kNearestTarget);
    EXPECT_EQ(player.GetTargetedPart(), 0);

    // With the enemy ahead gone, the one behind is taken: it is passed over only while there is an
    // enemy in front.
    ahead.SetRemoved(true);
    Press(FlightCommands::kNearestTarget);
    EXPECT_EQ(player.GetTarget(), &behind);
}

TEST_F(FlightCommandsTest, PartsCycleThroughTheTargetsPartsAndBackToTheWholeShip)
{
    Ship& target = MakeShip(kPartedEnemy, 2, 2, {0, 0, 50, 0});
    StartFlight({&target});
    ASSERT_EQ(target.CountTargetableParts(), 3);
    Press(FlightCommands::kNextPart);
    EXPECT_EQ(player.GetTargetedPart(), 0) << "no target, no part";

    player.SetTarget(&target);
    std::vector<std::int32_t> parts;
    for (int press = 0; press < 4; ++press)
    {
        Press(FlightCommands::kNextPart);
        parts.push_back(player.GetTargetedPart());
    }
    // Three parts give the steps 1, 2, 3 and then 0 for the whole ship; a step back from 0 leads
    // to the last part, 3.
    EXPECT_EQ(parts, (std::vector<std::int32_t>{1, 2, 3, 0}));

    Press(FlightCommands::kPreviousPart);
    EXPECT_EQ(player.GetTargetedPart(), 3);
    EXPECT_EQ(target.GetTargetedPartKind(), Ship::kEnginePart);
    Press(FlightCommands::kPreviousPart);
    EXPECT_EQ(player.GetTargetedPart(), 2);
}

TEST_F(FlightCommandsTest, TargetStepsSkipPartiesOneAndTwoWithPadPrecisionAndRestartTheLockOn)
{
    Ship& first = MakeShip(kEnemy, 2, 1, {0, 0, 50, 0});
    Ship& second = MakeShip(kEnemy, 3, 2, {0, 0, 60, 0});
    Ship& third = MakeShip(kEnemy, 4, 3, {0, 0, 70, 0});
    StartFlight({&first, &second, &third});

    // Set to locked by hand, so that the reset made by the change of target can be seen.
    player.SetLockOnState(Player::kLocked);
    Press(FlightCommands::kNextTarget);
    EXPECT_EQ(player.GetTarget(), &first);
    EXPECT_EQ(player.GetLockOnState(), Player::kNotLocked);
    Press(FlightCommands::kNextTarget);
    EXPECT_EQ(player.GetTarget(), &second);

    // Without a target the step begins at the front of the list, where parties 1 and 2 are passed
    // over and the third ship is the first to qualify.
    player.SetTarget(nullptr);
    Press(FlightCommands::kNextTarget, true);
    EXPECT_EQ(player.GetTarget(), &third);
    // Without padPrecision the step back stops at the ship of party 2 again.
    Press(FlightCommands::kPreviousTarget);
    EXPECT_EQ(player.GetTarget(), &second);

    player.SetLockOnState(Player::kLocked);
    Press(FlightCommands::kNextMissionTarget);
    EXPECT_TRUE(nextMissionTarget);
    EXPECT_EQ(player.GetTarget(), &third);
    EXPECT_EQ(player.GetLockOnState(), Player::kNotLocked);
}

TEST_F(FlightCommandsTest, OnlyAChangeToAHostileTargetIsCalledOnTheRadio)
{
    Ship& neutral = MakeShip(kEnemy, 2, 1, {0, 0, 50, 0});
    Ship& hostile = MakeShip(kEnemy, 3, 2, {0, 0, 60, 0});
    StartFlight({&neutral, &hostile});
    RecordedRadio radio;
    // The radio is shared by all ships and points at a local object, so it must be taken away
    // again before the test ends.
    Ship::SetRadio(&radio);

    Press(FlightCommands::kNextTarget);
    EXPECT_TRUE(radio.said.empty());
    // The step goes from the ship of party 1 to that of party 2, the hostile one, and gives a
    // single call; the step back adds none.
    Press(FlightCommands::kNextTarget);
    const RecordedRadio::Said engaged{RadioMessage::kPilotTargetEngaged, FlightCommands::kTargetEngagedVoice};
    EXPECT_EQ(radio.said, (std::vector<RecordedRadio::Said>{engaged}));
    Press(FlightCommands::kPreviousTarget);
    EXPECT_EQ(player.GetTarget(), &neutral);
    EXPECT_EQ(radio.said.size(), 1u);
    Ship::SetRadio(nullptr);
}

TEST_F(FlightCommandsTest, CockpitLockKeepsTheCockpitButThePadPrecisionToggleStillSwitches)
{
    StartFlight();
    ASSERT_EQ(player.GetViewMode(), ChaseCamera::kChase);
    Press(FlightCommands::kSwitchCamera);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);
    Press(FlightCommands::kSwitchCamera);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kChase);

    // Under the lock the first press still leaves the chase view for the cockpit, and the second
    // no longer leads back.
    cockpitLock = true;
    Press(FlightCommands::kSwitchCamera);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);
    Press(FlightCommands::kSwitchCamera);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);

    // With padPrecision this action switches the camera instead of choosing a part, and the lock
    // does not hold it.
    Press(FlightCommands::kNextPart, true);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kChase);
}

TEST_F(FlightCommandsTest, ThrottleAndRollActOnTheShipInFreeFlight)
{
    Ship& ship = StartFlight();
    // Five per second from the throttle the engines run at.
    Press(FlightCommands::kAccelerate);
    // A step of 0.1 at 5 per second gives 0.5.
    EXPECT_FLOAT_EQ(ship.GetEngines()->GetDemandedThrottle(), 0.5f);
    Press(FlightCommands::kDecelerate);
    EXPECT_FLOAT_EQ(ship.GetEngines()->GetDemandedThrottle(), 0.0f);

    Press(FlightCommands::kRollLeft);
    EXPECT_FLOAT_EQ(player.GetRollInput(), -1.5f);
    Press(FlightCommands::kRollRight);
    // The second press replaces the roll of the first; added up, the two would give 0.
    EXPECT_FLOAT_EQ(player.GetRollInput(), 1.5f);

    // Cleared first, so that a roll accepted while docked would show.
    player.SetRollInput(0.0f);
    ship.SetAiState(Ship::kDockedState);
    Press(FlightCommands::kRollLeft);
    EXPECT_FLOAT_EQ(player.GetRollInput(), 0.0f);
}
} // namespace
