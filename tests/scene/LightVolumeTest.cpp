/*
 * Checks a light's volume in numbers: the shaft triangles it queues, the matrix that sizes its
 * unit mesh, its rectangle on screen, its point and plane tests and its view-space parameters. A
 * test makes a light through the fixture, moves the camera where it matters, and compares the
 * answers with values worked out by hand. The shaft tests read the renderer's shared vertex list,
 * which BeginFrame empties, so a test that submits more than once starts a new frame in between.
 * Where no size is passed, the light has a range of 10 and an outer angle of 35 degrees.
 */
#include "scene/Light.h"

#include "render/VolumeRenderer.h"
#include "support/LightScene.h"

#include <cmath>
#include <vector>

namespace
{
class LightVolumeTest : public LightScene
{
protected:
    // Returns the renderer's own list, not a copy, so a reference kept from here also shows what
    // later calls add or clear.
    const std::vector<VolumeVertex>& Shafts() const { return renderer_->GetVolumeRenderer()->GetVertices(); }

    // Sides are fractions of the screen from 0 to 1. The arguments run min U, max U, min V, max V,
    // so a rectangle centred on the screen repeats the same pair.
    static void ExpectRect(const LightScreenRect& rect, float minU, float maxU, float minV, float maxV)
    {
        EXPECT_NEAR(rect.minU, minU, 1e-5f);
        EXPECT_NEAR(rect.maxU, maxU, 1e-5f);
        EXPECT_NEAR(rect.minV, minV, 1e-5f);
        EXPECT_NEAR(rect.maxV, maxV, 1e-5f);
    }
};

const float kRadiansPerDegree = 3.1415927f / 180.0f;
} // namespace

TEST_F(LightVolumeTest, OnlySpotLightsWithAShaftQueueIt)
{
    struct Case
    {
        std::int32_t type;
        float intensity;
        std::size_t vertices;
    };
    // The two spots differ in intensity alone: 0.00005 is too faint to queue anything, while 0.5
    // queues one whole shaft.
    for (const Case& c : {Case{Light::kOmni, 1, 0}, Case{Light::kHemisphere, 1, 0}, Case{Light::kSpot, 0.00005f, 0},
                          Case{Light::kSpot, 0.5f, Light::kShaftVertices}})
    {
        // The size check compares the whole list, so shafts left from an earlier case would be
        // counted with this one's.
        renderer_->GetVolumeRenderer()->BeginFrame();
        const std::unique_ptr<Light> light = MakeLight(c.type, {0, 0, -20, 1});
        light->SetVolumeIntensity(c.intensity);
        light->SubmitVolume();
        EXPECT_EQ(Shafts().size(), c.vertices) << c.type << " " << c.intensity;
    }
}

TEST_F(LightVolumeTest, ShaftFadesOutAtTheFarDistance)
{
    // At exactly the far distance the shaft is still queued in full, but with each colour at 0;
    // half a unit farther nothing is queued. The fade therefore reaches black at the last distance
    // that still draws.
    camera_->farDistance = 100.0f;
    const std::unique_ptr<Light> spot = MakeLight(Light::kSpot, {0, 0, -100, 1});
    spot->SetVolumeIntensity(1.0f);
    spot->SubmitVolume();
    ASSERT_EQ(Shafts().size(), Light::kShaftVertices);
    for (const VolumeVertex& vertex : Shafts())
        ASSERT_EQ(vertex.colour, 0u);

    renderer_->GetVolumeRenderer()->BeginFrame();
    const std::unique_ptr<Light> farther = MakeLight(Light::kSpot, {0, 0, -100.5f, 1});
    farther->SetVolumeIntensity(1.0f);
    farther->SubmitVolume();
    EXPECT_TRUE(Shafts().empty());
}

TEST_F(LightVolumeTest, ShaftSlicesFacingTheViewerGlow)
{
    // The viewer at the light, looking along the light's x axis: the first
    // slice faces it fully, the one a quarter turn on not at all.
    const Vector4 position = {1, 2, 3, 1};
    PlaceCamera(position, {1, 0, 0, 0});
    const std::unique_ptr<Light> spot = MakeLight(Light::kSpot, position);
    spot->SetVolumeIntensity(1.0f);
    spot->SubmitVolume();
    const std::vector<VolumeVertex>& shaft = Shafts();
    ASSERT_EQ(shaft.size(), Light::kShaftVertices);
    // Vertices repeat slice by slice, nine at a time: 27 and 33 hold the places in the fourth
    // slice that 0 and 6 hold in the first. Within a slice the glow sits on the inner points, and
    // the tip and outer points stay at 0, so the shaft fades towards its edges.
    EXPECT_EQ(shaft[0].colour, 0x0C0C0C0Cu);
    EXPECT_EQ(shaft[3].colour, 0x0C0C0C0Cu);
    EXPECT_EQ(shaft[6].colour, 0x26262626u);
    for (std::size_t index : {1, 2, 4, 5, 7, 8})
        EXPECT_EQ(shaft[index].colour, 0u) << index;
    EXPECT_EQ(shaft[27].colour, 0u);
    EXPECT_EQ(shaft[33].colour, 0u);
    // The tip at 0.85 of the range, the outer points at 0.75 of it.
    EXPECT_FLOAT_EQ(shaft[1].z, 3.0f + 8.5f);
    // With a range of 10, 7.5 * sin 35 is about 4.30 and 7.5 * cos 35 about 6.14, which puts the
    // outer points at y = -2.30 and 6.30, both at z = 9.14.
    const float outer = 35.0f * kRadiansPerDegree;
    EXPECT_NEAR(shaft[2].y, 2.0f - 7.5f * std::sin(outer), 1e-4f);
    EXPECT_NEAR(shaft[5].y, 2.0f + 7.5f * std::sin(outer), 1e-4f);
    EXPECT_NEAR(shaft[2].z, 3.0f + 7.5f * std::cos(outer), 1e-4f);
}

