/*
 * Places a system's bodies around the camera and checks how they are saved, lit, scaled and hidden
 * by each other. Order in the list carries meaning: index 0 is the backdrop, index 1 the sun, and
 * later bodies are planets that can hide the sun or block a jump. Most tests load records through
 * a document, set the map position and then call the one update they examine. The map position is
 * where the bodies are seen from, while the camera is where they are drawn around.
 */
#include "game/world/SolarSystem.h"

#include "core/ElementAttributes.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"
#include "scene/ModelObject.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/DocumentRoundTrip.h"
#include "support/RecordingEffect.h"
#include "support/SolarSystemDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
    // Compares w too. A tolerance of 0 asks for exact equality, which suits values that are merely
    // copied.
    void ExpectSolarVectorNear(const Vector4& actual, const Vector4& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
        EXPECT_NEAR(actual.w, expected.w, tolerance);
    }

    class SolarSystemTest : public ::testing::Test
    {
    protected:
        SolarSystemTest() { UseRecordingEffects(); }
        ~SolarSystemTest() override
        {
            // Members are destroyed after the destructor body. The bodies therefore have to be
            // cleared here by hand, while their scene objects and the effect manager still exist.
            solarSystem.Clear();
            DeleteAllSceneObjects();
            DestroyVisualEffectManager();
            // The log is static and would otherwise carry entries into the next test.
            RecordingEffect::log.clear();
        }

        void Load(const std::vector<SolarBodyRecord>& bodies)
        {
            ReadSolarBodies(WriteSolarBodies(bodies, false), false, &solarSystem);
            // A failed ASSERT leaves this helper but not the calling test, which would go on with
            // the wrong number of bodies.
            ASSERT_EQ(solarSystem.GetCount(), bodies.size());
        }

        SolarSystem solarSystem;
    };
} // namespace

// Goes through two documents: hand-made records are read into one system, which is written and
// read into another. The first step checks how attributes are interpreted, the second that writing
// reverses it.
TEST_F(SolarSystemTest, DocumentRoundTripKeepsEveryBodyInBothEncodings)
{
    for (const bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "xml" : "binary");
        SolarBodyRecord shining;
        shining.position = {10.0f, -20.0f, 30.0f, 1.0f};
        shining.scale = 4.0f;
        shining.mapRadius = 12.5f;
        shining.rotateSpeed = 100.0f;
        shining.lightRange = 30.0f;
        SolarBodyRecord dim;
        dim.lightRange = 0.5f;
        dim.effect = "Particles/Glow.prt";
        SolarSystem read;
        ReadSolarBodies(WriteSolarBodies({shining, dim}, xml), xml, &read);
        ASSERT_EQ(read.GetCount(), 2u);
        const Planet& planet = read.GetPlanet(0);
        // The document's speed of 100 becomes 0.36 radians a second.
        EXPECT_FLOAT_EQ(planet.GetRotationSpeed(), 0.36f);
        EXPECT_FLOAT_EQ(planet.GetMapRadius(), 12.5f);
        EXPECT_EQ(planet.GetMapQuadId(), 17);
        ExpectSolarVectorNear(planet.GetPosition(), shining.position, 0.0f);
        EXPECT_EQ(planet.GetEntity().GetModel(), nullptr);
        // The cast is unchecked, so the light type is tested right after the null check.
        const auto* light = static_cast<const Light*>(planet.GetEntity().GetAttached());
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetLightType(), Light::kOmni);
        // The saved range is the light's near distance, and the light ends one unit beyond it: 30
        // and 31.
        EXPECT_FLOAT_EQ(light->GetNearDistance(), 30.0f);
        EXPECT_FLOAT_EQ(light->GetRange(), 31.0f);
        ExpectSolarVectorNear(light->GetDiffuseColor(), {0.5f, 0.25f, 0.125f, 1.0f}, 0.0f);
        ExpectSolarVectorNear(light->GetColor0(), {0.1f, 0.2f, 0.3f, 0.0f}, 0.0f);
        ExpectSolarVectorNear(light->GetSpecularColor(), {1.0f, 0.0f, 1.0f, 1.0f}, 0.0f);
        // A background body: its effect is drawn behind the scene.
        const VisualEffectObject* effect = read.GetPlanet(1).GetEntity().GetEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->renderLayer, SceneObject::kBackgroundLayer);

        std::vector<float> speeds;
        std::vector<float> ranges;
        std::vector<std::string> meshes;
        std::vector<std::string> effects;
        SolarSystem again;
        // The callback sees the raw attributes of the written document, which shows the stored
        // values before the second system interprets them.
        ReadSolarBodies(DocumentRoundTrip(xml).Write([&](DataWriter& writer) { read.Write(writer); }), xml, &again,
                   [&](ElementAttributes& attributes) {
                       speeds.push_back(attributes.GetFloat("rotatespeed"));
                       ranges.push_back(attributes.GetFloat("LightRange"));
                       // An empty text, which older files leave out.
                       const char* mesh = attributes.GetString("mesh");
                       meshes.emplace_back(mesh != nullptr ? mesh : "");
                       const char* fx = attributes.GetString("fx");
                       effects.emplace_back(fx != nullptr ? fx : "");
                   });
        ASSERT_EQ(again.GetCount(), 2u);
        ASSERT_EQ(speeds.size(), 2u);
        // The speed is converted to radians and back, so it returns with a small rounding error.
        EXPECT_NEAR(speeds[0], 100.0f, 1e-3f);
        // The written range is the light's own, which is never below 1.
        EXPECT_EQ(ranges, (std::vector<float>{30.0f, 1.0f}));
        EXPECT_EQ(meshes, (std::vector<std::string>{"", ""}));
        EXPECT_EQ(effects, (std::vector<std::string>{"", "Particles/Glow.prt"}));
        EXPECT_EQ(again.GetPlanet(0).GetEntity().GetModel(), nullptr);
        EXPECT_FLOAT_EQ(again.GetPlanet(0).GetRotationSpeed(), planet.GetRotationSpeed());
        EXPECT_FLOAT_EQ(again.GetPlanet(0).GetScale(), 4.0f);
        ExpectSolarVectorNear(again.GetPlanet(0).GetPosition(), shining.position, 0.0f);
        // These two systems are locals which the fixture's destructor does not reach, so they are
        // cleared here.
        read.Clear();
        again.Clear();
    }
}

