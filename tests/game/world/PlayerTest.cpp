/*
 * Drives a Player through points, kills, steering, autopilot, hits, fleets and saves, and checks
 * its state along with what it asked of its host. The fixture loads ship records and sets the
 * player up; most flight tests then take a ship in free flight, change something, and call Update
 * so that the player notices. A recording host keeps the messages, sounds, rumbles and
 * achievements for the checks. Fleets live in a manager shared by the whole program, so the tests
 * that add one clear it themselves.
 */
#include "game/world/Player.h"

#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "support/DocumentRoundTrip.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PlayerTest : public ShipScene
{
protected:
    // Identifies the ship itself, as opposed to kShip, which picks the record it is built from.
    static constexpr std::int32_t kPlayerShipId = 7;

    void SetUp() override
    {
        ShipScene::SetUp();
        // The first record supplies the quads and engines of the flown ship. Record 2 has
        // statistics index 0 and so is never counted, while record 3 has index 4 and earns
        // achievement 9 at two kills.
        ReadRecords({ShipRecord(kShip, {{"HUD_quad_ID", 100}, {"mapQuad", 12}, {"enginesID", kEngines}}),
                     ShipRecord(2, {{"showInStats", 0}}),
                     ShipRecord(3, {{"showInStats", 4}, {"achievementNum", 9}, {"achievementKills", 2}})});
        player.Setup();
    }

    // Runs in the reverse order of the set-up: the player lets go of its ship before the world is
    // reset and the scene is taken down.
    void TearDown() override
    {
        player.Release();
        world.Reset();
        ShipScene::TearDown();
    }

    // Sets the free flight state before the player takes the ship, as steering reaches a ship only
    // in that state. The reference returned lets a test move the ship afterwards. Taking it
    // already counts as one steering reset on the host.
    Ship& TakeFreeFlyingShip(const Vector4& position)
    {
        Ship& ship = MakeShip(kShip, kPlayerShipId, 0, position);
        ship.SetAiState(Player::kFreeFlightState);
        world.StartMission(ship);
        player.TakeShip(ship);
        return ship;
    }

    std::string WriteSave(bool xml)
    {
        return DocumentRoundTrip(xml).Write([this](DataWriter& writer) {
            player.WritePlayerShip(writer);
            player.WriteStats(writer);
        });
    }

    // Read back as the game state is: each element to its reader.
    static void ReadSave(const std::string& bytes, bool xml, Player& reader)
    {
        // Elements with other names are skipped. Kills come in elements of their own and are added
        // through a separate reader.
        DocumentRoundTrip(xml).Read(bytes, [&reader](const std::string& name, ElementAttributes& attributes) {
            if (name == "PLAYERSHIP")
                reader.ReadPlayerShip(attributes, true);
            else if (name == "PLAYERSTATS")
                reader.ReadStats(attributes);
            else if (name == "PLAYERKILLS")
                reader.ReadKill(attributes);
        });
    }

    // The order matters: the player is built from the host and the world, so both have to be
    // constructed before it and destroyed after it.
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
};

// The message carries the amount of the change, not the new total. A change of zero counts as a
// loss, so the second and third calls both give the loss message, and the total is 25 + 0 - 5 =
// 20.
TEST_F(PlayerTest, PointsShowTheGainMessageOrTheLossMessageInRed)
{
    player.AddPoints(25);
    player.AddPoints(0);
    player.AddPoints(-5);

    EXPECT_EQ(player.GetPoints(), 20);
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].number, Player::kPointsMessage);
    EXPECT_EQ(host.messages[0].colour, 0u);
    EXPECT_EQ(host.messages[0].maximum, 25);
    for (std::size_t loss : {1u, 2u})
    {
        EXPECT_EQ(host.messages[loss].number, Player::kLossMessage);
        EXPECT_EQ(host.messages[loss].colour, 0xFF4444FFu);
        EXPECT_FLOAT_EQ(host.messages[loss].duration, 3.0f);
        EXPECT_TRUE(host.messages[loss].flash);
    }
    EXPECT_EQ(host.messages[2].maximum, -5);
}

