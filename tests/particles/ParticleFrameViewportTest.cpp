#include "support/ParticleDrawFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleEffectSystem.h"
#include "render/ParticleRenderer.h"
#include "render/Renderer.h"
#include "scene/EffectRuntimeHooks.h"
#include "scene/VisualEffectManager.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <vector>

namespace
{
constexpr std::int32_t kViewportFrameWidth = 320;
constexpr std::int32_t kViewportFrameHeight = 200;

// The particle runtime's hooks, passed on to the started effect system,
// keeping every camera the frame hands over; on the main batch it also
// queues the test's screen-space trail as an effect would and keeps where
// its vertices land.
class ViewportRecordingHooks final : public EffectRuntimeHooks
{
public:
    ViewportRecordingHooks(EffectRuntimeHooks& system, Renderer& renderer, ParticleEffectData& data,
                           ParticleEffectRuntime& runtime)
        : system_(system), renderer_(renderer), data_(data), runtime_(runtime)
    {
    }

    void SetClock(std::int64_t milliseconds) override { system_.SetClock(milliseconds); }
    void AgeCaches(std::int32_t ticks) override { system_.AgeCaches(ticks); }
    void EndFrame() override { system_.EndFrame(); }
    void PurgeCaches() override { system_.PurgeCaches(); }
    void ResetStatistics() override { system_.ResetStatistics(); }
    void SetCamera(const EffectCameraSetup& setup) override
    {
        system_.SetCamera(setup);
        viewports.push_back({setup.viewport[0], setup.viewport[1], setup.viewport[2], setup.viewport[3]});
        if (GetVisualEffectManager()->GetDrawBatch() != VisualEffectManager::kMainBatch)
            return;
        ParticleDrawTarget target;
        if (!GetParticleDrawTarget(renderer_, target))
            return;
        data_.DrawParticles(runtime_, target);
        trail.clear();
        for (const ParticleBatch* batch : renderer_.particleRenderer->GetDrawList())
        {
            const std::size_t first = trail.size();
            trail.resize(first + batch->vertexCount);
            batch->CopyVertices(trail.data() + first, 0, batch->vertexCount);
        }
    }

    std::vector<std::array<std::int32_t, 4>> viewports;
    std::vector<ParticleVertex> trail;

private:
    EffectRuntimeHooks& system_;
    Renderer& renderer_;
    ParticleEffectData& data_;
    ParticleEffectRuntime& runtime_;
};

// A screen-space trail of three particles in front of the camera, drawn in
// whole frames of the engine's renderer on the Direct3D 11 stand-in (the
// effect manager hands the camera over from that one).
class ParticleFrameViewportTest : public ParticleDrawTest
{
protected:
    void SetUp() override
    {
        ParticleDrawTest::SetUp();
        system_ = &StartParticleEffects(*GetVisualEffectManager());
        Definition().particleType = 5;
        Definition().trailMode = 0;
        for (const float x : {-1.0f, 0.0f, 1.0f})
            AddParticle(x, 0.5f * x, 10.0f);
    }
    void TearDown() override
    {
        DeleteRenderer();
        StopParticleEffects();
        ParticleDrawTest::TearDown();
    }

    // The hooks of one frame on the engine's renderer started with that
    // path and shadows.
    void Frame(std::int32_t path, bool shadows, ViewportRecordingHooks& hooks)
    {
        Renderer& renderer = *GetRenderer();
        renderer.bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(renderer.Init(kViewportFrameWidth, kViewportFrameHeight, false, 0, 0, &frameWindow_, path, 1, 0,
                                  0, shadows, 3, false, 1));
        ASSERT_EQ(renderer.GetShadowMaps() != nullptr, shadows);
        GetVisualEffectManager()->SetRuntimeHooks(&hooks);
        renderer.Tick(1.0);
        renderer.Update();
        GetVisualEffectManager()->SetRuntimeHooks(system_);
    }

    ViewportRecordingHooks Hooks() { return {*system_, *GetRenderer(), data_, Runtime()}; }

    DAL_HeadlessWindow frameWindow_{kViewportFrameWidth, kViewportFrameHeight};
    ParticleEffectSystem* system_ = nullptr;
};
} // namespace

// The shadow maps draw at their own sizes; the paths keep the frame's
// viewport for everything after them, so the particle camera and a
// screen-space trail are the same with shadows on and off.
TEST_F(ParticleFrameViewportTest, TheParticleCameraTakesTheFramesViewportWithShadowsInBothPaths)
{
    const std::array<std::int32_t, 4> frame = {0, kViewportFrameWidth, 0, kViewportFrameHeight};
    for (const std::int32_t path : {Renderer::kPathForward, Renderer::kPathDeferred})
    {
        SCOPED_TRACE(path == Renderer::kPathForward ? "forward" : "deferred");
        ViewportRecordingHooks shadowless = Hooks();
        ASSERT_NO_FATAL_FAILURE(Frame(path, false, shadowless));
        ViewportRecordingHooks shadowed = Hooks();
        ASSERT_NO_FATAL_FAILURE(Frame(path, true, shadowed));
        ASSERT_FALSE(shadowed.viewports.empty());
        for (const std::array<std::int32_t, 4>& viewport : shadowed.viewports)
            EXPECT_EQ(viewport, frame);
        EXPECT_EQ(GetRenderer()->GetCurrentViewport().right, kViewportFrameWidth);
        EXPECT_EQ(GetRenderer()->GetCurrentViewport().bottom, kViewportFrameHeight);

        ASSERT_EQ(shadowed.trail.size(), shadowless.trail.size());
        ASSERT_FALSE(shadowed.trail.empty());
        for (std::size_t vertex = 0; vertex < shadowed.trail.size(); ++vertex)
        {
            EXPECT_FLOAT_EQ(shadowed.trail[vertex].x, shadowless.trail[vertex].x) << vertex;
            EXPECT_FLOAT_EQ(shadowed.trail[vertex].y, shadowless.trail[vertex].y) << vertex;
        }
    }
}
