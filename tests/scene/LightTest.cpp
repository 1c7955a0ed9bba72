/*
 * Checks lights one at a time: the limits on their settings, their place in the renderer's list,
 * their answers to box, point and ray queries, their shader values, debug lines and projector
 * textures. Render puts a light that passes the view test into the list and runs its callback. Box
 * ranks and ray hits share a convention: -1 means no contact, zero or more says how far off it is.
 * The list, the reflection flag and the debug lines belong to the shared renderer, so the loops
 * that use them reset them for each case.
 */
#include "scene/Light.h"

#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "render/DebugDraw.h"
#include "support/LightScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The camera at the origin looking down +z, so that lights ahead of it
// along +z are seen.
class LightTest : public LightScene
{
protected:
    void SetUp() override
    {
        LightScene::SetUp();
        PlaceCamera({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    }

    bool InFrameList(const Light* light) const
    {
        return std::find(renderer_->lights.begin(), renderer_->lights.end(), light) != renderer_->lights.end();
    }
};

std::int32_t CountLightRender(SceneObject*, void* count)
{
    ++*static_cast<int*>(count);
    return 0;
}
} // namespace

TEST_F(LightTest, ConstructorsAndSettersKeepConeDistancesAndShaftInRange)
{
    struct Cone
    {
        float inner, outer, expectedInner, expectedOuter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The inner angle is kept within 1 to 85 degrees and the outer within inner + 1 to 89. So {30,
    // 20} raises the outer to 31, and {90, 95} comes down to 85 and 89. NaN ends at the lower
    // bounds.
    for (const Cone& cone : {Cone{0, 0, 1, 2}, Cone{90, 95, 85, 89}, Cone{30, 20, 30, 31}, Cone{20, 40, 20, 40},
                             Cone{nan, nan, 1, 2}})
    {
        Light light(Light::kSpot);
        light.SetConeAngles(cone.inner, cone.outer);
        EXPECT_EQ(light.GetInnerAngle(), cone.expectedInner) << cone.inner << ", " << cone.outer;
        EXPECT_EQ(light.GetOuterAngle(), cone.expectedOuter) << cone.inner << ", " << cone.outer;
    }
    const Vector4 white = {1, 1, 1, 1};
    // Distances that are too small are lifted, near from 0.5 to 1 and range from 1 to 2, which
    // leaves the range beyond the near distance. The negative shaft intensity becomes 0.
    const Light close({}, white, {}, Light::kOmni, 15, 35, 0.5f, 1.0f, true, -3.0f);
    EXPECT_EQ(close.GetNearDistance(), 1.0f);
    EXPECT_EQ(close.GetRange(), 2.0f);
    EXPECT_EQ(close.GetVolumeIntensity(), 0.0f);
    EXPECT_TRUE(close.CastsShadows());
    // NaN compares false with every number, so a clamp has to be written to catch it; here it ends
    // at the same minimums as above.
    const Light unknown({}, white, {}, Light::kSpot, 15, 35, nan, nan, false, nan);
    EXPECT_EQ(unknown.GetVolumeIntensity(), 0.0f);
    EXPECT_EQ(unknown.GetNearDistance(), 1.0f);
    EXPECT_EQ(unknown.GetRange(), 2.0f);
    EXPECT_FALSE(unknown.CastsShadows());

    // The type constructor never casts shadows, although scene objects start
    // with that bit, and has a direction and frustum before any Render.
    const Light plain(Light::kSpot);
    EXPECT_FALSE(plain.CastsShadows());
    EXPECT_EQ(plain.GetNearDistance(), 30.0f);
    EXPECT_EQ(plain.GetRange(), 50.0f);
    EXPECT_EQ(plain.lightMask, 0xFFFFFFFFu);
    ExpectVectorNear(plain.GetRenderedDirection(), {0, 0, 1, 0}, 0.0f);
    ExpectVectorNear(plain.GetLightViewProjection().rows[2], {0, 0, 1, 0}, 0.0f);
}

TEST_F(LightTest, TransformTakesScaleOutOfEachAxisButLeavesACollapsedOne)
{
    Light light(Light::kSpot);
    // The axis rows have lengths 0, 2 and 3. The last two are divided down to unit length; the
    // zero row stays as it is, since dividing by its length would give NaN. The position row is
    // not scaled.
    light.localMatrix = {{{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {4, 5, 6, 1}}};
    light.UpdateTransform();
    ExpectVectorNear(light.worldMatrix.rows[0], {0, 0, 0, 0}, 0.0f);
    ExpectVectorNear(light.worldMatrix.rows[1], {0, 1, 0, 0}, 0.0f);
    ExpectVectorNear(light.worldMatrix.rows[2], {0, 0, 1, 0}, 0.0f);
    ExpectVectorNear(light.worldMatrix.rows[3], {4, 5, 6, 1}, 0.0f);

    // The direction is the third axis brought to unit length: (0, 3, 4) has length 5, giving (0,
    // 0.6, 0.8).
    light.worldMatrix.rows[2] = {0, 3, 4, 0};
    ExpectVectorNear(light.GetDirection(), {0, 0.6f, 0.8f, 0});
}

TEST_F(LightTest, RenderAddsLightsWhoseRangeBoxReachesTheView)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        Vector4 position;
        bool reflection;
        bool kept;
    };
    for (const Case& c : {
             // With range 50, the box of a light at z = -20 ends at 30, ahead of the eye, while at
             // -60 it ends at -10, behind it. A reflection pass drops that test but not the far
             // one: at 4200 the box begins at 4150 and is still turned away.
             Case{"behind, box reaching into view", Light::kSpot, {0, 0, -20, 1}, false, true},
             Case{"box wholly behind the eye", Light::kSpot, {0, 0, -60, 1}, false, false},
             Case{"behind, in a reflection pass", Light::kSpot, {0, 0, -60, 1}, true, true},
             Case{"beyond far distance plus range", Light::kOmni, {0, 0, 4200, 1}, true, false},
             Case{"ahead", Light::kHemisphere, {0, 0, 100, 1}, false, true},
         })
    {
        // Each light is destroyed at the end of its round and the next may be allocated at the
        // same address, so an entry left in the list could pass for the new light.
        renderer_->lights.clear();
        renderer_->reflectionPass = c.reflection;
        const std::unique_ptr<Light> light = MakeLight(c.type, c.position, 50.0f);
        int renders = 0;
        light->renderCallback = &CountLightRender;
        light->renderUserData = &renders;
        light->Render();
        EXPECT_EQ(InFrameList(light.get()), c.kept) << c.what;
        EXPECT_EQ(renders, c.kept ? 1 : 0) << c.what;
    }
    renderer_->reflectionPass = false;
}

TEST_F(LightTest, SpotRanksOnlyBoxesInsideItsConeAndRange)
{
    const std::unique_ptr<Light> spot = MakeLight(Light::kSpot, {0, 0, 20, 1}, 50.0f);
    spot->Render();
    ExpectVectorNear(spot->GetRenderedDirection(), {0, 0, 1, 0});
    struct Case
    {
        const char* what;
        Vector4 boxMin, boxMax;
        float rank;
    };
    for (const Case& c : {
             // The light sits at z = 20 and faces +z. The first box is 19 away, which ranks 19 *
             // 19 / (50 * 50) = 361 / 2500. The third is within range, but at least 30 to the side
             // and at most 6 ahead, far outside a 35-degree half angle. The last begins 60 away.
             Case{"on the axis", {-1, -1, 39, 1}, {1, 1, 41, 1}, 361.0f / 2500.0f},
             Case{"behind the light", {-1, -1, 0, 1}, {1, 1, 1, 1}, -1.0f},
             Case{"beside the cone", {30, -1, 24, 1}, {31, 1, 26, 1}, -1.0f},
             Case{"beyond the range", {-1, -1, 80, 1}, {1, 1, 81, 1}, -1.0f},
         })
    {
        EXPECT_NEAR(spot->TestBounds(c.boxMin, c.boxMax), c.rank, 1e-5f) << c.what;
        EXPECT_EQ(spot->TouchesBox(c.boxMin, c.boxMax), c.rank >= 0.0f) << c.what;
        EXPECT_EQ(spot->TouchesPoint(c.boxMax), c.rank >= 0.0f) << c.what;
    }
}

TEST_F(LightTest, OmniRanksBySquaredDistanceOverSquaredRange)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        float range;
        Vector4 boxMin, boxMax;
        float rank;
    };
    for (const Case& c : {
             // A box that holds the light is at distance 0. From x = 6 with range 10 the rank is
             // 36 / 100 = 0.36. For range 2000 the same formula would give 0.09, yet so wide a
             // light ranks 0, as if it were inside the box. Type 3 is refused even with the light
             // inside the box.
             Case{"box around the light", Light::kOmni, 10, {-1, -1, -1, 1}, {1, 1, 1, 1}, 0.0f},
             Case{"box within range", Light::kOmni, 10, {6, 0, 0, 1}, {7, 1, 1, 1}, 0.36f},
             Case{"box just beyond range", Light::kOmni, 10, {10.5f, 0, 0, 1}, {11, 1, 1, 1}, -1.0f},
             Case{"light wider than a third of the view", Light::kOmni, 2000, {600, 0, 0, 1}, {601, 1, 1, 1}, 0.0f},
             Case{"unknown type", 3, 10, {-1, -1, -1, 1}, {1, 1, 1, 1}, -1.0f},
         })
    {
        const std::unique_ptr<Light> light = MakeLight(c.type, {0, 0, 0, 1}, c.range);
        EXPECT_NEAR(light->TestBounds(c.boxMin, c.boxMax), c.rank, 1e-6f) << c.what;
    }
    const std::unique_ptr<Light> omni = MakeLight(Light::kOmni, {0, 0, 0, 1});
    // The range, 10 here, is itself excluded.
    EXPECT_TRUE(omni->TouchesPoint({9.9f, 0, 0, 1}));
    EXPECT_FALSE(omni->TouchesPoint({10, 0, 0, 1}));
}

