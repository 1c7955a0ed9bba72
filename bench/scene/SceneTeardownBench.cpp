#include "GrowthTable.h"

#include "core/VectorMath.h"
#include "scene/SceneObject.h"
#include "scene/SceneRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr std::int64_t kSmallScene = 1000;

// An object of the scene that only stands somewhere.
class StandingObject final : public SceneObject
{
public:
    explicit StandingObject(std::int32_t kind) : kind_(kind) {}

    std::int32_t Update() override { return 0; }
    std::int32_t UpdateTransform() override { return 0; }
    std::int32_t Render() override { return 0; }
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t) override { return out = worldMatrix; }
    std::int32_t GetType() const override { return kind_; }
    float Intersect(const Vector4&, const Vector4&, bool) override { return -1.0f; }

private:
    std::int32_t kind_;
};

// Makes models and effects by turns, every fourth object hanging on the one
// before, as effects hang on ships.
std::vector<std::unique_ptr<StandingObject>> MakeScene(std::int64_t count)
{
    std::vector<std::unique_ptr<StandingObject>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (std::int64_t index = 0; index < count; ++index)
    {
        objects.push_back(std::make_unique<StandingObject>(index % 2 == 0 ? SceneObject::kModelObject
                                                                          : SceneObject::kVisualEffectObject));
        if (index % 4 == 3)
            objects.back()->SetAttachment(objects[objects.size() - 2].get(), SceneObject::kOwnFrame,
                                          SceneObject::kOwnFrame);
    }
    return objects;
}

// Objects made, then deleted by their owner oldest first, as a cache of
// effects is emptied.
void TeardownInOrder(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<StandingObject>> objects = MakeScene(count);
        state.ResumeTiming();
        for (std::unique_ptr<StandingObject>& object : objects)
            object.reset();
    }
    state.counters[GrowthTable::kSizeCounter] = static_cast<double>(count);
}

// The renderer's shutdown: every effect first, then the rest.
void TeardownAll(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (std::unique_ptr<StandingObject>& object : MakeScene(count))
            static_cast<void>(object.release());
        state.ResumeTiming();
        DeleteAllSceneObjects();
    }
    state.counters[GrowthTable::kSizeCounter] = static_cast<double>(count);
}
} // namespace

BENCHMARK(TeardownInOrder)
    ->Name("SceneTeardownInOrder@SceneRegistry")
    ->Apply(GrowthSizes<kSmallScene>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TeardownAll)
    ->Name("DeleteAllSceneObjects@SceneRegistry")
    ->Apply(GrowthSizes<kSmallScene>)
    ->Unit(benchmark::kMillisecond);
