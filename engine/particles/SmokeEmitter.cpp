/*
 * Lays a smoke trail behind a moving object and draws it as two crossed ribbons. Update feeds the
 * object's world position to the instance, which keeps fixed points 8 units apart plus a moving
 * head. DrawModels turns those points into quads for the current camera, and Draw queues the quads
 * built last, so it has to follow DrawModels. The points are already in world space, which is why
 * the later steps ignore the matrices they are given.
 */
#include "particles/SmokeEmitter.h"

#include "particles/ParticleModelName.h"

#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/ParticleRenderer.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Starts the box inside out, minimum above maximum, so it encloses nothing until there is a trail
// to measure.
constexpr float kSmokeBoxStart = 1e8f;
constexpr float kSmokeTwistDegrees = 15.0f;
constexpr float kSmokeVisibilityGain = 2.5f;
// Segments shorter than this have no direction and are left out.
constexpr float kSmokeShortestSegmentSquared = 1e-12f;
// Offsets of the four lines of a ribbon from the trail, in radii, and the
// texture's u on each.
constexpr float kSmokeLineOffsets[4] = {1.0f, 0.5f, -0.5f, -1.0f};
constexpr float kSmokeLineU[4] = {0.01f, 0.33f, 0.66f, 0.99f};

Vector4 SmokeOffset(const Vector4& point, const Vector4& side, float distance)
{
    return {point.x + side.x * distance, point.y + side.y * distance, point.z + side.z * distance, 0.0f};
}

float SmokeDistance(const Vector4& a, const Vector4& b)
{
    const Vector4 delta = {b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
    return std::sqrt(Dot3(delta, delta));
}

// The two sides of a segment along unit dir: side1 across a reference axis
// that is not nearly parallel to it, side2 across both.
void SmokeSides(const Vector4& dir, Vector4& side1, Vector4& side2)
{
    // A direction close to the y axis would make the cross product with y nearly zero and leave
    // nothing to normalize, so steep segments use x instead.
    const Vector4 reference = std::fabs(dir.y) > 0.75f ? Vector4{1.0f, 0.0f, 0.0f, 0.0f} : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    side1 = Normalize3(Cross3(dir, reference));
    side2 = Cross3(side1, dir);
}

// v turned by angle (radians) about the unit axis, for row vectors.
Vector4 SmokeTurn(const Vector4& v, const Vector4& axis, float angle)
{
    // Rodrigues' rotation written out as a matrix. A quarter turn about z takes (1, 0, 0) to (0,
    // 1, 0).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    return {v.x * (c + t * x * x) + v.y * (t * x * y - s * z) + v.z * (t * x * z + s * y),
            v.x * (t * x * y + s * z) + v.y * (c + t * y * y) + v.z * (t * y * z - s * x),
            v.x * (t * x * z - s * y) + v.y * (t * y * z + s * x) + v.z * (c + t * z * z), 0.0f};
}

// One cross-section of both ribbons.
struct SmokeEdge
{
    ParticleVertex lines[2][4];
};

SmokeEdge MakeSmokeEdge(const Vector4& point, const Vector4 (&sides)[2], float v, const std::uint32_t (&inner)[2])
{
    SmokeEdge edge;
    for (int ribbon = 0; ribbon < 2; ++ribbon)
        for (int line = 0; line < 4; ++line)
        {
            // With a radius of 5 the lines lie at 5, 2.5, -2.5 and -5 units from the trail.
            const Vector4 position = SmokeOffset(point, sides[ribbon], kSmokeLineOffsets[line] * SmokeEmitter::kRadius);
            ParticleVertex& vertex = edge.lines[ribbon][line];
            vertex.x = position.x;
            vertex.y = position.y;
            vertex.z = position.z;
            vertex.u = kSmokeLineU[line];
            vertex.v = v;
            // The outer lines have zero alpha, so each ribbon fades out towards its borders.
            vertex.colour = line == 1 || line == 2 ? inner[ribbon] : 0u;
        }
    return edge;
}

std::uint32_t SmokeWhite(float alpha)
{
    // Alpha sits in the top byte: 191 gives 0xBFFFFFFF. Clamping comes first because converting a
    // negative or too large float to an integer is undefined.
    return 0x00FFFFFFu | static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24;
}
} // namespace

SmokeEmitterInstance::SmokeEmitterInstance()
    : boxMin_{kSmokeBoxStart, kSmokeBoxStart, kSmokeBoxStart, kSmokeBoxStart},
      boxMax_{-kSmokeBoxStart, -kSmokeBoxStart, -kSmokeBoxStart, -kSmokeBoxStart},
      vertices_(std::size_t{kVerticesPerSegment} * (SmokeEmitter::kMaxPoints + 8))
{
    points_.reserve(SmokeEmitter::kMaxPoints + 16);
}