TEST_F(LightTest, ShaderParametersCarryPositionColourFalloffAndCone)
{
    const float cos35 = std::cos(35.0f * 3.1415927f / 180.0f);
    const float cos15 = std::cos(15.0f * 3.1415927f / 180.0f);
    const float hemisphereOuter = std::cos(Light::kHemisphereOuter);
    const float hemisphereSpread = 1.0f / (std::cos(Light::kHemisphereInner) - hemisphereOuter);
    struct Case
    {
        std::int32_t type;
        Vector4 direction;
        Vector4 parameters;
    };
    // The last two parameters are the cosine of the outer angle and one over the gap between the
    // two cosines. For a cosine c, (c - z) * w is then 0 at the outer edge and 1 at the inner; the
    // spot has z near 0.819 and w near 6.81. With the omni light's -10 and 1 that expression is 9
    // or more in each direction.
    for (const Case& c : {
             Case{Light::kOmni, {0, 0, 0, 0}, {0.125f, 10, -10, 1}},
             Case{Light::kSpot, {0, 0, 1, 0}, {0.125f, 10, cos35, 1.0f / (cos15 - cos35)}},
             Case{Light::kHemisphere, {0, 0, 1, 0}, {0.125f, 10, hemisphereOuter, hemisphereSpread}},
         })
    {
        const std::unique_ptr<Light> light = MakeLight(c.type, {1, 2, 3, 1});
        light->SetDiffuseColor({0.25f, 0.5f, 0.75f, 0.5f});
        light->Render();
        Vector4 position, direction, colour, parameters;
        light->GetShaderParameters(position, direction, colour, parameters);
        ExpectVectorNear(position, {1, 2, 3, 2});
        ExpectVectorNear(direction, c.direction);
        ExpectVectorNear(colour, {0.25f, 0.5f, 0.75f, 1});
        ExpectVectorNear(parameters, c.parameters, 1e-3f);
    }
}

