/*
 * Drives single fleets and the fleet manager through their states with hand-picked time steps. A
 * test reads fleets from mission elements, calls Update on one fleet or on the manager, and checks
 * state, position, hit points, radio messages or fog calls. Stepping a fleet directly leaves the
 * others unstepped, while the manager's update also runs the scan that comes about once a second.
 * The manager, the party relations, the parameter database and the ships' radio are shared by the
 * whole process, so the fixture restores them after each test. Every test starts just after a
 * scan, which its time sums rely on.
 */
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MapFog.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/RadioSink.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "support/FakeFleetHost.h"
#include "support/FleetDocument.h"
#include "support/ParameterFolderTest.h"
#include "support/RecordedRadio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Turns each fog call into a line of text, so that a whole scan can be compared as one list, with
// the order of the calls included.
struct RecordingFog : MapFog
{
    void BeginFog() override { calls.push_back("begin"); }
    void RevealArea(const Vector4& mapPosition, float radius) override
    {
        // The casts drop the fraction and z is left out: an area at x 100 with radius 40 is
        // recorded as "reveal 100 40".
        calls.push_back("reveal " + std::to_string(static_cast<int>(mapPosition.x)) + " " +
                        std::to_string(static_cast<int>(radius)));
    }
    void EndFog() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

using Changes = std::vector<std::pair<std::string, ParameterValue>>;

// Height stays 0, so the distance between two such points depends on x and z alone.
Vec4Value MapPoint(float x, float z)
{
    return {x, 0.0f, z, 1.0f};
}
} // namespace

// Fleets read from mission FLEET elements into the fleet manager, stepped
// by hand with a fake player far away.
class FleetBehaviourTest : public ParameterFolderTest
{
protected:
    // The two ship records are charged differently when their fleet reaches the home: 500 points
    // for this one, 100 for the other.
    static constexpr std::int32_t kAsteroidRecord = 5100;
    static constexpr std::int32_t kFighterRecord = 4999;

    // Ship keeps a pointer to this fixture's radio, so TearDown has to set it back to null before
    // the member is destroyed. The base class goes first here and last in TearDown.
    void SetUp() override
    {
        ParameterFolderTest::SetUp();
        Ship::SetRadio(&radio);
        StartScanPeriod();
    }

    void TearDown() override
    {
        FleetManager& manager = FleetManager::Instance();
        manager.Clear();
        // The fog of the scan test is a local that is already gone when this runs, so the manager
        // must not keep its pointer into the next test.
        manager.SetMapFog(nullptr);
        manager.SetFastForward(false);
        manager.SkipNextUpdate(false);
        PartyRelations::Instance() = PartyRelations();
        ParameterDatabase::Destroy();
        Ship::SetRadio(nullptr);
        ParameterFolderTest::TearDown();
    }

    // Reads one fleet with the changes laid over the default element and finds it again by its ID.
    // FindFleet gives the first fleet of an ID, so a test that reuses one has to clear the manager
    // first. The reference stays good while more fleets are read, because the manager holds each
    // fleet by unique_ptr.
    static Fleet& Read(std::int32_t id, const Changes& changes)
    {
        ReadFleets(MissionFleets({FleetElement(id, changes)}), false, false);
        return *FleetManager::Instance().FindFleet(id);
    }

    // No fleets, and a scan tick just past: the next one comes after more
    // than a second.
    void StartScanPeriod()
    {
        FleetManager& manager = FleetManager::Instance();
        manager.Clear();
        // A skip left pending would swallow the update below, and the scan period would not start
        // afresh.
        manager.SkipNextUpdate(false);
        manager.Update(2.0f, host);
    }

    // Whole seconds of one-second steps until the fleet leaves state 9.
    int SecondsInactive(Fleet& fleet)
    {
        // The limit of 100 ends the loop for a fleet that never leaves the state; the answer is
        // then 100, which no expected wait equals.
        int seconds = 0;
        while (fleet.GetState() == Fleet::kInactive && seconds < 100)
        {
            fleet.Update(1.0f, host);
            ++seconds;
        }
        return seconds;
    }

    FakeFleetHost host;
    RecordedRadio radio;
};