// The last point is the head and moves with the object; the one before it is the anchor the next
// fixed point is measured from. From x = 0, a move to 3 makes a head with w 3. A move to 20 then
// lays fixed points at 8 and 16 and puts the head at 20, with w = 4 + 8 * (3 - 1) = 20.
void SmokeEmitterInstance::AddPosition(const Vector4& position)
{
    constexpr float s = SmokeEmitter::kSegmentLength;
    constexpr std::size_t kMostPoints = SmokeEmitter::kMaxPoints + 1;
    const Vector4 target = {position.x, position.y, position.z, 0.0f};
    if (points_.empty())
    {
        points_.push_back(target);
        return;
    }
    if (points_.size() == 1)
    {
        const float distance = SmokeDistance(points_[0], target);
        if (distance > kFirstMoveDistance)
        {
            points_.push_back({target.x, target.y, target.z, distance});
            // Counts the points added after the first, including those dropped since, so trail
            // distance and twist don't depend on how many are still held.
            ++pointCounter_;
        }
    }
    else
    {
        // Points further back than the trail holds would be dropped at once,
        // so a jump lays no more than the trail's length.
        std::size_t laid = 0;
        for (;;)
        {
            // Fetched again on each pass, as the anchor moves on and push_back may reallocate the
            // points.
            const Vector4& anchor = points_[points_.size() - 2];
            const float distance = SmokeDistance(anchor, target);
            if (distance > s && laid < kMostPoints)
            {
                const float step = s / distance;
                const Vector4 fixed = {anchor.x + (target.x - anchor.x) * step,
                                       anchor.y + (target.y - anchor.y) * step,
                                       anchor.z + (target.z - anchor.z) * step, s * static_cast<float>(pointCounter_)};
                // The old head becomes the fixed point, and its copy is the new head, which the
                // last pass moves to the target.
                points_.back() = fixed;
                points_.push_back(fixed);
                ++pointCounter_;
                ++laid;
                continue;
            }
            points_.back() = {target.x, target.y, target.z, distance + s * static_cast<float>(pointCounter_ - 1)};
            break;
        }
    }
    // 65 points make 64 segments. Dropping waits until the laying is done, so a jump may briefly
    // hold more.
    DropOldestBeyond(kMostPoints);
    if (points_.size() >= 2)
        MeasureBox();
}

void SmokeEmitterInstance::DropOldestBeyond(std::size_t count)
{
    if (points_.size() > count)
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(points_.size() - count));
}

void SmokeEmitterInstance::MeasureBox()
{
    // Measured afresh each time, since dropped points can shrink the box. The loops cover w too,
    // so that component holds a range of trail distances, not a position.
    boxMin_ = points_.front();
    boxMax_ = points_.front();
    for (const Vector4& point : points_)
        for (int i = 0; i < 4; ++i)
        {
            (&boxMin_.x)[i] = std::min((&boxMin_.x)[i], (&point.x)[i]);
            (&boxMax_.x)[i] = std::max((&boxMax_.x)[i], (&point.x)[i]);
        }
    for (int i = 0; i < 4; ++i)
    {
        (&boxMin_.x)[i] -= SmokeEmitter::kRadius;
        (&boxMax_.x)[i] += SmokeEmitter::kRadius;
    }
}

