/*
 * Runs mission actions through LogicActions and checks what they change in timers, storages,
 * quests, messages, ships, fleets and the player. A test calls Run, which packs a type number and
 * parameters into a LogicCommand and hands it to ExecuteLogicAction. Calls to the game host end up
 * as text in RecordingLogicGame; other effects are read from the real objects. Several of those
 * are process-wide instances, so the fixture clears them around each test. What a parameter means
 * depends on its index, which is why many lists carry zeros ahead of the value that matters.
 */
#include "game/logic/LogicActions.h"

#include "game/app/HudMessages.h"
#include "game/app/QuestManager.h"
#include "game/logic/LogicCommand.h"
#include "game/logic/LogicGameHost.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"
#include "game/logic/Quest.h"
#include "game/world/ChaseCamera.h"
#include "game/world/DockingBay.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/RadioSink.h"
#include "game/world/ShipEngines.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldObjects.h"

#include "scene/ModelObject.h"
#include "support/LogicRecorder.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The game as the actions reach it, each call written down.
struct RecordingLogicGame : LogicGameHost
{
    void LoadMissionFile(std::int32_t mission) override { Note("mission file", mission); }
    void RefreshDockScreen() override { calls.emplace_back("dock screen"); }
    void EarnAchievement(std::int32_t achievement) override { Note("achievement", achievement); }
    void SetSaveLock(bool locked) override { Note("save lock", locked); }
    void SetChapterToSave(std::int32_t chapter, std::int32_t fleetId) override
    {
        calls.push_back("chapter " + std::to_string(chapter) + " fleet " + std::to_string(fleetId));
    }
    void LeaveMovie() override { calls.emplace_back("leave movie"); }
    void SetGameOverText(std::int32_t ending) override { Note("game over", ending); }
    void ShowScreen(std::int32_t screenId) override { Note("screen", screenId); }
    void StartFade() override { calls.emplace_back("fade"); }
    void SetCockpitViewAllowed(bool allowed) override { Note("cockpit view", allowed); }
    void PlaySound(std::int32_t soundId) override { Note("sound", soundId); }
    void ReplacePlanet3() override { calls.emplace_back("planet 3"); }
    void PlayDialog(std::int32_t number) override { Note("dialog", number); }
    // The answer steers the game over action: on false it goes on to LeaveMovie, on true it skips
    // that call.
    bool LeaveDialog() override
    {
        calls.emplace_back("leave dialog");
        return dialogRunning;
    }
    void CloseStrategicMap(bool restore) override { Note("close map", restore); }
    void PlayCutscene(const char* prefix, std::int32_t number, std::int32_t dialogNumber, bool flag) override
    {
        calls.push_back(prefix + (" " + std::to_string(number) + " " + std::to_string(dialogNumber) + " " +
                                  std::to_string(flag)));
    }

    // The inner parentheses are needed: they make a std::string first, while what + " " alone
    // would add two character pointers and not compile. A bool passed as the value is written as 0
    // or 1.
    void Note(const char* what, std::int32_t value) { calls.push_back(what + (" " + std::to_string(value))); }

    std::vector<std::string> calls;
    bool dialogRunning = false;
};

// The pilot radio as the world reaches it, keeping what it was asked.
struct RecordedRadio : RadioSink
{
    void PlayMessage(std::int32_t message, std::int32_t voice) override { said.emplace_back(message, voice); }

    std::vector<std::pair<std::int32_t, std::int32_t>> said;
};

// Fills the parameters from index 0 up and leaves the rest as a new LogicCommand has them. The
// copy goes by the length of the lists, so they must fit the parameter arrays.
LogicCommand MakeAction(std::int32_t type, const std::vector<std::int32_t>& ints,
                        const std::vector<float>& floats = {})
{
    LogicCommand action;
    action.type = type;
    for (std::size_t index = 0; index < ints.size(); ++index)
        action.param_int[index] = ints[index];
    for (std::size_t index = 0; index < floats.size(); ++index)
        action.param_float[index] = floats[index];
    return action;
}

// Needs a ship that has both an entity and a model; neither pointer is tested.
bool IsShown(const Ship& ship)
{
    return ship.GetEntity()->GetModel()->IsVisible();
}