TEST_F(FleetBehaviourTest, AMovingFleetArrivesOnlyWithinOneOfItsTarget)
{
    // The default speed is replaced in each case. From x 10, speed 4 gives 14 after one second. A
    // target at 11 is exactly one away, which counts as arrived, so the fleet stays at 10. A
    // target at 11.5 is too far for that, and the step of 4 is cut to 1.5.
    struct Case
    {
        float speed;
        float targetX;
        std::int32_t stateAfterFirstStep;
        float xAfterFirstStep;
    };
    // The fleets start at x 10, z 20.
    static constexpr Case kCases[] = {
        {0.0f, 50.0f, Fleet::kMoving, 10.0f},
        {4.0f, 50.0f, Fleet::kMoving, 14.0f},
        {4.0f, 11.0f, Fleet::kArrived, 10.0f},
        {4.0f, 11.5f, Fleet::kMoving, 11.5f},
    };
    // Each case gets its own ID and stays in the manager, so the checks after the loop can pick up
    // cases 1, 3 and 4 by number.
    std::int32_t id = 0;
    for (const Case& test : kCases)
    {
        Fleet& fleet = Read(++id, {{"tactic", Fleet::kMoveOrder},
                                   {"speed", test.speed},
                                   {"targetpos", MapPoint(test.targetX, 20.0f)}});
        fleet.Update(1.0f, host);
        EXPECT_EQ(fleet.GetState(), test.stateAfterFirstStep) << "fleet " << id;
        EXPECT_FLOAT_EQ(fleet.GetPosition().x, test.xAfterFirstStep) << "fleet " << id;
    }
    // Without speed the fleet stays 40 from its target. It neither arrives nor gives up, however
    // many steps pass.
    Fleet& still = *FleetManager::Instance().FindFleet(1);
    for (int step = 0; step < 100; ++step)
        still.Update(1.0f, host);
    EXPECT_EQ(still.GetState(), Fleet::kMoving);
    Fleet& arrived = *FleetManager::Instance().FindFleet(3);
    // The arrived state lasts for one update; the next one turns it into idle.
    arrived.Update(1.0f, host);
    EXPECT_EQ(arrived.GetState(), Fleet::kIdle);
    // The last step stops on the target instead of passing it.
    Fleet& close = *FleetManager::Instance().FindFleet(4);
    // The fleet already stands on its target at 11.5, so this update finds the distance to be 0
    // and reports the arrival. Moving and arriving take separate updates.
    close.Update(1.0f, host);
    EXPECT_EQ(close.GetState(), Fleet::kArrived);
}

TEST_F(FleetBehaviourTest, FastForwardRunsTheFleetsTwentyTimesFaster)
{
    // The target lies 390 away, so no step here is cut short by an arrival. At speed 2, half a
    // second counts as ten seconds under fast forward and moves the fleet by 20; two such updates
    // make 40.
    Fleet& fleet = Read(1, {{"tactic", Fleet::kMoveOrder}, {"speed", 2.0f}, {"targetpos", MapPoint(400.0f, 20.0f)}});
    FleetManager& manager = FleetManager::Instance();
    manager.SetFastForward(true);
    manager.Update(0.5f, host);
    manager.Update(0.5f, host);
    EXPECT_NEAR(fleet.GetPosition().x, 10.0f + 40.0f, 1e-3f);

    // A skipped update moves nothing, and only that one is skipped.
    manager.SkipNextUpdate(true);
    // Fast forward is still on, so without the skip this second would have moved the fleet by
    // another 40.
    manager.Update(1.0f, host);
    EXPECT_NEAR(fleet.GetPosition().x, 50.0f, 1e-3f);
    manager.SetFastForward(false);
    // At normal pace one second at speed 2 adds 2, which also shows that the skip was used up by
    // the update before.
    manager.Update(1.0f, host);
    EXPECT_NEAR(fleet.GetPosition().x, 52.0f, 1e-3f);
}