TEST_F(LightVolumeTest, VolumeMatrixScalesTheUnitMeshBeyondTheRange)
{
    // The tangent is about 57.29, and 57.29 * 1.05 * 10 gives about 601.5. At 45 degrees the
    // tangent is 1, so that spot gets 10.5, the same as the omni light. The hemisphere keeps the
    // bare range across and is lengthened only along z.
    const float wideSpot = std::tan(Light::kHemisphereOuter) * 1.05f * 10.0f;
    struct Case
    {
        std::int32_t type;
        float outer;
        float across;
    };
    for (const Case& c : {Case{Light::kOmni, 35, 10.5f}, Case{Light::kSpot, 89, wideSpot},
                          Case{Light::kSpot, 45, 10.5f}, Case{Light::kHemisphere, 35, 10.0f}})
    {
        const std::unique_ptr<Light> light = MakeLight(c.type, {1, 2, 3, 1}, 10.0f, c.outer);
        Matrix4 volume;
        light->GetVolumeMatrix(volume);
        ExpectVectorNear(volume.rows[0], {c.across, 0, 0, 0}, 1e-3f);
        ExpectVectorNear(volume.rows[1], {0, c.across, 0, 0}, 1e-3f);
        ExpectVectorNear(volume.rows[2], {0, 0, 10.5f, 0});
        ExpectVectorNear(volume.rows[3], {1, 2, 3, 1});
    }
    EXPECT_NEAR(wideSpot, 601.5f, 0.1f);
}

TEST_F(LightVolumeTest, ScreenRectCoversTheProjectedVolume)
{
    // 20 ahead of the eye a half-extent of 10 reaches a quarter of the
    // screen each way from the centre.
    const std::unique_ptr<Light> omni = MakeLight(Light::kOmni, {0, 0, -20, 1}, 10.0f / 1.05f);
    ExpectRect(omni->GetScreenRect(nullptr, 0), 0.25f, 0.75f, 0.25f, 0.75f);
    // With a range of 10 and the light only 5 ahead, the volume reaches behind the eye, where
    // projecting it gives no usable edge, so the answer is the whole screen.
    const std::unique_ptr<Light> around = MakeLight(Light::kOmni, {0, 0, -5, 1});
    ExpectRect(around->GetScreenRect(nullptr, 0), 0, 1, 0, 1);

    const std::unique_ptr<Light> hemisphere = MakeLight(Light::kHemisphere, {0, 0, -20, 1});
    const std::vector<Vector4> ring = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}};
    ExpectRect(hemisphere->GetScreenRect(ring.data(), ring.size()), 0.25f, 0.75f, 0.25f, 0.75f);
    // x = 5 becomes 50 at a depth of 20, or 2.5 half-widths, which would be u = 1.75; the
    // rectangle is cut at 1.
    const std::vector<Vector4> offRight = {{5, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}};
    ExpectRect(hemisphere->GetScreenRect(offRight.data(), offRight.size()), 0.25f, 1.0f, 0.25f, 0.75f);
    // The middle point lands at z = -20 + 20 * 10.5 = 190, behind a viewer looking down -z. One
    // such point is enough to give the whole screen, as is having no points.
    const std::vector<Vector4> behindEye = {{1, 0, 0, 1}, {0, 0, 20, 1}, {-1, 0, 0, 1}};
    ExpectRect(hemisphere->GetScreenRect(behindEye.data(), behindEye.size()), 0, 1, 0, 1);
    ExpectRect(hemisphere->GetScreenRect(nullptr, 0), 0, 1, 0, 1);
}

