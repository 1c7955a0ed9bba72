/*
 * Covers how fleets are read, saved, filled with ships and moved into and out of the world. A
 * fleet element gives the fleet itself; its ships come later, either as placements that are built
 * one at a time or all at once, from the ship file or from a saved game. Built ships go into the
 * ship registry, and fleets near the player also put theirs into the world's object list. The
 * fleet manager, registry and world are shared by the process and cleared after each test. Records
 * must be read, and the ship surroundings set, before any ship can be built.
 */
#include "game/world/EffectPool.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/WorldClearance.h"
#include "game/world/WorldObjects.h"

#include "core/DataWriter.h"
#include "vfs/DataFormat.h"

#include "support/DocumentRoundTrip.h"
#include "support/FakeFleetHost.h"
#include "support/FleetDocument.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Builds a ship element whose x is five times its ID, with the extras laid over the defaults. The
// tier says whom the ship belongs to: in the ship file it is matched with a fleet's tier, in a
// saved game with a fleet's ID.
ParameterElement ShipElement(std::int32_t id, std::int32_t tier, std::int32_t record,
                             const std::vector<std::pair<std::string, ParameterValue>>& extra = {})
{
    ParameterElement ship{"SHIP",
                          {{"ID", id},
                           {"tierID", tier},
                           {"paramID", record},
                           {"party", 2},
                           {"pos", Vec4Value{5.0f * static_cast<float>(id), 0.0f, 0.0f, 1.0f}},
                           {"tactic", 0}}};
    return WithChanges(std::move(ship), extra);
}
}

// Adds the two ship records, a ship file and the fleet manager's surroundings to the ship scene.
// The fixture writes no ship file by itself; a test that needs ships calls WriteShipFile before
// loading them.
class FleetTest : public ShipScene
{
protected:
    static constexpr std::int32_t kTowed = 2;
    // Differs from the 0 that ship elements carry by default, so a tactic taken from the record
    // can be told from one left at 0.
    static constexpr std::int32_t kRecordTactic = 6;

    void SetUp() override
    {
        ShipScene::SetUp();
        ReadRecords({ShipRecord(kShip, {{"tactic", kRecordTactic}, {"reputationPoints", 40}}),
                     ShipRecord(kTowed, {{"reputationPoints", 25}})});
        // Without surroundings the manager's fleets cannot build a ship; a test below takes them
        // away to show it.
        FleetManager::Instance().SetShipSurroundings(&surroundings);
    }

    void TearDown() override
    {
        FleetManager& manager = FleetManager::Instance();
        manager.Clear();
        manager.ReleaseSpawnModels();
        manager.SetShipSurroundings(nullptr);
        // The sources set by the tests capture local buffers by reference, and those are gone by
        // now.
        manager.SetSavedStateSource({});
        WorldObjects::Instance().Reset();
        ShipScene::TearDown();
    }

    // The ship file "Parameters/xpack7.bml": tier 2 holds ships 1 to 3 (the
    // third without a record), tier 3 ship 4.
    void WriteShipFile(const std::vector<ParameterElement>& extra = {})
    {
        // Ship 3 names record 99, which SetUp does not read. Ship 2 brings a tactic of its own,
        // while the others leave it at 0.
        std::vector<ParameterElement> ships = {ShipElement(1, 2, kShip), ShipElement(2, 2, kTowed, {{"tactic", 4}}),
                                               ShipElement(3, 2, 99), ShipElement(4, 3, kShip)};
        // The extras follow the four fixed ships, and tests rely on that order when they index the
        // placements.
        ships.insert(ships.end(), extra.begin(), extra.end());
        std::filesystem::create_directories(folder_.PathOf("Parameters"));
        folder_.Write("Parameters/xpack7.bml", WriteParameterDocument(ships, false));
    }

    // Returns the fleet added last rather than looking it up by ID, so it gives the new fleet even
    // when the ID is already taken.
    static Fleet& ReadOne(const ParameterElement& element)
    {
        ReadFleets(MissionFleets({element}), false, false);
        return *FleetManager::Instance().GetFleets().back();
    }
};