TEST_F(PlayerTest, KillsCountOnlyShipsShownInTheStatisticsAndEarnTheirAchievementOnce)
{
    const ShipParams& unlisted = Record(2);
    const ShipParams& listed = Record(3);
    player.CountKill(unlisted);
    EXPECT_TRUE(player.GetStats().GetKillCounts().empty());

    // The record asks for two kills. The third goes past that and must not report the achievement
    // again.
    for (int kill = 0; kill < 3; ++kill)
        player.CountKill(listed);

    // Kills are kept under the record's statistics index, 4, and not under its ID, 3.
    EXPECT_EQ(player.GetStats().GetKills(4), 3);
    EXPECT_EQ(host.achievements, (std::vector<std::int32_t>{9}));
}

// The limits for starting and ending the turn differ, so a ship near the edge doesn't flip between
// modes. At 1501 the turn starts, at 1490 it still goes on, and at 1479 it is over. Exactly 1500
// doesn't start one. The positions use different axes, as each of them counts.
TEST_F(PlayerTest, ShipBeyondTheBattleAreaTurnsBackUntilWellInside)
{
    Ship& ship = TakeFreeFlyingShip({1501.0f, 0.0f, 0.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kReturnToArea);

    ship.SetPosition({1490.0f, 0.0f, 0.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kReturnToArea);

    ship.SetPosition({0.0f, 0.0f, 1479.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);

    ship.SetPosition({0.0f, 1500.0f, 0.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
}

// What the HUD shows of the autopilot: the numbers of the messages left.
std::vector<std::int32_t> Shown(const RecordingPlayerHost& host)
{
    // Keeps the order of the messages, so comparing whole lists also shows that no older message
    // is left over.
    std::vector<std::int32_t> numbers;
    for (const RecordingPlayerHost::Message& message : host.messages)
        numbers.push_back(message.number);
    return numbers;
}

TEST_F(PlayerTest, TheHudSaysEveryAutopilotChangeAndWhyEnterLeftItOff)
{
    using Numbers = std::vector<std::int32_t>;
    TakeFreeFlyingShip({0.0f, 0.0f, 0.0f, 1.0f});
    Ship& raider = MakeShip(kShip, 20, 2, {0.0f, 0.0f, 300.0f, 1.0f});
    // Without a target the autopilot stays off, and the message gives the reason.
    player.ToggleTurnToTarget();
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotNoTargetMessage});

    // Each message takes the place of the one before, with the flash.
    player.SetTarget(&raider);
    player.ToggleTurnToTarget();
    EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
    EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotEngagedMessage});
    EXPECT_TRUE(host.messages.back().flash);
    player.ToggleTurnToTarget();
    EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotOffMessage});

    // The target's death ends the autopilot.
    player.ToggleTurnToTarget();
    // Destroying the ship doesn't tell the player by itself here; the update that follows sees it
    // and switches the mode back.
    raider.Destroy();
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotOffMessage});
}

