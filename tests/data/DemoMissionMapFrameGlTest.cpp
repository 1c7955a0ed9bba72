#include "support/DemoMissionFrameGlTest.h"

#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/ShipRegistry.h"

// The strategic map over the flight: the bodies, the raider fleet and the
// fighter drawn on its chart.
namespace
{
using DemoMissionMapFrameGlTest = DemoMissionFrameGlTest;
}

// M opens the strategic map on the fighter's surroundings: at the zoom it
// opens with, the sun, the planet and the moon show in their icons' colours
// inside the chart, which hides the cockpit view under it. Turned towards
// the player, the wheel zooms out and the bodies draw in towards the
// fighter in the middle.
TEST_F(DemoMissionMapFrameGlTest, TheMapShowsTheSunThePlanetAndTheMoonAtItsFirstZoomAndTheWheelZoomsOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    ASSERT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
    ASSERT_EQ(map.GetIcons().size(), 3u);

    struct Body
    {
        std::int32_t quad;
        bool (*colour)(const MissionPixel&);
        int least;
    };
    static constexpr Body kBodies[] = {
        {DemoRecordIds::kSunMapQuad, [](const MissionPixel& p) { return p.r > 200 && p.g > 150 && p.b < 140; }, 40},
        {DemoRecordIds::kPlanetMapQuad, [](const MissionPixel& p) { return p.b > 180 && p.r < 150 && p.g > 110; }, 30},
        {DemoRecordIds::kMoonMapQuad,
         [](const MissionPixel& p) { return p.r > 140 && p.g > 140 && p.b > 140 && std::abs(p.r - p.b) < 40; }, 6},
    };
    const auto drawnAt = [&](std::int32_t quad) {
        for (const StrategicMap::Icon& icon : map.GetIcons())
        {
            if (icon.quadId == quad)
                return PixelOf(map.WorldToScreen({icon.worldX, 0.0f, icon.worldZ, 0.0f}));
        }
        ADD_FAILURE() << "no icon " << quad;
        return std::pair{0, 0};
    };
    const StrategicMap::Point& panelAt = map.GetPanelPosition();
    const StrategicMap::Point& panelSize = map.GetPanelSize();
    const std::pair<int, int> topLeft = PixelOf(panelAt);
    const std::pair<int, int> bottomRight =
        PixelOf(StrategicMap::Point{panelAt.x + panelSize.x, panelAt.y + panelSize.y});
    const GoldenImage::Picture opened = RenderFrame();
    std::vector<std::pair<int, int>> firstPlaces;
    for (const Body& body : kBodies)
    {
        const std::pair<int, int> at = drawnAt(body.quad);
        firstPlaces.push_back(at);
        EXPECT_GT(at.first, topLeft.first + 8) << body.quad;
        EXPECT_LT(at.first, bottomRight.first - 8) << body.quad;
        EXPECT_GT(at.second, topLeft.second + 8) << body.quad;
        EXPECT_LT(at.second, bottomRight.second - 8) << body.quad;
        EXPECT_GE(CountAround(opened, at, 8, body.colour), body.least) << body.quad;
    }
    // The chart's dark blue below and left of the middle, where the
    // fighter's model would show through a panel that lets it.
    const int middleX = (topLeft.first + bottomRight.first) / 2;
    const int middleY = (topLeft.second + bottomRight.second) / 2;
    const auto chart = [](const MissionPixel& p) { return p.b < 90 && p.r < 60 && p.b >= p.r; };
    const std::pair<int, int> belowLeft{middleX - 160, middleY + 120};
    EXPECT_GT(CountAround(opened, belowLeft, 40, chart), 80 * 80 * 9 / 10);

    for (int notch = 0; notch < 5; ++notch)
        Frame(kFlightFrameSeconds, [&] { mouse->OnWheel(Mouse::kWheelVertical, -1.0f); });
    ASSERT_GT(map.GetZoom(), 1.5f * StrategicMap::kStartZoom);
    const GoldenImage::Picture zoomedOut = RenderFrame();
    const std::pair<int, int> fighter = PixelOf(map.WorldToScreen(game.GetPlayer()->GetMapPosition().position));
    for (std::size_t index = 0; index < std::size(kBodies); ++index)
    {
        const Body& body = kBodies[index];
        const std::pair<int, int> at = drawnAt(body.quad);
        const auto distance = [&](const std::pair<int, int>& point) {
            return std::hypot(point.first - fighter.first, point.second - fighter.second);
        };
        EXPECT_LT(distance(at), 0.7 * distance(firstPlaces[index])) << body.quad;
        EXPECT_GE(CountAround(zoomedOut, at, 8, body.colour), body.least / 3) << body.quad;
        if (body.quad != DemoRecordIds::kMoonMapQuad)
            EXPECT_LT(CountAround(zoomedOut, firstPlaces[index], 3, body.colour), 3) << body.quad;
    }
}