// The viewers stand before the sun, beyond it, to the side and on the sun itself at z = 1000. The
// backdrop must not count as something that hides it.
TEST_F(SolarSystemTest, WithOnlyBackdropAndSunTheSunIsAlwaysSeen)
{
    Load(SolarBackdropAndSun());
    const Vector4 viewers[] = {{0, 0, 0, 0}, {0, 0, 2000, 0}, {-500, 300, 999, 1}, {0, 0, 1000, 1}};
    for (const Vector4& viewer : viewers)
        EXPECT_TRUE(solarSystem.IsSunVisible(viewer)) << viewer.x << " " << viewer.y << " " << viewer.z;
}

// The hiding radius is scale times factor. At 1.35 it is 13.5, so an offset of 20 is clear and 13
// is hidden. At 1.0 it is 10 and 13 is clear again, and at 0.1 a moon right on the line still
// hides the sun.
TEST_F(SolarSystemTest, AMoonHidesTheSunOnlyWithinItsScaleTimesTheFactor)
{
    struct Case
    {
        float offset;
        float factor;
        bool visible;
    };
    // A moon of scale 10 halfway to the sun, the given distance off the
    // sight line.
    const Case cases[] = {{20.0f, 1.35f, true}, {13.0f, 1.35f, false}, {13.0f, 1.0f, true}, {0.0f, 0.1f, false}};
    for (const Case& c : cases)
    {
        // Load compares the count with its own bodies, so those of the last case have to be gone.
        solarSystem.Clear();
        std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
        SolarBodyRecord moon;
        moon.position = {c.offset, 0.0f, 500.0f, 1.0f};
        moon.scale = 10.0f;
        bodies.push_back(moon);
        Load(bodies);
        solarSystem.SetPlanetScaleFactor(c.factor);
        EXPECT_EQ(solarSystem.IsSunVisible({0, 0, 0, 0}), c.visible) << c.offset << " x " << c.factor;
    }
}

// The sun is the second body, so with none or one there is nothing to light the scene. The sky
// parameters must then stay as the caller passed them.
TEST_F(SolarSystemTest, FewerThanTwoBodiesMeanNoSun)
{
    SkyParameters untouched;
    SkyParameters parameters;
    solarSystem.ApplySunLight(parameters);
    EXPECT_FALSE(solarSystem.IsSunVisible({0, 0, 0, 0}));
    EXPECT_TRUE(SkyParameters::Equals(parameters, untouched));

    Load({SolarBodyRecord{}});
    EXPECT_FALSE(solarSystem.HasSun());
    EXPECT_FALSE(solarSystem.IsSunVisible({0, 0, 0, 0}));
    solarSystem.ApplySunLight(parameters);
    EXPECT_TRUE(SkyParameters::Equals(parameters, untouched));
    EXPECT_FLOAT_EQ(parameters.flareStrength, untouched.flareStrength);
    // These calls have no result to compare. They must simply get through with a single body, even
    // though ReplacePlanet3 is meant for index 3.
    solarSystem.UpdatePlanetScales();
    solarSystem.UpdateSunLight();
    solarSystem.PlaceLights();
    solarSystem.HideAll();
    solarSystem.ReplacePlanet3();
    EXPECT_TRUE(solarSystem.IsPathClear({0, 0, 0, 0}, {100, 0, 0, 0}));
}