// The actions against the real timers, storages, quests, messages, ship
// registry, world and player, on ships built from records on the hull
// model. The player flies ship 1 (party 0) at the origin; the world lists
// ships 10 to 12 and carrier 20 with a bay of one place. Fleet 1 stands at
// the map origin, fleet 2 at (5, 0, 5); the camera is at the map origin.
class LogicActionsTest : public ShipScene
{
protected:
    static constexpr std::int32_t kCarrierRecord = 3;
    static constexpr std::int32_t kPlayerId = 1;
    static constexpr std::int32_t kCarrier = 20;

    void SetUp() override
    {
        ShipScene::SetUp();
        world.Reset();
        world.CreatePools();
        ClearLogicState();
        // Records have to be read before Build looks them up. The carrier's hangar of 1 is the
        // single docking place that the undocking test fills.
        ReadRecords({ShipRecord(kShip, {}), ShipRecord(kCarrierRecord, {{"hangar", 1}})});
        fleets.SetShipSurroundings(&worldSurroundings);
        fleets.AddFleet(std::make_unique<Fleet>(1));
        fleets.AddFleet(std::make_unique<Fleet>(2)).SetPosition({5, 0, 5, 0});
        player.Setup();
        Ship& playerShip = Build(kShip, kPlayerId, 0);
        playerShip.SetAiState(Ship::kFreeFlightState);
        world.StartMission(playerShip);
        player.TakeShip(playerShip);
        for (std::int32_t shipId : {10, 11, 12})
            world.AddToWorld(&Build(kShip, shipId, 2), false);
        world.AddToWorld(&Build(kCarrierRecord, kCarrier, 0), false);
        // Comes after the last AddToWorld, so that the lists take in ships 10 to 12 and the
        // carrier.
        world.RebuildLists();
    }

    void TearDown() override
    {
        // The player lets go of its ship before the fleets, logic state and pools are emptied. The
        // base class was set up first and so is torn down last.
        player.Release();
        fleets.Clear();
        ClearLogicState();
        world.DestroyPools();
        ShipScene::TearDown();
    }

    // These four instances outlive a test, so whatever one test leaves in them would show up in
    // the next.
    static void ClearLogicState()
    {
        LogicTimers::Instance().Clear();
        LogicStorages::Instance().Clear();
        QuestManager::Instance().Clear();
        HudMessages::Instance().Clear();
    }

    // Makes a ship at the origin and hands its ownership to the registry; the returned reference
    // is good as long as the registry keeps the ship. Being registered does not put it in the
    // world, which SetUp does separately.
    Ship& Build(std::int32_t recordId, std::int32_t shipId, std::int32_t party)
    {
        return ShipRegistry::Instance().Add(std::make_unique<Ship>(worldSurroundings, Vector4{0, 0, 0, 0}, shipId,
                                                                   Record(recordId), party, 0.0f, 0.0f, nullptr));
    }

    void Run(std::int32_t type, const std::vector<std::int32_t>& ints, const std::vector<float>& floats = {})
    {
        actions.ExecuteLogicAction(logic, MakeAction(type, ints, floats));
    }

    // Dereferences the lookup at once, so it is for ids known to be registered. A test that
    // expects a missing ship has to ask FindShip itself.
    static Ship& Registered(std::int32_t shipId) { return *ShipRegistry::Instance().FindShip(shipId); }

    WorldObjects& world = WorldObjects::Instance();
    ShipSurroundings worldSurroundings{world, sounds, pools, explosions};
    FleetManager fleets;
    PartyRelations parties;
    SpecialObjectPools objectPools;
    RecordingPlayerHost playerHost;
    Player player{playerHost, world};
    RecordingLogicGame game;
    LogicManager logic;
    // Works on the instances and members above, so it is declared last: it is built after them and
    // destroyed before them. The player is passed in before it has a ship, which SetUp gives it
    // later. The lambda is the camera's place on the map, from which the distance to a spawning
    // fleet is measured.
    LogicActions actions{{LogicTimers::Instance(), LogicStorages::Instance(), QuestManager::Instance(),
                          HudMessages::Instance(), world, ShipRegistry::Instance(), fleets, parties, objectPools,
                          ParameterDatabase::Instance()},
                         game,
                         &player,
                         [] { return Vector4{0, 0, 0, 0}; }};
};
} // namespace

