#include "game/world/DockingBay.h"
#include "game/world/GameEntity.h"

#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/DummyNode.h"
#include "support/ModelScene.h"
#include "support/RecordingEffect.h"
#include "tools/AnimationSamples.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// A parked ship in the AI state the test gives it, which keeps where the bay
// last put it.
struct BayTestShip : BayOccupant
{
    std::int32_t GetAiState() const override { return state; }
    void FollowParkingPlace(const DockingBay& bay, std::int32_t place) override
    {
        Vector4 forward{}, up{};
        bay.GetParkingSpot(place, 0.0f, position, forward, up);
    }
    std::int32_t state = 2;
    Vector4 position = {-1, -1, -1, -1};
};

// A carrier model whose skeleton has the entry dummy WAY4 at (0, 0, 4) and
// the parking dummies PARK1 at (1, 0, 0) facing +x and PARK3 at (0, 2, 0);
// PARK2 is missing. Shown at scale 2 on a started renderer.
class DockingBayTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        UseRecordingEffects();
        ModelSamples::Model carrier = ModelSamples::MakeLodModel();
        carrier.animationName = "Carrier.ani";
        WriteModel("Ships/Carrier.mod", carrier);
        AnimationSamples::Document skeleton;
        skeleton.root.name = "Root";
        // Rows: side, up, forward, translation.
        skeleton.root.children = {DummyNode("WAY4", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 4, 1}),
                                  DummyNode("PARK1", {0, 0, -1, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 0, 1}),
                                  DummyNode("PARK3", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1})};
        folder_.Write("Ships/Carrier.ani", AnimationSamples::SaveDocument(skeleton, AnimationSamples::Form::Binary));
        carrierEntity.Init({10, 0, 0, 0}, 0.0f, 0.0f, 2.0f, "Ships/Carrier.mod", nullptr, true, false);
    }

    void TearDown() override
    {
        bay.reset();
        carrierEntity.ReleaseEngineObjects();
        DeleteAllSceneObjects();
        DestroyVisualEffectManager();
        RecordingEffect::log.clear();
        ModelScene::TearDown();
    }

    static void ExpectVector(const Vector4& actual, float x, float y, float z)
    {
        EXPECT_NEAR(actual.x, x, 1e-5f);
        EXPECT_NEAR(actual.y, y, 1e-5f);
        EXPECT_NEAR(actual.z, z, 1e-5f);
    }

    DockingBay& Build(std::int32_t places)
    {
        bay = std::make_unique<DockingBay>();
        bay->Build(places, carrierEntity);
        return *bay;
    }

    GameEntity carrierEntity;
    std::unique_ptr<DockingBay> bay;
};
} // namespace

TEST_F(DockingBayTest, PlacesComeFromTheParkDummiesScaledAndFollowTheShip)
{
    DockingBay& built = Build(3);
    ASSERT_EQ(built.GetPlaceCount(), 3u);
    // The entry point lies 1.5 times out along the scaled WAY4 dummy.
    ExpectVector(built.GetPosition(), 10, 0, 12);
    ASSERT_NE(built.GetBeacon(), nullptr);
    ASSERT_NE(built.GetBeacon()->GetEffect(), nullptr);

    struct Spot
    {
        std::int32_t index;
        std::array<float, 3> position;
        std::array<float, 3> forward;
    };
    // The missing PARK2 stands at the ship's origin, unturned; the forward
    // axis comes out normalised.
    const Spot unturned[] = {{0, {12, 0, 0}, {1, 0, 0}}, {1, {10, 0, 0}, {0, 0, 1}}, {2, {10, 4, 0}, {0, 0, 1}}};
    for (const Spot& spot : unturned)
    {
        Vector4 position{}, forward{}, up{};
        built.GetParkingSpot(spot.index, 0.0f, position, forward, up);
        ExpectVector(position, spot.position[0], spot.position[1], spot.position[2]);
        ExpectVector(forward, spot.forward[0], spot.forward[1], spot.forward[2]);
        ExpectVector(up, 0, 1, 0);
    }

    // Turned to face +x: local +z becomes +x, local +x becomes -z.
    built.UpdatePlacement({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    ExpectVector(built.GetPosition(), 12, 0, 0);
    Vector4 position{}, forward{}, up{};
    built.GetParkingSpot(0, 0.0f, position, forward, up);
    ExpectVector(position, 0, 0, -2);
    ExpectVector(forward, 0, 0, -1);

    // The offset runs along the ship entity's forward axis.
    built.GetParkingSpot(1, 3.0f, position, forward, up);
    ExpectVector(position, 0, 0, 3);

    // Outside the places nothing is written.
    Vector4 untouched = {7, 7, 7, 7};
    built.GetParkingSpot(3, 0.0f, untouched, forward, up);
    built.GetParkingSpot(-1, 0.0f, untouched, forward, up);
    ExpectVector(untouched, 7, 7, 7);
}

TEST_F(DockingBayTest, ShipsTakeTheLowestFreePlaceOnceAndLeaveItInFreeFlight)
{
    DockingBay& built = Build(3);
    BayTestShip ships[4];
    EXPECT_TRUE(built.TakeSlot(&ships[0]));
    EXPECT_TRUE(built.TakeSlot(&ships[0]));
    EXPECT_EQ(built.CountOccupied(), 1);
    EXPECT_EQ(built.SlotOf(&ships[0]), 0);
    EXPECT_TRUE(built.TakeSlot(&ships[1]));
    EXPECT_TRUE(built.TakeSlot(&ships[2]));
    EXPECT_FALSE(built.HasFreeSlot());
    EXPECT_FALSE(built.TakeSlot(&ships[3]));
    EXPECT_EQ(built.SlotOf(&ships[3]), -1);
    EXPECT_FALSE(built.TakeSlot(nullptr));

    // Undocking keeps the place; free flight gives it back.
    ships[1].state = 4;
    built.ReleaseDocked();
    EXPECT_FALSE(built.HasFreeSlot());
    ships[1].state = DockingBay::kFreeFlightState;
    built.ReleaseDocked();
    EXPECT_TRUE(built.HasFreeSlot());
    EXPECT_EQ(built.GetSlotShip(1), nullptr);
    EXPECT_EQ(built.CountOccupied(), 2);
    EXPECT_TRUE(built.TakeSlot(&ships[3]));
    EXPECT_EQ(built.SlotOf(&ships[3]), 1);

    built.ReleaseSlot(&ships[0]);
    EXPECT_EQ(built.GetSlotShip(0), nullptr);
    EXPECT_EQ(built.GetSlotShip(2), &ships[2]);
    EXPECT_EQ(built.GetSlotShip(3), nullptr);
    EXPECT_EQ(built.GetSlotShip(-1), nullptr);
}

TEST_F(DockingBayTest, ParkedShipsMoveWithTheBay)
{
    DockingBay& built = Build(3);
    BayTestShip ships[2];
    ASSERT_TRUE(built.TakeSlot(&ships[0]));
    ASSERT_TRUE(built.TakeSlot(&ships[1]));
    built.UpdatePlacement({100, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
    ExpectVector(ships[0].position, 102, 0, 0);
    ExpectVector(ships[1].position, 100, 0, 0);
    built.UpdatePlacement({0, 0, 50, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    ExpectVector(ships[0].position, 0, 0, 48);
}

TEST_F(DockingBayTest, ABayWithoutPlacesTakesNoShip)
{
    DockingBay& built = Build(0);
    BayTestShip ship;
    EXPECT_FALSE(built.TakeSlot(&ship));
    EXPECT_FALSE(built.HasFreeSlot());
    EXPECT_EQ(built.CountOccupied(), 0);
}
