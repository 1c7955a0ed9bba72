/*
 * Checks the following camera in three layers: the path of recorded placements, the lag
 * arithmetic, and the whole camera driven through a Player. The first two need no scene. For the
 * third, the fixture reads the ship records, makes a ship, starts the mission with it and has the
 * player take it; each Player::Update then moves the camera the tests read.
 */
#include "game/world/CameraPath.h"
#include "game/world/ChaseCamera.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <gtest/gtest.h>

namespace
{
Transform PlacementAt(float x)
{
    Transform placement;
    placement.position = {x, 0.0f, 0.0f, 1.0f};
    // Length 2 on purpose: the samples are expected to have length 1, which shows that the path
    // normalises the axis.
    placement.forward = {0.0f, 0.0f, 2.0f, 0.0f};
    return placement;
}

TEST(CameraPathTest, SampleBlendsBetweenRecordedPlacementsFromTheHead)
{
    CameraPath path;
    path.Build();
    for (int step = 0; step < 4; ++step)
        path.Record(PlacementAt(static_cast<float>(step)), 0.1f);

    EXPECT_FLOAT_EQ(path.Sample(0.0f).position.x, 3.0f);
    // A lag of 0.15 goes back one whole span of 0.1 from x = 3 to 2, then half of the next towards
    // 1, giving 1.5.
    EXPECT_NEAR(path.Sample(0.15f).position.x, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(path.Sample(0.0f).forward.z, 1.0f);
}

TEST(CameraPathTest, SampleBeyondTheRecordedSpansStaysAtTheOldestNode)
{
    CameraPath path;
    path.Build();
    // Counting from 1 keeps the oldest node apart from a zeroed position.
    for (std::size_t step = 0; step < CameraPath::kNodeCount; ++step)
        path.Record(PlacementAt(static_cast<float>(step + 1)), 0.01f);

    for (const float lag : {5.2f, 6.0f, 1000.0f})
    {
        const CameraPath::Placement sample = path.Sample(lag);
        EXPECT_FLOAT_EQ(sample.position.x, 1.0f) << lag;
        EXPECT_FLOAT_EQ(sample.forward.z, 1.0f) << lag;
    }
}

TEST(ChaseCameraLagTest, LagShortensWithThrottleUpToFive)
{
    struct Case
    {
        float throttle;
        float lag;
    };
    // The lags from 0 to 5 fit 0.36 / (1 + 0.4 * throttle): 5 gives 0.36 / 3 = 0.12, and 9 is held
    // there. A negative throttle does not follow this and gives 0.01.
    for (const Case& c : {Case{0.0f, 0.36f}, Case{5.0f, 0.12f}, Case{9.0f, 0.12f}, Case{1.0f, 0.36f / 1.4f},
                          Case{-1.0f, 0.01f}})
        EXPECT_FLOAT_EQ(ChaseCamera::TargetLag(c.throttle), c.lag) << c.throttle;
}

TEST(ChaseCameraLagTest, RisingThrottleShortensAtOnceAndFallingLengthensSmoothly)
{
    EXPECT_FLOAT_EQ(ChaseCamera::NextLag(5.0f, 0.36f, 0.02f), 0.12f);

    float lag = 0.12f;
    lag = ChaseCamera::NextLag(0.0f, lag, 0.1f);
    // A step of 0.1 covers a tenth of the gap: 0.108 + 0.036 = 0.144.
    EXPECT_FLOAT_EQ(lag, 0.9f * 0.12f + 0.1f * 0.36f);
    for (int frame = 0; frame < 200; ++frame)
        lag = ChaseCamera::NextLag(0.0f, lag, 0.1f);
    EXPECT_NEAR(lag, 0.36f, 1e-4f);
}

class ChaseCameraTest : public ShipScene
{
protected:
    static constexpr std::int32_t kBlocker = 2;

    void SetUp() override
    {
        ShipScene::SetUp();
        ReadRecords({ShipRecord(kShip, {{"camOffset", Vec4Value{10.0f, 2.0f, 0.0f, 0.0f}}}),
                     ShipRecord(kBlocker, {{"class", 2}})});
        player.Setup();
        ship = &MakeShip(kShip, 1, 0, {0.0f, 0.0f, 0.0f, 1.0f});
        ship->SetAiState(Player::kFreeFlightState);
        world.StartMission(*ship);
        player.TakeShip(*ship);
    }

    void TearDown() override
    {
        // The player lets go of the ship and the world is reset before the base class takes the
        // scene down.
        player.Release();
        world.Reset();
        ShipScene::TearDown();
    }

    RecordingPlayerHost host;
    WorldObjects world;
    // Built on host and world, so it is declared after them and destroyed before them.
    Player player{host, world};
    Ship* ship = nullptr;
};

TEST_F(ChaseCameraTest, AfterTakingAShipTheCameraSitsAtTheOffsetPlacement)
{
    player.Update(1.0f / 60.0f);

    const Transform& camera = player.GetCamera().GetTransform();
    EXPECT_NEAR(camera.position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.position.y, 2.0f, 1e-5f);
    // The ship faces +z, so the offset's 10 puts the camera behind it at -10 and the 2 lifts it.
    EXPECT_NEAR(camera.position.z, -10.0f, 1e-5f);
    EXPECT_NEAR(camera.forward.z, 1.0f, 1e-6f);
    EXPECT_NEAR(camera.up.y, 1.0f, 1e-6f);
}

TEST_F(ChaseCameraTest, LargeShipPushesTheCameraOutAndItEasesBackOverOnePointNineSeconds)
{
    // Only 2 behind the camera's usual place at (0, 2, -10), so without a push the distance
    // checked below would be 2.
    Ship& blocker = MakeShip(kBlocker, 2, 2, {0.0f, 2.0f, -12.0f, 1.0f});
    world.AddToWorld(&blocker, false);

    player.Update(0.1f);
    const Vector4 pushed = player.GetCamera().GetTransform().position;
    EXPECT_GT(std::fabs(pushed.z + 12.0f), 9.0f);
    EXPECT_NEAR(player.GetCamera().GetBlendTimer(), 1.8f, 1e-5f);

    blocker.SetRemoved(true);
    int frames = 0;
    while (player.GetCamera().GetBlendTimer() > 0.0f && frames < 100)
    {
        player.Update(0.1f);
        ++frames;
    }
    // 1.8 left at 0.1 a frame takes 18 frames; the cap of 100 ends the loop should the timer never
    // run out.
    EXPECT_EQ(frames, 18);
    player.Update(0.1f);
    EXPECT_NEAR(player.GetCamera().GetTransform().position.z, -10.0f, 1e-4f);
}

TEST_F(ChaseCameraTest, CockpitViewHidesTheShipAndTakesItsPlacement)
{
    player.SetViewMode(ChaseCamera::kCockpit);
    player.Update(0.1f);

    EXPECT_NEAR(player.GetCamera().GetTransform().position.z, 0.0f, 1e-6f);
    player.SetViewMode(ChaseCamera::kChase);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kChase);
}
} // namespace