TEST_F(FleetTest, AMissionFleetStartsByTheStateRule)
{
    // The cases show what goes first: a waiting time beats everything, then a target that was
    // found, then the order. Target 50 does not exist, so an attack on it leaves the fleet idle
    // instead of pursuing.
    struct Case
    {
        float inactiveTime;
        std::int32_t targetFleet;
        std::int32_t order;
        std::int32_t state;
    };
    // Fleet 1 is read first, so only it can be a target.
    static constexpr Case kCases[] = {
        {5.0f, 1, Fleet::kHuntOrder, Fleet::kInactive}, {0.0f, 1, Fleet::kHuntOrder, Fleet::kPursuing},
        {0.0f, 0, Fleet::kHuntOrder, Fleet::kHolding},  {0.0f, 0, Fleet::kMoveOrder, Fleet::kMoving},
        {0.0f, 0, Fleet::kNoOrder, Fleet::kIdle},        {0.0f, 50, Fleet::kAttackOrder, Fleet::kIdle},
    };
    ReadOne(FleetElement(1, {}));
    std::int32_t id = 10;
    for (const Case& test : kCases)
    {
        const Fleet& fleet = ReadOne(FleetElement(
            ++id, {{"inactiveTime", test.inactiveTime}, {"targetFleet", test.targetFleet}, {"tactic", test.order}}));
        EXPECT_EQ(fleet.GetState(), test.state) << "fleet " << id;
    }
}

TEST_F(FleetTest, ATargetDefinedLaterStaysUnresolved)
{
    // Both fleets are in one document, but a target is looked up while its element is being read,
    // when fleet 2 is not there yet. The ID is kept, and the state falls back to what the order
    // alone gives.
    ReadFleets(MissionFleets({FleetElement(1, {{"targetFleet", 2}, {"tactic", 3}}), FleetElement(2, {})}), false,
               false);
    const Fleet* early = FleetManager::Instance().FindFleet(1);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetTargetFleet(), nullptr);
    EXPECT_EQ(early->GetTargetFleetId(), 2);
    EXPECT_EQ(early->GetState(), Fleet::kHolding);
}

TEST_F(FleetTest, HitPointsAndSpeedAreTheirOwnMaximumInAMissionAndSavedApart)
{
    const Fleet& mission = ReadOne(FleetElement(1, {{"HP", 200.0f}, {"speed", 3.0f}}));
    EXPECT_FLOAT_EQ(mission.GetHitPoints(), 200.0f);
    EXPECT_FLOAT_EQ(mission.GetMaxHitPoints(), 200.0f);
    EXPECT_FLOAT_EQ(mission.GetMaxSpeed(), 3.0f);

    // The last argument marks the document as a saved game. Only the saved element carries a
    // separate maximum, so a damaged fleet keeps 120 of 300 instead of taking 120 as its new
    // maximum.
    ReadFleets(MissionFleets({FleetElement(2, {{"HP", 120.0f}, {"sg_maxHP", 300.0f}, {"sg_state", 5}})}), false, true);
    const Fleet& saved = *FleetManager::Instance().FindFleet(2);
    EXPECT_FLOAT_EQ(saved.GetHitPoints(), 120.0f);
    EXPECT_FLOAT_EQ(saved.GetMaxHitPoints(), 300.0f);
    EXPECT_EQ(saved.GetState(), 5);
}

TEST_F(FleetTest, TheFleetElementComesBackWholeInBothEncodings)
{
    ReadOne(FleetElement(1, {}));
    Fleet& original = ReadOne(FleetElement(
        2, {{"targetFleet", 1},      {"homeFleetID", 1},      {"tactic", 2},         {"damage", 7.5f},
            {"scanerRange", 40.0f},  {"inactiveTime", 3.0f},  {"factoryFleetID", 1}, {"prodTime", 10.0f},
            {"prodTimeDec", 4.0f},   {"noOfWaves", 3},        {"RadioType", 2},      {"mapQuadID", 103},
            {"targetpos", Vec4Value{1.0f, 2.0f, 3.0f, 1.0f}}}));
    // The speed is changed after reading, so the copy can get 6 only from what Write puts out.
    original.SetSpeed(6.0f);
    // With a target and no saved state this fleet would start by pursuing, so fighting can reach
    // the copy only through the document.
    original.SetState(Fleet::kFighting);
    const auto write = [&original](DataWriter& writer) { original.Write(writer); };
    // Both documents are written before the loop, because its first pass clears the manager and
    // with it the fleet that the lambda refers to.
    const std::string documents[] = {DocumentRoundTrip(false).Write(write), DocumentRoundTrip(true).Write(write)};
    for (const bool xml : {false, true})
    {
        const std::string& bytes = documents[xml ? 1 : 0];
        FleetManager::Instance().Clear();
        // The target has to be there before the fleet that names it is read, or GetTargetFleet
        // would be null in the copy.
        ReadOne(FleetElement(1, {}));
        ReadFleets(bytes, xml, true);
        const Fleet* copy = FleetManager::Instance().FindFleet(2);
        ASSERT_NE(copy, nullptr) << xml;
        EXPECT_EQ(copy->GetShipFileNumber(), 7);
        EXPECT_EQ(copy->GetTier(), 2);
        EXPECT_EQ(copy->GetParty(), 2);
        EXPECT_FLOAT_EQ(copy->GetSpeed(), 6.0f);
        EXPECT_FLOAT_EQ(copy->GetMaxSpeed(), 6.0f);
        EXPECT_FLOAT_EQ(copy->GetPosition().z, 20.0f);
        EXPECT_FLOAT_EQ(copy->GetTargetPosition().y, 2.0f);
        EXPECT_EQ(copy->GetTargetFleet(), FleetManager::Instance().FindFleet(1));
        EXPECT_EQ(copy->GetHomeFleetId(), 1);
        EXPECT_EQ(copy->GetOrder(), 2);
        EXPECT_FLOAT_EQ(copy->GetHitPoints(), 200.0f);
        EXPECT_FLOAT_EQ(copy->GetDamage(), 7.5f);
        EXPECT_FLOAT_EQ(copy->GetScannerRange(), 40.0f);
        EXPECT_FLOAT_EQ(copy->GetInactiveTime(), 3.0f);
        EXPECT_EQ(copy->GetFactoryFleetId(), 1);
        EXPECT_FLOAT_EQ(copy->GetProductionTime(), 10.0f);
        EXPECT_FLOAT_EQ(copy->GetProductionTimeDecrement(), 4.0f);
        EXPECT_EQ(copy->GetWaves(), 3);
        EXPECT_EQ(copy->GetRadioType(), 2);
        EXPECT_EQ(copy->GetMapQuadId(), 103);
        // The saved state wins over the state rule.
        EXPECT_EQ(copy->GetState(), Fleet::kFighting);
        // The original never loaded its ships, and the copy has to say the same.
        EXPECT_FALSE(copy->AreShipsLoaded());
    }
}