TEST_F(FleetBehaviourTest, AnAttackPursuesAndFightsOnlyAnotherParty)
{
    // Fleet 1 belongs to party 3, while the friendly fleet and its target 2 share party 2.
    Read(1, {{"party", 3}, {"damage", 10.0f}, {"pos", MapPoint(40.0f, 20.0f)}});
    Read(2, {{"party", 2}});
    Fleet& friendly = Read(3, {{"tactic", Fleet::kAttackOrder}, {"targetFleet", 2}, {"damage", 5.0f}});
    Fleet& attacker = Read(4, {{"tactic", Fleet::kAttackOrder}, {"targetFleet", 1}, {"damage", 5.0f}});
    // The starting state looks only at whether the target exists, so even an attack on the fleet's
    // own party begins as a pursuit. The first update compares the parties and drops the order.
    ASSERT_EQ(friendly.GetState(), Fleet::kPursuing);
    friendly.Update(1.0f, host);
    EXPECT_EQ(friendly.GetOrder(), Fleet::kNoOrder);

    // 30 apart at speed 4: eight steps reach the target, the ninth arrives.
    int steps = 0;
    // Seven steps cover 28, and the eighth is cut to the last 2. The limit of 20 stops the loop
    // should the attacker never get there.
    while (attacker.GetState() == Fleet::kPursuing && steps < 20)
    {
        attacker.Update(1.0f, host);
        ++steps;
    }
    EXPECT_EQ(steps, 9);
    ASSERT_EQ(attacker.GetState(), Fleet::kFighting);
    // Damage is a rate per second, and one update of the attacker settles both sides: in half a
    // second the target loses 5 * 0.5 = 2.5 and the attacker 10 * 0.5 = 5. The target's own Update
    // is never called here.
    attacker.Update(0.5f, host);
    const Fleet& target = *FleetManager::Instance().FindFleet(1);
    EXPECT_FLOAT_EQ(target.GetHitPoints(), 200.0f - 2.5f);
    EXPECT_FLOAT_EQ(attacker.GetHitPoints(), 200.0f - 5.0f);
    EXPECT_TRUE(target.IsAttacked());
}

TEST_F(FleetBehaviourTest, AnAttackOnAFleetDefinedLaterStartsOnceItIsFound)
{
    // Reading looks for the target among the fleets already there. Fleet 2 is not, so the attacker
    // starts idle but keeps its order and the target's ID, and its next update searches again.
    Fleet& attacker = Read(1, {{"tactic", Fleet::kAttackOrder}, {"targetFleet", 2}});
    ASSERT_EQ(attacker.GetState(), Fleet::kIdle);
    Read(2, {{"party", 3}, {"pos", MapPoint(40.0f, 20.0f)}});
    attacker.Update(1.0f, host);
    EXPECT_EQ(attacker.GetState(), Fleet::kPursuing);
    EXPECT_EQ(attacker.GetOrder(), Fleet::kAttackOrder);
}

TEST_F(FleetBehaviourTest, AHunterDropsAndUnlocksPreyThatTurnedInvisible)
{
    // The hunters start at x 10, z 20, about 28.3 from this prey. Fleets 99 and 101 below are
    // nearer, at about 21.9, so choosing 100 shows that the filters decide before the distance
    // does.
    Fleet& prey = Read(100, {{"pos", MapPoint(30.0f, 0.0f)}});
    prey.SetVisibility(1.0f);
    // Below ID 100 or of another party nothing is prey.
    Read(99, {{"pos", MapPoint(1.0f, 0.0f)}}).SetVisibility(1.0f);
    Read(101, {{"party", 3}, {"pos", MapPoint(1.0f, 0.0f)}}).SetVisibility(1.0f);
    // With a hunt order and no target, both hunters start out holding. They are stepped
    // separately, so the test decides which of them gets the first choice of prey.
    Fleet& hunter = Read(1, {{"party", 0}, {"tactic", Fleet::kHuntOrder}});
    Fleet& rival = Read(2, {{"party", 0}, {"tactic", Fleet::kHuntOrder}});
    ASSERT_EQ(hunter.GetState(), Fleet::kHolding);

    hunter.Update(1.0f, host);
    EXPECT_EQ(hunter.GetState(), Fleet::kPursuing);
    EXPECT_EQ(hunter.GetTargetFleetId(), 100);
    EXPECT_TRUE(prey.IsLocked());
    // Locked prey is nobody else's.
    rival.Update(1.0f, host);
    EXPECT_EQ(rival.GetState(), Fleet::kHolding);

    prey.SetVisibility(0.0f);
    // A single update notices the loss and undoes the whole hunt: state, target ID and the lock on
    // the prey. A lock left behind would keep the prey from every other hunter.
    hunter.Update(1.0f, host);
    EXPECT_EQ(hunter.GetState(), Fleet::kHolding);
    EXPECT_EQ(hunter.GetTargetFleetId(), 0);
    EXPECT_FALSE(prey.IsLocked());

    prey.SetVisibility(1.0f);
    // Only the rival is stepped, so the first hunter cannot take the prey back before it.
    rival.Update(1.0f, host);
    EXPECT_EQ(rival.GetTargetFleetId(), 100);
}