// After a kill made with the autopilot on, a pick (T) leaves it off, and
// Enter turns to the new target, also when the pick came in the frame
// right after the kill, before the player's update saw the target die. A
// pick while the target lives keeps the autopilot on for the new one.
TEST_F(PlayerTest, APickKeepsTheAutopilotOnlyWhileItsTargetLives)
{
    using Numbers = std::vector<std::int32_t>;
    TakeFreeFlyingShip({0.0f, 0.0f, 0.0f, 1.0f});
    // In the first round the new target is set straight after the kill, so SetTarget itself has to
    // see that the old one is dead. In the second round Update has already ended the autopilot.
    // Both must end the same way.
    for (const bool killNoticed : {false, true})
    {
        // The IDs differ between the rounds, so no two ships in the scene share one.
        Ship& first = MakeShip(kShip, killNoticed ? 21 : 22, 2, {0.0f, 0.0f, 300.0f, 1.0f});
        Ship& next = MakeShip(kShip, killNoticed ? 23 : 24, 2, {0.0f, 0.0f, -300.0f, 1.0f});
        player.SetTarget(&first);
        player.ToggleTurnToTarget();
        ASSERT_EQ(player.GetSteeringMode(), Player::kTurnToTarget);
        first.Destroy();
        if (killNoticed)
            player.Update(0.01f);
        player.SetTarget(&next);
        EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering) << killNoticed;
        EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotOffMessage}) << killNoticed;
        player.ToggleTurnToTarget();
        EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget) << killNoticed;
        EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotEngagedMessage}) << killNoticed;

        Ship& third = MakeShip(kShip, killNoticed ? 25 : 26, 2, {300.0f, 0.0f, 0.0f, 1.0f});
        // Emptied first, so the engaged message found below must come from this pick and can't be
        // left from the toggle.
        host.messages.clear();
        player.SetTarget(&third);
        EXPECT_EQ(player.GetSteeringMode(), Player::kTurnToTarget) << killNoticed;
        EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotEngagedMessage}) << killNoticed;
        // Having no target at all ends the autopilot, even though the old target is still alive.
        player.SetTarget(nullptr);
        EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering) << killNoticed;
        EXPECT_EQ(Shown(host), Numbers{Player::kAutopilotOffMessage}) << killNoticed;
    }
}

