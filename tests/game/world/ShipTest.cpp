/*
 * Runs ships through animation, component placement, part targeting, power transfer, towing,
 * hangars and persistence. Each test first hands parameter records to ReadRecords, then builds
 * ships from them with MakeShip, RestoreShip or the registry's own ReadShip, so the records have
 * to be in place before a ship is made. The ShipRegistry singleton owns the ships and the tests
 * hold plain references or pointers into it. Persistence tests write a ship or the whole registry
 * to bytes, read those back element by element through a callback, and build a second ship from
 * the attributes handed over there.
 */
#include "game/world/DockingBay.h"
#include "game/world/FlareLauncher.h"
#include "game/world/GameEntity.h"
#include "game/world/SavedShipInfo.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/ShipRegistry.h"
#include "game/world/Transform.h"
#include "game/world/Turret.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "scene/ModelObject.h"
#include "support/DocumentRoundTrip.h"
#include "support/ShipScene.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The false selects the binary encoding, so the result has to be read by a DocumentRoundTrip that
// was also built with false.
std::string ShipElementBytes(const std::vector<ParameterElement>& elements)
{
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(elements, false);
    // The string serves as a byte container here. Building it from a pair of iterators keeps zero
    // bytes, where a C string would end at the first of them.
    return std::string(bytes.begin(), bytes.end());
}

// Adds restoring from a save to the scene helpers. MakeShip builds a ship as new from its record,
// while RestoreShip passes saved attributes to the same Ship constructor, which then lets them
// override the record.
class ShipTest : public ShipScene
{
protected:
    // A ship of the record restored from a SHIP element with the given
    // attributes, registered.
    Ship& RestoreShip(std::int32_t recordId, const Attributes& saved)
    {
        // Stays null until the callback has run. The document holds a single SHIP element, so the
        // callback sets it once, and the dereference at the end relies on that.
        Ship* ship = nullptr;
        DocumentRoundTrip(false).Read(ShipElementBytes({{"SHIP", saved}}),
                                      [&](const std::string&, ElementAttributes& attributes) {
                                          // The ship gets ID 9 and party 2 whatever the element
                                          // says. Two ships restored in one test therefore share
                                          // an ID and have to be told apart by the returned
                                          // reference, not by FindShip.
                                          ship = &ShipRegistry::Instance().Add(std::make_unique<Ship>(
                                              surroundings, Vector4{0, 0, 0, 0}, 9, Record(recordId), 2, 0.0f,
                                              0.0f, &attributes));
                                      });
        return *ship;
    }

    // Compares x, y and z within 1e-4, which absorbs the rounding of rotated and scaled positions.
    // The w component is not looked at.
    static void ExpectAt(const Vector4& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-4f);
        EXPECT_NEAR(actual.y, y, 1e-4f);
        EXPECT_NEAR(actual.z, z, 1e-4f);
    }
};

// The names of the attributes of the document's SHIP elements, per ship.
std::vector<std::vector<std::string>> ShipAttributeNames(const std::string& bytes, bool xml,
                                                        const std::vector<std::string>& asked)
{
    std::vector<std::vector<std::string>> ships;
    DocumentRoundTrip(xml).Read(bytes, [&](const std::string& name, ElementAttributes& attributes) {
        if (name != "SHIP")
            return;
        // The entry is added before the attributes are examined, so a ship with none of them still
        // yields an empty list and index n stays the n-th ship of the document.
        ships.emplace_back();
        for (const std::string& attribute : asked)
        {
            // Names are collected in the order of the asked list, not in document order, so
            // expected lists have to follow the asked order too.
            if (attributes.Has(attribute.c_str()))
                ships.back().push_back(attribute);
        }
    });
    return ships;
}
} // namespace

// Ship 13 gives 390, which leaves 30 after the modulo: a loop ending at 100 keeps that frame, one
// ending at 20 drops it to 0. Ship 2 gives 60. The last case repeats the first with two ships on
// board and has to start at 0.
TEST_F(ShipTest, AnimationStartsAtTheShipsStaggeredFrameAndLoops)
{
    struct Case
    {
        std::int32_t shipId;
        float lastFrame;
        std::int32_t shipsOnBoard;
        float frame;
    };
    // (ID x 30) mod 360, or 0 past the loop's end; carriers never stagger.
    const Case cases[] = {{13, 100.0f, 0, 30.0f}, {13, 20.0f, 0, 0.0f}, {2, 100.0f, 0, 60.0f}, {13, 100.0f, 2, 0.0f}};
    // One record per case, numbered from 1, so that case and ship can be matched by index + 1
    // below.
    std::vector<ParameterElement> records;
    for (std::size_t index = 0; index < std::size(cases); ++index)
        records.push_back(ShipRecord(static_cast<std::int32_t>(index + 1),
                                     {{"anim", Vec4Value{0, 0, 0, cases[index].lastFrame}},
                                      {"shipsOnBoard", cases[index].shipsOnBoard}}));
    ReadRecords(records);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& c = cases[index];
        Ship& ship = MakeShip(static_cast<std::int32_t>(index + 1), c.shipId);
        EXPECT_EQ(ship.GetAnimationFrame(), c.frame) << index;
        // The ship holds its own frame and hands it to the model's time. Both are checked, since a
        // frame that is not passed on would leave the model standing still.
        EXPECT_EQ(ship.GetEntity()->GetModel()->time, c.frame) << index;
    }

    // 30 frames a second, back to the loop's start once past its end.
    Ship& looping = *ShipRegistry::Instance().GetShips()[0];
    // The first ship starts at frame 30, so one second brings it to 60.
    looping.Update(1.0f);
    EXPECT_FLOAT_EQ(looping.GetAnimationFrame(), 60.0f);
    EXPECT_FLOAT_EQ(looping.GetEntity()->GetModel()->time, 60.0f);
    // Another 1.5 seconds would give 105, past the end at 100. The overshoot of 5 is dropped and
    // the loop restarts at exactly 0.
    looping.Update(1.5f);
    EXPECT_EQ(looping.GetAnimationFrame(), 0.0f);
}