TEST_F(LightTest, DebugOutlineDrawsInItsColourAndNothingWithoutOne)
{
    constexpr std::uint32_t kColour = 0xFF00FF00u;
    const auto lines = [this] { return renderer_->debugDraw->GetVertices(DebugDraw::kLines3D, 0).size() / 2; };
    // A cross of three lines, then per type: a spot's axis and its
    // seventeen steps of four lines, sixteen of them joined to the step
    // before; six 32-segment arcs, plus the axis for a hemisphere.
    struct Case
    {
        std::int32_t type;
        std::uint32_t colour;
        std::size_t lines;
    };
    // Colour 0 switches off the whole outline, cross included. The other totals are 104 lines for
    // the spot, 195 for the omni light and 196 for the hemisphere.
    for (const Case& c : {Case{Light::kSpot, 0, 0}, Case{Light::kSpot, kColour, 3 + 1 + 17 * 4 + 16 * 2},
                          Case{Light::kOmni, kColour, 3 + 6 * 32}, Case{Light::kHemisphere, kColour, 3 + 6 * 32 + 1}})
    {
        renderer_->debugDraw->Clear();
        const std::unique_ptr<Light> light = MakeLight(c.type, {1, 2, 3, 1});
        light->debugColor = c.colour;
        light->DrawDebug();
        EXPECT_EQ(lines(), c.lines) << c.type;
        for (const DebugVertex& vertex : renderer_->debugDraw->GetVertices(DebugDraw::kLines3D, 0))
            ASSERT_EQ(vertex.colour, kColour);
    }
    // The spot's axis runs from the light to its range after the cross.
    const std::vector<DebugVertex> spot = [&] {
        renderer_->debugDraw->Clear();
        const std::unique_ptr<Light> light = MakeLight(Light::kSpot, {1, 2, 3, 1});
        light->debugColor = kColour;
        light->DrawDebug();
        return renderer_->debugDraw->GetVertices(DebugDraw::kLines3D, 0);
    }();
    ASSERT_GT(spot.size(), 7u);
    // The cross takes vertices 0 to 5 and the axis 6 and 7, so vertex 7 is the axis's far end: 3 +
    // 10 = 13.
    EXPECT_EQ(spot[7].z, 13.0f);
    // The first outer point lies at the range along the cone's edge.
    const float outer = 35.0f * 3.1415927f / 180.0f;
    // Vertex 13 ends the third line of the first step. At 35 degrees and distance 10 it lies about
    // 5.74 below the light and 8.19 ahead of it, near y = -3.74 and z = 11.19.
    EXPECT_NEAR(spot[13].y, 2.0f - 10.0f * std::sin(outer), 1e-4f);
    EXPECT_NEAR(spot[13].z, 3.0f + 10.0f * std::cos(outer), 1e-4f);
}

