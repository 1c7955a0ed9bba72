#include "support/DemoMissionFrameGlTest.h"

#include "game/world/SolarSystem.h"

#include "render/Renderer.h"
#include "render/SkyBox.h"

// The mission's scene as the GL renderer draws it: the carrier, its hangar
// and shadows, the sun and the stars.
namespace
{
using DemoMissionSceneFrameGlTest = DemoMissionFrameGlTest;
}

// TOLV_MISSION_FRAME_FOLDER=<folder> keeps the pictures as PNG files.
TEST_F(DemoMissionSceneFrameGlTest, TheFirstMissionShowsTheTexturedCarrierTheStarsAndTheSun)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Vector4 eye = kBesideTheCarrier;

    // The carrier's hull: grey panels with darker seams and its blue stripe,
    // where a missing texture leaves one flat colour.
    const Ship* carrier = FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    const Vector4 hull = carrier->GetEntity()->position;
    GoldenImage::Picture picture = RenderView(eye, hull);
    const std::pair<int, int> hullCentre = PixelOf(hull);
    const auto panel = [](const MissionPixel& p) { return p.r > 120 && std::abs(p.r - p.b) < 40; };
    const auto stripe = [](const MissionPixel& p) { return p.b > 100 && p.b > p.r + 30; };
    const auto seam = [](const MissionPixel& p) { return p.r > 40 && p.r < 140 && std::abs(p.r - p.b) < 40; };
    EXPECT_GT(CountAround(picture, hullCentre, 120, panel), 2000);
    EXPECT_GT(CountAround(picture, hullCentre, 120, stripe), 200);
    EXPECT_GT(CountAround(picture, hullCentre, 120, seam), 200);

    // The sun: a yellow disc in its own colours, with the stars around it.
    const Vector4 sun =
        SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    picture = RenderView(eye, sun);
    const std::pair<int, int> sunCentre = PixelOf(sun);
    const MissionPixel disc = At(picture, sunCentre.first, sunCentre.second);
    EXPECT_GT(disc.r, 180);
    EXPECT_GT(disc.r, disc.b + 60);
    const auto star = [](const MissionPixel& p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    const auto darkSky = [](const MissionPixel& p) { return p.r < 30 && p.g < 30 && p.b < 40; };
    const int stars = CountAround(picture, {kMissionFrameWidth / 2, kMissionFrameHeight / 2}, 640, star) -
                      CountAround(picture, sunCentre, 60, star);
    EXPECT_GT(stars, 500);
    EXPECT_GT(CountAround(picture, {kMissionFrameWidth / 2, kMissionFrameHeight / 2}, 640, darkSky),
              kMissionFrameWidth * kMissionFrameHeight / 2);
}

// The mission starts in the carrier's hangar: the view looks up through its
// open bay at the parked fighter, clear of the hangar's menu.
TEST_F(DemoMissionSceneFrameGlTest, TheMissionStartsWithTheFighterParkedInTheCarriersHangar)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    game.presentationAllowed = true;
    for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
        game.Update(kFlightFrameSeconds);
    for (int frame = 0; frame < 3; ++frame)
        RenderFrame();
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/hangar.png");
    // The hangar's menu, with the fighter's light hull seen through the
    // open bay above it and the carrier's dark plating around the bay,
    // where open space would show only black sky and stars.
    const Ship* fighter = game.GetPlayer()->GetShip();
    ASSERT_NE(fighter, nullptr);
    const std::pair<int, int> parked = PixelOf(fighter->GetEntity()->position);
    EXPECT_GT(parked.second, 100);
    EXPECT_LT(parked.second, 230);
    const auto lightHull = [](const MissionPixel& p) { return p.r > 150 && std::abs(p.r - p.b) < 40; };
    const auto plating = [](const MissionPixel& p) { return p.r > 25 && p.r < 90 && std::abs(p.r - p.b) < 30; };
    // The hull alone, with the menu's white captions away to the right.
    EXPECT_GT(CountAround(picture, parked, 60, lightHull), 1000);
    EXPECT_GT(CountAround(picture, {kMissionFrameWidth / 4, kMissionFrameHeight / 4}, 100, plating), 10000);
}