TEST_F(FleetTest, ValueIsTruncatedHitPointsUntilTheShipsAreLoaded)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(1, {{"HP", 150.7f}}));
    EXPECT_EQ(fleet.GetValue(), 150);
    fleet.LoadShips(false);
    // Once ships exist, the value is the sum of their records' reputation points. Ship 3 has no
    // record and ship 4 belongs to tier 3, so two ships count.
    EXPECT_EQ(fleet.GetValue(), 40 + 25);
}

TEST_F(FleetTest, PlacementsAreReadOnceAndSkipOtherTiersAndMissingRecords)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    // With true, LoadShips reads the placements and builds nothing. That is why the count of ships
    // stays 0 and the fleet does not count as loaded, even after the second call.
    fleet.LoadShips(true);
    ASSERT_EQ(fleet.GetPlacementCount(), 2u);
    EXPECT_EQ(fleet.GetPlacements()[1].id, 2);
    fleet.LoadShips(true);
    EXPECT_EQ(fleet.GetPlacementCount(), 2u);
    EXPECT_EQ(fleet.GetShipCount(), 0u);
    EXPECT_FALSE(fleet.AreShipsLoaded());
    EXPECT_TRUE(fleet.HasShipInRange(kTowed, kTowed));
    // The range covers both the skipped ship's ID 3 and its record 99, so it can be found by
    // neither.
    EXPECT_FALSE(fleet.HasShipInRange(3, 99));
}

TEST_F(FleetTest, AWaitingOrMissingShipFileLeavesTheFleetWithoutShips)
{
    Fleet& waiting = ReadOne(FleetElement(1, {{"inactiveTime", 5.0f}}));
    WriteShipFile();
    // The file is there and matches, so it is the waiting time alone that keeps the ships away.
    // The fleet is not marked as loaded either, and can still load them later.
    waiting.LoadShips(false);
    EXPECT_EQ(waiting.GetShipCount(), 0u);
    EXPECT_FALSE(waiting.AreShipsLoaded());

    Fleet& unfiled = ReadOne(FleetElement(2, {{"loadFileID", 8}}));
    unfiled.LoadShips(false);
    EXPECT_EQ(unfiled.GetShipCount(), 0u);
    // The ships in range load the placements first: there are none.
    EXPECT_FALSE(unfiled.HasShipInRange(0, 1000));
}

