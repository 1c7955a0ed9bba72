/*
 * Checks the strategic map's screen geometry, its sliding panel and its fleet list, then the count
 * of ship types for a selected fleet. The first fixture holds a map that is set up and opened
 * without a slide, so the geometry tests start from a panel at rest, while the timing tests drive
 * Update with chosen frame times. The second fixture loads ship records, reads a fleet and selects
 * it in the list. Both use process-wide singletons, so each TearDown empties what its tests put
 * there.
 */
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MapFleetList.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/StrategicMap.h"

#include "support/FleetDocument.h"
#include "support/ParameterFolderTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kAspect = 0.75f;
}

// The map laid out for a 4:3 screen, opened at once.
class StrategicMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map.SetupForMission(kAspect);
        map.Open(true);
    }

    void TearDown() override
    {
        // Both singletons outlive the fixture; a fleet or selection left behind would show up in
        // the next test.
        FleetManager::Instance().Clear();
        MapFleetList::Instance().Select(nullptr);
    }

    StrategicMap map;
};

TEST_F(StrategicMapTest, AClickOnThePanelsEdgeMovesTheCursorAndOneBeyondDoesNot)
{
    // The panel starts at (0.3, 0.05 x aspect) and measures 0.65 by 0.9 x aspect, so its right
    // edge lies at 0.95.
    const StrategicMap::Point corner = map.GetPanelPosition();
    const StrategicMap::Point size = map.GetPanelSize();
    const float rightEdge = corner.x + size.x;
    map.ScreenToCursor({rightEdge, corner.y + size.y});
    // The centre (20, 0) sits 0.325 and 0.45 x aspect into the panel.
    EXPECT_NEAR(map.GetCursor().x, 20.0f + 150.0f * 0.325f, 1e-3f);
    EXPECT_NEAR(map.GetCursor().y, 150.0f * 0.45f * kAspect, 1e-3f);

    // The accepted click left the cursor at (68.75, 50.625). Zeroed, it shows if either click
    // below is taken by mistake. Each one misses by a single float step on one axis, so the right
    // and the top edge are tested apart.
    map.SetCursor({});
    map.ScreenToCursor({std::nextafter(rightEdge, 2.0f), corner.y});
    map.ScreenToCursor({corner.x, std::nextafter(corner.y, -1.0f)});
    EXPECT_FLOAT_EQ(map.GetCursor().x, 0.0f);
    EXPECT_FLOAT_EQ(map.GetCursor().y, 0.0f);
}

TEST_F(StrategicMapTest, WorldPointsAndClicksMapOntoEachOther)
{
    map.SetZoom(200.0f);
    map.SetCentre({100.0f, -10.0f});
    // The offset from the centre over the zoom is added to the panel's middle: (140 - 100) / 200 =
    // 0.2 across and (30 + 10) / 200 = 0.2 down. The world height of 55 plays no part, and the
    // offset down is not scaled by the aspect.
    const StrategicMap::Point point = map.WorldToScreen({140.0f, 55.0f, 30.0f, 1.0f});
    EXPECT_NEAR(point.x, 0.3f + 0.325f + 0.2f, 1e-5f);
    EXPECT_NEAR(point.y, 0.05f * kAspect + 0.45f * kAspect + 0.2f, 1e-5f);
    map.ScreenToCursor(point);
    EXPECT_NEAR(map.GetCursor().x, 140.0f, 1e-3f);
    EXPECT_NEAR(map.GetCursor().y, 30.0f, 1e-3f);
}

TEST_F(StrategicMapTest, IconsShrinkWithTheZoom)
{
    map.SetZoom(StrategicMap::kMinZoom);
    EXPECT_FLOAT_EQ(map.GetIconScale(), 1.0f);
    map.SetZoom(StrategicMap::kMaxZoom);
    EXPECT_FLOAT_EQ(map.GetIconScale(), 0.2f);
}

TEST_F(StrategicMapTest, QuestMarkersAreClampedToThePanel)
{
    const StrategicMap::Point far = map.ClampToPanel({5.0f, 5.0f}, 0.04f, 0.02f);
    EXPECT_FLOAT_EQ(far.x, 0.95f - 0.02f);
    EXPECT_FLOAT_EQ(far.y, 0.95f * kAspect - 0.01f);
    const StrategicMap::Point behind = map.ClampToPanel({-5.0f, -5.0f}, 0.04f, 0.02f);
    EXPECT_FLOAT_EQ(behind.x, 0.3f + 0.02f);
    EXPECT_FLOAT_EQ(behind.y, 0.05f * kAspect + 0.01f);
    const StrategicMap::Point inside = map.ClampToPanel({0.5f, 0.4f}, 0.04f, 0.02f);
    EXPECT_FLOAT_EQ(inside.x, 0.5f);
    EXPECT_FLOAT_EQ(inside.y, 0.4f);
}