TEST_F(LightTest, RaysHitTheSphereConeOrHalfBallWithinRange)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        Vector4 origin, direction;
        float hit;
    };
    // Ten along its axis the cone has radius 10 * tan(35 degrees), about 7.0, so a ray from x = 20
    // travels about 13.0. The half ball of radius 10 is sqrt(100 - 25), about 8.66, wide at height
    // 5, which leaves about 11.34.
    const float coneSide = 20.0f - 10.0f * std::tan(35.0f * 3.1415927f / 180.0f);
    const float halfBallSide = 20.0f - std::sqrt(75.0f);
    for (const Case& c : {
             // Hits count in lengths of the direction vector, so doubling it halves 10 to 5. A
             // start inside gives 0. The cone's cap at z = 50 and the half ball's flat side at z =
             // 0 are surfaces too and stop a ray from outside.
             Case{"omni from inside", Light::kOmni, {1, 0, 0, 1}, {1, 0, 0, 0}, 0.0f},
             Case{"omni ahead", Light::kOmni, {0, 0, -20, 1}, {0, 0, 1, 0}, 10.0f},
             Case{"omni in units of the direction", Light::kOmni, {0, 0, -20, 1}, {0, 0, 2, 0}, 5.0f},
             Case{"omni pointing away", Light::kOmni, {0, 0, -20, 1}, {0, 0, -1, 0}, -1.0f},
             Case{"omni passing by", Light::kOmni, {0, 20, -20, 1}, {0, 0, 1, 0}, -1.0f},
             Case{"spot through its apex", Light::kSpot, {0, 0, -10, 1}, {0, 0, 1, 0}, 10.0f},
             Case{"spot through its side", Light::kSpot, {20, 0, 10, 1}, {-1, 0, 0, 0}, coneSide},
             Case{"spot beyond range", Light::kSpot, {0, 0, 60, 1}, {0, 0, 1, 0}, -1.0f},
             Case{"spot into its far cap", Light::kSpot, {0, 0, 60, 1}, {0, 0, -1, 0}, 10.0f},
             Case{"spot from behind, away", Light::kSpot, {0, 0, -10, 1}, {0, 0, -1, 0}, -1.0f},
             Case{"hemisphere through its flat side", Light::kHemisphere, {0, 0, -5, 1}, {0, 0, 1, 0}, 5.0f},
             Case{"hemisphere through its curve", Light::kHemisphere, {20, 0, 5, 1}, {-1, 0, 0, 0}, halfBallSide},
             Case{"hemisphere from its dark side", Light::kHemisphere, {0, 0, -5, 1}, {0, 0, -1, 0}, -1.0f},
             Case{"unknown type", 3, {0, 0, 0, 1}, {0, 0, 1, 0}, -1.0f},
         })
    {
        const float range = c.type == Light::kSpot ? 50.0f : 10.0f;
        const std::unique_ptr<Light> light = MakeLight(c.type, {0, 0, 0, 1}, range);
        EXPECT_NEAR(light->Intersect(c.origin, c.direction, false), c.hit, 1e-3f) << c.what;
    }
    // Brought up to date first, the ray meets the light where it now is.
    const std::unique_ptr<Light> moved = MakeLight(Light::kOmni, {0, 0, 0, 1});
    // Just the local matrix is changed, so the world position has to be refreshed by the call. The
    // sphere then begins at z = 5 - 10 = -5, 15 from the origin of the ray; at its old place the
    // hit would be at 10.
    moved->localMatrix.rows[3] = {0, 0, 5, 1};
    EXPECT_NEAR(moved->Intersect({0, 0, -20, 1}, {0, 0, 1, 0}, true), 15.0f, 1e-4f);
}

TEST_F(LightTest, ProjectorTextureIsACubeForOmniLightsAndFlatOtherwise)
{
    Light omni(Light::kOmni);
    // The light's type decides the kind of texture, so one name gives a cube here and a flat
    // texture for the spot below.
    omni.SetProjectorTexture("Textures/Projector.dds", false);
    EXPECT_NE(dynamic_cast<DAL_TextureCUBE*>(omni.GetProjectorTexture().Get()), nullptr);
    Light spot(Light::kSpot);
    spot.SetProjectorTexture("Textures/Projector.dds", false);
    EXPECT_NE(dynamic_cast<DAL_Texture2D*>(spot.GetProjectorTexture().Get()), nullptr);
    spot.SetProjectorTexture(nullptr, false);
    EXPECT_FALSE(spot.GetProjectorTexture());
}