TEST_F(FleetTest, LoadedShipsJoinTheRegistryWithTheFleetsIdAndTactic)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(5, {}));
    fleet.LoadShips(false);
    ASSERT_EQ(fleet.GetShipCount(), 2u);
    EXPECT_TRUE(fleet.AreShipsLoaded());
    const Ship* first = ShipRegistry::Instance().FindShip(1);
    ASSERT_EQ(first, fleet.GetShips()[0]);
    // The file says tier 2, but a built ship carries the ID of its fleet. Saved ships are matched
    // to their fleets by this number.
    EXPECT_EQ(first->GetTierId(), 5);
    // 0 in the file takes the record's tactic.
    EXPECT_EQ(first->GetTactic(), kRecordTactic);
    EXPECT_EQ(fleet.GetShips()[1]->GetTactic(), 4);
    EXPECT_TRUE(fleet.HasShipInRange(2, 2));
    // Ship 3 was skipped and ship 4 is of another tier, so nothing of this fleet lies in the
    // range.
    EXPECT_FALSE(fleet.HasShipInRange(3, 4));

    fleet.RemoveShip(1);
    EXPECT_EQ(fleet.GetShipCount(), 1u);
    // Marking a ship as removed takes it out of the count of the living at once, but it stays in
    // the fleet's list until RemoveDeadShips.
    fleet.GetShips()[0]->SetRemoved(true);
    EXPECT_EQ(fleet.CountLivingShips(), 0);
    fleet.RemoveDeadShips();
    EXPECT_EQ(fleet.GetShipCount(), 0u);
}

TEST_F(FleetTest, HangarShipsAreTowedByTheirRegisteredCarrierButNeverByThemselves)
{
    // The carrier is registered before docking, since it is looked up there by its ID. The next
    // test gives its carrier's record a hangar place; this one does not, so the ship is towed
    // instead of docked.
    Ship& carrier = MakeShip(kShip, 50, 2, {100, 0, 0, 0});
    // Ship 6 names the carrier, ship 7 names itself, and ship 8 names a ship that is not
    // registered. The last two must end up without a carrier and cause no failure.
    WriteShipFile({ShipElement(6, 2, kTowed, {{"inHangar", 50}}), ShipElement(7, 2, kTowed, {{"inHangar", 7}}),
                   ShipElement(8, 2, kTowed, {{"inHangar", 77}})});
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    fleet.LoadShips(false);
    // Docking is a separate call after loading, when all ships of the fleet are in the registry
    // and can be found whatever their order in the file.
    fleet.DockHangarShips();
    Ship* towed = ShipRegistry::Instance().FindShip(6);
    ASSERT_NE(towed, nullptr);
    EXPECT_EQ(towed->GetCarrier(), &carrier);
    EXPECT_EQ(towed->GetTowCarrier(), &carrier);
    ASSERT_EQ(carrier.GetTowedShips().size(), 1u);
    EXPECT_EQ(ShipRegistry::Instance().FindShip(7)->GetTowCarrier(), nullptr);
    EXPECT_EQ(ShipRegistry::Instance().FindShip(8)->GetTowCarrier(), nullptr);
}