// Beyond the battle area the ship turns back by itself: the autopilot ends
// with a word, and Enter says why it stays off until the ship is back.
TEST_F(PlayerTest, TheTurnBackIntoTheBattleAreaEndsTheAutopilotAndSaysWhyEnterWaits)
{
    using Numbers = std::vector<std::int32_t>;
    Ship& ship = TakeFreeFlyingShip({1400.0f, 0.0f, 0.0f, 1.0f});
    Ship& raider = MakeShip(kShip, 20, 2, {1600.0f, 0.0f, 0.0f, 1.0f});
    player.SetTarget(&raider);
    player.ToggleTurnToTarget();
    // Just past the limit of 1500, so the next update takes the steering away from the autopilot.
    ship.SetPosition({1501.0f, 0.0f, 0.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kReturnToArea);
    // Both messages stand together here, the end of the autopilot first and then the reason.
    EXPECT_EQ(Shown(host), (Numbers{Player::kAutopilotOffMessage, Player::kReturningToAreaMessage}));
    player.ToggleTurnToTarget();
    EXPECT_EQ(player.GetSteeringMode(), Player::kReturnToArea);
    // Enter removes the autopilot message and leaves the reason alone; the mode doesn't change.
    EXPECT_EQ(Shown(host), Numbers{Player::kReturningToAreaMessage});
    ship.SetPosition({1000.0f, 0.0f, 0.0f, 1.0f});
    player.Update(0.01f);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
    // Once the ship is well inside again, the message about returning is taken away too.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(PlayerTest, SteeringReachesTheShipOnlyInFreeFlightAndAutomaticTurnsCentreTheMouse)
{
    Ship& ship = TakeFreeFlyingShip({0.0f, 0.0f, 0.0f, 1.0f});
    // Counted from taking the ship, which centres the mouse once.
    EXPECT_EQ(host.steeringResets, 1);
    player.SetSteering(0.25f, -0.5f, false);
    player.Update(0.01f);
    // The model banks by the yaw handed to the ship.
    EXPECT_FLOAT_EQ(player.GetTurnRate(), -0.5f);

    // Out of free flight the steering given next is dropped: the turn rate is 0 and not 0.75.
    ship.SetAiState(0);
    player.SetSteering(0.25f, 0.75f, false);
    player.Update(0.01f);
    EXPECT_FLOAT_EQ(player.GetTurnRate(), 0.0f);

    // There is no target, so the mode stays manual, yet the toggle still resets the steering a
    // second time.
    player.ToggleTurnToTarget();
    EXPECT_EQ(host.steeringResets, 2);
    EXPECT_EQ(player.GetSteeringMode(), Player::kManualSteering);
}

// The flash grows in steps: 0.2 at 9.9 damage, 0.4 from 10 and 0.6 at 21. The rumble has its own
// limit, so 21 gives the strongest flash without a rumble and 22 gives both.
TEST_F(PlayerTest, HitsFlashByDamageAndRumbleAConnectedPadAboveTwentyOne)
{
    struct Case
    {
        float damage;
        float flash;
        bool rumble;
    };
    host.padConnected = true;
    for (const Case& c : {Case{9.9f, 0.2f, false}, Case{10.0f, 0.4f, false}, Case{19.9f, 0.4f, false},
                          Case{21.0f, 0.6f, false}, Case{22.0f, 0.6f, true}})
    {
        host.rumbles.clear();
        player.OnHit(c.damage);
        EXPECT_FLOAT_EQ(player.GetHitFlash(), c.flash) << c.damage;
        EXPECT_EQ(host.rumbles.size(), c.rumble ? 1u : 0u) << c.damage;
    }
    host.padConnected = false;
    host.rumbles.clear();
    player.OnHit(50.0f);
    EXPECT_TRUE(host.rumbles.empty());
    // Five cases and the hit without a pad make six sounds; the sound depends neither on the
    // damage nor on the pad.
    EXPECT_EQ(host.sounds, std::vector<std::int32_t>(6, Player::kHitSound));
}

TEST(PlayerStatsTest, PlayTimeShowsWholeHoursMinutesAndSeconds)
{
    PlayerStats stats;
    EXPECT_EQ(stats.FormatPlayTime(), "00:00:00");
    // 3725.9 seconds are one hour (3600), two minutes (120) and 5.9 seconds, and the fraction is
    // cut off, not rounded.
    stats.AddPlayTime(3725.9f);
    EXPECT_EQ(stats.FormatPlayTime(), "01:02:05");
    stats.SetPlayTime(-5.0f);
    EXPECT_EQ(stats.FormatPlayTime(), "00:00:00");
    // Compares false with every number, so a plain check for less than zero would let it through
    // to the conversion.
    stats.SetPlayTime(std::nanf(""));
    EXPECT_EQ(stats.FormatPlayTime(), "00:00:00");
}

// AddSalvage returns the achievement just earned, or 0 for none. Going on to 600 passes both
// marks, so an achievement given twice would show up in the list.
TEST(PlayerStatsTest, SalvageEarnsItsAchievementsAtOneHundredAndFiveHundred)
{
    PlayerStats stats;
    std::vector<std::int32_t> earned;
    for (int unit = 0; unit < 600; ++unit)
    {
        if (const std::int32_t achievement = stats.AddSalvage())
            earned.push_back(achievement);
    }
    EXPECT_EQ(earned, (std::vector<std::int32_t>{20, 21}));
}

TEST_F(PlayerTest, TakingAShipSetsItsQuadsVoiceEnginePackageAndPlayerFlag)
{
    Ship& ship = TakeFreeFlyingShip({0.0f, 0.0f, 0.0f, 1.0f});

    EXPECT_TRUE(ship.IsPlayerShip());
    EXPECT_EQ(ship.GetPilotVoiceId(), Player::kPilotVoice);
    EXPECT_EQ(player.GetShipId(), kPlayerShipId);
    EXPECT_EQ(player.GetHudQuad(Player::kGaugeBase), 100);
    // The record gives 100 as the first quad, and the parts of the HUD follow at fixed steps from
    // it: the right frame at 101, the energy gauge at 104. The aim pointer isn't given in the
    // record and takes the default.
    EXPECT_EQ(player.GetHudQuad(Player::kFrame), 100);
    EXPECT_EQ(player.GetHudQuad(Player::kRightFrame), 101);
    EXPECT_EQ(player.GetHudQuad(Player::kEnergyGauge), 104);
    EXPECT_EQ(player.GetHudQuad(Player::kAimPointer), Player::kDefaultAimPointerQuad);
    EXPECT_EQ(player.GetMapQuad(), 12);
    EXPECT_EQ(host.enginePackage, 0);
}

TEST_F(PlayerTest, TakingAFleetsShipLeavesTheShipFlownSoFarInTheFleet)
{
    Ship& first = TakeFreeFlyingShip({0.0f, 0.0f, 0.0f, 1.0f});
    Ship& wingman = MakeShip(kShip, 8, 0, {10.0f, 0.0f, 0.0f, 1.0f});
    Fleet& fleet = FleetManager::Instance().AddFleet(std::make_unique<Fleet>(4));
    fleet.AddShip(wingman);

    player.TakeShip(wingman);
    EXPECT_EQ(player.GetShip(), &wingman);
    // The two ships change places: the wingman leaves the list and the ship flown before enters
    // it, so the size stays at one.
    ASSERT_EQ(fleet.GetShips().size(), 1u);
    EXPECT_EQ(fleet.GetShips()[0], &first);
    FleetManager::Instance().Clear();
}

TEST_F(PlayerTest, TheJumpTargetFollowsTheSelectedFleetOnlyWhileItIsActive)
{
    const Vector4 jumpPoint{40.0f, 0.0f, 7.0f, 1.0f};
    player.SetJumpTarget(jumpPoint);
    Fleet& fleet = FleetManager::Instance().AddFleet(std::make_unique<Fleet>(4));
    fleet.SetPosition({90.0f, 0.0f, -5.0f, 1.0f});
    fleet.SetState(0);
    // The fleet is selected by number, and the target is worked out at each call: the changes of
    // state below show at once, without an update.
    player.SelectFleet(4);
    EXPECT_FLOAT_EQ(player.GetJumpTarget().x, 90.0f);

    fleet.SetState(Fleet::kGone);
    EXPECT_FLOAT_EQ(player.GetJumpTarget().x, jumpPoint.x);
    // Active again, so the fallback checked next can only come from the removal. The reference
    // isn't used after that.
    fleet.SetState(0);
    // A fleet removed meanwhile leaves nothing to follow.
    ASSERT_TRUE(FleetManager::Instance().RemoveFleet(4));
    EXPECT_FLOAT_EQ(player.GetJumpTarget().x, jumpPoint.x);
    player.SelectFleet(std::nullopt);
    FleetManager::Instance().Clear();
}

TEST_F(PlayerTest, SaveElementsRoundTripInBothEncodings)
{
    Ship& ship = TakeFreeFlyingShip({30.0f, 0.0f, 0.0f, 1.0f});
    // The forward vector is two units long, while the checks after loading expect a z of 1 and a
    // distance of exactly 350, so its length must not carry over.
    ship.SetTransform({30.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
    player.SetCash(1200);
    player.AddPoints(77);
    player.GetStats().SetSalvage(14);
    player.GetStats().SetPlayTime(95.5f);
    player.CountKill(Record(3));
    player.GetStats().SetKills(1, 6);

    for (const bool xml : {false, true})
    {
        const std::string bytes = WriteSave(xml);
        // Shares the world with the first player, so reading the save places the same ship that
        // the test holds.
        Player restored{host, world};
        ReadSave(bytes, xml, restored);

        EXPECT_EQ(restored.GetShipId(), kPlayerShipId) << xml;
        EXPECT_EQ(restored.GetMapQuad(), 12) << xml;
        EXPECT_EQ(restored.GetCash(), 1200) << xml;
        EXPECT_EQ(restored.GetPoints(), 77) << xml;
        EXPECT_EQ(restored.GetStats().GetSalvage(), 14) << xml;
        EXPECT_FLOAT_EQ(restored.GetStats().GetPlayTime(), 95.5f) << xml;
        // The kill of record 3 is stored under its statistics index 4; the six under index 1 were
        // set directly.
        EXPECT_EQ(restored.GetStats().GetKillCounts(), (std::map<std::int32_t, std::int32_t>{{1, 6}, {4, 1}}))
            << xml;
        // The saved ship waits 350 units out, facing the origin.
        EXPECT_FLOAT_EQ(ship.GetEntity()->position.z, -350.0f) << xml;
        EXPECT_FLOAT_EQ(ship.GetEntity()->forward.z, 1.0f) << xml;
        // Lets go of the ship before this player goes out of scope and the next encoding is tried.
        restored.Release();
    }
}
} // namespace