TEST_F(LogicActionsTest, TimerActionsAddChangeAndStopTheirTimer)
{
    LogicTimers& timers = LogicTimers::Instance();
    // Type 6 adds a timer that counts up, type 7 one that counts down. Both take their start value
    // from the second float.
    Run(6, {1}, {0, 5});
    Run(7, {2}, {0, 3});
    // Type 8 sets 9 and type 9 adds 1, which gives 10. Type 10 goes back to the 3 the timer was
    // added with, not to the 9 set later.
    Run(8, {2}, {0, 9});
    Run(9, {2}, {0, 1});
    EXPECT_FLOAT_EQ(timers.GetValue(2), 10.0f);
    Run(10, {2});
    EXPECT_FLOAT_EQ(timers.GetValue(2), 3.0f);

    // Stopped, timer 1 stays at 5 while timer 2 runs from 3 to 2. Type 41 lets timer 1 go on from
    // where it stood.
    Run(12, {1});
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(1), 5.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(2), 2.0f);
    Run(41, {1});
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(1), 6.0f);
}

TEST_F(LogicActionsTest, AddingKeepsAnExistingStorageWhileSettingOverwritesIt)
{
    LogicStorages& storages = LogicStorages::Instance();
    Run(24, {7, 3}, {0, 0, 1.5f});
    Run(24, {7, 9}, {0, 0, 9.0f});
    const LogicStorage& kept = storages.At(storages.FindOrAdd(7));
    EXPECT_EQ(kept.intValue, 3);
    EXPECT_FLOAT_EQ(kept.floatValue, 1.5f);

    // Type 25 overwrites the 3 with 9, then type 28 adds 1 and 0.5 to the same storage, so it ends
    // at 10 and 2.0. Type 26 sets the float of storage 8, which nothing has added before.
    Run(25, {7, 9});
    Run(28, {7, 1}, {0, 0, 0.5f});
    Run(26, {8}, {0, 2.5f});
    EXPECT_EQ(storages.At(storages.FindOrAdd(7)).intValue, 10);
    EXPECT_FLOAT_EQ(storages.At(storages.FindOrAdd(7)).floatValue, 2.0f);
    EXPECT_FLOAT_EQ(storages.At(storages.FindOrAdd(8)).floatValue, 2.5f);
    EXPECT_EQ(storages.GetStorages().size(), 2u);
}

TEST_F(LogicActionsTest, MergeOfAMissingLogicFileStillRebuildsTheListsAndResetsTheNumber)
{
    // Connects the manager to the actions, so a node that fires runs them in the middle of the
    // manager's own update. That is why a merge must not disturb the lists while they are being
    // walked.
    logic.SetActionRunner([this](LogicManager& manager, const LogicCommand& action) {
        actions.ExecuteLogicAction(manager, action);
    });
    // Node 1 has no condition and fires in the first update. Its first action asks for the merge
    // of file 77, its second wakes node 2, whose condition then keeps it waiting.
    LogicRecorder::AddNode(logic, 1, 1, {}, {LogicRecorder::Action(29, 77), LogicRecorder::Action(1, 2)});
    LogicRecorder::AddNode(logic, 2, 0, {LogicRecorder::Condition(5)}, {});
    logic.RebuildLists();

    // The fired node is dropped with the rebuild; the node it woke stays.
    logic.Update(0.1f);
    EXPECT_EQ(logic.mergeLogicNumber, 0);
    ASSERT_EQ(logic.nodes.size(), 1u);
    ASSERT_EQ(logic.active.size(), 1u);
    EXPECT_EQ(logic.active[0]->ID, 2);
    EXPECT_TRUE(logic.finished.empty());
}

TEST_F(LogicActionsTest, CashStaysBetweenZeroAndTheLargestAmount)
{
    struct CashCase
    {
        std::int32_t cash;
        std::int32_t change;
        std::int32_t expected;
    };
    // INT_MAX - 1 + 10 does not fit in 32 bits, so the sum has to be limited without overflowing
    // on the way. 0 + INT_MIN does fit, but ends at the lower limit of 0.
    for (const CashCase& c : {CashCase{100, 50, 150}, CashCase{100, -500, 0}, CashCase{INT_MAX - 1, 10, INT_MAX},
                              CashCase{0, INT_MIN, 0}})
    {
        player.SetCash(c.cash);
        Run(23, {c.change});
        EXPECT_EQ(player.GetCash(), c.expected) << c.cash << " + " << c.change;
    }
}