TEST_F(FleetTest, HangarShipsDockIntoTheirCarriersBayWhileAPlaceIsFree)
{
    // The hull has one parking place.
    constexpr std::int32_t kCarrierRecord = 3;
    // A hangar value of 1 gives the carrier's docking bay a single place.
    ReadRecords({ShipRecord(kShip, {}), ShipRecord(kTowed, {}), ShipRecord(kCarrierRecord, {{"hangar", 1}})});
    Ship& carrier = MakeShip(kCarrierRecord, 50, 2, {100, 0, 0, 0});
    WriteShipFile({ShipElement(6, 2, kTowed, {{"inHangar", 50}}), ShipElement(7, 2, kTowed, {{"inHangar", 50}})});
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    fleet.LoadShips(false);
    // Ship 6 comes first and takes place 0, which leaves none for ship 7. A carrier with a bay
    // does not tow the overflow, so ship 7 stays free with no carrier at all.
    fleet.DockHangarShips();
    const Ship* docked = ShipRegistry::Instance().FindShip(6);
    const Ship* left = ShipRegistry::Instance().FindShip(7);
    ASSERT_NE(docked, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(docked->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(docked->GetCarrier(), &carrier);
    EXPECT_EQ(carrier.GetDockingBay()->SlotOf(docked), 0);
    EXPECT_NE(left->GetAiState(), Ship::kDockedState);
    EXPECT_EQ(left->GetCarrier(), nullptr);
    EXPECT_TRUE(carrier.GetTowedShips().empty());
}

TEST_F(FleetTest, AnOrderReachesEveryShipOfTheFleet)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    fleet.LoadShips(false);
    // The loop below checks nothing if the fleet is empty, so the count has to be asserted first.
    ASSERT_EQ(fleet.GetShipCount(), 2u);
    fleet.SetOrder({0.0f, 0.0f, 500.0f, 1.0f}, Ship::kOrderGoToPoint, nullptr, 1.0f);
    for (const Ship* ship : fleet.GetShips())
        EXPECT_EQ(ship->GetAiState(), Ship::kGoToPointState) << ship->GetShipId();
}

TEST_F(FleetTest, TheSpeedFollowsTheWorstEnginesOfTheLivingShips)
{
    constexpr std::int32_t kEngined = 4;
    ReadRecords({ShipRecord(kEngined, {{"enginesID", kEngines}})});
    // Ship 6 is the one whose engines are damaged below; ships 1 and 2 of the same tier fly along
    // in the fleet.
    WriteShipFile({ShipElement(6, 2, kEngined)});
    Fleet& fleet = ReadOne(FleetElement(1, {{"speed", 6.0f}}));
    fleet.LoadShips(false);
    Ship* engined = ShipRegistry::Instance().FindShip(6);
    ASSERT_NE(engined, nullptr);
    fleet.UpdateSpeed();
    EXPECT_FLOAT_EQ(fleet.GetSpeed(), 6.0f);
    // Two of the three engine parts go.
    const Vector4 at = engined->GetEntity()->position;
    // The damage is placed 20 to either side of the ship and 10 behind it, at the two outer
    // engines, and is large enough to destroy both.
    for (const float side : {-20.0f, 20.0f})
        engined->GetEngines()->ApplyDamage({at.x + side, at.y, at.z - 10.0f, 0.0f}, 1000.0f);
    ASSERT_NEAR(engined->GetEngineHealth(), 1.0f / 3.0f, 1e-5f);
    fleet.UpdateSpeed();
    // One engine in three still works, so the fleet is down to 6 / 3 = 2. The maximum is left
    // alone, because it is what later updates start from.
    EXPECT_NEAR(fleet.GetSpeed(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fleet.GetMaxSpeed(), 6.0f);
    // A removed ship no longer slows the fleet. Ships 1 and 2 are left, and they allow the full
    // speed again.
    engined->SetRemoved(true);
    fleet.UpdateSpeed();
    EXPECT_FLOAT_EQ(fleet.GetSpeed(), 6.0f);
}

TEST_F(FleetTest, AFleetArrivingNearThePlayerBringsItsShipsIntoTheWorld)
{
    WriteShipFile();
    // Both are half a unit short of their targets; only one is near the player.
    Fleet& far = ReadOne(FleetElement(1, {}));
    far.MoveTo({10.5f, 0.0f, 20.0f, 1.0f}, Fleet::kMoveOrder, 0);
    Fleet& near = ReadOne(FleetElement(2, {}));
    near.SetPosition({100.0f, 0.0f, 0.0f, 1.0f});
    near.MoveTo({100.5f, 0.0f, 0.0f, 1.0f}, Fleet::kMoveOrder, 0);
    FakeFleetHost host;
    host.playerPosition = {102.0f, 0.0f, 0.0f, 1.0f};
    // Half a unit is within the arrival distance of one, so both fleets arrive in their first
    // update. The near one is 2 from the player; the other is as far off as the fake host's
    // default position puts it.
    far.Update(0.1f, host);
    near.Update(0.1f, host);
    EXPECT_EQ(far.GetState(), Fleet::kArrived);
    EXPECT_FALSE(far.IsInWorld());
    EXPECT_EQ(near.GetState(), Fleet::kArrived);
    // The arrival itself loaded the ships and put them into the world; the test never calls
    // LoadShips or EnterWorld.
    EXPECT_TRUE(near.IsInWorld());
    ASSERT_EQ(near.GetShipCount(), 2u);
    EXPECT_EQ(WorldObjects::Instance().GetShipCount(), 2u);
    // In the world the ships fight for themselves: the map order rests.
    near.Update(0.1f, host);
    EXPECT_EQ(near.GetState(), Fleet::kArrived);
}

TEST_F(FleetTest, SpawningBuildsOneShipAtATimeOnceItsModelsHaveLoaded)
{
    WriteShipFile({ShipElement(5, 2, kShip)});
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    fleet.LoadShips(true);
    // Ships 1, 2 and 5 are of tier 2 and have records.
    ASSERT_EQ(fleet.GetPlacementCount(), 3u);
    int falseAnswers = 0;
    // SpawnNextShip answers true once nothing is left to spawn. The limit on the steps turns a
    // model that never loads into a failed check instead of an endless loop.
    for (int step = 0; step < 2000 && !fleet.SpawnNextShip(); ++step)
    {
        ++falseAnswers;
        // A ship needs at least two calls, so the number built may grow by no more than one for
        // every two false answers, with one to spare: after three answers no more than two ships.
        EXPECT_LE(fleet.GetShipCount(), static_cast<std::size_t>(falseAnswers / 2 + 1));
        // Gives the models time to load between two calls.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Three ships at two calls each make at least six false answers before the first true one.
    EXPECT_GE(falseAnswers, 6);
    ASSERT_EQ(fleet.GetShipCount(), 3u);
    EXPECT_TRUE(fleet.AreShipsLoaded());
    // The manager holds the models only while ships are being spawned and lets go of them with the
    // last one.
    EXPECT_TRUE(FleetManager::Instance().GetSpawnModels().empty());
    EXPECT_EQ(fleet.GetShips()[2]->GetShipId(), 5);
    EXPECT_TRUE(fleet.SpawnNextShip());
}

TEST_F(FleetTest, AShipThatCannotBeBuiltStillTakesItsTurn)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(1, {}));
    fleet.LoadShips(true);
    // The placements are already read, so the fleet has ships to spawn but nothing to build them
    // with.
    FleetManager::Instance().SetShipSurroundings(nullptr);
    int steps = 0;
    for (; steps < 2000 && !fleet.SpawnNextShip(); ++steps)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Falling short of the limit means that SpawnNextShip did answer true. A ship that failed and
    // kept its turn would have held up the others until the limit was reached.
    EXPECT_LT(steps, 2000);
    EXPECT_TRUE(fleet.AreShipsLoaded());
    EXPECT_EQ(fleet.GetShipCount(), 0u);
}

TEST_F(FleetTest, SavedShipsComeBackFromTheRetainedGameStateWithTheirState)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(3, {}));
    fleet.LoadShips(false);
    ASSERT_EQ(fleet.GetShipCount(), 2u);
    // This storage is set on the live ship and appears in neither the file nor the record, so it
    // can come back only from the save.
    fleet.GetShips()[0]->AddStorage(7);
    const std::string saved = DocumentRoundTrip(false).Write([&fleet](DataWriter& writer) {
        fleet.Write(writer);
        ShipRegistry::Instance().Write(writer);
    });
    // Fleets and ships both have to go, or the checks would find the ones that were saved instead
    // of the restored ones.
    FleetManager::Instance().Clear();
    ShipRegistry::Instance().Clear();
    FleetManager::Instance().SetSavedStateSource([&saved](SavedGameState& state) {
        // The state points into the saved string without copying it, so that string must outlive
        // every load that uses this source.
        state.bytes = reinterpret_cast<const std::uint8_t*>(saved.data());
        state.length = static_cast<std::uint32_t>(saved.size());
        state.format = PT_BML;
        return true;
    });

    ReadFleets(saved, false, true);
    Fleet& restored = *FleetManager::Instance().FindFleet(3);
    // The loaded mark comes from the saved element and does not stop the load below; it tells the
    // fleet to take its ships from the save and not from the ship file.
    ASSERT_TRUE(restored.AreShipsLoaded());
    restored.LoadShips(false);
    ASSERT_EQ(restored.GetShipCount(), 2u);
    EXPECT_EQ(restored.GetShips()[0]->GetStorage(), 7);
    // The saved tactic, not the record's, stands.
    EXPECT_EQ(restored.GetShips()[0]->GetTactic(), kRecordTactic);
}