TEST_F(FleetBehaviourTest, AWeakHunterRetreatsOnlyWithAHome)
{
    struct Case
    {
        std::int32_t homeFleetId;
        std::int32_t state;
    };
    static constexpr Case kCases[] = {{0, Fleet::kFighting}, {50, Fleet::kLookingForHome}};
    for (const Case& test : kCases)
    {
        // The cases reuse the same IDs, and FindFleet would otherwise return the fleets of the
        // case before.
        FleetManager::Instance().Clear();
        Read(50, {{"party", 0}, {"pos", MapPoint(-40.0f, 0.0f)}});
        // With 1000 hit points and damage 1 the prey outlives the fight and hardly wears the
        // hunter down, so the hunter's weakness comes from SetHitPoints alone.
        Fleet& prey = Read(100, {{"pos", MapPoint(5.0f, 0.0f)}, {"HP", 1000.0f}, {"damage", 1.0f}});
        prey.SetVisibility(1.0f);
        Fleet& hunter = Read(1, {{"party", 0},
                                 {"tactic", Fleet::kHuntOrder},
                                 {"pos", MapPoint(5.0f, 0.0f)},
                                 {"HP", 100.0f},
                                 {"damage", 1.0f},
                                 {"homeFleetID", test.homeFleetId}});
        // Hunter and prey stand on the same spot: the first update picks the prey, the second
        // finds it within reach and starts the fight.
        hunter.Update(0.1f, host);
        hunter.Update(0.1f, host);
        ASSERT_EQ(hunter.GetState(), Fleet::kFighting);
        // The maximum stays at 100, the value the fleet was read with, so 24.5 is what makes the
        // hunter weak. Without a home it has nowhere to go and fights on.
        hunter.SetHitPoints(24.5f);
        hunter.Update(0.1f, host);
        EXPECT_EQ(hunter.GetState(), test.state) << "home " << test.homeFleetId;
    }
    // The retreat: home found, the way back, the repair to full, then holding.
    Fleet& hunter = *FleetManager::Instance().FindFleet(1);
    // The fleets of the last case, the one with home 50, are still in the manager. Breaking off
    // the fight has released the prey.
    EXPECT_FALSE(FleetManager::Instance().FindFleet(100)->IsLocked());
    hunter.Update(0.1f, host);
    EXPECT_EQ(hunter.GetState(), Fleet::kReturningHome);
    EXPECT_EQ(hunter.GetTargetFleetId(), 50);
    // The way from x 5 to x -40 is 45 long, about a dozen steps at speed 4, so the limit of 100
    // matters only if the fleet fails to arrive.
    for (int step = 0; step < 100 && hunter.GetState() == Fleet::kReturningHome; ++step)
        hunter.Update(1.0f, host);
    ASSERT_EQ(hunter.GetState(), Fleet::kRepairing);
    EXPECT_EQ(hunter.GetTargetFleetId(), 0);
    hunter.Update(10.0f, host);
    // The last 0.1 seconds of the fight cost 0.1, leaving 24.4; ten seconds of repair add 50.
    EXPECT_NEAR(hunter.GetHitPoints(), 74.4f, 1e-3f);
    hunter.Update(10.0f, host);
    // Another 50 would make 124.4, so the repair stops at the maximum of 100 and the hunter goes
    // back to holding in the same update.
    EXPECT_FLOAT_EQ(hunter.GetHitPoints(), 100.0f);
    EXPECT_EQ(hunter.GetState(), Fleet::kHolding);
}