// The sun stands at z = 1000 and the planet at z = -500. From the origin the planet lies behind
// the viewer, while from z = -1000 it is on the line to the sun.
TEST_F(SolarSystemTest, SunLightFollowsTheSunAndGoesOutBehindAPlanet)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    SolarBodyRecord planet;
    planet.position = {0.0f, 0.0f, -500.0f, 1.0f};
    planet.scale = 10.0f;
    bodies.push_back(planet);
    Load(bodies);
    solarSystem.SetAtmosphere({0.9f, 0.8f, 0.7f, 0.0f}, {0.3f, 0.3f, 0.3f, 1.0f});
    solarSystem.SetFlare(0.75f);

    // Between the planet and the sun: lit, the light running away from it.
    SkyParameters lit;
    solarSystem.SetMapPosition({0.0f, 0.0f, 0.0f, 1.0f});
    solarSystem.ApplySunLight(lit);
    ExpectSolarVectorNear(lit.sunDirection, {0.0f, 0.0f, -1.0f, 0.0f}, 1e-6f);
    ExpectSolarVectorNear(lit.skySunDirection, {0.0f, 0.0f, -1.0f, 0.0f}, 1e-6f);
    EXPECT_FLOAT_EQ(lit.flareStrength, 0.75f);
    ExpectSolarVectorNear(lit.sunColor, {0.9f, 0.8f, 0.7f, 0.0f}, 0.0f);
    ExpectSolarVectorNear(lit.sunSpecular, {0.3f, 0.3f, 0.3f, 1.0f}, 0.0f);

    // Behind the planet: dark, but the sky still shows the sun's colours.
    SkyParameters shaded;
    solarSystem.SetMapPosition({0.0f, 0.0f, -1000.0f, 1.0f});
    solarSystem.ApplySunLight(shaded);
    ExpectSolarVectorNear(shaded.sunDirection, {0.0f, 0.0f, -1.0f, 0.0f}, 1e-6f);
    EXPECT_FLOAT_EQ(shaded.flareStrength, 0.0f);
    ExpectSolarVectorNear(shaded.sunColor, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
    // Dark means black with w still at 1 for the specular colour, whereas the diffuse colour goes
    // to 0 in all four components.
    ExpectSolarVectorNear(shaded.sunSpecular, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    for (const SkyParameters* parameters : {&lit, &shaded})
    {
        ExpectSolarVectorNear(parameters->skySunColor, {0.9f, 0.8f, 0.7f, 0.0f}, 0.0f);
        ExpectSolarVectorNear(parameters->skySunSpecular, {0.3f, 0.3f, 0.3f, 1.0f}, 0.0f);
    }

    // Standing on the sun gives no direction: the last one stays.
    SkyParameters onTheSun = lit;
    solarSystem.SetMapPosition({0.0f, 0.0f, 1000.0f, 1.0f});
    solarSystem.ApplySunLight(onTheSun);
    ExpectSolarVectorNear(onTheSun.sunDirection, lit.sunDirection, 0.0f);
}

// A body's drawn scale shrinks with its distance on the map: scale 5 at 1000 units comes out as
// 0.5.
TEST_F(SolarSystemTest, PlanetsScaleWithTheirMapDistance)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    SolarBodyRecord distant;
    distant.position = {1000.0f, 0.0f, 0.0f, 1.0f};
    distant.scale = 5.0f;
    SolarBodyRecord underfoot;
    underfoot.scale = 5.0f;
    bodies.push_back(distant);
    bodies.push_back(underfoot);
    Load(bodies);
    solarSystem.SetMapPosition({0.0f, 0.0f, 0.0f, 0.0f});
    solarSystem.UpdatePlanetScales();
    EXPECT_FLOAT_EQ(solarSystem.GetPlanet(2).GetEntity().GetScale(), 0.5f);
    // Standing on a body's map position: large, never infinite.
    const float closeScale = solarSystem.GetPlanet(3).GetEntity().GetScale();
    // The distance is 0 here and would be a division by zero. kMinimumScaleDistance takes its
    // place as the smallest divisor.
    EXPECT_TRUE(std::isfinite(closeScale));
    EXPECT_FLOAT_EQ(closeScale, 5.0f * SolarSystem::kScaleDistance / SolarSystem::kMinimumScaleDistance);
    // The backdrop and the sun keep the scale they were read with.
    EXPECT_FLOAT_EQ(solarSystem.GetPlanet(0).GetEntity().GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(solarSystem.GetPlanet(1).GetEntity().GetScale(), 1.0f);
}

// Bodies are drawn 750 units from the camera in their direction from the map position. The sun's
// (0, 0, 1) gives z = 7 + 750 = 757. The planet at (300, 0, 400) has direction (0.6, 0, 0.8),
// which adds 450 and 600 to the camera's x and z.
TEST_F(SolarSystemTest, BodiesStandAroundTheCameraAsSeenFromTheMapPosition)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    SolarBodyRecord planet;
    planet.position = {300.0f, 0.0f, 400.0f, 1.0f};
    planet.rotateSpeed = 100.0f;
    SolarBodyRecord underfoot;
    bodies.push_back(planet);
    bodies.push_back(underfoot);
    Load(bodies);
    solarSystem.SetMapPosition({0.0f, 0.0f, 0.0f, 1.0f});
    const Vector4 camera = {5.0f, 6.0f, 7.0f, 1.0f};
    // Copied before Update turns the body, as the angle is measured between the two directions.
    const Vector4 forwardBefore = solarSystem.GetPlanet(2).GetEntity().forward;
    solarSystem.Update(0.5f, camera);

    ExpectSolarVectorNear(solarSystem.GetPlanet(0).GetEntity().position, camera, 0.0f);
    ExpectSolarVectorNear(solarSystem.GetPlanet(1).GetEntity().position, {5.0f, 6.0f, 757.0f, 1.0f}, 1e-3f);
    ExpectSolarVectorNear(solarSystem.GetPlanet(2).GetEntity().position, {455.0f, 6.0f, 607.0f, 1.0f}, 1e-3f);
    // 0.36 rad/s for half a second.
    const Vector4 forwardAfter = solarSystem.GetPlanet(2).GetEntity().forward;
    // Rounding can push the dot product of two unit vectors slightly above 1, where acos returns
    // not-a-number, hence the clamp.
    const float turned = std::acos(std::clamp(
        forwardBefore.x * forwardAfter.x + forwardBefore.y * forwardAfter.y + forwardBefore.z * forwardAfter.z,
        -1.0f, 1.0f));
    EXPECT_NEAR(turned, 0.18f, 1e-4f);
    // A body at the map position itself has no direction; it stays at the
    // camera rather than at not-a-number.
    ExpectSolarVectorNear(solarSystem.GetPlanet(3).GetEntity().position, camera, 0.0f);
}

