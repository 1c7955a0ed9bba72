#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/ParticleRenderer.h"
#include "render/Renderer.h"

#include "WarmUp.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint32_t kBenchQuads = 100000;
constexpr std::int32_t kBenchEdge = 64;
constexpr std::int32_t kBenchFlags = ParticleRenderer::kFlagAlphaBlend | ParticleRenderer::kFlagExtrusion1;

// Camera-facing squares on a grid, four corners each.
std::vector<ParticleVertex> BenchCorners()
{
    std::vector<ParticleVertex> corners(kBenchQuads * 4);
    const float xs[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
    const float ys[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    for (std::uint32_t quad = 0; quad < kBenchQuads; ++quad)
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            ParticleVertex& vertex = corners[quad * 4 + corner];
            vertex.x = static_cast<float>(quad % 317) + xs[corner];
            vertex.y = static_cast<float>(quad / 317) + ys[corner];
            vertex.z = 10.0f;
            vertex.u = xs[corner] + 0.5f;
            vertex.v = ys[corner] + 0.5f;
            vertex.colour = 0x80FFFFFFu;
        }
    return corners;
}

// The renderer started on the Direct3D 11 stand-in, which only records:
// what is measured is the queueing.
struct BenchRenderer
{
    DAL_HeadlessWindow window{kBenchEdge, kBenchEdge};
    Renderer renderer;

    BenchRenderer()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        renderer.bootImageSleep = [](std::chrono::milliseconds) {};
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        renderer.Init(kBenchEdge, kBenchEdge, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2, false,
                      1);
    }
    ~BenchRenderer() { renderer.Shutdown(); }
    BenchRenderer(const BenchRenderer&) = delete;
    BenchRenderer& operator=(const BenchRenderer&) = delete;
};

void ExpandedQuadsOurs(benchmark::State& state)
{
    BenchRenderer started;
    ParticleRenderer* particles = started.renderer.particleRenderer.get();
    if (particles == nullptr || !particles->IsReady())
    {
        state.SkipWithError("no particle renderer");
        return;
    }
    RefHolder<DAL_Texture2D> texture;
    started.renderer.GetWhiteTexture(texture);
    const std::vector<ParticleVertex> corners = BenchCorners();
    const auto queueAll = [&] {
        particles->Reset();
        for (std::uint32_t quad = 0; quad < kBenchQuads; ++quad)
            particles->AddQuads(texture, kBenchFlags, &corners[quad * 4], 4);
        benchmark::DoNotOptimize(particles->GetMainTriangles());
    };
    // The first fill grows the vertex arena to its working size, which a
    // frame pays once in a game's life.
    WarmUp(queueAll);
    for (auto _ : state)
        queueAll();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBenchQuads);
}

// The same six vertices per quad, centred with their offsets, written
// straight into one flat array, with the same arithmetic as ours (each quad's
// two half extents converted once, the negated ones by their sign bit). Ours
// also finds the quad's batch by its texture and flags, counts its
// triangles and keeps the vertices in the batch's pages of 128; the flat
// array leaves all three out.
void ExpandedQuadsFlatArray(benchmark::State& state)
{
    const std::vector<ParticleVertex> corners = BenchCorners();
    std::vector<ParticleVertex> flat(kBenchQuads * 6);
    constexpr std::uint16_t kSign = 0x8000;
    for (auto _ : state)
    {
        ParticleVertex* out = flat.data();
        for (std::uint32_t quad = 0; quad < kBenchQuads; ++quad)
        {
            const ParticleVertex* v = &corners[quad * 4];
            const float cx = (v[0].x + v[2].x) * 0.5f;
            const float cy = (v[0].y + v[2].y) * 0.5f;
            const float cz = (v[0].z + v[2].z) * 0.5f;
            const float cw = (v[0].w + v[2].w) * 0.5f;
            const std::uint16_t ax = ParticleOffsetToHalf((v[0].x + v[1].x) * 0.5f - cx);
            const std::uint16_t ay = ParticleOffsetToHalf((v[0].y + v[1].y) * 0.5f - cy);
            const std::uint16_t bx = ParticleOffsetToHalf((v[0].x + v[3].x) * 0.5f - cx);
            const std::uint16_t by = ParticleOffsetToHalf((v[0].y + v[3].y) * 0.5f - cy);
            // Per corner, the sign bits of A and B.
            const std::uint16_t signs[4][2] = {{kSign, kSign}, {kSign, 0}, {0, 0}, {0, kSign}};
            for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            {
                ParticleVertex vertex = v[corner];
                vertex.x = cx;
                vertex.y = cy;
                vertex.z = cz;
                vertex.w = cw;
                vertex.offsets[0] = static_cast<std::uint16_t>(ax ^ signs[corner][0]);
                vertex.offsets[1] = static_cast<std::uint16_t>(ay ^ signs[corner][0]);
                vertex.offsets[2] = static_cast<std::uint16_t>(bx ^ signs[corner][1]);
                vertex.offsets[3] = static_cast<std::uint16_t>(by ^ signs[corner][1]);
                *out++ = vertex;
            }
        }
        benchmark::DoNotOptimize(flat.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBenchQuads);
}
} // namespace

BENCHMARK(ExpandedQuadsOurs)->Name("ExpandedQuads@ParticleRenderer")->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandedQuadsFlatArray)->Name("ExpandedQuads@FlatArray")->Unit(benchmark::kMillisecond);