TEST_F(FleetBehaviourTest, AHuntersRadioTypeNamesItsEngageRetreatAndKillMessages)
{
    // Lists what a hunter says from engaging to retreating. From type 2 to type 4 both message
    // numbers rise by 6, from 14 to 20 and from 16 to 22. Types 0 and 5 go through the same hunt
    // in silence.
    struct Case
    {
        std::int32_t radioType;
        std::vector<RecordedRadio::Said> said;
    };
    const std::int32_t voice = RadioMessage::kShipVoice;
    const Case cases[] = {{2, {{14, voice}, {16, voice}}}, {4, {{20, voice}, {22, voice}}}, {0, {}}, {5, {}}};
    for (const Case& test : cases)
    {
        FleetManager::Instance().Clear();
        radio.said.clear();
        Read(50, {{"party", 0}, {"pos", MapPoint(-40.0f, 0.0f)}});
        Read(100, {{"pos", MapPoint(5.0f, 0.0f)}, {"HP", 1000.0f}, {"damage", 1.0f}}).SetVisibility(1.0f);
        Fleet& hunter = Read(1, {{"party", 0},
                                 {"tactic", Fleet::kHuntOrder},
                                 {"pos", MapPoint(5.0f, 0.0f)},
                                 {"HP", 100.0f},
                                 {"damage", 1.0f},
                                 {"homeFleetID", 50},
                                 {"RadioType", test.radioType}});
        // The four updates find the prey, join the fight, break it off after the loss of hit
        // points and find the way home. Nothing more may be said on finding the way.
        hunter.Update(0.1f, host);
        hunter.Update(0.1f, host);
        hunter.SetHitPoints(24.5f);
        hunter.Update(0.1f, host);
        hunter.Update(0.1f, host);
        ASSERT_EQ(hunter.GetState(), Fleet::kReturningHome);
        EXPECT_EQ(radio.said, test.said) << "radio type " << test.radioType;
    }

    FleetManager::Instance().Clear();
    radio.said.clear();
    // One fighting update of 0.1 seconds at damage 1 takes 0.1, more than the prey's 0.05. The
    // three updates below therefore find the prey, join the fight and win it, after which the
    // hunter holds again.
    Read(100, {{"pos", MapPoint(5.0f, 0.0f)}, {"HP", 0.05f}}).SetVisibility(1.0f);
    Fleet& hunter = Read(
        1, {{"party", 0}, {"tactic", Fleet::kHuntOrder}, {"pos", MapPoint(5.0f, 0.0f)}, {"damage", 1.0f}, {"RadioType", 1}});
    for (int step = 0; step < 3; ++step)
        hunter.Update(0.1f, host);
    EXPECT_EQ(hunter.GetState(), Fleet::kHolding);
    EXPECT_EQ(radio.said, (std::vector<RecordedRadio::Said>{{RadioMessage::kFleetEngageEnemy, voice},
                                                             {RadioMessage::kFleetDestroyedEnemy, voice}}));
}

TEST_F(FleetBehaviourTest, WavesWaitTheShrinkingProductionTimeUntilNoneAreLeft)
{
    Read(9, {{"pos", MapPoint(-5.0f, 3.0f)}});
    Fleet& fleet = Read(1, {{"noOfWaves", 3}, {"factoryFleetID", 9}, {"prodTime", 10.0f}, {"prodTimeDec", 4.0f}});
    // Each death uses up one of the three waves. The first leaves two and waits 10 seconds, the
    // second leaves one and waits 10 - 4 = 6, and the third leaves none, so the fleet is gone for
    // good.
    for (const int wait : {10, 6})
    {
        fleet.SetHitPoints(0.0f);
        // A step of no length handles the death without counting any time, so the wait measured
        // below stays a whole number of seconds.
        fleet.Update(0.0f, host);
        ASSERT_EQ(fleet.GetState(), Fleet::kInactive);
        EXPECT_FLOAT_EQ(fleet.GetHitPoints(), 200.0f);
        EXPECT_EQ(SecondsInactive(fleet), wait);
        EXPECT_EQ(fleet.GetState(), Fleet::kIdle);
        // The new wave appears at its factory, fleet 9 at x -5, and not where the old one fell.
        EXPECT_FLOAT_EQ(fleet.GetPosition().x, -5.0f);
    }
    fleet.SetHitPoints(0.0f);
    fleet.Update(0.0f, host);
    EXPECT_EQ(fleet.GetState(), Fleet::kGone);
    EXPECT_EQ(fleet.GetWaves(), 0);

    // Without its factory a wave never comes.
    Fleet& orphan = Read(2, {{"noOfWaves", 3}, {"factoryFleetID", 77}, {"prodTime", 10.0f}});
    // Hit points below zero count as dead just as zero does. Fleet 77 does not exist, so the waves
    // still left are of no use.
    orphan.SetHitPoints(-1.0f);
    orphan.Update(0.0f, host);
    EXPECT_EQ(orphan.GetState(), Fleet::kGone);
}