// Fleets loading together read the save once, yet every fleet takes what it
// would alone and the registry holds the ships in the order loading each
// in turn gives: fleet by fleet, each in the save's order.
TEST_F(FleetTest, FleetsLoadingTogetherBuildWhatEachWouldAloneInTheSameOrder)
{
    // Ship 3 of the file has no record; its tier 2 fills fleet 5 with
    // placements to one place short of full.
    std::vector<ParameterElement> placements;
    // Ships 1 and 2 and the kMaxShips - 3 added here make kMaxShips - 1 placements, which leaves
    // room for one more.
    for (std::int32_t id = 100; id < 100 + static_cast<std::int32_t>(Fleet::kMaxShips) - 3; ++id)
        placements.push_back(ShipElement(id, 2, kShip));
    WriteShipFile(placements);
    // Ships of fleets 5 and 6 alternate in the save, so building them in plain document order
    // would give 10, 13, 12 and so on. Ship 14 names a fleet that does not exist. Fleet 7 has no
    // loaded mark, so its ships come from the ship file.
    const std::vector<std::uint8_t> save = WriteParameterDocument(
        {FleetElement(5, {{"sg_shipsLoaded", 1}}), FleetElement(6, {{"sg_shipsLoaded", 1}}),
         FleetElement(6, {{"sg_shipsLoaded", 1}}), FleetElement(7, {{"tierID", 3}}),
         ShipElement(10, 6, kShip), ShipElement(13, 5, kShip, {{"sg_hp", 0.0f}}), ShipElement(12, 6, kTowed),
         ShipElement(11, 5, kShip), ShipElement(15, 5, kShip), ShipElement(14, 8, kShip)},
        false);
    FleetManager& manager = FleetManager::Instance();
    ReadFleets(std::string(save.begin(), save.end()), false, true);
    // Two fleets share ID 6 and FindFleet would give only the first, so the fleets are collected
    // by their place in the list.
    std::vector<Fleet*> fleets;
    for (const std::unique_ptr<Fleet>& fleet : manager.GetFleets())
        fleets.push_back(fleet.get());
    // Without a save to read, the placements come from the ship file.
    fleets[0]->LoadShips(true);
    ASSERT_EQ(fleets[0]->GetRoomForShips(), 1u);
    manager.SetSavedStateSource([&save](SavedGameState& state) {
        state.bytes = save.data();
        state.length = static_cast<std::uint32_t>(save.size());
        state.format = PT_BML;
        return true;
    });
    // Placements come from the same reading, each fleet's in the save's
    // order.
    manager.LoadShipsOf({fleets[1], fleets[2]}, true);
    for (const Fleet* fleet : {fleets[1], fleets[2]})
    {
        ASSERT_EQ(fleet->GetPlacementCount(), 2u);
        EXPECT_EQ(fleet->GetPlacements()[1].id, 12);
    }

    manager.LoadShipsOf(fleets);
    // The registry accepts the same ship ID more than once, which is why 10 and 12 appear twice
    // below.
    std::vector<std::int32_t> registered;
    for (const std::unique_ptr<Ship>& ship : ShipRegistry::Instance().GetShips())
        registered.push_back(ship->GetShipId());
    // The dead ship 13 takes no room; ship 15 finds none left.
    EXPECT_EQ(registered, (std::vector<std::int32_t>{13, 11, 10, 12, 10, 12, 4}));
    const auto shipsOf = [](const Fleet& fleet) {
        std::vector<std::int32_t> ids;
        for (const Ship* ship : fleet.GetShips())
            ids.push_back(ship->GetShipId());
        return ids;
    };
    // The placements read earlier still hold their places, so one ship fits. Ship 13 is registered
    // but is not among the fleet's ships.
    EXPECT_EQ(shipsOf(*fleets[0]), std::vector<std::int32_t>{11});
    EXPECT_EQ(shipsOf(*fleets[1]), (std::vector<std::int32_t>{10, 12}));
    EXPECT_EQ(shipsOf(*fleets[2]), (std::vector<std::int32_t>{10, 12}));
    // Ship 4 is the only one of tier 3 in the ship file. It is built even though a save is
    // available, because this fleet was not marked as loaded.
    EXPECT_EQ(shipsOf(*fleets[3]), std::vector<std::int32_t>{4});
    for (const Fleet* fleet : fleets)
        EXPECT_TRUE(fleet->AreShipsLoaded());
    // Loaded fleets load nothing more.
    manager.LoadShipsOf(fleets);
    EXPECT_EQ(ShipRegistry::Instance().GetShips().size(), registered.size());
}