// Map radius 30 around x = 100 covers 70 to 130 on the x axis. A path ending at 60 stops before
// it, and one 40 to the side misses it.
TEST_F(SolarSystemTest, JumpPathsAreBlockedOnlyByPlanetsTheStartIsOutside)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    SolarBodyRecord planet;
    planet.position = {100.0f, 0.0f, 0.0f, 1.0f};
    planet.mapRadius = 30.0f;
    bodies.push_back(planet);
    Load(bodies);
    struct Case
    {
        Vector4 start;
        Vector4 end;
        bool clear;
    };
    // Starting at 90 is 10 from the centre and so inside. Such a planet is ignored, since a ship
    // within its radius could otherwise never jump away.
    const Case cases[] = {
        {{0, 0, 0, 0}, {200, 0, 0, 0}, false},   // straight through
        {{0, 0, 0, 0}, {60, 0, 0, 0}, true},     // stops short
        {{0, 40, 0, 0}, {200, 40, 0, 0}, true},  // passes beside
        {{90, 0, 0, 0}, {300, 0, 0, 0}, true},   // starts inside, crosses it
        {{0, 0, 0, 0}, {0, 0, 0, 0}, true},      // no path at all
        {{100, 0, 0, 0}, {100, 0, 0, 0}, true},  // nor from the centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(solarSystem.IsPathClear(c.start, c.end), c.clear) << c.start.x << "," << c.start.y << " -> "
                                                                     << c.end.x << "," << c.end.y;
}

TEST_F(SolarSystemTest, TheFourthBodyTakesItsDestroyedLookAndStaysInTheBackground)
{
    std::vector<SolarBodyRecord> bodies = SolarBackdropAndSun();
    // Fills up with default records, which have neither mesh nor effect, so whatever body 3 shows
    // afterwards comes from ReplacePlanet3.
    bodies.resize(4);
    Load(bodies);
    solarSystem.ReplacePlanet3();
    const LitEntity& entity = solarSystem.GetPlanet(3).GetEntity();
    ASSERT_NE(entity.GetModel(), nullptr);
    ASSERT_NE(entity.GetEffect(), nullptr);
    // The new model and effect have to be put on the background layer again, or the planet would
    // be drawn among the scene's objects.
    EXPECT_EQ(entity.GetModel()->renderLayer, SceneObject::kBackgroundLayer);
    EXPECT_EQ(entity.GetEffect()->renderLayer, SceneObject::kBackgroundLayer);
    EXPECT_NE(entity.GetModel()->flags & SceneObject::kFlagVisible, 0u);
    // The neighbouring body must stay untouched.
    EXPECT_EQ(solarSystem.GetPlanet(2).GetEntity().GetModel(), nullptr);
}