TEST_F(FleetBehaviourTest, AnInactiveTimeOf9000NeverRunsOut)
{
    Fleet& endless = Read(1, {{"inactiveTime", 9000.0f}});
    Fleet& counting = Read(2, {{"inactiveTime", 8999.0f}});
    // The same 100 seconds pass for both: 8999 falls to 8899, while 9000 is left untouched.
    for (Fleet* fleet : {&endless, &counting})
        fleet->Update(100.0f, host);
    EXPECT_FLOAT_EQ(endless.GetInactiveTime(), 9000.0f);
    EXPECT_FLOAT_EQ(counting.GetInactiveTime(), 8899.0f);
    EXPECT_EQ(endless.GetState(), Fleet::kInactive);
    // A factory that is gone ends the fleet when its time runs out.
    Fleet& waiting = Read(3, {{"inactiveTime", 0.5f}, {"factoryFleetID", 77}});
    // This leaves 0.05 of the half second, which is already taken as run out.
    waiting.Update(0.45f, host);
    EXPECT_EQ(waiting.GetState(), Fleet::kGone);
}

TEST_F(FleetBehaviourTest, HostileFleetsAtTheHomeCostPointsAndAreDestroyed)
{
    struct Case
    {
        std::int32_t shipRecord;
        float distance;
        std::int32_t points;
        bool breached;
        std::int32_t message; // -1: none
    };
    // The home lies at the origin. Nearer than 15 a hostile fleet costs points and is destroyed;
    // from 15 up to, but not including, 30 it only causes a warning. The cases at 15.0 and 30.0
    // show that each limit belongs to the outer side.
    static constexpr Case kCases[] = {{kFighterRecord, 14.0f, -100, false, RadioMessage::kHomeInvaded},
                                      {kAsteroidRecord, 14.0f, -500, true, RadioMessage::kAsteroidImpact},
                                      {kFighterRecord, 15.0f, 0, false, RadioMessage::kHomeInDanger},
                                      {kAsteroidRecord, 29.9f, 0, false, RadioMessage::kAsteroidApproaching},
                                      {kFighterRecord, 30.0f, 0, false, -1}};
    // Both records have to be in the database, because a placement whose record is missing is
    // skipped and the fleet would then have no ship to be judged by.
    const std::vector<std::uint8_t> records = WriteParameterDocument(
        {{"SHIP", {{"ID", kFighterRecord}}}, {"SHIP", {{"ID", kAsteroidRecord}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    FleetManager& manager = FleetManager::Instance();
    for (const Case& test : kCases)
    {
        // Clears the fleets of the case before and restarts the period, so that the 1.05 seconds
        // below cross exactly one scan.
        StartScanPeriod();
        PutDocument("Parameters/xpack7.bml", {{"SHIP", {{"ID", 1}, {"tierID", 2}, {"paramID", test.shipRecord}}}});
        PartyRelations::Instance().SetRelation(0, 2, PartyRelations::kHostile);
        host.points = 0;
        radio.said.clear();
        // The distance is laid along y, so height counts towards the distance from the home too.
        Fleet& fleet = Read(1, {{"pos", Vec4Value{0.0f, test.distance, 0.0f, 1.0f}}});
        // A friendly fleet there costs nothing.
        Read(2, {{"party", 3}, {"pos", MapPoint(1.0f, 0.0f)}});
        manager.Update(1.05f, host);
        EXPECT_EQ(host.points, test.points) << test.shipRecord << " at " << test.distance;
        EXPECT_EQ(manager.IsHomeBreached(), test.breached);
        const std::vector<RecordedRadio::Said> said =
            test.message < 0 ? std::vector<RecordedRadio::Said>{}
                             : std::vector<RecordedRadio::Said>{{test.message, RadioMessage::kShipVoice}};
        EXPECT_EQ(radio.said, said) << test.shipRecord << " at " << test.distance;
        // A destroyed fleet is checked as gone after this further step, which is too short to
        // bring a second scan.
        manager.Update(0.1f, host);
        EXPECT_EQ(fleet.GetState(), test.points != 0 ? Fleet::kGone : Fleet::kIdle);
    }
}

TEST_F(FleetBehaviourTest, ScanTicksClearTheFogAndRevealFleetsOnceASecond)
{
    RecordingFog fog;
    FleetManager& manager = FleetManager::Instance();
    manager.SetMapFog(&fog);
    PartyRelations::Instance().SetRelation(0, 2, PartyRelations::kHostile);
    // A scout of party 3 at x 100 sees 40 around; the hostile fleets near it
    // and far from everything.
    Fleet& scout = Read(1, {{"party", 3}, {"scanerRange", 40.0f}, {"pos", MapPoint(100.0f, 0.0f)}});
    // This fleet is 30 from the scout and so within its range of 40. Being hostile, it uncovers no
    // map itself, and its own range must not show up among the fog calls.
    Fleet& seen = Read(2, {{"scanerRange", 40.0f}, {"pos", MapPoint(130.0f, 0.0f)}});
    Fleet& unseen = Read(3, {{"pos", MapPoint(300.0f, 0.0f)}});
    Fleet& home = Read(4, {{"pos", MapPoint(-59.0f, 0.0f)}});
    // The unseen fleet at 300 is 10 from the player, twice the scanner range set below. The one at
    // -59 is just inside the area of 60 around the home.
    host.playerPosition = {290.0f, 0.0f, 0.0f, 1.0f};
    host.scannerRange = 5.0f;

    manager.Update(0.5f, host);
    EXPECT_TRUE(fog.calls.empty());
    // Together with the half second before, this makes 1.05 seconds and brings the scan.
    manager.Update(0.55f, host);
    const std::vector<std::string> tick = {"begin", "reveal 100 40", "reveal 290 5", "reveal 0 60", "end"};
    EXPECT_EQ(fog.calls, tick);
    // The scout lies within its own range.
    EXPECT_FLOAT_EQ(scout.GetVisibility(), 1.2f);
    // Revealed by the scout before its own step faded it.
    EXPECT_NEAR(seen.GetVisibility(), 1.2f - 0.55f, 1e-5f);
    EXPECT_FLOAT_EQ(unseen.GetVisibility(), 0.0f);
    // The home's area is revealed after the fleets have stepped, so this value has not faded yet,
    // unlike that of the fleet the scout saw.
    EXPECT_FLOAT_EQ(home.GetVisibility(), 1.2f);

    // Hostile fleets fade out between ticks; the next tick is a second on.
    fog.calls.clear();
    manager.Update(0.5f, host);
    EXPECT_NEAR(home.GetVisibility(), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(scout.GetVisibility(), 1.2f);
    // Only 0.95 seconds have passed since the last scan; the 0.1 that follows makes it 1.05.
    manager.Update(0.45f, host);
    EXPECT_TRUE(fog.calls.empty());
    manager.Update(0.1f, host);
    EXPECT_EQ(fog.calls.size(), tick.size());
}

TEST_F(FleetBehaviourTest, TheNearestFleetSearchKeepsToItsFilters)
{
    struct Spot
    {
        std::int32_t id;
        float x;
        std::int32_t party;
        bool locked;
        float visibility;
        float inactiveTime;
    };
    // From the origin with maximum distance 10, party mask 4, ID floor 5.
    static constexpr Spot kSpots[] = {
        {10, 10.0f, 2, false, 1.0f, 0.0f}, // exactly at the maximum
        {11, 2.0f, 2, true, 1.0f, 0.0f},   // locked
        {5, 2.5f, 2, false, 1.0f, 0.0f},   // at the ID floor
        {12, 3.0f, 3, false, 1.0f, 0.0f},  // outside the mask
        {13, 3.5f, 2, false, 0.0f, 0.0f},  // invisible
        {14, 4.0f, 2, false, 1.0f, 0.1f},  // still counting down
        {15, 8.0f, 2, false, 1.0f, 0.0f},  // the first of two at 8
        {16, 8.0f, 2, false, 1.0f, 0.0f},
    };
    FleetManager& manager = FleetManager::Instance();
    for (const Spot& spot : kSpots)
    {
        Fleet& fleet = manager.AddFleet(std::make_unique<Fleet>(spot.id));
        fleet.SetPosition({spot.x, 0.0f, 0.0f, 1.0f});
        fleet.SetParty(spot.party);
        fleet.SetLocked(spot.locked);
        fleet.SetVisibility(spot.visibility);
        fleet.SetInactiveTime(spot.inactiveTime);
    }
    const Vector4 origin = {};
    // The mask has one bit for each party, so 4 stands for party 2. Each fleet nearer than 8 fails
    // exactly one filter, and of the two at 8 the one added first wins.
    EXPECT_EQ(manager.FindNearestFleet(origin, 10.0f, 4, 5, false), manager.FindFleet(15));
    // The last argument lets locked fleets in, which makes fleet 11 at 2 the nearest.
    EXPECT_EQ(manager.FindNearestFleet(origin, 10.0f, 4, 5, true), manager.FindFleet(11));
    EXPECT_EQ(manager.FindNearestFleet(origin, 10.0f, 0xFFFF, 0, false), manager.FindFleet(5));
    // A fleet must be nearer than the maximum, so the two at exactly 8 drop out.
    EXPECT_EQ(manager.FindNearestFleet(origin, 8.0f, 4, 5, false), nullptr);
    EXPECT_EQ(manager.FindNearestFleet({20.0f, 0.0f, 0.0f, 1.0f}, 10.01f, 4, 5, false), manager.FindFleet(10));

    manager.FindFleet(10)->SetHitPoints(5.0f);
    EXPECT_EQ(manager.RepairParties(1u << 3), 1);
    // Fleets 10, 11, 5, 13, 14, 15 and 16 make seven: locks, visibility and waiting times do not
    // matter to a repair.
    EXPECT_EQ(manager.RepairParties(4), 7);
    // These fleets were made without an element and never given a maximum, so being set to it
    // takes fleet 10 from 5 down to 0.
    EXPECT_FLOAT_EQ(manager.FindFleet(10)->GetHitPoints(), 0.0f);
}

TEST_F(FleetBehaviourTest, MoveToTakesTheTargetFleetsPlaceOrStops)
{
    Read(2, {{"pos", MapPoint(60.0f, -5.0f)}});
    Fleet& fleet = Read(1, {});
    // Fleet 2 exists, so its place at x 60 replaces the point passed in, and the move becomes a
    // pursuit.
    fleet.MoveTo({1.0f, 0.0f, 1.0f, 1.0f}, Fleet::kMoveOrder, 2);
    EXPECT_EQ(fleet.GetState(), Fleet::kPursuing);
    EXPECT_FLOAT_EQ(fleet.GetTargetPosition().x, 60.0f);
    // No fleet 3 exists: the fleet stops and its target position is zeroed, but the ID is kept.
    fleet.MoveTo({1.0f, 0.0f, 1.0f, 1.0f}, Fleet::kAttackOrder, 3);
    EXPECT_EQ(fleet.GetState(), Fleet::kIdle);
    EXPECT_FLOAT_EQ(fleet.GetTargetPosition().x, 0.0f);
    EXPECT_EQ(fleet.GetTargetFleetId(), 3);
    fleet.MoveTo({7.0f, 0.0f, 1.0f, 1.0f}, Fleet::kMoveOrder, 0);
    EXPECT_EQ(fleet.GetState(), Fleet::kMoving);
    EXPECT_FLOAT_EQ(fleet.GetTargetPosition().x, 7.0f);
    // Without an order neither the point nor the target fleet is taken up, so the position from
    // the move before remains.
    fleet.MoveTo({9.0f, 0.0f, 1.0f, 1.0f}, Fleet::kNoOrder, 2);
    EXPECT_EQ(fleet.GetState(), Fleet::kIdle);
    EXPECT_FLOAT_EQ(fleet.GetTargetPosition().x, 7.0f);
}