TEST_F(LogicActionsTest, ShipRangeShowsAndHidesTheShipsItsIdsName)
{
    // The parameters are the first id, the last id, both included, and 1 to show or 0 to hide. The
    // full int range has to work as well, where an id counter could not step past INT_MAX.
    Run(72, {INT_MIN, INT_MAX, 1});
    // A first id above the last names no ship, so ship 10 stays shown.
    Run(72, {12, 10, 0});
    EXPECT_TRUE(IsShown(Registered(10)));

    Run(72, {10, 11, 0});
    EXPECT_FALSE(IsShown(Registered(10)));
    EXPECT_FALSE(IsShown(Registered(11)));
    EXPECT_TRUE(IsShown(Registered(12)));

    Run(72, {INT_MIN, INT_MAX, 0});
    EXPECT_FALSE(IsShown(Registered(12)));
    EXPECT_FALSE(IsShown(Registered(kCarrier)));
    Run(72, {11, INT_MAX, 1});
    EXPECT_FALSE(IsShown(Registered(10)));
    EXPECT_TRUE(IsShown(Registered(11)));
}

TEST_F(LogicActionsTest, GameOverScreenTakesItsTextBeforeItShows)
{
    Run(70, {9, 4});
    EXPECT_EQ(game.calls, (std::vector<std::string>{"leave dialog", "leave movie", "close map 1", "game over 4",
                                                    "screen 9"}));
    // A running transmission is what the screen ends; the movie stays.
    game.calls.clear();
    game.dialogRunning = true;
    Run(70, {5, 4});
    // Screen 5 gets no game over text, although the same ending 4 is passed.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"leave dialog", "close map 1", "screen 5"}));
}