TEST_F(StrategicMapTest, ThePanelSlidesOpenAndSettlesButStopsShortWhenClosing)
{
    StrategicMap closed;
    closed.SetupForMission(kAspect);
    // Even an update of no length puts a closed panel at its parked height of -1.
    closed.Update(0.0f);
    EXPECT_FLOAT_EQ(closed.GetPanelPosition().y, -1.0f);
    closed.Open(false);
    closed.Update(0.05f);
    // Half the way at ten times the frame time.
    EXPECT_NEAR(closed.GetPanelPosition().y, 0.5f * -1.0f + 0.5f * 0.05f * kAspect, 1e-5f);
    // A hundred halvings shrink the gap far below float precision, so the height can be compared
    // with its resting value.
    for (int frame = 0; frame < 100; ++frame)
        closed.Update(0.05f);
    EXPECT_FLOAT_EQ(closed.GetPanelPosition().y, 0.05f * kAspect);

    closed.Close(false);
    // Halving the gap of 1.0375 brings it under 0.01 in seven frames. The two bounds pin that the
    // panel then rests just short of -1, however many frames follow.
    for (int frame = 0; frame < 1000; ++frame)
        closed.Update(0.05f);
    EXPECT_GT(closed.GetPanelPosition().y, -1.0f);
    EXPECT_LE(closed.GetPanelPosition().y, -1.0f + 0.01f);
    closed.Open(true);
    EXPECT_FLOAT_EQ(closed.GetPanelPosition().y, 0.05f * kAspect);

    // A map not set up stays where it is.
    StrategicMap unset;
    unset.Open(false);
    unset.Update(1.0f);
    EXPECT_FLOAT_EQ(unset.GetPanelPosition().y, 0.0f);
}

TEST_F(StrategicMapTest, AFleetThatTurnsVisibleIsListedAtTheNextRefresh)
{
    FleetManager& fleets = FleetManager::Instance();
    Fleet& fleet = fleets.AddFleet(std::make_unique<Fleet>(1));
    Fleet& waiting = fleets.AddFleet(std::make_unique<Fleet>(2));
    // Visible but with inactive time left, this fleet has to stay off the list. Updates of the map
    // do not run that time down, so it is absent from the last refresh too.
    waiting.SetVisibility(1.0f);
    waiting.SetInactiveTime(0.05f);
    map.Update(0.01f);
    EXPECT_TRUE(map.GetFleets().empty());
    fleet.SetVisibility(1.0f);
    // Turning visible is not enough by itself: the list is rebuilt somewhere between 1.91 and 2.11
    // seconds of map time.
    map.Update(1.9f);
    EXPECT_TRUE(map.GetFleets().empty());
    map.Update(0.2f);
    ASSERT_EQ(map.GetFleets().size(), 1u);
    EXPECT_EQ(map.GetFleets()[0], &fleet);

    map.Reset();
    EXPECT_TRUE(map.GetFleets().empty());
}

// The selected fleet's ship types, from the placements of its ship file.
class MapFleetListTest : public ParameterFolderTest
{
protected:
    static constexpr std::int32_t kNamed = 10;
    static constexpr std::int32_t kUnnamed = 11;

    void SetUp() override
    {
        // The database is filled after the base fixture is ready and destroyed before the base is
        // torn down.
        ParameterFolderTest::SetUp();
        const std::vector<std::uint8_t> records = WriteParameterDocument(
            {{"SHIP", {{"ID", kNamed}, {"name", std::string("translateFighter")}}}, {"SHIP", {{"ID", kUnnamed}}}},
            false);
        ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    }

    void TearDown() override
    {
        MapFleetList::Instance().Select(nullptr);
        FleetManager::Instance().Clear();
        ParameterDatabase::Destroy();
        ParameterFolderTest::TearDown();
    }

    static ParameterElement Ship(std::int32_t id, std::int32_t record)
    {
        return {"SHIP", {{"ID", id}, {"tierID", 2}, {"paramID", record}}};
    }
};

TEST_F(MapFleetListTest, OnlyNamedShipTypesAreCounted)
{
    // Three placements use the named record, one the unnamed record, and 404 matches no record,
    // which leaves one entry with a count of 3.
    PutDocument("Parameters/xpack7.bml",
                {Ship(1, kNamed), Ship(2, kUnnamed), Ship(3, kNamed), Ship(4, kNamed), Ship(5, 404)});
    ReadFleets(MissionFleets({FleetElement(1, {})}), false, false);
    Fleet* fleet = FleetManager::Instance().FindFleet(1);
    MapFleetList& list = MapFleetList::Instance();
    list.Select(fleet);
    EXPECT_EQ(list.GetSelectedFleet(), fleet);
    EXPECT_TRUE(list.HasEntries());
    ASSERT_EQ(list.CountUsedEntries(), 1u);
    EXPECT_EQ(list.GetEntry(0).shipRecordId, kNamed);
    EXPECT_EQ(list.GetEntry(0).count, 3);
    EXPECT_EQ(list.CountShips(), 3);
    // A type that is not listed, or an index past the used entries, yields a blank entry instead
    // of a failure.
    EXPECT_EQ(list.FindEntry(kUnnamed).shipRecordId, 0);
    EXPECT_EQ(list.GetEntry(5).count, 0);

    // Clearing keeps the selection; selecting again reuses the free entry.
    list.Clear();
    EXPECT_EQ(list.GetSelectedFleet(), fleet);
    EXPECT_EQ(list.CountUsedEntries(), 0u);
    list.Select(fleet);
    // A second entry here would mean the cleared one was not reused.
    EXPECT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntry(0).count, 3);

    list.Select(nullptr);
    EXPECT_EQ(list.GetSelectedFleet(), nullptr);
    EXPECT_FALSE(list.HasEntries());
}