void SmokeEmitterInstance::BuildGeometry(const Vector4& camera)
{
    // Cleared before any early return, so a trail without usable segments draws nothing instead of
    // its old quads.
    vertexCount_ = 0;
    const std::size_t n = points_.size();
    if (n < 2)
        return;
    // The store holds a fixed number of segments; the newest are kept.
    const std::size_t storeSegments = vertices_.size() / kVerticesPerSegment;
    // i names the segment from point i - 1 to point i, so the first one is 1. The store has room
    // for 72 segments.
    const std::size_t first = std::max<std::size_t>(1, n > storeSegments ? n - storeSegments : 1);
    Vector4 sides[2];
    bool framed = false;
    // The starting edge needs a direction before any segment is built, so it borrows that of the
    // first usable one.
    for (std::size_t i = first; i < n && !framed; ++i)
    {
        const Vector4 delta = {points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y,
                               points_[i].z - points_[i - 1].z, 0.0f};
        const float lengthSquared = Dot3(delta, delta);
        if (std::isfinite(lengthSquared) && lengthSquared > kSmokeShortestSegmentSquared)
        {
            SmokeSides(Normalize3(delta), sides[0], sides[1]);
            framed = true;
        }
    }
    if (!framed)
        return;
    // Takes whole texture repeats off, which keeps v small on a long trail without changing its
    // fraction. If the oldest point has w 60, base is 50, and a point at 85 gets v 1.4 instead of
    // 3.4.
    const float base =
        std::trunc(points_[first - 1].w / SmokeEmitter::kTextureRepeat) * SmokeEmitter::kTextureRepeat;
    const float headDistance = points_.back().w;
    // Fully transparent, so the trail's tail starts from nothing.
    SmokeEdge previous = MakeSmokeEdge(points_[first - 1], sides, 0.0f, {0u, 0u});
    const std::int32_t count = static_cast<std::int32_t>(n);
    for (std::size_t i = first; i < n; ++i)
    {
        const Vector4& point = points_[i];
        const Vector4 delta = {point.x - points_[i - 1].x, point.y - points_[i - 1].y, point.z - points_[i - 1].z,
                               0.0f};
        const float lengthSquared = Dot3(delta, delta);
        // Normalizing such a segment would give no usable direction. As previous stays unchanged,
        // the next usable segment joins on to the last edge built.
        if (!std::isfinite(lengthSquared) || lengthSquared <= kSmokeShortestSegmentSquared)
            continue;
        const Vector4 dir = Normalize3(delta);
        SmokeSides(dir, sides[0], sides[1]);
        // The twist follows a point's place in the whole trail: dropping old points lowers count
        // and i alike, so a fixed point keeps its angle.
        const float twist = kSmokeTwistDegrees *
                            static_cast<float>(pointCounter_ - count + static_cast<std::int32_t>(i) - 1) *
                            std::numbers::pi_v<float> / 180.0f;
        sides[0] = SmokeTurn(sides[0], dir, twist);
        sides[1] = SmokeTurn(sides[1], dir, twist);
        const Vector4 view = Normalize3({point.x - camera.x, point.y - camera.y, point.z - camera.z, 0.0f});
        // The sides are at right angles to each other and to the segment, so each is the normal of
        // the other's ribbon; hence the swap. A ribbon seen edge-on vanishes, and a facing of 0.5
        // gives 2.5 * 0.25 = 0.625.
        const float facing1 = Dot3(view, sides[1]);
        const float facing0 = Dot3(view, sides[0]);
        const float visible[2] = {std::min(1.0f, kSmokeVisibilityGain * facing1 * facing1),
                                  std::min(1.0f, kSmokeVisibilityGain * facing0 * facing0)};
        // Squaring keeps the front dense: 224 units behind the head, age is 0.5 and alpha 191.25.
        // The fade ends at 448 units, short of the full trail's 504 or more, so points are
        // transparent before they are dropped.
        const float age = (headDistance - point.w) / SmokeEmitter::kFadeLength;
        const float alpha = (1.0f - std::min(1.0f, age * age)) * 255.0f;
        const std::uint32_t inner[2] = {SmokeWhite(std::trunc(alpha * visible[0])),
                                        SmokeWhite(std::trunc(alpha * visible[1]))};
        const SmokeEdge next =
            MakeSmokeEdge(point, sides, (point.w - base) / SmokeEmitter::kTextureRepeat, inner);
        // Two ribbons of three strips with four corners each fill the 24 vertices of a segment.
        // The corners run around each quad: along the previous edge, then back along the next.
        ParticleVertex* out = &vertices_[vertexCount_];
        for (int ribbon = 0; ribbon < 2; ++ribbon)
            for (int strip = 0; strip < 3; ++strip)
            {
                *out++ = previous.lines[ribbon][strip];
                *out++ = previous.lines[ribbon][strip + 1];
                *out++ = next.lines[ribbon][strip + 1];
                *out++ = next.lines[ribbon][strip];
            }
        vertexCount_ += kVerticesPerSegment;
        previous = next;
    }
}

SmokeEmitter::SmokeEmitter(const DataElement& element)
{
    const DataAttribute* name = element.FindAttribute("TextureName");
    if (name != nullptr && !name->GetStringValue().IsEmpty())
        texture_ = LoadParticleTexture(name->GetStringValue());
}

std::unique_ptr<ListEmitterInstance> SmokeEmitter::CreateInstance()
{
    return std::make_unique<SmokeEmitterInstance>();
}

void SmokeEmitter::Update(ListEmitterInstance& instance, const Matrix4&, const Matrix4& world, float, float)
{
    // Row 3 is the translation, as vectors are rows here. The cast is unchecked, so the instance
    // must come from CreateInstance.
    static_cast<SmokeEmitterInstance&>(instance).AddPosition(world.rows[3]);
}

void SmokeEmitter::DrawModels(ListEmitterInstance& instance, const Matrix4&, const Matrix4&, float, float)
{
    const Renderer* renderer = PeekRenderer();
    const Vector4 camera = renderer != nullptr && renderer->camera != nullptr ? renderer->camera->position : Vector4{};
    static_cast<SmokeEmitterInstance&>(instance).BuildGeometry(camera);
}

void SmokeEmitter::Draw(ListEmitterInstance& instance, const Matrix4&, const Matrix4&)
{
    const std::span<const ParticleVertex> vertices = static_cast<SmokeEmitterInstance&>(instance).GetVertices();
    Renderer* renderer = PeekRenderer();
    if (vertices.empty() || renderer == nullptr || !renderer->particleRenderer)
        return;
    renderer->particleRenderer->AddQuads(texture_, {}, kDrawFlags, vertices.data(),
                                         static_cast<std::uint32_t>(vertices.size()));
}

void SmokeEmitter::GetBounds(ListEmitterInstance& instance, const Matrix4&, Vector4& boxMin, Vector4& boxMax)
{
    // Until the trail has two points this is still the inside-out starting box.
    const auto& smoke = static_cast<const SmokeEmitterInstance&>(instance);
    boxMin = smoke.GetBoxMin();
    boxMax = smoke.GetBoxMax();
}
