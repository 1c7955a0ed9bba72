/*
 * Effects are stepped, queued as vertices and, in the first test, rendered into a 64 x 64 back
 * buffer that is read back and checked. FrameCamera has to run before Queue, since the vertices
 * are built for the current camera, and Queue before RenderQueue, which draws whatever was queued
 * last. The second test stops at the vertices and compares them under different sun directions.
 * The renderer and the global particle state are shared by all these steps.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/ParticleCamera.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleState.h"
#include "render/Camera.h"
#include "render/ParticleRenderer.h"
#include "scene/EffectCameraAngles.h"
#include "support/GoldenImage.h"
#include "support/StartedRenderer.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr std::int32_t kDemoEdge = 64;
// Each value is a fraction of 255, so the background reads back as about 25.5, 25.5 and 51. Both
// clearing and checking use this array, which keeps them in agreement.
constexpr float kDemoBackground[3] = {0.1f, 0.1f, 0.2f};

// A spray of particles leaving a point in every direction of the ground
// plane, drawn as the kind given.
EffectParts DemoSpray(std::int32_t kind, std::uint16_t trailMode)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.kind = 0;
    parts.emitter.radius = 2.0f;
    // The emitter runs along a wave over its run of 30 steps.
    std::vector<float> alongX;
    std::vector<float> alongY;
    // The end is included, so each table gets 31 samples for steps 0 to 30. x rises evenly from 0
    // to 6, while y swings between about -2 and 2, which keeps trails and strips from collapsing
    // into a straight line.
    for (int step = 0; step <= 30; ++step)
    {
        alongX.push_back(0.2f * static_cast<float>(step));
        alongY.push_back(2.0f * std::sin(0.3f * static_cast<float>(step)));
    }
    parts.emitter.curves.curves[0] = ParticleCurve::Table(alongX);
    parts.emitter.curves.curves[2] = ParticleCurve::Table(alongY);
    parts.emitter.curves.fixedPairs[0] = true;
    parts.emitter.curves.fixedPairs[1] = true;
    // Curve 12 is the emission, here 0.7 at every step, with as many samples as the path tables
    // above.
    parts.emitter.curves.curves[12] = ParticleCurve::Table(std::vector<float>(31, 0.7f));
    parts.emitter.curves.fixedPairs[6] = true;
    parts.emitter.curves.curves[14] = ParticleCurve::Constant(3.0f);
    parts.emitter.curves.curves[15] = ParticleCurve::Constant(1.0f);
    parts.entry.loopMode = 2;
    parts.particle.speedFactor = 0.5f;
    parts.particle.particleType = kind;
    parts.particle.trailMode = trailMode;
    // Space 1 keeps the particles in world coordinates, so those already emitted stay behind as
    // the emitter moves along its wave. The sun test changes this to 0.
    parts.particle.space = 1;
    parts.particle.spriteWidth = 1.0f;
    parts.particle.spriteHeight = 1.0f;
    parts.particle.ribbonWidth = 0.5f;
    parts.particle.sheetStepV = 1.0f;
    parts.particle.alphaBlend = true;
    parts.particle.unlit = true;
    return parts;
}

// Effects of every drawn kind simulated for two seconds from a fixed seed
// and drawn by the renderer's particle renderer on the headless GL device,
// through a camera looking down on the ground plane from a slant, so that
// upright quads and ribbons show as well.
class ParticleDrawingGlTest : public StartedRenderer
{
protected:
    // The screen's up axis and the view's forward axis in the world.
    static constexpr Vector4 kDemoUp = {0.0f, 0.8f, 0.6f, 0.0f};
    // Both axes have length 1, as 0.64 + 0.36 = 1, and their dot product is -0.48 + 0.48 = 0.
    // Together with world x they form an orthonormal frame, so a plain dot product gives a point's
    // coordinate along either of them.
    static constexpr Vector4 kDemoForward = {0.0f, -0.6f, 0.8f, 0.0f};

    // A failed ASSERT here keeps the test body from running, so the tests can use the particle
    // renderer without checking it again. The white texture is fetched after the start and held in
    // a member, because the tests add it to each definition they draw.
    void SetUp() override
    {
        ResetParticleStateForTests();
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, kDemoEdge, kDemoEdge));
        ASSERT_TRUE(renderer_.particleRenderer && renderer_.particleRenderer->IsReady());
        RefHolder<DAL_Texture2D> white;
        renderer_.GetWhiteTexture(white);
        white_ = white;
    }

    // The point's coordinate along the screen's up axis. The w component is ignored, so points and
    // directions can both be passed.
    static float Up(const Vector4& p) { return p.x * kDemoUp.x + p.y * kDemoUp.y + p.z * kDemoUp.z; }
    static float Forward(const Vector4& p)
    {
        return p.x * kDemoForward.x + p.y * kDemoForward.y + p.z * kDemoForward.z;
    }

    // Frames world x from lowX to highX and the screen's up axis from lowUp
    // to highUp in the middle 70 % of the view.
    void FrameCamera(float lowX, float lowUp, float highX, float highUp)
    {
        // Clip space is 2 wide, so a factor of 1.4 over the larger extent fills 70 % of it. An
        // extent of 4 gives 0.35, and a point 2 from the centre lands at 0.7. One factor for both
        // axes keeps proportions, and the lower bound avoids dividing by zero when all points
        // coincide.
        scale_ = 1.4f / std::max(std::max(highX - lowX, highUp - lowUp), 0.001f);
        centreX_ = (lowX + highX) * 0.5f;
        centreUp_ = (lowUp + highUp) * 0.5f;
        // The whole transform goes into the combined matrix and the separate ones become identity.
        // The inverse must be rebuilt from the same matrix, and the dirty flag is cleared to mark
        // these hand-set values as current.
        Camera& camera = *renderer_.camera;
        for (Matrix4* matrix : {&camera.viewMatrix, &camera.projectionMatrix, &camera.inverseViewMatrix,
                                &camera.inverseProjectionMatrix})
            *matrix = IdentityMatrix();
        Matrix4& m = camera.viewProjectionMatrix;
        // Points are row vectors, so row 3 holds the translation. Clip x is (x - centreX_) *
        // scale_, clip y is the same for the up coordinate, and depth is 0.5 plus 0.01 times the
        // forward coordinate, which stays between 0 and 1 for points within 50 units. The last
        // column leaves w at 1, so there is no perspective.
        m.rows[0] = {scale_, 0.0f, 0.0f, 0.0f};
        m.rows[1] = {0.0f, scale_ * kDemoUp.y, 0.01f * kDemoForward.y, 0.0f};
        m.rows[2] = {0.0f, scale_ * kDemoUp.z, 0.01f * kDemoForward.z, 0.0f};
        m.rows[3] = {-centreX_ * scale_, -centreUp_ * scale_, 0.5f, 1.0f};
        Vector4 determinant;
        MatrixInverse(camera.inverseViewProjectionMatrix, determinant, m);
        camera.dirty = false;
        // The rows are forward, right and up, in that order. The particle code keeps its own
        // camera state apart from the renderer's camera, so both have to be set together;
        // otherwise quads would face one view and be projected through another.
        Matrix4 orientation = IdentityMatrix();
        orientation.rows[0] = kDemoForward;
        orientation.rows[1] = {1.0f, 0.0f, 0.0f, 0.0f};
        orientation.rows[2] = kDemoUp;
        SetParticleCamera({}, 0.0f, 0.0f, orientation, 0.0f, 0.0f, 0.0f, kDemoForward);
    }

    // The pixel a world point lands on.
    std::size_t PixelOf(const Vector4& p) const
    {
        // Repeats the camera's transform by hand and maps -1 to 1 onto 0 to 64. Rows count from
        // the top, so y is turned over. The centre of the view gives column 32, row 32 and index
        // 32 * 64 + 32 = 2080. Points outside are moved to the nearest edge pixel.
        const float x = ((p.x - centreX_) * scale_ + 1.0f) * 0.5f * kDemoEdge;
        const float y = (1.0f - (Up(p) - centreUp_) * scale_) * 0.5f * kDemoEdge;
        const auto column = static_cast<std::size_t>(std::clamp(x, 0.0f, kDemoEdge - 1.0f));
        const auto row = static_cast<std::size_t>(std::clamp(y, 0.0f, kDemoEdge - 1.0f));
        return row * kDemoEdge + column;
    }

    // Every vertex the runtime queues through the current camera.
    std::vector<ParticleVertex> Queue(const ParticleEffectData& data, const ParticleEffectRuntime& runtime)
    {
        ParticleDrawTarget target;
        EXPECT_TRUE(GetParticleDrawTarget(renderer_, target));
        ParticleRenderer& particles = *renderer_.particleRenderer;
        // Without the reset, vertices of an earlier look would still be in the draw list. The
        // queue stays filled after this method returns, and RenderQueue relies on that.
        particles.Reset();
        data.DrawParticles(runtime, target);
        std::vector<ParticleVertex> vertices;
        for (const ParticleBatch* batch : particles.GetDrawList())
        {
            // The old size is taken before growing, and the data pointer after it, because
            // resizing may move the storage. Batches follow one another in draw list order.
            const std::size_t first = vertices.size();
            vertices.resize(first + batch->vertexCount);
            batch->CopyVertices(vertices.data() + first, 0, batch->vertexCount);
        }
        return vertices;
    }

    // Renders the queue left by the last call of Queue onto a cleared back buffer and returns four
    // bytes per pixel. The viewport is given as left, right, top, bottom.
    std::vector<std::uint8_t> RenderQueue()
    {
        EXPECT_TRUE(renderer_.context->Acquire());
        renderer_.context->BeginBackbuffer(0, true, true, false, 1.0f, 0,
                                           DAL_Colour{kDemoBackground[0], kDemoBackground[1], kDemoBackground[2], 1.0f});
        renderer_.context->SetViewport(DAL_Rect{0, kDemoEdge, 0, kDemoEdge}, 0.0f, 1.0f);
        renderer_.particleRenderer->Render(renderer_.context, {}, true, nullptr, false);
        return EndAndReadBackbuffer();
    }

    RefHolder<DAL_Texture2D> white_;
    float scale_ = 1.0f;
    float centreX_ = 0.0f;
    float centreUp_ = 0.0f;
};

bool IsDemoBackground(const std::vector<std::uint8_t>& rgba, std::size_t pixel)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(rgba[pixel * 4 + channel] - kDemoBackground[channel] * 255.0f) > 2.0f)
            return false;
    return true;
}

TEST_F(ParticleDrawingGlTest, EveryKindOfASimulatedEffectCoversThePixelsOfItsParticles)
{
    struct Case
    {
        const char* name;
        std::int32_t kind;
        std::uint16_t trailMode;
    };
    const Case cases[] = {
        {"billboard", 1, 0},     {"rotated quad", 2, 0},  {"flat quad", 3, 0},    {"screen trail", 5, 0},
        {"world trail", 5, 1},   {"crossed trail", 5, 2}, {"streak", 6, 0},       {"strip", 7, 0},
        {"motion-aligned", 8, 0},
    };
    // Starts without rows and grows by 64 for each case. All pictures share one width, so
    // appending their bytes stacks them; nine cases give 64 x 576.
    GoldenImage::Picture strip{static_cast<std::uint32_t>(kDemoEdge), 0, {}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Puts the global particle state back for each kind, so a case does not depend on those
        // before it.
        ResetParticleStateForTests();
        const std::unique_ptr<ParticleEffectData> data = WriteAndRead(DemoSpray(test.kind, test.trailMode));
        data->modelEmitters[0]->textures.push_back(white_);
        const std::unique_ptr<ParticleEffectRuntime> runtime(new ParticleEffectRuntime);
        // The runtime works on the data through a plain pointer. It is declared after the data and
        // therefore destroyed first.
        runtime->Init(nullptr, data.get());
        for (int step = 0; step < 60; ++step)
            runtime->Step(1);
        ASSERT_GT(runtime->emitters.at(0)->liveCount, 4);

        // Framed around what a first look queues.
        FrameCamera(-1.0f, -1.0f, 1.0f, 1.0f);
        const std::vector<ParticleVertex> first = Queue(*data, *runtime);
        ASSERT_FALSE(first.empty());
        float low[2] = {first[0].x, Up({first[0].x, first[0].y, first[0].z, 0.0f})};
        float high[2] = {low[0], low[1]};
        for (const ParticleVertex& v : first)
        {
            const float at[2] = {v.x, Up({v.x, v.y, v.z, 0.0f})};
            for (int axis = 0; axis < 2; ++axis)
            {
                low[axis] = std::min(low[axis], at[axis]);
                high[axis] = std::max(high[axis], at[axis]);
            }
        }
        FrameCamera(low[0], low[1], high[0], high[1]);
        const std::vector<ParticleVertex> vertices = Queue(*data, *runtime);
        const std::vector<std::uint8_t> rgba = RenderQueue();
        strip.rgba.insert(strip.rgba.end(), rgba.begin(), rgba.end());
        strip.height += kDemoEdge;

        // Inside the first triangle, and nothing at the frame's corner.
        const Vector4 inside = {(vertices[0].x + vertices[1].x + vertices[2].x) / 3.0f,
                                (vertices[0].y + vertices[1].y + vertices[2].y) / 3.0f,
                                (vertices[0].z + vertices[1].z + vertices[2].z) / 3.0f, 1.0f};
        EXPECT_FALSE(IsDemoBackground(rgba, PixelOf(inside)));
        EXPECT_TRUE(IsDemoBackground(rgba, 0));
    }
    // The checks inside the loop do not stop the test, so the picture is still written when a kind
    // draws wrongly and can be looked at.
    GoldenImage::WritePng("ParticleDrawingGl.png", strip);
}

// A sun-oriented emitter's flat quads lie turned by the sun that the effect
// system hands over with the camera: another sun direction turns them, the
// first one brings them back.
TEST_F(ParticleDrawingGlTest, ASunOrientedEmitterTurnsWithTheSun)
{
    EffectParts parts = DemoSpray(3, 0);
    parts.emitter.sunOriented = true;
    parts.particle.space = 0;
    const std::unique_ptr<ParticleEffectData> data = WriteAndRead(parts);
    data->modelEmitters[0]->textures.push_back(white_);
    const std::unique_ptr<ParticleEffectRuntime> runtime(new ParticleEffectRuntime);
    runtime->Init(nullptr, data.get());
    // The simulation runs once, before any sun is set. The three looks below draw the same frozen
    // particles, so a difference between them comes from the sun alone.
    for (int step = 0; step < 30; ++step)
        runtime->Step(1);
    ASSERT_GT(runtime->emitters.at(0)->liveCount, 0);
    FrameCamera(-3.0f, -3.0f, 3.0f, 3.0f);

    ParticleEffectSystem system;
    // Setting the camera replaces the whole setup, so the orientation chosen by FrameCamera is
    // read back from the particle state and passed on again.
    const auto queueUnder = [&](const Vector4& sun) {
        EffectCameraSetup setup;
        const EffectSunAngles angles = ComputeEffectSunAngles(sun);
        setup.sunAzimuth = angles.azimuth;
        setup.sunElevation = angles.elevation;
        setup.orientation = GetParticleState().cameraOrientation;
        system.SetCamera(setup);
        return Queue(*data, *runtime);
    };
    const std::vector<ParticleVertex> noon = queueUnder({0.0f, 0.0f, 1.0f, 0.0f});
    // This direction also has length 1 and leans about 53 degrees from the vertical towards x.
    const std::vector<ParticleVertex> evening = queueUnder({0.8f, 0.0f, 0.6f, 0.0f});
    const std::vector<ParticleVertex> noonAgain = queueUnder({0.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_FALSE(noon.empty());
    // The loop below uses one index for all three lists, so their lengths must agree first.
    ASSERT_EQ(noon.size(), evening.size());
    ASSERT_EQ(noon.size(), noonAgain.size());
    // Holds the largest shift of a single vertex, summed over its three axes. One clearly turned
    // quad is enough to pass the limit.
    float moved = 0.0f;
    for (std::size_t vertex = 0; vertex < noon.size(); ++vertex)
    {
        moved = std::max(moved, std::fabs(noon[vertex].x - evening[vertex].x) +
                                    std::fabs(noon[vertex].y - evening[vertex].y) +
                                    std::fabs(noon[vertex].z - evening[vertex].z));
        EXPECT_FLOAT_EQ(noon[vertex].x, noonAgain[vertex].x);
        EXPECT_FLOAT_EQ(noon[vertex].z, noonAgain[vertex].z);
    }
    EXPECT_GT(moved, 0.1f);
}
} // namespace
