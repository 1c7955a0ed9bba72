#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/HudQuads.h"
#include "game/world/MapFleetList.h"
#include "game/world/SolarSystem.h"
#include "game/world/StrategicMap.h"

#include "support/ShipScene.h"
#include "ui/Canvas2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Off the centre line, so a fog upside down would miss it.
const Vector4 kRevealed{100.0f, 0.0f, 30.0f, 0.0f};

// The map opened on the headless GL device at 320 x 180 over a black frame
// without a scene, and read back. Its quads are plain white squares from
// QUAD records (1688.9 record units are the screen's width); the panel's
// own is larger than the panel, so it fills it.
class StrategicMapDrawTest : public ShipScene
{
protected:
    static constexpr std::int32_t kScreenWidth = 320;
    static constexpr std::int32_t kScreenHeight = 180;
    static constexpr float kAspect = static_cast<float>(kScreenHeight) / kScreenWidth;
    static constexpr float kReferenceWidth = 320.0f * 950.0f / 180.0f;
    static constexpr std::int32_t kFleetQuad = 300;
    static constexpr std::int32_t kPlayerQuad = 301;
    static constexpr std::uint32_t kBlack = 0x000000u;
    static constexpr std::uint32_t kWhite = 0xFFFFFFu;

    StrategicMapDrawTest()
    {
        deviceKind_ = DAL_DEVICE_GLSL;
        backBufferWidth_ = kScreenWidth;
        backBufferHeight_ = kScreenHeight;
        renderPath_ = Renderer::kPathNull;
    }

    static ParameterElement Quad(std::int32_t id, float pixels, bool centred)
    {
        const float size = pixels * kReferenceWidth / kScreenWidth;
        return {"QUAD", {{"ID", id}, {"w", size}, {"h", size}, {"center", centred ? 1 : 0}}};
    }

    void SetUp() override
    {
        ShipScene::SetUp();
        ReadRecords({Quad(StrategicMap::kBackgroundQuad, 400.0f, false), Quad(StrategicMap::kCursorQuad, 2.0f, true),
                     Quad(StrategicMap::kFogRevealQuad, 30.0f, true), Quad(kFleetQuad, 8.0f, true),
                     Quad(kPlayerQuad, 4.0f, true)});
        HudQuads::Instance().Build(kScreenWidth, kScreenHeight);
        GetRenderer()->clearColor[3] = 1.0f;
        map.SetupForMission(kAspect);
        map.Open(true);
        // The player far off to the left, its line and circle out of the
        // way of the points read.
        player.mapPosition = {-200.0f, 0.0f, 0.0f, 0.0f};
        player.quadId = kPlayerQuad;
        player.jumpRange = 10.0f;
        map.SetCursor({-200.0f, 0.0f});
    }

    void TearDown() override
    {
        FleetManager::Instance().Clear();
        MapFleetList::Instance().Select(nullptr);
        HudQuads::Instance().Clear();
        Canvas2D::DeleteInstance();
        ShipScene::TearDown();
    }

    // One frame: the fog layer redrawn with a scan of radius 40 at the
    // reveal point when asked, then the map on the overlay; rows from the
    // top, red in the low byte.
    std::vector<std::uint32_t> Frame(bool reveal)
    {
        Renderer& renderer = *GetRenderer();
        Canvas2D* canvas = Canvas2D::Instance();
        if (reveal)
        {
            map.BeginFog();
            map.RevealArea(kRevealed, 40.0f);
            map.EndFog();
        }
        canvas->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        map.Draw(player, {});
        canvas->End();
        renderer.Update();
        renderer.Render(nullptr, false, false, nullptr);
        std::vector<std::uint32_t> bottomUp(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
        EXPECT_TRUE(renderer.device->ReadBackbuffer(bottomUp.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4));
        std::vector<std::uint32_t> pixels(bottomUp.size());
        for (std::int32_t row = 0; row < kScreenHeight; ++row)
            std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(kScreenHeight - 1 - row) * kScreenWidth,
                        kScreenWidth, pixels.begin() + static_cast<std::ptrdiff_t>(row) * kScreenWidth);
        return pixels;
    }

    // The colour under a world point of the map, without its alpha.
    std::uint32_t AtWorld(const std::vector<std::uint32_t>& pixels, float x, float z) const
    {
        return At(pixels, map.WorldToScreen({x, 0.0f, z, 0.0f}));
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, const StrategicMap::Point& point)
    {
        const auto column = static_cast<std::int32_t>(point.x * kScreenWidth);
        const auto row = static_cast<std::int32_t>(point.y * kScreenWidth);
        return pixels[static_cast<std::size_t>(row) * kScreenWidth + static_cast<std::size_t>(column)] & 0xFFFFFFu;
    }

    StrategicMap map;
    StrategicMap::PlayerMark player;
};
} // namespace