// The second anim component bounds a pose that runs forward in normal flight and back under boost.
// The third and fourth components are the closed and open frames of the hangar doors, 2 and 12
// here.
TEST_F(ShipTest, TwoWayPoseFoldsWhileBoostingAndHangarDoorsRunAtFiveFrames)
{
    ReadRecords({ShipRecord(kShip, {{"anim", Vec4Value{0, 10, 0, 0}}, {"enginesID", kEngines}}),
                 ShipRecord(2, {{"anim", Vec4Value{0, 0, 2, 12}},
                                {"shipsOnBoard", 4},
                                {"interior", std::string("Ships/Interior.mod")}})});
    Ship& fighter = MakeShip(kShip, 12);
    EXPECT_EQ(fighter.GetAnimationFrame(), 0.0f);
    // A quarter second at 30 frames a second is 7.5 frames. The next quarter would reach 15 and is
    // held at the pose's end, 10.
    fighter.Update(0.25f);
    EXPECT_FLOAT_EQ(fighter.GetAnimationFrame(), 7.5f);
    fighter.Update(0.25f);
    EXPECT_EQ(fighter.GetAnimationFrame(), 10.0f);
    fighter.ToggleBoost();
    // The backward run below depends on the boost having really started, so the test stops here if
    // it has not. From 10, a quarter second back leaves 2.5.
    ASSERT_TRUE(fighter.GetEngines()->IsBoosting());
    fighter.Update(0.25f);
    EXPECT_FLOAT_EQ(fighter.GetAnimationFrame(), 2.5f);

    Ship& carrier = MakeShip(2, 5);
    // Showing a hidden carrier must not bring up its interior while the doors are shut.
    carrier.Hide();
    carrier.Show();
    EXPECT_FALSE(carrier.GetInterior()->GetModel()->IsVisible());
    // The interior has to be visible as soon as opening begins, before any Update, because the
    // doors reveal it while they are still moving.
    carrier.OpenHangarDoors();
    EXPECT_TRUE(carrier.GetInterior()->GetModel()->IsVisible());
    // One second at five frames a second gives 5, so the run starts from the ship's frame 0 and
    // not from the closed frame 2. Two more seconds would reach 15 and stop at 12.
    carrier.Update(1.0f);
    EXPECT_FLOAT_EQ(carrier.GetAnimationFrame(), 5.0f);
    carrier.Update(2.0f);
    EXPECT_EQ(carrier.GetAnimationFrame(), 12.0f);
    EXPECT_EQ(carrier.GetHangarDoorState(), Ship::kDoorsOpen);
    carrier.CloseHangarDoors();
    // Three seconds back from 12 would give -3. The doors stop at their closed frame 2, and the
    // interior disappears again with the state change.
    carrier.Update(3.0f);
    EXPECT_EQ(carrier.GetAnimationFrame(), 2.0f);
    EXPECT_EQ(carrier.GetHangarDoorState(), Ship::kDoorsClosed);
    EXPECT_FALSE(carrier.GetInterior()->GetModel()->IsVisible());
}