TEST_F(LogicActionsTest, GameActionsReachTheGame)
{
    struct GameCase
    {
        std::int32_t type;
        std::vector<std::int32_t> ints;
        std::string call;
    };
    // A case without a call expects the game to hear nothing: ship 99 is not registered, so type
    // 36 has no party to change and no dock screen to refresh. Cutscene calls read prefix, number,
    // dialog number, flag: type 75 passes its 6 as both numbers, types 73 and 74 pass 0 as the
    // dialog.
    const std::vector<GameCase> cases = {{30, {4}, "mission file 4"}, {39, {12}, "achievement 12"},
                                         {44, {1}, "save lock 1"},    {44, {0}, "save lock 0"},
                                         {62, {112}, "sound 112"},    {65, {3, 101}, "chapter 3 fleet 101"},
                                         {77, {}, "fade"},            {78, {}, "planet 3"},
                                         {36, {10, 4}, "dock screen"}, {36, {99, 4}, ""},
                                         {31, {7}, "dialog 7"},
                                         {73, {2}, "Videos/Cutscene/cutscene 2 0 1"},
                                         {74, {1}, "Videos/Cutscene/outro 1 0 1"},
                                         {75, {6}, "Videos/Cutscene/D_ 6 6 0"}};
    for (const GameCase& c : cases)
    {
        game.calls.clear();
        Run(c.type, c.ints);
        EXPECT_EQ(game.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << "type " << c.type;
    }
    // Type 36 gave ship 10 party 4 before it refreshed the dock screen.
    EXPECT_EQ(Registered(10).GetParty(), 4);
}

TEST_F(LogicActionsTest, FleetMovesAtOnceToThePointOrToAnotherFleet)
{
    struct MoveCase
    {
        std::vector<std::int32_t> ints;
        Vector4 expected;
    };
    Fleet& fleet = *fleets.FindFleet(1);
    // The ints are the fleet, the order and another fleet. With 0 as the other fleet the goal is
    // the point in the fourth and fifth float, (7, 8); with 2 it is where fleet 2 stands. If the
    // other fleet is missing, as 99 is, the fleet stays put and does not fall back to the point.
    // Order 1 does not move it at once either.
    const std::vector<MoveCase> cases = {{{1, 4, 0}, {7, 0, 8, 0}},
                                         {{1, 5, 2}, {5, 0, 5, 0}},
                                         {{1, 4, 99}, {0, 0, 0, 0}},
                                         {{1, 1, 0}, {0, 0, 0, 0}},
                                         {{99, 4, 0}, {0, 0, 0, 0}}};
    for (const MoveCase& c : cases)
    {
        fleet.SetPosition({0, 0, 0, 0});
        Run(14, c.ints, {0, 0, 0, 7, 8});
        EXPECT_EQ(fleet.GetPosition().x, c.expected.x) << c.ints[1] << " " << c.ints[2];
        EXPECT_EQ(fleet.GetPosition().z, c.expected.z) << c.ints[1] << " " << c.ints[2];
    }

    // A fleet in this state is not moved, even by the order and point that worked in the first
    // case.
    fleet.SetState(LogicActions::kGoneFleetState);
    Run(14, {1, 4, 0}, {0, 0, 0, 7, 8});
    EXPECT_EQ(fleet.GetPosition().x, 0.0f);
}

TEST_F(LogicActionsTest, MapOrderSendsTheFleetTowardThePoint)
{
    Fleet& fleet = *fleets.FindFleet(1);
    // This order is stored in the fleet along with its target, and the fleet is still at the
    // origin right after the action.
    Run(14, {1, Fleet::kNoOrder + 2, 0}, {0, 0, 0, 7, 8});
    EXPECT_EQ(fleet.GetOrder(), Fleet::kNoOrder + 2);
    EXPECT_EQ(fleet.GetTargetPosition().x, 7.0f);
    EXPECT_EQ(fleet.GetTargetPosition().z, 8.0f);
    EXPECT_EQ(fleet.GetPosition().x, 0.0f);
}

TEST_F(LogicActionsTest, NearestFleetOfThePartyIsDestroyedOrCountedAsPoints)
{
    // The second float is the range, the next two are the point. In the first row fleet 2 is
    // nearer to (4, 4), about 1.4 against 5.7, but party 0 is asked for, so fleet 1 is hit. Seen
    // from the origin, fleet 2 is about 7.1 away: a range of 10 reaches it, a range of 2 does not.
    // Parties 32 and -1 match neither fleet.
    struct StrikeCase
    {
        std::int32_t type;
        std::vector<std::int32_t> ints;
        std::vector<float> floats;
        float hitPoints1;
        float hitPoints2;
        // Type 69 leaves the hit points alone and pays them out times the fifth int: 40 * 2 is 80
        // points. With INT_MAX as the factor the product is held at INT_MAX.
        std::int32_t points;
    };
    // Fleet 1 (party 0, 50 hit points) at the origin, fleet 2 (party 3, 40
    // hit points) at (5, 0, 5).
    const std::vector<StrikeCase> cases = {
        {66, {0}, {0, 10, 4, 4}, 50.0f - LogicActions::kFleetStrikeDamage, 40.0f, 0},
        {66, {3}, {0, 10, 0, 0}, 50.0f, 40.0f - LogicActions::kFleetStrikeDamage, 0},
        {66, {3}, {0, 2, 0, 0}, 50.0f, 40.0f, 0},
        {66, {32}, {0, 10, 0, 0}, 50.0f, 40.0f, 0},
        {66, {-1}, {0, 10, 0, 0}, 50.0f, 40.0f, 0},
        {69, {3, 0, 0, 0, 2}, {0, 10, 5, 5}, 50.0f, 40.0f, 80},
        {69, {3, 0, 0, 0, INT_MAX}, {0, 10, 5, 5}, 50.0f, 40.0f, INT_MAX},
    };
    for (const StrikeCase& c : cases)
    {
        // A strike changes hit points for good, so both fleets are put back before each row.
        for (std::int32_t id : {1, 2})
        {
            Fleet& fleet = *fleets.FindFleet(id);
            fleet.SetVisibility(1.0f);
            fleet.SetParty(id == 1 ? 0 : 3);
            fleet.SetHitPoints(id == 1 ? 50.0f : 40.0f);
        }
        // Adding the negated total brings the points back to 0, so each row can expect an absolute
        // number.
        player.AddPoints(-player.GetPoints());
        Run(c.type, c.ints, c.floats);
        EXPECT_EQ(fleets.FindFleet(1)->GetHitPoints(), c.hitPoints1) << "type " << c.type << " party " << c.ints[0];
        EXPECT_EQ(fleets.FindFleet(2)->GetHitPoints(), c.hitPoints2) << "type " << c.type << " party " << c.ints[0];
        EXPECT_EQ(player.GetPoints(), c.points) << "type " << c.type << " party " << c.ints[0];
    }
}

TEST_F(LogicActionsTest, RadioActionSpeaksWithTheShipVoiceAndAMissingPickupStaysSilent)
{
    RecordedRadio radio;
    // The radio is shared by all ships and is a local here, so it is taken away again before the
    // test ends; otherwise they would be left with a dangling pointer.
    Ship::SetRadio(&radio);
    Run(42, {17});
    Run(13, {0, 0, 0, 0});
    Run(32, {0, 0, 0, 0});
    Ship::SetRadio(nullptr);
    EXPECT_EQ(radio.said, (std::vector<std::pair<std::int32_t, std::int32_t>>{{17, RadioMessage::kShipVoice}}));
}

TEST_F(LogicActionsTest, DisabledEnginesGiveNoSpeedUntilEnabled)
{
    Ship& ship = Registered(10);
    ship.SetEngines(kEngines);
    ASSERT_NE(ship.GetEngines(), nullptr);
    // Ten seconds of throttle give a speed above zero to compare with. Without it, the zero after
    // disabling would prove nothing.
    ship.GetEngines()->SetThrottle(1.0f);
    ship.GetEngines()->Update(10.0f);
    const float speed = ship.GetEngineSpeed();
    ASSERT_GT(speed, 0.0f);

    Run(71, {10, 1});
    EXPECT_EQ(ship.GetEngineSpeed(), 0.0f);
    Run(71, {10, 0});
    // No engine update lies between the two calls, so the old speed must come back exactly:
    // disabling masks it and does not reset it.
    EXPECT_EQ(ship.GetEngineSpeed(), speed);
    // Ships without engines, or missing, are left alone.
    Run(71, {11, 1});
    Run(71, {99, 1});
    EXPECT_EQ(Registered(11).GetEngineSpeed(), 0.0f);
}

TEST_F(LogicActionsTest, AttackOrderWithoutItsTargetGivesNoOrder)
{
    Ship& ship = Registered(10);
    ship.SetAiState(Ship::kFreeFlightState);
    // The ints are the fleet, the ship and the target. Ship 99 is missing, so the order is dropped
    // as a whole: neither the state nor the target of ship 10 changes.
    Run(46, {0, 10, 99});
    EXPECT_EQ(ship.GetAiState(), Ship::kFreeFlightState);
    EXPECT_EQ(ship.GetTarget(), nullptr);

    Run(46, {0, 10, 11});
    EXPECT_EQ(ship.GetAiState(), Ship::kAttackState);
    EXPECT_EQ(ship.GetTarget(), &Registered(11));
}

TEST_F(LogicActionsTest, OrdersReachEveryShipOfTheFleetAndTheNamedShip)
{
    // Ship 11 is reached through fleet 2 and ship 12 by its own id, while ship 10 is neither and
    // must not get the order. The point starts at the third float, which makes it (1, 2, 3).
    fleets.FindFleet(2)->AddShip(Registered(11));
    Run(51, {2, 12}, {0, 0, 1, 2, 3, 40});
    for (std::int32_t shipId : {11, 12})
    {
        EXPECT_EQ(Registered(shipId).GetAiState(), Ship::kGoToPointState) << shipId;
        EXPECT_EQ(Registered(shipId).GetAiPoint().z, 3.0f) << shipId;
    }
    EXPECT_NE(Registered(10).GetAiState(), Ship::kGoToPointState);
}

TEST_F(LogicActionsTest, DockedShipUndocksByItsOrderSlot)
{
    Ship& carrier = Registered(kCarrier);
    // Docking takes the ship first and the carrier second. Slots count from 0, and SlotOf answers
    // -1 for a ship that is not in the bay.
    Run(35, {10, kCarrier});
    ASSERT_EQ(carrier.GetDockingBay()->SlotOf(&Registered(10)), 0);
    // The bay's one place is taken.
    Run(35, {11, kCarrier});
    EXPECT_EQ(carrier.GetDockingBay()->SlotOf(&Registered(11)), -1);

    // Here the ship is the second int, after the fleet, as in the other orders. The place is free
    // as soon as undocking starts, not when the ship has left.
    Run(55, {0, 10});
    EXPECT_EQ(Registered(10).GetAiState(), Ship::kUndockingState);
    EXPECT_TRUE(carrier.GetDockingBay()->HasFreeSlot());
}

TEST_F(LogicActionsTest, RelationsChangeOnlyBetweenPartiesOfTheTable)
{
    // One call sets the relation in both directions.
    Run(5, {1, 3, PartyRelations::kHostile});
    EXPECT_EQ(parties.GetRelation(1, 3), PartyRelations::kHostile);
    EXPECT_EQ(parties.GetRelation(3, 1), PartyRelations::kHostile);

    // The whole table is compared with a copy, since a bad index could change some pair other than
    // the one asked for.
    const PartyRelations before = parties;
    for (const std::vector<std::int32_t>& ints : std::vector<std::vector<std::int32_t>>{
             {8, 1, 1}, {1, 8, 1}, {-1, 1, 1}, {INT_MAX, INT_MIN, 1}})
        Run(5, ints);
    for (int a = 0; a < PartyRelations::kPartyCount; ++a)
    {
        for (int b = 0; b < PartyRelations::kPartyCount; ++b)
            EXPECT_EQ(parties.GetRelation(a, b), before.GetRelation(a, b)) << a << " " << b;
    }
}

TEST_F(LogicActionsTest, PickupsAndCannonsTheDataLacksAreNotPlaced)
{
    // The calls give positions, and one names the existing ship 10, but without a pickup in the
    // data none of them may add an object to the world.
    Run(13, {0, 0, 0, 0}, {1, 2, 3});
    Run(32, {0, 0, 0, 10});
    Run(20, {0, 0, 2}, {0, 0, 0, 1, 2, 3});
    EXPECT_EQ(world.GetSpecialObjectCount(), 0u);

    Ship& ship = *player.GetShip();
    const std::size_t turrets = ship.GetTurrets().size();
    // 999 has no cannon data and leaves the turrets as they are. The known cannon then adds
    // exactly one, which shows that the action does reach the player's ship.
    Run(64, {999});
    EXPECT_EQ(ship.GetTurrets().size(), turrets);
    Run(64, {kCannon});
    EXPECT_EQ(ship.GetTurrets().size(), turrets + 1);
}

TEST_F(LogicActionsTest, QuestNoticeShowsOnceEvenForAKnownQuest)
{
    Run(33, {5, 3}, {0, 0, 1, 2});
    // Quest 5 is known by now, so the new objective 4 and position (8, 9) are ignored and the
    // values of the first call stay.
    Run(33, {5, 4}, {0, 0, 8, 9});
    const Quest* quest = QuestManager::Instance().FindQuest(5);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->objectives, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(quest->x, 1.0f);
    const std::vector<HudMessage>& messages = HudMessages::Instance().GetMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, LogicActions::kQuestMessage);
    EXPECT_EQ(messages[0].colour, LogicActions::kQuestMessageColour);

    // The ints after the quest id are objectives: 3 is already there, 0 and -1 are passed over, so
    // 6 and 7 are added. The pointer found earlier shows them because the quest is changed in
    // place.
    Run(81, {5, 3, 0, 6, -1, 7});
    EXPECT_EQ(quest->objectives, (std::vector<std::int32_t>{3, 6, 7}));
}

