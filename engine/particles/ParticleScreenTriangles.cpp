/*
 * Turns the corners of screen-space particles into tinted triangles on a Layer2D, cutting them to
 * a band of rows on the way, and tells whether a point hits an effect. ClipScreenTriangle feeds
 * corners to QueueScreenVertex, which gathers three in the shared ParticleState and hands them to
 * DrawScreenTriangle for the layer set by SetParticleScreenTarget. That layer must be set when a
 * triangle's third vertex arrives, or the triangle is dropped. Texture and blending come from the
 * call that completes the triangle, so they must not change within one.
 */
#include "particles/ParticleScreenTriangles.h"

#include "particles/ModelEmitterData.h"
#include "particles/ParticleAngles.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleState.h"

#include "ui/Layer2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// Crossings of a clipped edge lie within this range of x.
constexpr float kScreenClipReach = 1000000.0f;
// Least edge length CrossScreenRow divides by, so that an edge whose ends coincide still gives a
// finite ratio.
constexpr float kScreenClipShortestEdge = 0.0001f;

// The tint is read when the triangle is drawn, not when its vertices are queued, so one tint holds
// for all three corners.
Vector4 ScreenVertexColour(std::uint32_t argb)
{
    const Vector4 colour = ParticleColorFromARGB(argb);
    const Vector4& tint = GetParticleTint();
    return {colour.x * tint.x, colour.y * tint.y, colour.z * tint.z, colour.w * tint.w};
}

struct ScreenCrossing
{
    ParticleScreenPoint position;
    ParticleUV uv;
};

// Where the edge from corner a towards corner b meets the row, with the
// texture coordinates taken along the edge in proportion; false for none.
bool CrossScreenRow(const ParticleScreenPoint& a, const ParticleUV& uvA, const ParticleScreenPoint& b,
                    const ParticleUV& uvB, float row, ScreenCrossing& crossing)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!IntersectSegmentWithRow(a.x, a.y, b.x, b.y, row, -kScreenClipReach, kScreenClipReach, x, y))
        return false;
    // The share of the edge covered up to the crossing: from (0, 0) to (0, 10) with row 4 it is 4
    // / 10 = 0.4, so u running from 0 to 1 becomes 0.4.
    const float edge = std::max(std::hypot(b.x - a.x, b.y - a.y), kScreenClipShortestEdge);
    const float ratio = std::hypot(x - a.x, y - a.y) / edge;
    crossing.position = {x, y};
    crossing.uv = {uvA.u + (uvB.u - uvA.u) * ratio, uvA.v + (uvB.v - uvA.v) * ratio};
    return true;
}
} // namespace

void SetParticleScreenTarget(Layer2D* layer)
{
    GetParticleState().screenTarget = layer;
}

Layer2D* GetParticleScreenTarget()
{
    return GetParticleState().screenTarget;
}

void DrawScreenTriangle(const RefHolder<DAL_Texture2D>& texture, const ParticleScreenVertex& a,
                        const ParticleScreenVertex& b, const ParticleScreenVertex& c, bool additive, bool sampling)
{
    Layer2D* layer = GetParticleScreenTarget();
    if (layer == nullptr)
        return;
    // Only x and y become fractions of the virtual screen: x 640 of 1280 gives 0.5.
    const auto position = [](const ParticleScreenVertex& vertex) {
        return Vector4{vertex.x / kParticleScreenWidth, vertex.y / kParticleScreenHeight, vertex.z, vertex.w};
    };
    layer->SetBlendMode(additive ? kLayer2DAdditive : kLayer2DAlpha);
    layer->DrawTriangle(texture, !sampling, position(a), ScreenVertexColour(a.colour), {a.u, a.v}, position(b),
                        ScreenVertexColour(b.colour), {b.u, b.v}, position(c), ScreenVertexColour(c.colour),
                        {c.u, c.v});
}