// The light round the sun, its glow sprites and lens flares, is soft:
// bright at the sun, the dark sky at the corners of their quads, where a
// flat texture shows grey squares.
TEST_F(DemoMissionSceneFrameGlTest, TheSunsGlowAndFlaresAreSoftLightWithoutSquares)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    // The bodies stand about the flying camera, so each view looks from it.
    const auto sunNow = [] {
        return SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    };
    // Two seconds of the glow's emitter, a frame drawn every quarter.
    for (int frame = 0; frame < 8; ++frame)
    {
        game.Update(0.25f);
        RenderView(GetRenderer()->camera->position, sunNow());
    }
    const Vector4 sun = sunNow();
    const GoldenImage::Picture picture = RenderView(GetRenderer()->camera->position, sun);
    const std::pair<int, int> centre = PixelOf(sun);
    const MissionPixel middle = At(picture, centre.first, centre.second);
    EXPECT_GT(middle.r + middle.g + middle.b, 600);
    // Diagonal points inside the largest quad drawn, the flare round the
    // sun (256 pixels each side of it), yet beyond its disc.
    const auto darkSky = [](const MissionPixel& p) { return p.r < 30 && p.g < 30 && p.b < 40; };
    for (const auto& [dx, dy] : {std::pair{-250, -250}, {250, -250}, {-250, 250}, {250, 250}})
        EXPECT_GT(CountAround(picture, {centre.first + dx, centre.second + dy}, 10, darkSky), 300) << dx << "," << dy;

    // The flares show: their halo lights the sky round the sun's disc, light
    // that is gone once the sky box draws no flares, as when it has no sheet
    // to draw them with.
    const auto haloLight = [&centre](const GoldenImage::Picture& view) {
        long light = 0;
        for (const auto& [dx, dy] : {std::pair{-80, -80}, {80, -80}, {-80, 80}, {80, 80}})
            light += LightAround(view, {centre.first + dx, centre.second + dy}, 20);
        return light;
    };
    const long withFlares = haloLight(picture);
    GetRenderer()->skyBox->ClearFlares();
    GoldenImage::Picture withoutFlares;
    for (int frame = 0; frame < 3; ++frame)
        withoutFlares = RenderView(GetRenderer()->camera->position, sun);
    const long skyAlone = haloLight(withoutFlares);
    EXPECT_GT(withFlares, skyAlone + skyAlone / 2) << withFlares << " with the flares, " << skyAlone << " without";
}