TEST_F(LogicActionsTest, MessageColourComesFromItsNumber)
{
    struct ColourCase
    {
        std::int32_t colourParam;
        std::uint32_t colour;
    };
    // 1 and 2 select fixed colours, while the last case is taken as the colour value itself.
    for (const ColourCase& c :
         {ColourCase{1, 0xFF88FFFFu}, ColourCase{2, 0xFF4444FFu}, ColourCase{0x12345678, 0x12345678u}})
    {
        // Emptied each round so that messages[0] is the one just posted.
        HudMessages::Instance().Clear();
        Run(11, {30, 0, 0, 5, 0, c.colourParam}, {0, 0, 0, 0, 6});
        const std::vector<HudMessage>& messages = HudMessages::Instance().GetMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].colour, c.colour);
        EXPECT_EQ(messages[0].maximum, 5);
    }
}

TEST_F(LogicActionsTest, PlayerActionsChangeThePlayer)
{
    Run(40, {11});
    EXPECT_EQ(player.GetTarget(), &Registered(11));
    // A missing ship does not clear the target; the earlier one stays.
    Run(40, {99});
    EXPECT_EQ(player.GetTarget(), &Registered(11));

    Run(45, {1});
    EXPECT_TRUE(player.IsFireLocked());
    Run(45, {0});
    EXPECT_FALSE(player.IsFireLocked());

    // Given a party first, so that the reset by type 61 can be seen.
    player.GetStats().SetLastKillParty(2);
    Run(61, {});
    EXPECT_EQ(player.GetStats().GetLastKillParty(), PlayerStats::kNoParty);

    Run(67, {25});
    EXPECT_EQ(player.GetPoints(), 25);

    Run(83, {1});
    // The list holds this call alone, so none of the player actions before it went through the
    // game host. Allowing the cockpit view also switches the player to it.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"cockpit view 1"}));
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);
}