void QueueScreenVertex(const ParticleScreenVertex& vertex, const RefHolder<DAL_Texture2D>& texture, bool additive,
                       bool sampling)
{
    ParticleState& state = GetParticleState();
    // The fill stays within 0..2: the first two vertices only advance it, the third completes the
    // triangle.
    state.screenQueue[state.screenQueueFill] = vertex;
    if (state.screenQueueFill < 2)
    {
        ++state.screenQueueFill;
        return;
    }
    // Reset before drawing, so the next vertex starts a new triangle even when there is no target
    // to draw into.
    state.screenQueueFill = 0;
    DrawScreenTriangle(texture, state.screenQueue[0], state.screenQueue[1], state.screenQueue[2], additive,
                       sampling);
}

bool ClipScreenTriangle(const std::int32_t (&order)[3], std::span<const ParticleScreenPoint> positions,
                        std::span<const ParticleUV> uvs, const RefHolder<DAL_Texture2D>& texture,
                        const ModelEmitterData& definition, bool sampling, float top, float bottom,
                        const ParticleScreenVertex& vertex)
{
    const ParticleScreenPoint* p[3];
    const ParticleUV* t[3];
    std::int32_t inside = 0;
    bool within[3];
    for (int k = 0; k < 3; ++k)
    {
        p[k] = &positions[static_cast<std::size_t>(order[k])];
        t[k] = &uvs[static_cast<std::size_t>(order[k])];
        // Both limit rows count as inside; a NaN y compares false and counts as outside.
        within[k] = top <= p[k]->y && p[k]->y <= bottom;
        inside += within[k] ? 1 : 0;
    }
    const bool additive = !definition.alphaBlend;
    // Position and texture coordinates differ by corner; z, w and colour are those of the caller's
    // vertex.
    const auto queue = [&](const ParticleScreenPoint& position, const ParticleUV& uv) {
        ParticleScreenVertex emitted = vertex;
        emitted.x = position.x;
        emitted.y = position.y;
        emitted.u = uv.u;
        emitted.v = uv.v;
        QueueScreenVertex(emitted, texture, additive, sampling);
    };
    if (inside == 0)
        return false;
    if (inside == 3)
    {
        for (int k = 0; k < 3; ++k)
            queue(*p[k], *t[k]);
        return true;
    }
    if (inside == 1)
    {
        // The walk starts at the inside corner and keeps the cyclic order, 1, 2, 0 for i = 1, so
        // the winding survives. Each outside corner is replaced by the crossing on its edge from i
        // and picks its own row, since one may lie above the band and the other below. Without a
        // crossing the corner itself is queued: three vertices must always go out, or later
        // triangles would be put together from the wrong corners.
        const int i = within[0] ? 0 : within[1] ? 1 : 2;
        for (int k = 0; k < 3; ++k)
        {
            const int j = (i + k) % 3;
            ScreenCrossing crossing;
            if (j == i)
                queue(*p[i], *t[i]);
            else if (CrossScreenRow(*p[i], *t[i], *p[j], *t[j], p[j]->y < top ? top : bottom, crossing))
                queue(crossing.position, crossing.uv);
            else
                queue(*p[j], *t[j]);
        }
        return true;
    }
    // Here i is the one outside corner, and r and l are the next two in cyclic order, both inside.
    const int i = !within[0] ? 0 : !within[1] ? 1 : 2;
    const int r = (i + 1) % 3;
    const int l = (i + 2) % 3;
    const float row = p[i]->y < top ? top : bottom;
    ScreenCrossing a;
    ScreenCrossing b;
    // Both crossings are found before anything is queued, so leaving here adds no partial
    // triangle. The result is still true, as two corners do lie within the rows.
    if (!CrossScreenRow(*p[r], *t[r], *p[i], *t[i], row, a) || !CrossScreenRow(*p[l], *t[l], *p[i], *t[i], row, b))
        return true;
    // The remaining shape r, l, b, a is split along the line from a to l, both halves keeping the
    // winding: for i = 0 they are 1, 2, a and a, 2, b.
    queue(*p[r], *t[r]);
    queue(*p[l], *t[l]);
    queue(a.position, a.uv);
    queue(a.position, a.uv);
    queue(*p[l], *t[l]);
    queue(b.position, b.uv);
    return true;
}

