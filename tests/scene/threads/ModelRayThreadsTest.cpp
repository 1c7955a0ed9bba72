#include "scene/ModelObject.h"

#include "support/ModelScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class ModelRayThreadsTest : public ModelScene
{
};
} // namespace

// A ray test brings the object up to date and tests the model's shared
// parts on its own thread while the main thread runs frames that update,
// place and draw the same object.
TEST_F(ModelRayThreadsTest, RayTestsRaceFramesOfTheSameModel)
{
    WriteModel("Models/TwoParts.mod", ModelSamples::MakeTwoPartModel());
    auto* object = Place<ModelObject>("Models/TwoParts.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    auto* twin = Place<ModelObject>("Models/TwoParts.mod", {0.0f, 5.0f, 10.0f, 1.0f});
    ASSERT_EQ(object->resource, twin->resource);

    constexpr int kRays = 200;
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::thread caster([&] {
        for (int ray = 0; ray < kRays; ++ray)
        {
            const float distance =
                object->Intersect({3.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, (ray & 1) != 0);
            if (distance < 8.8f || distance > 9.0f)
                ++misses;
        }
        done = true;
    });
    double seconds = 1.0;
    int frames = 0;
    while (!done || frames < 3)
    {
        seconds += 1.0 / 60.0;
        GetRenderer()->Tick(seconds);
        GetRenderer()->Update();
        ++frames;
    }
    caster.join();
    EXPECT_EQ(misses.load(), 0);
}