TEST_F(FleetTest, TheFirstFleetOfAnIdIsFoundUntilItGoes)
{
    FleetManager& manager = FleetManager::Instance();
    Fleet& first = ReadOne(FleetElement(6, {}));
    Fleet& second = ReadOne(FleetElement(6, {}));
    EXPECT_EQ(manager.FindFleet(6), &first);
    // One call removes one fleet, the one that FindFleet would return, and the second of the same
    // ID then takes its place.
    EXPECT_TRUE(manager.RemoveFleet(6));
    EXPECT_EQ(manager.FindFleet(6), &second);
    EXPECT_TRUE(manager.RemoveFleet(6));
    EXPECT_EQ(manager.FindFleet(6), nullptr);
    EXPECT_FALSE(manager.RemoveFleet(6));
    // The search that just failed must not be remembered: a fleet added later under the same ID
    // has to be found.
    Fleet& again = ReadOne(FleetElement(6, {}));
    EXPECT_EQ(manager.FindFleet(6), &again);
}

TEST_F(FleetTest, OnlyFleetsNearThePlayerEnterTheWorldAtTheMissionStart)
{
    WriteShipFile();
    // The mission starts at x 10, so this fleet is 2 away and the next one 3. The limit for
    // entering the world lies between the two.
    Fleet& near = ReadOne(FleetElement(1, {{"pos", Vec4Value{12.0f, 0.0f, 20.0f, 1.0f}}}));
    Fleet& far = ReadOne(FleetElement(2, {{"pos", Vec4Value{13.0f, 0.0f, 20.0f, 1.0f}}}));
    Ship& player = MakeShip(kShip, 100, 0);
    WorldObjects& world = WorldObjects::Instance();
    world.StartMission(player, false, {10.0f, 0.0f, 20.0f, 1.0f});
    EXPECT_TRUE(near.IsInWorld());
    EXPECT_FALSE(far.IsInWorld());
    // A fleet that stays outside does not load its ships either.
    EXPECT_EQ(far.GetShipCount(), 0u);
    ASSERT_EQ(near.GetShipCount(), 2u);
    const std::vector<SpaceObject*>& objects = world.GetObjects();
    // The player comes first in the list, followed by the two ships of the near fleet.
    EXPECT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], &player);
    EXPECT_NE(std::find(objects.begin(), objects.end(), near.GetShips()[1]), objects.end());
    EXPECT_EQ(world.GetShipCount(), 3u);
    // Entering again adds nobody twice.
    near.EnterWorld(world);
    EXPECT_EQ(world.GetObjects().size(), 3u);
}