TEST_F(LightVolumeTest, PointInVolumeAllowsMargins)
{
    // Gives a point in the xz plane at the given angle from the light's z axis: at(34, 5) is about
    // (2.80, 0, 4.15).
    const auto at = [](float degrees, float distance) {
        const float angle = degrees * kRadiansPerDegree;
        return Vector4{distance * std::sin(angle), 0, distance * std::cos(angle), 1};
    };
    struct Case
    {
        const char* what;
        std::int32_t type;
        float outer;
        Vector4 point;
        float radius;
        bool inside;
    };
    // The cone's margin depends on its width: a 30 degree spot takes 34 and refuses 36, while a 60
    // degree one takes 62 and refuses 63. For the omni light the radius adds to the reach, so 12
    // is just inside 11 + 1.
    for (const Case& c : {
             Case{"omni, sphere reaching 1.1 x range", Light::kOmni, 35, {12, 0, 0, 1}, 1, true},
             Case{"omni, sphere short of it", Light::kOmni, 35, {12.1f, 0, 0, 1}, 1, false},
             Case{"spot 30, inside 35 degrees", Light::kSpot, 30, at(34, 5), 0, true},
             Case{"spot 30, outside 35 degrees", Light::kSpot, 30, at(36, 5), 0, false},
             Case{"spot, beyond the cap", Light::kSpot, 30, {0, 0, 11.5f, 1}, 0, false},
             Case{"spot, cap moved out by the radius", Light::kSpot, 30, {0, 0, 11.5f, 1}, 1, true},
             Case{"spot 60, 62.5 degrees", Light::kSpot, 60, at(62, 5), 0, true},
             Case{"spot 60, no narrow-cone margin", Light::kSpot, 60, at(63, 5), 0, false},
             Case{"hemisphere, within the cylinder", Light::kHemisphere, 35, {10, 0, 5, 1}, 0, true},
             Case{"hemisphere, outside its radius", Light::kHemisphere, 35, {12, 0, 5, 1}, 0, false},
             Case{"hemisphere, dark side", Light::kHemisphere, 35, {0, 0, -1, 1}, 0, false},
             Case{"hemisphere, past its length", Light::kHemisphere, 35, {0, 0, 11.5f, 1}, 0, false},
         })
    {
        const std::unique_ptr<Light> light = MakeLight(c.type, {0, 0, 0, 1}, 10.0f, c.outer);
        EXPECT_EQ(light->IsPointInVolume(c.point, c.radius), c.inside) << c.what;
    }
}

TEST_F(LightVolumeTest, VolumeCrossesPlaneWithPointsOnBothSides)
{
    // The camera's near distance is 0.1: an omni light of range 10 crosses
    // every plane within 10.1 of it, points or none.
    const std::unique_ptr<Light> omni = MakeLight(Light::kOmni, {0, 0, 0, 1});
    EXPECT_TRUE(omni->VolumeCrossesPlane({0, 1, 0, -10.05f}, nullptr, 0));
    EXPECT_FALSE(omni->VolumeCrossesPlane({0, 1, 0, -10.2f}, nullptr, 0));

    const std::unique_ptr<Light> spot = MakeLight(Light::kSpot, {0, 0, 0, 1});
    const std::vector<Vector4> axis = {{0, 0, 0, 1}, {0, 0, 1, 1}};
    // The two points scale to z = 0 and 10.5. Against this plane they give -5 and 5.5, so it is
    // crossed; the next gives 5 and 15.5, both on one side. In the last the far point just touches
    // the plane, which is not a crossing.
    EXPECT_TRUE(spot->VolumeCrossesPlane({0, 0, 1, -5}, axis.data(), axis.size()));
    EXPECT_FALSE(spot->VolumeCrossesPlane({0, 0, 1, 5}, axis.data(), axis.size()));
    EXPECT_FALSE(spot->VolumeCrossesPlane({0, 0, 1, -10.5f}, axis.data(), axis.size()));
}

TEST_F(LightVolumeTest, ViewSpaceParametersFollowTheCamera)
{
    PlaceCamera({0, 0, 10, 1}, {0, 0, -1, 0});
    const float cos35 = std::cos(35.0f * kRadiansPerDegree);
    const float cos15 = std::cos(15.0f * kRadiansPerDegree);
    struct Case
    {
        std::int32_t type;
        Vector4 direction;
        Vector4 parameters;
    };
    // For the spot the last two values turn a cosine into a fade from 0 at the outer angle to 1 at
    // the inner: subtract cos 35, then multiply by 1 / (0.966 - 0.819), about 6.81.
    for (const Case& c : {Case{Light::kSpot, {0, 0, 1, 0}, {0.125f, 10, cos35, 1.0f / (cos15 - cos35)}},
                          Case{Light::kOmni, {0, 0, 0, 0}, {0.125f, 10, -10, 1}}})
    {
        const std::unique_ptr<Light> light = MakeLight(c.type, {1, 2, -3, 1});
        light->SetDiffuseColor({0.5f, 1, 0, 0.5f});
        light->SetSpecularColor({0.25f, 0, 1, 0});
        light->Render();
        Vector4 position, direction, diffuse, specular, parameters;
        light->GetViewSpaceParameters(position, direction, diffuse, specular, parameters);
        ExpectVectorNear(position, {1, 2, -13, 2});
        ExpectVectorNear(direction, c.direction);
        // Colours are raised to the power 2.2, so 0.5 becomes about 0.218 while 0 and 1 stay as
        // they are. The fourth component comes out as 1 whatever was set.
        ExpectVectorNear(diffuse, {std::pow(0.5f, 2.2f), 1, 0, 1});
        ExpectVectorNear(specular, {std::pow(0.25f, 2.2f), 0, 1, 1});
        ExpectVectorNear(parameters, c.parameters, 1e-3f);
    }
}