// The raider fleet the mission is about shows on the map the player opens
// with M: not while it waits after the briefing, then, once it sets out,
// its red icon under the quest's marker in the map's first view.
TEST_F(DemoMissionMapFrameGlTest, TheRaiderFleetShowsInTheMapsFirstViewOnceItSetsOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    ASSERT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
    const Fleet* fleet = FleetManager::Instance().FindFleet(DemoRecordIds::kRaiderFleet);
    ASSERT_NE(fleet, nullptr);
    const StrategicMap::Point& panelAt = map.GetPanelPosition();
    const StrategicMap::Point& panelSize = map.GetPanelSize();
    const StrategicMap::Point fleetAt = map.WorldToScreen(fleet->GetPosition());
    EXPECT_GT(fleetAt.x, panelAt.x + 0.02f);
    EXPECT_LT(fleetAt.x, panelAt.x + panelSize.x - 0.02f);
    EXPECT_GT(fleetAt.y, panelAt.y + 0.02f);
    EXPECT_LT(fleetAt.y, panelAt.y + panelSize.y - 0.02f);
    const auto raiderRed = [](const MissionPixel& p) { return p.r > 200 && p.g < 110 && p.b < 100; };
    const int waiting = CountAround(RenderFrame(), PixelOf(fleetAt), 8, raiderRed);

    for (int frame = 0; frame < 25 * 30 && map.GetFleets().empty(); ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_EQ(map.GetFleets().size(), 1u);
    const int shown = CountAround(RenderFrame(), PixelOf(fleetAt), 8, raiderRed);
    EXPECT_LT(waiting, 10);
    EXPECT_GT(shown, 40);
}

// The raider fleet's icon stands where the fleet is. The raiders that
// attack the carrier are the sector's own ships, which the mission file
// places there; the fleet hunts, finds no prey (only fleets of party 2 with
// IDs of 100 and above are) and so holds its place while they attack. Given
// a move order it sets out, and its icon is drawn where it went, no longer
// where it waited.
TEST_F(DemoMissionMapFrameGlTest, TheRaiderFleetsIconFollowsTheFleetWhenItMoves)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    Fleet* fleet = FleetManager::Instance().FindFleet(DemoRecordIds::kRaiderFleet);
    ASSERT_NE(fleet, nullptr);
    for (int frame = 0; frame < 25 * 30 && map.GetFleets().empty(); ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_EQ(map.GetFleets().size(), 1u);
    const Vector4 waiting = fleet->GetPosition();

    // The sector's raiders, nearest the carrier at the sector's middle.
    const auto nearestRaider = [] {
        float nearest = 1.0e9f;
        for (std::int32_t index = 0; index < DemoRecordIds::kRaiderCount; ++index)
        {
            if (const Ship* raider = ShipRegistry::Instance().FindShip(DemoRecordIds::kFirstRaider + index))
            {
                const Vector4& at = raider->GetEntity()->position;
                nearest = std::min(nearest, std::sqrt(Dot3(at, at)));
            }
        }
        return nearest;
    };
    const float raidersAt = nearestRaider();
    for (int frame = 0; frame < 20 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    EXPECT_LT(nearestRaider(), raidersAt - 100.0f) << "no raider came at the carrier";
    EXPECT_EQ(fleet->GetOrder(), Fleet::kHuntOrder);
    EXPECT_FALSE(fleet->IsInWorld());
    EXPECT_LT(FleetManager::MapDistance(fleet->GetPosition(), waiting), 0.01f);
    const auto raiderRed = [](const MissionPixel& p) { return p.r > 200 && p.g < 110 && p.b < 100; };
    EXPECT_GT(CountAround(RenderFrame(), PixelOf(map.WorldToScreen(waiting)), 8, raiderRed), 40);

    // Towards the fighter, stopping well short of where its ships would
    // enter the flight.
    const Vector4 goal = {-12.0f, 0.0f, 12.0f, 1.0f};
    fleet->MoveTo(goal, Fleet::kMoveOrder, 0);
    for (int frame = 0; frame < 15 * 30 && FleetManager::MapDistance(fleet->GetPosition(), goal) > 1.0f; ++frame)
        Frame(kFlightFrameSeconds);
    ASSERT_LE(FleetManager::MapDistance(fleet->GetPosition(), goal), 1.0f);
    EXPECT_FALSE(fleet->IsInWorld());
    const GoldenImage::Picture moved = RenderFrame();
    EXPECT_GT(CountAround(moved, PixelOf(map.WorldToScreen(fleet->GetPosition())), 8, raiderRed), 40);
    EXPECT_LT(CountAround(moved, PixelOf(map.WorldToScreen(waiting)), 8, raiderRed), 10);
}

// The map opens on the player: the fighter's white icon shows under the
// map's crosshair, large enough to read apart from the crosshair's blue ring
// and the chart's grid lines crossing there.
TEST_F(DemoMissionMapFrameGlTest, TheMapShowsTheFighterUnderItsCrosshair)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheMap());
    game.presentationAllowed = true;
    const StrategicMap& map = StrategicMap::Instance();
    const std::pair<int, int> fighter = PixelOf(map.WorldToScreen(game.GetPlayer()->GetMapPosition().position));
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/map-fighter.png");
    const auto white = [](const MissionPixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(CountAround(picture, fighter, 8, white), 50) << fighter.first << "," << fighter.second;
}