TEST_F(StrategicMapDrawTest, ThePanelCoversItsRectangleAndAVisibleFleetIsDrawnOnIt)
{
    FleetManager& fleets = FleetManager::Instance();
    Fleet& shown = fleets.AddFleet(std::make_unique<Fleet>(1));
    shown.SetVisibility(1.0f);
    shown.SetMapQuadId(kFleetQuad);
    shown.SetPosition({50.0f, 0.0f, -20.0f, 0.0f});
    Fleet& hidden = fleets.AddFleet(std::make_unique<Fleet>(2));
    hidden.SetMapQuadId(kFleetQuad);
    hidden.SetPosition({50.0f, 0.0f, 20.0f, 0.0f});
    HudQuads::Instance().SetQuadColour(kFleetQuad, static_cast<std::int32_t>(0xFF0000FFu));
    hidden.SetVisibility(1.0f);
    map.Refresh(SolarSystem::Instance(), fleets);
    // A listed fleet that ran out of sight since the refresh is not drawn.
    hidden.SetVisibility(0.0f);

    const std::vector<std::uint32_t> pixels = Frame(false);
    EXPECT_EQ(AtWorld(pixels, 50.0f, -20.0f), 0x0000FFu);
    EXPECT_NE(AtWorld(pixels, 50.0f, 20.0f), 0x0000FFu);
    EXPECT_NE(AtWorld(pixels, 50.0f, 20.0f), kBlack);
    // Outside the panel the frame stays black.
    EXPECT_EQ(At(pixels, {0.1f, 0.5f * kAspect}), kBlack);
    EXPECT_EQ(At(pixels, {0.6f, 0.02f}), kBlack);
}

TEST_F(StrategicMapDrawTest, TheClosedPanelDrawsNothing)
{
    map.Close(true);
    const std::vector<std::uint32_t> pixels = Frame(false);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return (pixel & kWhite) == 0; }));
}

TEST_F(StrategicMapDrawTest, TheFogLayerIsGreyExceptWhereAScanRevealedIt)
{
    Frame(true);
    // 0.7 grey with the disc cut out at the scan's texture point, the top
    // row first.
    const RefHolder<DAL_Texture2D> target = Canvas2D::GetLayerTarget(StrategicMap::kFogLayer);
    ASSERT_TRUE(target);
    constexpr std::uint32_t kSide = StrategicMap::kFogPixels;
    std::vector<std::uint32_t> stored(std::size_t{kSide} * kSide);
    ASSERT_TRUE(GetRenderer()->device->ReadTextureData(stored.data(), RefHolder<DAL_Texture>(target), 0, 0, 0));
    const auto at = [&](const StrategicMap::Point& point) {
        const auto x = static_cast<std::uint32_t>(point.x * kSide);
        const auto y = static_cast<std::uint32_t>(point.y * kSide);
        return stored[std::size_t{y} * kSide + x] & 0xFFFFFFu;
    };
    EXPECT_EQ(at(StrategicMap::FogPoint(kRevealed)), kWhite);
    EXPECT_NEAR(static_cast<int>(at(StrategicMap::FogPoint({kRevealed.x, 0.0f, -kRevealed.z, 0.0f})) & 0xFFu), 179, 2);
}

TEST_F(StrategicMapDrawTest, TheJumpRangeCircleHasTheRangeOverTheZoomAsItsRadius)
{
    // The least range, 10, at zoom 100: a radius of a tenth of the width.
    map.SetZoom(100.0f);
    player.mapPosition = {map.GetCentre().x, 0.0f, map.GetCentre().y, 0.0f};
    const StrategicMap::Point centre = map.WorldToScreen(player.mapPosition);
    const std::vector<std::uint32_t> pixels = Frame(false);
    const auto bluish = [&](float x, float y) {
        // The one-pixel line may fall on either neighbour.
        for (const float dx : {-1.0f, 0.0f, 1.0f})
        {
            const std::uint32_t pixel = At(pixels, {x + dx / kScreenWidth, y});
            if ((pixel & 0xFFu) < (pixel >> 16 & 0xFFu))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(bluish(centre.x + 0.1f, centre.y));
    EXPECT_FALSE(bluish(centre.x + 0.13f, centre.y));
    EXPECT_FALSE(bluish(centre.x + 0.07f, centre.y));
}


TEST_F(StrategicMapDrawTest, TheFogDarkensThePanelToSevenTenthsExceptWhereAScanRevealedIt)
{
    // Zoomed out so the revealed point lies on the panel; the fog's target
    // exists from the first frame's flush on.
    map.SetZoom(500.0f);
    Frame(true);
    const std::vector<std::uint32_t> pixels = Frame(true);
    EXPECT_EQ(AtWorld(pixels, kRevealed.x, kRevealed.z), kWhite);
    // The mirror image of the point in the map's centre line stays fogged.
    for (const StrategicMap::Point& fogged : {StrategicMap::Point{kRevealed.x, -kRevealed.z}, {-100.0f, 60.0f}})
    {
        const std::uint32_t pixel = AtWorld(pixels, fogged.x, fogged.y);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFFu), 179, 2) << fogged.x << ", " << fogged.y;
        EXPECT_EQ(pixel, (pixel & 0xFFu) * 0x010101u);
    }
}