// Builds one ship with a component of each kind and one with none. The first shows that each
// record key ends up as a part in the right place, the second that callers may ask a ship about
// parts it lacks.
TEST_F(ShipTest, ConstructionPlacesTheComponentsOfTheRecord)
{
    ReadRecords({ShipRecord(kShip, {{"shieldID", kShield},
                                    {"flare_cannonID", kFlares},
                                    {"enginesID", kEngines},
                                    {"hangar", 1},
                                    {"shipsOnBoard", 3},
                                    {"cannonID1", kCannon},
                                    {"pickup_range", 15.0f},
                                    {"scale", 2.0f}}),
                 ShipRecord(2, {})});
    // The ship stands 100 units along x, so a position that forgot the ship's own place would be
    // off by 100 below.
    Ship& ship = MakeShip(kShip, 4, 2, {100, 0, 0, 0});
    EXPECT_EQ(ship.GetHitPoints(), kShipHitPoints);
    EXPECT_FALSE(ship.IsImmune());
    // The party number becomes a bit: party 2 has mask 4. HealParties takes masks of this form.
    EXPECT_EQ(ship.GetPartyMask(), 1 << 2);
    EXPECT_EQ(ship.GetShieldPower(), 100.0f);
    EXPECT_EQ(ship.GetFlareCount(), 4);
    EXPECT_EQ(ship.GetEngines()->GetPartCount(), 3);
    EXPECT_EQ(ship.GetShipsOnBoard(), 3);
    EXPECT_EQ(ship.GetPickupRange(), 15.0f);
    // The checks below index the first turret, so the test has to stop here if there is none.
    ASSERT_EQ(ship.GetTurrets().size(), 1u);
    EXPECT_EQ(ship.GetMainTurret(), ship.GetTurrets()[0].get());
    // Dummies are scaled by 2: CENTER, DOCK, the weak area and the bay.
    ExpectAt(ship.GetWorldCentre(), 100, 2, 0);
    // The expected offsets are twice those of the model: 12 comes from 6, the weak area's 8 from 4
    // and the docking point's 30 from 15.
    EXPECT_FLOAT_EQ(ship.GetDockDistance(), 12.0f);
    ASSERT_TRUE(ship.HasWeakArea());
    ExpectAt(ship.GetWeakAreaPosition(), 100, 0, 8);
    // With the hull as target a weak area takes precedence, so the aim point is (100, 0, 8) and
    // not the world centre (100, 2, 0).
    ExpectAt(ship.GetAimPoint(), 100, 0, 8);
    ASSERT_NE(ship.GetDockingBay(), nullptr);
    EXPECT_EQ(ship.GetDockingBay()->GetSalvagePrice(), Ship::kNewBaySalvagePrice);
    EXPECT_EQ(ship.GetDockingBay()->GetUpgradePrice(), Ship::kNewBayUpgradePrice);
    ExpectAt(ship.GetDockingPoint(), 100, 0, 30);

    // Turned to face +x, everything follows.
    ship.SetTransform({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    // Facing +x turns the ship's own z axis to +x and its own x axis to -z. The turret 2 units
    // along the ship's x therefore lands at z = -2, and the engine part at (-40, 0, -20) after
    // scaling lands at (-20, 0, 40).
    ExpectAt(ship.GetWeakAreaPosition(), 8, 0, 0);
    ExpectAt(ship.GetTurrets()[0]->GetTurretEntity()->position, 0, 0, -2);
    ExpectAt(ship.GetEngines()->GetLivingPartModel(0)->position, -20, 0, 40);

    // Without a record's components every answer is neutral; a missing
    // DOCK leaves the collision radius.
    Ship& bare = MakeShip(2, 6);
    EXPECT_EQ(bare.GetShield(), nullptr);
    // Health is 1 without engines, so a ship that has none does not count as damaged, while the
    // power fraction is 0 because there is no power to report.
    EXPECT_EQ(bare.GetEngineHealth(), 1.0f);
    EXPECT_EQ(bare.GetEnginePowerFraction(), 0.0f);
    // Index -1 names no turret. The answer has to be 0 rather than a read outside the turret list.
    EXPECT_EQ(bare.GetCannonAmmo(-1), 0);
    EXPECT_EQ(bare.GetFlareCount(), 0);
    EXPECT_EQ(bare.GetShieldFraction(), 0.0f);
    EXPECT_FALSE(bare.HasWeakArea());
}

// In a save -1 stands for full power, while 0 is a real value meaning drained. Mixing the two up
// would refill an empty shield or engine on loading.
TEST_F(ShipTest, SavedPowerOfMinusOneKeepsTheMaximum)
{
    ReadRecords({ShipRecord(kShip, {{"shieldID", kShield}, {"enginesID", kEngines}})});
    Ship& full = RestoreShip(kShip, {{"sg_shieldPower", -1.0f}, {"sg_enginesPower", -1.0f}});
    EXPECT_EQ(full.GetShieldPower(), 100.0f);
    EXPECT_EQ(full.GetEngines()->GetPower(), 100.0f);
    // The engines' 0 must come back as 0 and not be taken for a missing value.
    Ship& drained = RestoreShip(kShip, {{"sg_shieldPower", 40.0f}, {"sg_enginesPower", 0.0f}});
    EXPECT_EQ(drained.GetShieldPower(), 40.0f);
    EXPECT_EQ(drained.GetEngines()->GetPower(), 0.0f);
    // With a save, only its cannons are built; without keys the defaults.
    EXPECT_TRUE(drained.GetTurrets().empty());
    // The element has no hit point key, so the ship starts with those of its record.
    EXPECT_EQ(drained.GetHitPoints(), kShipHitPoints);

    // Axes without length keep the orientation the ship was given.
    Ship& flat = RestoreShip(kShip, {{"sg_up", Vec4Value{0, 0, 0, 0}}, {"sg_dir", Vec4Value{1, 0, 0, 0}}});
    // The saved direction alone would be usable, but without an up axis the pair gives no
    // orientation. Both are ignored together and the ship keeps facing +z with +y up.
    ExpectAt(flat.GetEntity()->forward, 0, 0, 1);
    ExpectAt(flat.GetEntity()->up, 0, 1, 0);
}

// Number 0 is the hull. With the third engine part wrecked, the living parts take 1 and 2, and the
// two vulnerable turrets take 3 and 4.
TEST_F(ShipTest, PartsAreNumberedLivingEnginePartsFirstThenVulnerableTurrets)
{
    ReadRecords({ShipRecord(kShip, {{"enginesID", kEngines},
                                    {"cannonID1", kCannon},
                                    {"cannonID2", kImmuneCannon},
                                    {"cannonID3", kCannon}})});
    // A static call, so the names belong to the class and are shared by the ships rather than
    // stored in this one.
    Ship::SetPartNames(WString(u"Engine"), WString(u"Cannon"));
    Ship& ship = MakeShip(kShip, 4);
    // ENGINE3 lies 20 units above: only it takes the hit.
    ASSERT_TRUE(ship.GetEngines()->ApplyDamage({0, 20, -10, 0}, 1000.0f));
    // Two living engine parts and two vulnerable turrets make 4. The immune cannon at index 1 is
    // left out of both counts.
    EXPECT_EQ(ship.CountTargetableParts(), 4);
    EXPECT_EQ(ship.CountLivingTurrets(), 2);

    struct Case
    {
        std::int32_t number;
        std::int32_t kind;
        std::int32_t index;
    };
    // The index is the position in the ship's full list, not in the numbering: number 4 leads to
    // turret 2 because turret 1 is immune. Numbers outside 0 to 4 fall back to the hull, so a
    // stale selection still has a valid target.
    const Case cases[] = {{0, Ship::kHull, 0},    {1, Ship::kEnginePart, 0}, {2, Ship::kEnginePart, 1},
                          {3, Ship::kTurret, 0}, {4, Ship::kTurret, 2},     {5, Ship::kHull, 0},
                          {-1, Ship::kHull, 0}};
    for (const Case& c : cases)
    {
        ship.SelectTargetedPart(c.number);
        EXPECT_EQ(ship.GetTargetedPartKind(), c.kind) << c.number;
        EXPECT_EQ(ship.GetTargetedPartIndex(), c.index) << c.number;
    }

    // Cursor, armour, hit points, name and aim point all follow the selected part. Cursors 7, 9
    // and 3 and armours 30, 20 and 10 differ between turret, engine and hull, so an answer taken
    // from the wrong kind of part is noticed.
    ship.SelectTargetedPart(3);
    EXPECT_EQ(ship.GetCursorId(), 7);
    EXPECT_EQ(ship.GetTargetedPartArmor(), 30);
    EXPECT_EQ(ship.GetTargetedPartHitPoints(), 100.0f);
    EXPECT_EQ(ship.GetHitPointFraction(), 1.0f);
    EXPECT_EQ(WideTextOf(ship.GetTargetedPartName(true)), u"Cannon");
    ExpectAt(ship.GetAimPoint(), 1, 0, 0);
    // Number 2 is the second engine part, which sits at (20, 0, -10) in a ship at the origin.
    ship.SelectTargetedPart(2);
    EXPECT_EQ(ship.GetCursorId(), 9);
    EXPECT_EQ(ship.GetTargetedPartArmor(), 20);
    EXPECT_EQ(ship.GetTargetedPartHitPoints(), 50.0f);
    EXPECT_EQ(WideTextOf(ship.GetTargetedPartName(true)), u"Engine");
    ExpectAt(ship.GetAimPoint(), 20, 0, -10);
    ship.SelectTargetedPart(0);
    EXPECT_EQ(ship.GetCursorId(), 3);
    EXPECT_EQ(ship.GetTargetedPartArmor(), 10);
    EXPECT_EQ(ship.GetTargetedPartHitPoints(), kShipHitPoints);
    // The hull has no part name, so the text is empty and not null.
    EXPECT_TRUE(WideTextOf(ship.GetTargetedPartName(true)).empty());
}

// NearestTargetablePart must count just as SelectTargetedPart does, because its result is passed
// straight to it. If one skipped wrecks and the other did not, the player would select a different
// part from the one pointed at.
TEST_F(ShipTest, NearestPartIsNumberedAsTheSelectionNumbersIt)
{
    // The record lists no cannon. Both turrets come from the save's sg_cannon keys.
    ReadRecords({ShipRecord(kShip, {{"enginesID", kEngines}})});
    // Two living engine parts, a wrecked first turret and a whole second.
    Ship& ship = RestoreShip(kShip, {{"sg_enginesHP0", 50.0f},
                                     {"sg_enginesHP1", 50.0f},
                                     {"sg_enginesHP2", 0.0f},
                                     {"sg_cannon0ID", kCannon},
                                     {"sg_cannonHP0", 0.0f},
                                     {"sg_cannon1ID", kCannon}});
    ASSERT_EQ(ship.GetTurrets().size(), 2u);
    // The engine parts take 1 and 2 and the wrecked turret gets no number, so the turret at index
    // 1 becomes number 3.
    EXPECT_EQ(ship.NearestTargetablePart({2, 0.5f, 0, 0}), 3);
    ship.SelectTargetedPart(3);
    EXPECT_EQ(ship.GetTargetedPartKind(), Ship::kTurret);
    EXPECT_EQ(ship.GetTargetedPartIndex(), 1);

    // One unit away from the second engine part at (20, 0, -10).
    EXPECT_EQ(ship.NearestTargetablePart({19, 0, -10, 0}), 2);
    // Halfway between the engine parts the first one found wins.
    EXPECT_EQ(ship.NearestTargetablePart({0, 0, -30, 0}), 1);
    // This far off no part is picked and the answer is 0, which selects the hull.
    EXPECT_EQ(ship.NearestTargetablePart({200000, 0, 0, 0}), 0);
}

// A transfer takes up to one unit from the other system, fills the receiver to at most 100 and
// returns what did not fit. Shield and engines are checked together, so that power neither appears
// nor vanishes on the way.
TEST_F(ShipTest, PowerMovesInUnitsOfTwentyFiveAndTheExcessGoesBack)
{
    ReadRecords({ShipRecord(kShip, {{"shieldID", kShield}, {"enginesID", kEngines}, {"cannonID1", kCannon}})});
    Ship& ship = MakeShip(kShip, 4);
    ShipEngines& engines = *ship.GetEngines();
    Shield& shield = *ship.GetShield();

    // Both systems are full, so nothing moves, and a transfer that moves nothing must not play a
    // sound either.
    ship.TransferPower(PowerSystem::kShield);
    EXPECT_EQ(shield.GetPower(), 100.0f);
    EXPECT_EQ(engines.GetPower(), 100.0f);
    EXPECT_TRUE(sounds.played.empty());

    // The shield goes from 50 to 75 and the engines pay the 25, from 100 to 75.
    shield.SetPower(50.0f);
    ship.TransferPower(PowerSystem::kShield);
    EXPECT_EQ(shield.GetPower(), 75.0f);
    EXPECT_EQ(engines.GetPower(), 75.0f);
    // The engines give 25 and drop to 50, but the shield has room for 10 only. The other 15 go
    // back, which leaves the engines at 65.
    shield.SetPower(90.0f);
    ship.TransferPower(PowerSystem::kShield);
    EXPECT_EQ(shield.GetPower(), 100.0f);
    EXPECT_EQ(engines.GetPower(), 65.0f);

    // Now the shield pays: the engines rise from 65 to 90 and the shield falls from 100 to 75.
    ship.TransferPower(PowerSystem::kEngines);
    EXPECT_EQ(engines.GetPower(), 90.0f);
    EXPECT_EQ(shield.GetPower(), 75.0f);
    // With room for 10 in the engines, the shield gives 25 and gets 15 back: 75 - 25 + 15 = 65.
    ship.TransferPower(PowerSystem::kEngines);
    EXPECT_EQ(engines.GetPower(), 100.0f);
    EXPECT_EQ(shield.GetPower(), 65.0f);
    // Full engines take nothing more.
    ship.TransferPower(PowerSystem::kEngines);
    EXPECT_EQ(shield.GetPower(), 65.0f);

    // A main gun that is not reloading wants no energy.
    ship.TransferPower(PowerSystem::kWeapons);
    EXPECT_EQ(engines.GetPower(), 100.0f);
    EXPECT_EQ(shield.GetPower(), 65.0f);
}

// Slot 2 is left empty, so turret index and slot number differ: turret 1 stands on slot 3. Using
// the index as the slot would place it wrongly and give it slot 2's 60 degrees instead of 90.
TEST_F(ShipTest, EachTurretStandsOnTheSlotItCameFrom)
{
    ReadRecords({ShipRecord(kShip, {{"cannonID1", kCannon},
                                    {"cannonID3", kCannon},
                                    {"angle_range_1", 30.0f},
                                    {"angle_range_2", 60.0f},
                                    {"angle_range_3", 90.0f}})});
    Ship& ship = MakeShip(kShip, 4);
    ASSERT_EQ(ship.GetTurrets().size(), 2u);
    const Turret& second = *ship.GetTurrets()[1];
    ExpectAt(second.GetTurretEntity()->position, 3, 0, 0);
    ExpectAt(second.GetTurretEntity()->forward, 1, 0, 0);
    EXPECT_FLOAT_EQ(second.GetYawLimit(), DegreesToRadians(90.0f));
    EXPECT_FLOAT_EQ(ship.GetTurrets()[0]->GetYawLimit(), DegreesToRadians(30.0f));

    // Saves index turrets: the second comes back on slot 3 as well.
    const DocumentRoundTrip document(false);
    // WriteState writes the one ship as an element of its own, without the registry around it.
    const std::string bytes = document.Write([&ship](DataWriter& writer) { ship.WriteState(writer); });
    Ship* restored = nullptr;
    document.Read(bytes, [&](const std::string&, ElementAttributes& attributes) {
        restored = &ShipRegistry::Instance().Add(std::make_unique<Ship>(surroundings, Vector4{0, 0, 0, 0}, 4,
                                                                        Record(kShip), 2, 0.0f, 0.0f, &attributes));
    });
    ASSERT_EQ(restored->GetTurrets().size(), 2u);
    ExpectAt(restored->GetTurrets()[1]->GetTurretEntity()->position, 3, 0, 0);

    // A cannon the mission adds takes the next slot the record arms, past
    // those the slot of its own number.
    ASSERT_NE(ship.AddCannon(kCannon, -1.0f), nullptr);
    // The added turret is the third, and the record's armed slots 1 and 3 are both used up. Its
    // own number therefore decides, which puts it on slot 3 beside the existing turret.
    ExpectAt(ship.GetTurrets()[2]->GetTurretEntity()->position, 3, 0, 0);
    // A cannon ID that cannot be resolved gives null, so callers have to check the result.
    EXPECT_EQ(ship.AddCannon(999, -1.0f), nullptr);
    // The replacement keeps the list index and the slot of the old turret, so it stands at (3, 0,
    // 0) again.
    ship.ReplaceCannon(1, kImmuneCannon);
    EXPECT_EQ(ship.GetTurretCannonId(1), kImmuneCannon);
    ExpectAt(ship.GetTurrets()[1]->GetTurretEntity()->position, 3, 0, 0);
    // The replaced turret carried the main turret's cannon: the new one is
    // the main turret now.
    EXPECT_EQ(ship.GetMainTurret(), ship.GetTurrets()[1].get());
    // Turret 0 does not carry the main turret's cannon any more, so replacing it leaves the main
    // turret at index 1.
    ship.ReplaceCannon(0, kImmuneCannon);
    EXPECT_EQ(ship.GetMainTurret(), ship.GetTurrets()[1].get());
}

// The first towed ship hangs rope_hook_dist behind the tower and the next one rope_len further
// back: with the tower at z = 100 that is 90 and 85.
TEST_F(ShipTest, TowedShipsHangBehindOnRopesUntilReleased)
{
    ReadRecords({ShipRecord(kShip, {{"rope_hook_dist", 10.0f}, {"rope_len", 5.0f},
                                    {"ropes", std::string("Ships/Rope.mod")}}),
                 ShipRecord(2, {})});
    Ship& tower = MakeShip(kShip, 1, 2, {0, 0, 100, 0});
    Ship& first = MakeShip(2, 2);
    Ship& second = MakeShip(2, 3);
    tower.AttachTowed(first);
    tower.AttachTowed(second);
    // Attaching a ship a second time must not add it again, or it would take up two places and two
    // ropes.
    tower.AttachTowed(first);
    ASSERT_EQ(tower.GetTowedShips().size(), 2u);
    ASSERT_EQ(tower.GetRopeModels().size(), 2u);
    EXPECT_EQ(first.GetTowCarrier(), &tower);
    ExpectAt(first.GetEntity()->position, 0, 0, 90);
    ExpectAt(second.GetEntity()->position, 0, 0, 85);
    // Moving the tower carries the towed ships along at once, without an Update: 200 - 10 - 5 =
    // 185. The rope model lies at the position of its ship.
    tower.SetPosition({0, 0, 200, 0});
    ExpectAt(second.GetEntity()->position, 0, 0, 185);
    ExpectAt(tower.GetRopeModels()[1]->position, 0, 0, 185);
    tower.DetachTowed(first);
    EXPECT_EQ(first.GetTowCarrier(), nullptr);
    // After the first ship is let go the second moves up into its place, 200 - 10 = 190, and
    // SyncParts brings it there.
    tower.SyncParts();
    ExpectAt(second.GetEntity()->position, 0, 0, 190);
    ASSERT_EQ(tower.GetRopeModels().size(), 1u);
    // Releasing has to clear the carrier on the towed side as well as the ropes on this one, or
    // the freed ship would still point to its tower.
    tower.ReleaseTowed();
    EXPECT_EQ(second.GetTowCarrier(), nullptr);
    EXPECT_TRUE(tower.GetRopeModels().empty());
}

// Launched fighters go back into the count on board and are marked removed. They remain
// registered, which is why FindShip still returns one of them at the end.
TEST_F(ShipTest, RemovedLaunchedFightersReturnToTheHangarWhileAlive)
{
    ReadRecords({ShipRecord(kShip, {{"shipsOnBoard", 2}}), ShipRecord(2, {})});
    Ship& carrier = MakeShip(kShip, 1);
    Ship& alive = MakeShip(2, 1234567);
    Ship& dead = MakeShip(2, 1234567);
    // Marking the ship as removed before the recall makes it a lost fighter, which must not return
    // to the count.
    dead.SetRemoved(true);
    carrier.AddLaunchedShip(alive);
    carrier.AddLaunchedShip(dead);
    carrier.RemoveLaunchedShips();
    // Two on board and one living fighter make 3.
    EXPECT_EQ(carrier.GetShipsOnBoard(), 3);
    EXPECT_TRUE(alive.IsRemoved());
    EXPECT_TRUE(carrier.GetLaunchedShips().empty());
    // Two ships share the launched fighters' ID: the first is found.
    EXPECT_EQ(ShipRegistry::Instance().FindShip(1234567), &alive);
}

// The parameter chooses the encoding, true for XML and false for binary, so that the same checks
// run on both.
class ShipDocumentTest : public ShipTest, public ::testing::WithParamInterface<bool>
{
};

// Moves many values away from what construction gives, writes the ship and builds a second one
// from the element. A value that was not saved would show up as the record's default.
TEST_P(ShipDocumentTest, ShipComesBackFromItsElement)
{
    const bool xml = GetParam();
    ReadRecords({ShipRecord(kShip, {{"shieldID", kShield},
                                    {"flare_cannonID", kFlares},
                                    {"enginesID", kEngines},
                                    {"hangar", 1},
                                    {"cannonID1", kCannon},
                                    {"cannonID2", kCannon},
                                    {"scanerID", 3}})});
    Ship& ship = MakeShip(kShip, 77, 4, {5, 6, 7, 0});
    // The turn has to come before the damage, since the hit is given in world coordinates. The
    // engine part at (0, 20, -10) in the ship stands at (5 - 10, 6, 7 + 20) = (-5, 6, 27) after
    // it.
    ship.SetTransform({5, 6, 7, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    // ENGINE3 stands 20 up (now +z) and 10 back (now -x).
    ASSERT_TRUE(ship.GetEngines()->ApplyDamage({-5, 6, 27, 0}, 1000.0f));
    ship.GetShield()->SetPower(33.0f);
    ship.GetEngines()->SetPower(44.0f);
    ship.AddStorage(6);
    // Changing the second turret and not the first shows up state that is saved under the wrong
    // index.
    ship.GetTurrets()[1]->SetAmmunition(3);
    ship.GetTurrets()[1]->SetSalvoMode(true);
    ship.GetDockingBay()->SetSalvageSold(12);
    ship.SetTierId(0);
    ship.SetPilotVoiceId(2);
    ship.SetImmune(true);

    const DocumentRoundTrip document(xml);
    const std::string bytes = document.Write([&ship](DataWriter& writer) { ship.WriteState(writer); });
    Ship* restored = nullptr;
    document.Read(bytes, [&](const std::string& name, ElementAttributes& attributes) {
        // Inside the lambda a failed ASSERT leaves the callback but not the test. The ship pointer
        // then stays null, and the ASSERT_NE after the read stops the test.
        ASSERT_EQ(name, "SHIP");
        // Loading has two steps: SavedShipInfo reads what the Ship constructor needs as arguments,
        // such as record, party and position, and the constructor then takes the remaining state
        // from the same attributes.
        SavedShipInfo info;
        info.Read(attributes);
        EXPECT_EQ(info.id, 77);
        EXPECT_EQ(info.paramId, kShip);
        EXPECT_EQ(info.party, 4);
        EXPECT_EQ(info.immune, 1);
        EXPECT_EQ(info.pilotVoiceId, 2);
        ExpectAt(info.position, 5, 6, 7);
        restored = &ShipRegistry::Instance().Add(std::make_unique<Ship>(surroundings, info.position, info.id,
                                                                        *info.FindParams(), info.party, 0.0f, 0.0f,
                                                                        &attributes));
    });
    ASSERT_NE(restored, nullptr);
    ShipEngines& engines = *restored->GetEngines();
    ASSERT_EQ(engines.GetPartCount(), 3);
    EXPECT_EQ(engines.GetPartHitPoints(0), 50.0f);
    EXPECT_EQ(engines.GetPartHitPoints(2), 0.0f);
    EXPECT_EQ(engines.CountLivingParts(), 2);
    // Engine health is the share of living parts, here two of three.
    EXPECT_FLOAT_EQ(restored->GetEngineHealth(), 2.0f / 3.0f);
    EXPECT_EQ(engines.GetPower(), 44.0f);
    EXPECT_EQ(restored->GetShieldPower(), 33.0f);
    EXPECT_EQ(restored->GetStorage(), 6);
    EXPECT_EQ(restored->GetScannerId(), 3);
    EXPECT_EQ(restored->GetDockingBay()->GetSalvageSold(), 12);
    EXPECT_EQ(restored->GetFlareCount(), 4);
    ExpectAt(restored->GetEntity()->forward, 1, 0, 0);
    ExpectAt(restored->GetEntity()->up, 0, 0, 1);
    ASSERT_EQ(restored->GetTurrets().size(), 2u);
    EXPECT_EQ(restored->GetCannonAmmo(1), 3);
    EXPECT_TRUE(restored->GetTurrets()[1]->IsSalvoMode());
    EXPECT_FALSE(restored->GetTurrets()[0]->IsSalvoMode());
}

// Optional attributes are written only by ships they apply to: the speed percentage by the
// player's ship, the sg_dock names by ships with a hangar. No ship here has a shield or flares, so
// those two names must not turn up.
TEST_P(ShipDocumentTest, ElementCarriesOnlyWhatTheShipHas)
{
    const bool xml = GetParam();
    ReadRecords({ShipRecord(kShip, {{"enginesID", kEngines}, {"hangar", 1}}), ShipRecord(2, {{"enginesID", kEngines}})});
    Ship& player = MakeShip(kShip, 1, 0);
    player.SetPlayerShip(true);
    Ship& carrier = MakeShip(kShip, 20);
    Ship& tower = MakeShip(2, 30);
    Ship& towed = MakeShip(2, 40);
    // This ship gets both a carrier and a tower. In the saved inHangar the tower's ID 30 wins over
    // the carrier's 20, while the docking ship below has just the carrier and saves 20.
    towed.SetCarrier(&carrier);
    tower.AttachTowed(towed);
    Ship& docking = MakeShip(2, 50);
    docking.SetCarrier(&carrier);

    const DocumentRoundTrip document(xml);
    const std::string bytes = document.Write([](DataWriter& writer) { ShipRegistry::Instance().Write(writer); });
    const std::vector<std::string> asked = {"sg_enginesSpeedPercent", "sg_dock_salvagePrice", "sg_dock_salvageSold",
                                            "sg_dock_upgradePrice", "sg_shieldID", "sg_flareCannonID"};
    const auto names = ShipAttributeNames(bytes, xml, asked);
    ASSERT_EQ(names.size(), 5u);
    // The names stand in the order of the asked list, which is the order ShipAttributeNames
    // returns them in.
    const std::vector<std::string> dock = {"sg_dock_salvagePrice", "sg_dock_salvageSold", "sg_dock_upgradePrice"};
    std::vector<std::string> playerNames = {"sg_enginesSpeedPercent"};
    playerNames.insert(playerNames.end(), dock.begin(), dock.end());
    EXPECT_EQ(names[0], playerNames);
    EXPECT_EQ(names[1], dock);
    EXPECT_TRUE(names[2].empty());

    std::vector<std::int32_t> hangars;
    document.Read(bytes, [&](const std::string&, ElementAttributes& attributes) {
        hangars.push_back(attributes.GetInt("inHangar"));
    });
    EXPECT_EQ(hangars, (std::vector<std::int32_t>{0, 0, 0, 30, 20}));
}

// The generator turns the parameter into a readable test name suffix, Xml or Binary.
INSTANTIATE_TEST_SUITE_P(Encodings, ShipDocumentTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Xml" : "Binary"; });

// The destroyed list takes IDs that are being watched or are added with the flag set. The watched
// IDs have to be added first, as they decide which destroyed ones are kept.
TEST_F(ShipTest, RegistryWritesShipsThenWatchedAndWatchedDestroyedIds)
{
    ReadRecords({ShipRecord(kShip, {})});
    ShipRegistry& registry = ShipRegistry::Instance();
    Ship& hurt = MakeShip(kShip, 1, 1);
    Ship& enemy = MakeShip(kShip, 2, 5);
    registry.AddWatched(2);
    // ID 0 is not taken into the watch list and so does not appear among the elements below.
    registry.AddWatched(0);
    // Ship 2 is watched and is kept without the flag. Ship 3 is neither watched nor flagged and is
    // dropped, and ship 4 is kept through its flag.
    registry.AddDestroyed(2, false);
    registry.AddDestroyed(3, false);
    registry.AddDestroyed(4, true);
    EXPECT_TRUE(registry.IsDestroyed(2));
    EXPECT_FALSE(registry.IsDestroyed(3));
    EXPECT_TRUE(registry.IsDestroyed(4));

    std::vector<std::pair<std::string, std::int32_t>> elements;
    const DocumentRoundTrip document(false);
    document.Read(document.Write([&registry](DataWriter& writer) { registry.Write(writer); }),
                  [&](const std::string& name, ElementAttributes& attributes) {
                      // The three kinds of element store their ID under different keys.
                      // SHIP_TO_WATH is the spelling used in saved documents, so a change to it
                      // would break reading them.
                      const char* key = name == "SHIP" ? "ID"
                                        : name == "SHIP_TO_WATH" ? "shiptowatchID"
                                                                 : "destroyedID";
                      elements.emplace_back(name, attributes.GetInt(key));
                  });
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"SHIP", 1}, {"SHIP", 2}, {"SHIP_TO_WATH", 2}, {"DESTROYED_SHIP", 2}, {"DESTROYED_SHIP", 4}};
    EXPECT_EQ(elements, expected);

    // Healing reaches the parties of the mask only.
    hurt.ApplyDamage({0, 0, 0, 0}, 100.0f, false, false);
    enemy.ApplyDamage({0, 0, 0, 0}, 100.0f, false, false);
    // The mask has the bit of party 1 alone, so the ship of party 5 stays 100 points down.
    registry.HealParties(1 << 1);
    EXPECT_EQ(hurt.GetHitPoints(), kShipHitPoints);
    EXPECT_EQ(enemy.GetHitPoints(), kShipHitPoints - 100.0f);

    // Clear drops the ships and the destroyed IDs together. The references hurt and enemy must not
    // be used past this point.
    registry.Clear();
    EXPECT_TRUE(registry.GetShips().empty());
    EXPECT_FALSE(registry.IsDestroyed(4));
    EXPECT_EQ(registry.FindShip(1), nullptr);
}

// Reads one complete ship, one whose record is unknown and one with a party out of range, first
// without and then with the saved state. An unknown record gives null and registers nothing.
TEST_F(ShipTest, RegistryReadsShipsOfKnownRecordsOnly)
{
    ReadRecords({ShipRecord(kShip, {})});
    const std::string bytes = ShipElementBytes({{"SHIP",
                                               {{"ID", 8},
                                                {"paramID", kShip},
                                                {"party", 3},
                                                {"pos", Vec4Value{1, 2, 3, 0}},
                                                {"pilotVoiceID", 4},
                                                {"immune", 1},
                                                {"inHangar", 6},
                                                {"sg_hp", 120.0f}}},
                                              {"SHIP", {{"ID", 9}, {"paramID", 404}}},
                                              {"SHIP", {{"ID", 10}, {"paramID", kShip}, {"party", 40}}}});
    for (const bool restoreSave : {false, true})
    {
        std::vector<Ship*> read;
        DocumentRoundTrip(false).Read(bytes, [&](const std::string&, ElementAttributes& attributes) {
            read.push_back(ShipRegistry::Instance().ReadShip(surroundings, attributes, restoreSave));
        });
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[1], nullptr);
        // A party outside the table belongs to no mask.
        ASSERT_NE(read[2], nullptr);
        // Shifting a 32-bit 1 by 40 has no defined result in C++, so such a party has to be caught
        // before the shift and gets mask 0.
        EXPECT_EQ(read[2]->GetPartyMask(), 0);
        ASSERT_NE(read[0], nullptr);
        EXPECT_EQ(read[0]->GetParty(), 3);
        EXPECT_TRUE(read[0]->IsImmune());
        EXPECT_EQ(read[0]->GetTactic(), ShipRegistry::kRestoredTactic);
        EXPECT_EQ(read[0]->GetPilotVoiceId(), 4);
        // The hangar is kept as an ID. No ship 6 exists here, and reading must not depend on it.
        EXPECT_EQ(read[0]->GetDockedAtId(), 6);
        ExpectAt(read[0]->GetEntity()->position, 1, 2, 3);
        // The restoreSave flag decides whether the sg_ attributes count: with it the ship has the
        // saved 120 points, without it those of the record.
        EXPECT_EQ(read[0]->GetHitPoints(), restoreSave ? 120.0f : kShipHitPoints);
        EXPECT_EQ(ShipRegistry::Instance().FindShip(9), nullptr);
        // Both passes read the same IDs, so the first pass's ships have to go before the second
        // begins.
        ShipRegistry::Instance().Clear();
    }
}

// A spawn point further out than 1200 from the origin is shortened along its own direction, so
// 2400 up becomes 1200 up. (30, 0, 40) is 50 away and is used as it is.
TEST_F(ShipTest, SpawnPointIsPulledWithinTwelveHundredUnitsUnlessDocked)
{
    ReadRecords({ShipRecord(kShip, {})});
    Ship& far = MakeShip(kShip, 1, 2, {0, 2400, 0, 0});
    // Moved off first, so that the check fails if PlaceAtSpawnPoint does nothing.
    far.SetPosition({5, 5, 5, 0});
    far.PlaceAtSpawnPoint();
    ExpectAt(far.GetEntity()->position, 0, 1200, 0);
    Ship& near = MakeShip(kShip, 2, 2, {30, 0, 40, 0});
    near.SetPosition({0, 0, 0, 0});
    near.PlaceAtSpawnPoint();
    ExpectAt(near.GetEntity()->position, 30, 0, 40);
    // A ship with a carrier stays where it is: it must remain at the origin and not jump to its
    // spawn point.
    near.SetCarrier(&far);
    near.SetPosition({0, 0, 0, 0});
    near.PlaceAtSpawnPoint();
    ExpectAt(near.GetEntity()->position, 0, 0, 0);
}