TEST_F(FleetTest, TheClearedWorldLeavesTheFleetsWithTheirLivingShipsOnly)
{
    WriteShipFile();
    Fleet& fleet = ReadOne(FleetElement(1, {{"pos", Vec4Value{12.0f, 0.0f, 20.0f, 1.0f}}, {"speed", 6.0f}}));
    Ship& player = MakeShip(kShip, 100, 0);
    WorldObjects& world = WorldObjects::Instance();
    world.StartMission(player, false, {10.0f, 0.0f, 20.0f, 1.0f});
    ASSERT_TRUE(fleet.IsInWorld());
    ASSERT_EQ(fleet.GetShipCount(), 2u);
    // The ship is marked but still in the fleet's list, so the count of one after the clearance
    // shows that the clearance drops the dead ones.
    fleet.GetShips()[0]->SetRemoved(true);
    RecordingPlayerHost host;
    Player flying(host, world);
    // The clearance takes the fleets out of the world before the test looks at them: the living
    // ship stays with its fleet, while the world's own list ends up empty, without the player's
    // ship as well.
    WorldClearance(EffectPool::Instance(), world, SpecialObjectPools::Instance(), FleetManager::Instance(),
                   ShipRegistry::Instance())
        .Run(flying);
    EXPECT_FALSE(fleet.IsInWorld());
    EXPECT_EQ(fleet.GetShipCount(), 1u);
    // The surviving ship took no damage, so the fleet returns to the map at full speed.
    EXPECT_FLOAT_EQ(fleet.GetSpeed(), 6.0f);
    EXPECT_EQ(world.GetShipCount(), 0u);
    EXPECT_TRUE(world.GetObjects().empty());
}

TEST_F(FleetTest, TheNextFleetInRangeGoesRoundTheListAndSkipsHiddenOrInactiveOnes)
{
    struct Spot
    {
        float x;
        float visibility;
        std::int32_t state;
    };
    // Fleets 1..5 on the x axis; the point is at 0 and the range 10.
    static constexpr Spot kSpots[] = {{2.0f, 1.0f, Fleet::kIdle},
                                      {3.0f, 0.0f, Fleet::kIdle},
                                      {4.0f, 1.0f, Fleet::kInactive},
                                      {10.0f, 1.0f, Fleet::kIdle},
                                      {5.0f, 1.0f, Fleet::kHolding}};
    // Fleet 2 is hidden, fleet 3 is inactive and fleet 4 lies exactly at the range, which is
    // already outside. Only fleets 1 and 5 can be answers at range 10.
    FleetManager& manager = FleetManager::Instance();
    std::int32_t id = 0;
    for (const Spot& spot : kSpots)
    {
        Fleet& fleet = manager.AddFleet(std::make_unique<Fleet>(++id));
        fleet.SetPosition({spot.x, 0.0f, 0.0f, 1.0f});
        fleet.SetVisibility(spot.visibility);
        fleet.SetState(spot.state);
    }
    const Vector4 point = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(manager.FindNextInRange(point, nullptr, 10.0f), manager.FindFleet(1));
    // The search starts behind the given fleet and goes by the order of the list, not by distance;
    // after fleet 5 it wraps round to 1.
    EXPECT_EQ(manager.FindNextInRange(point, manager.FindFleet(1), 10.0f), manager.FindFleet(5));
    EXPECT_EQ(manager.FindNextInRange(point, manager.FindFleet(5), 10.0f), manager.FindFleet(1));
    // The fleet given comes last.
    EXPECT_EQ(manager.FindNextInRange(point, manager.FindFleet(1), 4.0f), manager.FindFleet(1));
    // Fleet 1 is exactly 2 away and so not in range, and with no fleet given there is nothing to
    // fall back on.
    EXPECT_EQ(manager.FindNextInRange(point, nullptr, 2.0f), nullptr);
}