bool HitTestScreenEffect(const ParticleEffectData& data, float ex, float ey, float px, float py)
{
    if (data.hitMask != nullptr)
    {
        const std::int32_t left = data.hitRect[0];
        const std::int32_t right = data.hitRect[1];
        const std::int32_t top = data.hitRect[2];
        const std::int32_t bottom = data.hitRect[3];
        // The rectangle is relative to the effect's position, with right and bottom exclusive. An
        // empty one lets no point through, which keeps the divisions below from a zero width or
        // height.
        if (px < ex + static_cast<float>(left) || px >= ex + static_cast<float>(right) ||
            py < ey + static_cast<float>(top) || py >= ey + static_cast<float>(bottom))
            return false;
        // Maps the point from the hit rectangle to the mask's own rectangle: with 0..100 mapped to
        // columns 0..50, a point 40 to the right of ex tests column 20.
        const float x = (px - ex - static_cast<float>(left)) *
                            static_cast<float>(data.hitMaskRect[1] - data.hitMaskRect[0]) /
                            static_cast<float>(right - left) +
                        static_cast<float>(data.hitMaskRect[0]);
        const float y = (py - ey - static_cast<float>(top)) *
                            static_cast<float>(data.hitMaskRect[3] - data.hitMaskRect[2]) /
                            static_cast<float>(bottom - top) +
                        static_cast<float>(data.hitMaskRect[2]);
        return data.hitMask->Test(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    }
    float horizontal = 1.0f;
    float vertical = 1.0f;
    GetParticleScreenFactors(horizontal, vertical);
    // Sizes are rounded to the nearest whole number and then split so that odd ones lose nothing:
    // a width of 5 reaches from ex - 2 up to, but not including, ex + 3.
    const std::int32_t w = static_cast<std::int32_t>(std::floor(static_cast<float>(data.GetHitWidth()) * horizontal + 0.5f));
    const std::int32_t h = static_cast<std::int32_t>(std::floor(static_cast<float>(data.GetHitHeight()) * vertical + 0.5f));
    return ex - static_cast<float>(w / 2) <= px && px < ex + static_cast<float>(w - w / 2) &&
           ey - static_cast<float>(h / 2) <= py && py < ey + static_cast<float>(h - h / 2);
}

void SetParticleScreenFactors(float horizontal, float vertical)
{
    if (ParticleEffectSystem* system = GetParticleEffectSystem())
        system->GetCaches().SetScreenScale(horizontal, vertical);
}

void GetParticleScreenFactors(float& horizontal, float& vertical)
{
    horizontal = 1.0f;
    vertical = 1.0f;
    if (ParticleEffectSystem* system = GetParticleEffectSystem())
    {
        horizontal = system->GetCaches().GetHorizontalScreenScale();
        vertical = system->GetCaches().GetVerticalScreenScale();
    }
}

// Corners 0 and 1 share one x and 2 and 3 the other, while 0 pairs with 2 and 1 with 3 by y: (0,
// 0), (0, 10), (20, 0), (20, 10) is a rectangle. The comparison is exact, with no tolerance.
bool NeedsGeneralQuad(const ParticleScreenPoint (&corners)[4], const float (&texture)[5])
{
    // Equal only when neither side is NaN, so a NaN counts as differing.
    const bool rectangle = corners[0].x == corners[1].x && corners[2].x == corners[3].x &&
                           corners[0].y == corners[2].y && corners[1].y == corners[3].y;
    return !rectangle || texture[0] < 0.0f || texture[1] < 0.0f || texture[4] > 1.0f || texture[3] > 1.0f;
}