TEST_F(LogicActionsTest, RemovedShipsLeaveQuietlyOrExplode)
{
    // The second int chooses the explosion. With 0 the ship is hidden and marked removed at once,
    // but the registry still holds it, which is why it can be looked up afterwards.
    Run(17, {10, 0});
    EXPECT_TRUE(Registered(10).IsRemoved());
    EXPECT_FALSE(IsShown(Registered(10)));
    Run(22, {11});
    EXPECT_TRUE(Registered(11).IsRemoved());

    // Dying takes the hit points; the ship is removed once it has died.
    Run(17, {12, 1});
    EXPECT_FALSE(Registered(12).IsAlive());
    EXPECT_FALSE(Registered(12).IsRemoved());
    EXPECT_EQ(Registered(12).GetHitPoints(), 0.0f);
}

TEST_F(LogicActionsTest, SpawnedShipJoinsItsFleetAndTheWorldNearTheCamera)
{
    // The ints are ship id, fleet, record, party and tactic; the position (4, 5, 6) starts at the
    // sixth float.
    Run(15, {30, 1, kShip, 3, 7}, {0, 0, 0, 0, 0, 4, 5, 6});
    Ship* spawned = ShipRegistry::Instance().FindShip(30);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetParty(), 3);
    EXPECT_EQ(spawned->GetTactic(), 7);
    EXPECT_EQ(spawned->GetEntity()->position.z, 6.0f);
    EXPECT_EQ(fleets.FindFleet(1)->GetShips(), (std::vector<Ship*>{spawned}));
    // The rebuild comes before the lookup so that the world's lists are up to date. Fleet 1 stands
    // where the camera is, so its ship enters the world.
    world.RebuildLists();
    EXPECT_EQ(world.FindShip(30), spawned);

    // Fleet 2 is farther than three map units from the camera; ship 31
    // comes two units above ship 30.
    fleets.FindFleet(2)->SetPosition({5, 0, 5, 0});
    // Type 4 places the ship relative to the one named in the sixth int: y is 5 + 2 = 7. Fleet 2
    // is about 7.1 from the camera, past the limit of 3, so the ship is registered but even after
    // a rebuild the world does not list it.
    Run(4, {31, 2, kShip, 3, 0, 30}, {0, 0, 0, 0, 0, 0, 2});
    Ship* beside = ShipRegistry::Instance().FindShip(31);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->GetEntity()->position.y, 7.0f);
    world.RebuildLists();
    EXPECT_EQ(world.FindShip(31), nullptr);

    // Each of these is refused for one reason: ship id 0, the missing fleet 99, the missing record
    // 999.
    for (const std::vector<std::int32_t>& refused : std::vector<std::vector<std::int32_t>>{
             {0, 1, kShip}, {32, 99, kShip}, {33, 1, 999}})
        Run(15, refused);
    // Ships 1, 10, 11, 12 and 20 from SetUp, plus 30 and 31, make 7.
    EXPECT_EQ(ShipRegistry::Instance().GetShips().size(), 7u);
}

TEST_F(LogicActionsTest, FleetValuesChangeAndARemovedFleetIsGone)
{
    // Types 37 and 56 take their value from the second int, 63 and 68 from the second float.
    Run(37, {2, 5});
    Run(56, {2, 40});
    Run(63, {2}, {0, 80});
    Run(68, {2}, {0, 12});
    Fleet& fleet = *fleets.FindFleet(2);
    EXPECT_EQ(fleet.GetParty(), 5);
    EXPECT_EQ(fleet.GetMapQuadId(), 40);
    EXPECT_EQ(fleet.GetHuntRadius(), 80.0f);
    EXPECT_EQ(fleet.GetScannerRange(), 12.0f);
    // Type 57 switches the fleet off but leaves it with the manager: it is the one fleet counted
    // at the end. Type 16 takes fleet 1 out altogether.
    Run(57, {2});
    EXPECT_FALSE(fleet.IsActive());

    Run(16, {1});
    EXPECT_EQ(fleets.FindFleet(1), nullptr);
    // A second removal finds nothing and answers false.
    EXPECT_FALSE(fleets.RemoveFleet(1));
    EXPECT_EQ(fleets.GetFleets().size(), 1u);
}