// The sun is a ball: round where the camera looks straight at it, and
// towards the frame's side wider only as the perspective widens everything
// there (by 1 / cos of its angle off the view's axis), never squashed.
TEST_F(DemoMissionSceneFrameGlTest, TheSunIsRoundAndTowardsTheSideOnlyAsWideAsThePerspectiveMakesIt)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Vector4 eye = GetRenderer()->camera->position;
    const Vector4 sun =
        SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
    const Vector4 toSun = Normalize3(Vector4Difference(sun, eye));
    // Turning about an up square to the sun's direction moves the sun
    // straight across the frame.
    const Vector4 right = Normalize3(Cross3(toSun, {0.0f, 1.0f, 0.0f, 0.0f}));
    const Vector4 up = Normalize3(Cross3(right, toSun));
    // The disc's yellow, not the white stars around it.
    const auto disc = [](const MissionPixel& p) { return p.r > 200 && p.g > 150 && p.b < p.r - 60; };
    for (const float degrees : {0.0f, 28.0f})
    {
        const float angle = degrees * 3.14159265f / 180.0f;
        const Vector4 look = Vector4Sum(Vector4Scaled(toSun, std::cos(angle)), Vector4Scaled(right, std::sin(angle)));
        const GoldenImage::Picture picture = RenderView(eye, Vector4Sum(eye, look), up);
        const std::pair<int, int> centre = PixelOf(sun);
        int left = kMissionFrameWidth;
        int rightmost = -1;
        int top = kMissionFrameHeight;
        int bottom = -1;
        for (int y = std::max(0, centre.second - 80); y < std::min(kMissionFrameHeight, centre.second + 80); ++y)
            for (int x = std::max(0, centre.first - 80); x < std::min(kMissionFrameWidth, centre.first + 80); ++x)
            {
                if (!disc(At(picture, x, y)))
                    continue;
                left = std::min(left, x);
                rightmost = std::max(rightmost, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(rightmost, left) << degrees;
        const float width = static_cast<float>(rightmost - left + 1);
        const float height = static_cast<float>(bottom - top + 1);
        EXPECT_GT(height, 20.0f) << degrees;
        EXPECT_NEAR(width / height, 1.0f / std::cos(angle), 0.08f) << degrees << ": " << width << " x " << height;
    }
}

// The carrier casts the sun's shadow and takes it: in flight, with the sun
// standing over its back to one side, the bridge tower's shadow darkens the
// deck beside it, which the sun lights on the tower's other side. The sky's
// ambient light is black, so a shadowed deck shows only what other lights
// give it.
TEST_F(DemoMissionSceneFrameGlTest, TheCarriersBridgeTowerShadowsItsDeck)
{
    ASSERT_NO_FATAL_FAILURE(FlyAndDrawTheFirstFrame());
    const Ship* carrier = FindShip(DemoRecordIds::kHomeCarrier);
    ASSERT_NE(carrier, nullptr);
    const std::vector<DemoModelShape> hull = CarrierHullBoxes();
    ASSERT_GE(hull.size(), 2u);
    const Vector4 toSun = Normalize3({1.0f, 1.0f, 0.2f, 0.0f});
    const Vector4 toSunInCarrier = DirectionInCarrier(*carrier, toSun);

    // A point in the middle of the tower's shadow, and one as far on the
    // tower's sunlit side, with nothing between it and the sun.
    const DemoModelShape& body = hull[0];
    const DemoModelShape& tower = hull[1];
    const float deck = body.centre[1] + body.size[1];
    const float rise = tower.centre[1] + tower.size[1] - deck;
    const float reach = rise * toSunInCarrier.x / toSunInCarrier.y;
    const Vector4 shaded = {tower.centre[0] - tower.size[0] - reach * 0.5f, deck,
                            tower.centre[2] - rise * toSunInCarrier.z / toSunInCarrier.y * 0.5f, 1.0f};
    const Vector4 sunlit = {tower.centre[0] + tower.size[0] + reach * 0.5f, deck, shaded.z, 1.0f};
    ASSERT_TRUE(RayMeetsBox(shaded, toSunInCarrier, tower));
    for (const DemoModelShape& box : hull)
        ASSERT_FALSE(RayMeetsBox(sunlit, toSunInCarrier, box));

    // Looking down at the deck; a frame shows the exposure measured on the
    // frame before it.
    const Vector4 above = CarrierToWorld(*carrier, {tower.centre[0], deck + 30.0f, tower.centre[2] + 25.0f, 1.0f});
    const Vector4 towerFoot = CarrierToWorld(*carrier, {tower.centre[0], deck, tower.centre[2], 1.0f});
    LightFrom(toSun);
    RenderView(above, towerFoot);
    const GoldenImage::Picture deckView = RenderView(above, towerFoot);
    const long inTheShadow = LightAround(deckView, PixelOf(CarrierToWorld(*carrier, shaded)), 6);
    const long inTheSun = LightAround(deckView, PixelOf(CarrierToWorld(*carrier, sunlit)), 6);
    EXPECT_GT(inTheSun, 12 * 12 * 300) << "the sunlit deck is not lit";
    EXPECT_LT(inTheShadow * 2, inTheSun) << inTheShadow << " in the tower's shadow, " << inTheSun << " in the sun";
}
