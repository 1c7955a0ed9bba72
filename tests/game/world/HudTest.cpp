#include "game/world/Hud.h"

#include "game/world/GameEntity.h"
#include "game/world/HudQuads.h"
#include "game/world/Missile.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "render/Camera.h"
#include "support/InterfaceDrawingTest.h"
#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
// The HUD of a player flying at the origin toward +z, drawn on the headless
// GL device at 320 x 180 over a black frame without a scene, and read back. Its quads are
// plain white squares from QUAD records (the reference layout scale makes
// 1688.9 record units the screen's width); ships fly hidden, so only the
// HUD covers pixels. A green framed party flies ahead, a blue unframed one
// behind.
class HudTest : public ShipScene
{
protected:
    static constexpr std::int32_t kScreenWidth = 320;
    static constexpr std::int32_t kScreenHeight = 180;
    static constexpr float kAspect = static_cast<float>(kScreenHeight) / kScreenWidth;
    static constexpr float kReferenceWidth = 320.0f * 950.0f / 180.0f;
    static constexpr std::int32_t kFrameQuad = 90;
    static constexpr std::int32_t kShieldBarQuad = 91;
    static constexpr std::int32_t kHitPointBarQuad = 92;
    static constexpr std::int32_t kOwnShipId = 7;
    // The gauge cluster's first quad; only the shield gauge (+2) is drawn.
    static constexpr std::int32_t kGauges = 100;
    // A two-barrelled gun with a sight, added by the tests that aim.
    static constexpr std::int32_t kSightedCannon = 25;
    static constexpr std::int32_t kSightQuad = 95;
    static constexpr std::uint32_t kBlack = 0x000000u;

    HudTest()
    {
        deviceKind_ = DAL_DEVICE_GLSL;
        backBufferWidth_ = kScreenWidth;
        backBufferHeight_ = kScreenHeight;
        // No scene beneath: the HUD alone over the cleared frame.
        renderPath_ = Renderer::kPathNull;
    }

    // A square QUAD record of that many screen pixels.
    static ParameterElement Quad(std::int32_t id, float pixels, bool centred)
    {
        const float size = pixels * kReferenceWidth / kScreenWidth;
        return {"QUAD", {{"ID", id}, {"w", size}, {"h", size}, {"center", centred ? 1 : 0}}};
    }

    void SetUp() override
    {
        ShipScene::SetUp();
        ReadRecords({ShipRecord(kShip, {{"HUD_quad_ID", kGauges}, {"shieldID", kShield}}),
                     ShipRecord(2, {{"cursorID", 0}}),
                     Quad(Hud::kFrontRadarQuad, 30.0f, true),
                     Quad(Hud::kRearRadarQuad, 30.0f, true),
                     Quad(Hud::kBlipQuad, 6.0f, true),
                     Quad(Hud::kTargetBlipQuad, 6.0f, true),
                     Quad(Hud::kHitFlashQuad, 4.0f, false),
                     Quad(kFrameQuad, 12.0f, true),
                     Quad(kShieldBarQuad, 20.0f, false),
                     Quad(kHitPointBarQuad, 20.0f, false),
                     {"QUAD", {{"ID", kGauges + 2}, {"w", 10.0f * kReferenceWidth / kScreenWidth},
                               {"h", 40.0f * kReferenceWidth / kScreenWidth}}},
                     Quad(kSightQuad, 16.0f, true),
                     Quad(Hud::kBarrelLightQuad, 4.0f, true),
                     {"CANNON",
                      {{"ID", kSightedCannon},
                       {"MID", kBullet},
                       {"shots", 1},
                       {"maxshots", 10},
                       {"barrelscount", 2},
                       {"scale", 1.0f},
                       {"HP", 100},
                       {"ammoQuadID", 96},
                       {"targetQuadID", kSightQuad},
                       {"turretmodel", std::string("Ships/Turret.mod")}}},
                     {"T_CURSOR",
                      {{"ID", 1},
                       {"quadID", kFrameQuad},
                       {"SHquadID", kShieldBarQuad},
                       {"HPquadID", kHitPointBarQuad},
                       {"offsetX_SH", -4.0f},
                       {"offsetX_HP", 2.0f}}}});
        HudQuads::Instance().Build(kScreenWidth, kScreenHeight);
        PartyRelations& parties = PartyRelations::Instance();
        parties.SetPartyConfig(2, 0, 255, 0, 1);
        parties.SetPartyConfig(3, 0, 0, 255, 0);

        ahead = &MakeShip(2, 20, 2, {0.0f, 0.0f, 40.0f, 0.0f});
        behind = &MakeShip(2, 21, 3, {0.0f, 0.0f, -40.0f, 0.0f});
        world.AddToWorld(ahead, true);
        world.AddToWorld(behind, true);
        player.Setup();
        own = &MakeShip(kShip, kOwnShipId, 0);
        own->SetAiState(Player::kFreeFlightState);
        world.StartMission(*own);
        player.TakeShip(*own);
        for (Ship* ship : {own, ahead, behind})
            ship->Hide();

        Camera& camera = *GetRenderer()->camera;
        camera.position = {0.0f, 0.0f, -10.0f, 1.0f};
        camera.direction = {0.0f, 0.0f, 1.0f, 0.0f};
        camera.up = {0.0f, 1.0f, 0.0f, 0.0f};
        camera.aspect = static_cast<float>(kScreenWidth) / kScreenHeight;
        camera.dirty = true;
        GetRenderer()->clearColor[3] = 1.0f;
    }

    void TearDown() override
    {
        PartyRelations& parties = PartyRelations::Instance();
        parties.SetPartyConfig(2, 0, 0, 0, 0);
        parties.SetPartyConfig(3, 0, 0, 0, 0);
        player.Release();
        world.Reset();
        HudQuads::Instance().Clear();
        Canvas2D::DeleteInstance();
        ShipScene::TearDown();
    }

    // One frame with whatever draw runs on the overlay, rows from the top,
    // red in the low byte.
    template <typename Draw>
    std::vector<std::uint32_t> Frame(Draw draw)
    {
        Renderer& renderer = *GetRenderer();
        Canvas2D* canvas = Canvas2D::Instance();
        canvas->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        draw();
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
    std::vector<std::uint32_t> HudFrame()
    {
        return Frame([this] { hud.Update(kAspect, false); });
    }

    // The colour under a point of the HUD's units, without its alpha.
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float y)
    {
        const auto column = static_cast<std::int32_t>(x * kScreenWidth);
        const auto row = static_cast<std::int32_t>(y * kScreenWidth);
        return pixels[static_cast<std::size_t>(row) * kScreenWidth + static_cast<std::size_t>(column)] & 0xFFFFFFu;
    }

    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    Hud hud{player, world};
    Ship* own = nullptr;
    Ship* ahead = nullptr;
    Ship* behind = nullptr;
};
} // namespace

TEST_F(HudTest, BlipsFallOnTheFrontAndRearRadarsAndTheTargetIsFramedInItsPartyColour)
{
    player.SetTarget(ahead);
    const std::vector<std::uint32_t> pixels = HudFrame();

    ASSERT_TRUE(hud.HasShipSpace());
    // The target dead ahead in the middle of the front disc, in the target
    // blip's yellow; the ship behind in the middle of the rear disc, its
    // blue dimmed by 255/256.
    EXPECT_EQ(At(pixels, Hud::kFrontRadarX, Hud::kRadarY), 0x44FFFFu);
    EXPECT_EQ(At(pixels, Hud::kRearRadarX, Hud::kRadarY), 0xFE0000u);
    EXPECT_FLOAT_EQ(hud.GetTargetDistance(), 40.0f);

    // The frame on the target's projected aim point, in its full colour.
    const Vector4 aim = ProjectToScreen(ahead->GetAimPoint(), kAspect);
    EXPECT_NEAR(aim.x, 0.5f, 0.01f);
    EXPECT_NEAR(aim.y, kAspect * 0.5f, 0.01f);
    EXPECT_EQ(At(pixels, aim.x, aim.y), 0x00FF00u);
    // Away from the HUD the frame stays black.
    EXPECT_EQ(At(pixels, 0.5f, kAspect * 0.9f), kBlack);
}

TEST_F(HudTest, AShipOfAnUnframedPartyGetsNoFrameUnlessItIsTheTarget)
{
    // Turned about, the camera sees the ship behind and not the one ahead.
    GetRenderer()->camera->position = {0.0f, 0.0f, 10.0f, 1.0f};
    GetRenderer()->camera->direction = {0.0f, 0.0f, -1.0f, 0.0f};
    GetRenderer()->camera->dirty = true;
    const Vector4 aim = ProjectToScreen(behind->GetAimPoint(), kAspect);
    EXPECT_EQ(At(HudFrame(), aim.x, aim.y), kBlack);

    player.SetTarget(behind);
    EXPECT_EQ(At(HudFrame(), aim.x, aim.y), 0xFF0000u);
}

TEST_F(HudTest, AHitFlashesTheWholeScreenInTheShieldColour)
{
    const std::vector<std::uint32_t> calm = HudFrame();
    EXPECT_EQ(At(calm, 0.5f, kAspect * 0.9f), kBlack);

    // With the shield down its colour is pure red; the flash adds it over
    // the frame at full strength.
    own->GetShield()->SetPower(0.0f);
    player.OnHit(25.0f);
    const std::vector<std::uint32_t> hit = HudFrame();
    EXPECT_EQ(At(hit, 0.5f, kAspect * 0.9f), 0x0000FFu);
    EXPECT_EQ(At(hit, 0.02f, 0.02f), 0x0000FFu);
}

TEST_F(HudTest, ASingularShipMatrixDrawsNoBlipsButKeepsTheFrames)
{
    player.SetTarget(ahead);
    own->GetEntity()->SetScale(0.0f, false);
    own->GetEntity()->UpdateWorldMatrix();
    const std::vector<std::uint32_t> pixels = HudFrame();

    EXPECT_FALSE(hud.HasShipSpace());
    EXPECT_NE(At(pixels, Hud::kFrontRadarX, Hud::kRadarY), 0x44FFFFu);
    EXPECT_NE(At(pixels, Hud::kRearRadarX, Hud::kRadarY), 0xFE0000u);
    const Vector4 aim = ProjectToScreen(ahead->GetAimPoint(), kAspect);
    EXPECT_EQ(At(pixels, aim.x, aim.y), 0x00FF00u);
}

TEST_F(HudTest, TargetFrameBarsFillByTheirFractionAndAnEmptyShieldHasNoBar)
{
    const Vector4 point{0.5f, 0.25f, 0.0f, 0.0f};
    const float frame = HudQuads::Instance().GetQuadWidth(kFrameQuad);
    const float bar = HudQuads::Instance().GetQuadWidth(kHitPointBarQuad);
    // The hit-point bar two frame widths right of the point, the shield bar
    // four to its left; both run across.
    const float hitPointLeft = point.x + 2.0f * frame;
    const float shieldLeft = point.x - 4.0f * frame;
    const float middle = point.y + 0.5f * HudQuads::Instance().GetQuadHeight(kHitPointBarQuad);

    const std::vector<std::uint32_t> half =
        Frame([&] { hud.DrawTargetFrame(point, 0, 0xFF00FF00u, 0.5f, 0.0f, 50.0f); });
    EXPECT_EQ(At(half, point.x, point.y), 0x00FF00u);
    EXPECT_EQ(At(half, hitPointLeft + 0.25f * bar, middle), 0xFFFFFFu);
    EXPECT_EQ(At(half, hitPointLeft + 0.75f * bar, middle), kBlack);
    EXPECT_EQ(At(half, shieldLeft + 0.25f * bar, middle), kBlack);

    const std::vector<std::uint32_t> shielded =
        Frame([&] { hud.DrawTargetFrame(point, 1, 0xFF00FF00u, 1.0f, 1.0f, 50.0f); });
    EXPECT_EQ(At(shielded, hitPointLeft + 0.75f * bar, middle), 0xFFFFFFu);
    EXPECT_EQ(At(shielded, shieldLeft + 0.75f * bar, middle), 0xFFFFFFu);
    // The bar's own size comes back after the draw.
    EXPECT_FLOAT_EQ(HudQuads::Instance().GetQuadWidth(kHitPointBarQuad), bar);
}

TEST_F(HudTest, TheShieldGaugeEmptiesFromTheTopAndFlashesWhite)
{
    // In the cockpit the cluster sits about the screen's middle at 1.15 x
    // 0.69 of its size; the shield gauge stands HUD distance (2) gauge
    // widths left of the middle, its bottom on the middle.
    player.SetViewMode(1);
    own->GetShield()->SetPower(50.0f);
    HudQuads& quads = HudQuads::Instance();
    const Vector4 ownSize = quads.GetQuadSize(kGauges + 2);
    const float scale = 1.15f * 0.69f;
    const float width = ownSize.x * scale;
    const float height = ownSize.y * scale;
    const float x = 0.5f - 2.0f * width - 0.5f * width;
    const float bottom = kAspect * 0.5f;

    const std::vector<std::uint32_t> half = HudFrame();
    EXPECT_NE(At(half, x, bottom - 0.25f * height), kBlack);
    EXPECT_EQ(At(half, x, bottom - 0.75f * height), kBlack);
    // Left of the gauge, nothing.
    EXPECT_EQ(At(half, x - width, bottom - 0.25f * height), kBlack);
    // The gauge keeps its own size between frames.
    EXPECT_FLOAT_EQ(quads.GetQuadSize(kGauges + 2).x, ownSize.x);
    EXPECT_FLOAT_EQ(quads.GetQuadSize(kGauges + 2).y, ownSize.y);

    player.FlashGauge(0);
    EXPECT_EQ(At(HudFrame(), x, bottom - 0.25f * height), 0xFFFFFFu);
}

namespace
{
// The same HUD with its texts in the fixed-width test font, kept by a
// recording canvas instead of drawn.
class HudTextsTest : public HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        auto canvas = std::make_unique<InterfaceRecordingCanvas>(*GetRenderer());
        canvas_ = canvas.get();
        Canvas2D::ReplaceInstance(std::move(canvas));
        std::filesystem::create_directories(folder_.PathOf("Fonts"));
        std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, folder_.PathOf("Fonts/Mono.ttf"));
        font_ = std::make_unique<Text2D>("Fonts/Mono.ttf", 0);
        ASSERT_TRUE(font_->SetStyle(16.0f, 400, 0, 0, true));
        hud.SetFonts(font_.get(), font_.get());
        HudTexts texts;
        texts.targetDistance = WString(u"Distance");
        texts.targetHitPoints = WString(u"HP");
        texts.targetShield = WString(u"Shield");
        texts.targetArmor = WString(u"Armor");
        texts.meters = WString(u"m");
        texts.kilometres = WString(u"km");
        hud.SetTexts(texts);
    }
    void TearDown() override
    {
        font_.reset();
        HudTest::TearDown();
        DestroyFontManager();
    }

    // The texts drawn, in order, that begin with the prefix.
    std::vector<std::u16string> TextsStartingWith(const std::u16string& prefix) const
    {
        std::vector<std::u16string> found;
        for (const InterfaceDrawnText& drawn : canvas_->texts)
        {
            if (drawn.text.starts_with(prefix))
                found.push_back(drawn.text);
        }
        return found;
    }

    InterfaceRecordingCanvas* canvas_ = nullptr;
    std::unique_ptr<Text2D> font_;
};
} // namespace

TEST_F(HudTextsTest, TheTargetTextsGiveHitPointsArmourAndDistanceAndItsFrameTheDistanceInMetres)
{
    player.SetTarget(ahead);
    HudFrame();
    EXPECT_EQ(TextsStartingWith(u"HP"), (std::vector<std::u16string>{u"HP 500"}));
    // The record's armour below its top shows both.
    EXPECT_EQ(TextsStartingWith(u"Armor"), (std::vector<std::u16string>{u"Armor 0% / 10%"}));
    EXPECT_EQ(TextsStartingWith(u"Distance"), (std::vector<std::u16string>{u"Distance 400 m"}));
    // 40 units from the player's ship; the aim point stands one unit above
    // the hull's origin.
    EXPECT_EQ(TextsStartingWith(u" "), (std::vector<std::u16string>{u" 400 m "}));
    EXPECT_TRUE(TextsStartingWith(u"Shield").empty());
    // Its figures are grouped as the money is.
    ahead->Revive(12500.0f);
    canvas_->texts.clear();
    HudFrame();
    EXPECT_EQ(TextsStartingWith(u"HP"), (std::vector<std::u16string>{u"HP 12 500"}));

    // A homing missile takes the place of the target texts.
    Missile missile;
    player.SetIncomingMissile(&missile);
    canvas_->texts.clear();
    HudFrame();
    EXPECT_TRUE(TextsStartingWith(u"HP").empty());
    player.SetIncomingMissile(nullptr);
}

TEST_F(HudTest, BarrelLightsSitAboutTheSightAndLightTheBarrelThatFiresNext)
{
    Turret* gun = own->AddCannon(kSightedCannon, -1.0f);
    ASSERT_NE(gun, nullptr);
    player.SelectNextWeapon();
    ASSERT_EQ(own->GetMainTurret(), gun);
    const Vector4 sight{0.5f, 0.25f, 0.0f, 0.0f};
    const float g = 0.5f * HudQuads::Instance().GetQuadWidth(kSightQuad);
    const float h = 0.5f * g;
    // Lit is reddish, dark bluish.
    const auto lit = [](std::uint32_t colour) { return (colour & 0xFFu) > (colour >> 16 & 0xFFu); };
    const auto dark = [](std::uint32_t colour) { return (colour >> 16 & 0xFFu) > (colour & 0xFFu); };

    const std::vector<std::uint32_t> ready = Frame([&] { hud.DrawBarrelLights(*gun, sight, true); });
    EXPECT_TRUE(lit(At(ready, sight.x - g, sight.y + h)));
    EXPECT_TRUE(dark(At(ready, sight.x + g, sight.y + h)));

    gun->SetSalvoMode(true);
    const std::vector<std::uint32_t> salvo = Frame([&] { hud.DrawBarrelLights(*gun, sight, true); });
    EXPECT_TRUE(lit(At(salvo, sight.x + g, sight.y + h)));

    const std::vector<std::uint32_t> waiting = Frame([&] { hud.DrawBarrelLights(*gun, sight, false); });
    EXPECT_TRUE(dark(At(waiting, sight.x - g, sight.y + h)));
    EXPECT_TRUE(dark(At(waiting, sight.x + g, sight.y + h)));
}

TEST_F(HudTest, TheSightFlashesWhiteOnceLockedOn)
{
    ASSERT_NE(own->AddCannon(kSightedCannon, -1.0f), nullptr);
    player.SelectNextWeapon();
    const auto whitePixels = [](const std::vector<std::uint32_t>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; });
    };
    // The white hit-point bar of the frame ahead is there either way.
    const auto unlocked = whitePixels(HudFrame());
    // The lock's beep timer starts at 0, within the white flash.
    player.SetLockOnState(Player::kLocked);
    EXPECT_GT(whitePixels(HudFrame()), unlocked);
}

TEST_F(HudTextsTest, TheGaugeFiguresStandApartAboveTheShip)
{
    // Type as high, for the screen, as the game's own: 22 of 950 lines.
    ASSERT_TRUE(font_->SetStyle(22.0f * kScreenHeight / 950.0f, 400, 0, 0, true));
    HudFrame();
    struct Box
    {
        std::u16string text;
        float left, top, right, bottom;
    };
    std::vector<Box> figures;
    for (const InterfaceDrawnText& drawn : canvas_->texts)
    {
        if (drawn.text.empty() || drawn.text.find_first_not_of(u"-.0123456789") != std::u16string::npos)
            continue;
        // The dark rim round each figure is drawn with the figure's text.
        if (drawn.colour.x == 0.0f && drawn.colour.y == 0.0f && drawn.colour.z == 0.0f)
            continue;
        const WString text(drawn.text.c_str());
        const float width = font_->GetWidthWide(text, -1);
        const float height = font_->GetHeightWide(text, -1);
        const float left = (drawn.flags & 1u) != 0   ? drawn.x - width
                           : (drawn.flags & 2u) != 0 ? drawn.x - 0.5f * width
                                                     : drawn.x;
        const float top = (drawn.flags & 4u) != 0   ? drawn.y - height
                          : (drawn.flags & 8u) != 0 ? drawn.y - 0.5f * height
                                                    : drawn.y;
        figures.push_back({drawn.text, left, top, left + width, top + height});
    }
    // Shield, hull, power and speed besides the radars' two counts.
    ASSERT_GE(figures.size(), 6u);
    // The cluster centres on the point just ahead of the ship; the ship's
    // model lies at and below it.
    const float shipY = ProjectToScreen(own->GetEntity()->position, kAspect).y;
    for (std::size_t index = 0; index < figures.size(); ++index)
    {
        const Box& a = figures[index];
        EXPECT_LE(a.bottom, shipY) << std::string(a.text.begin(), a.text.end());
        for (std::size_t other = index + 1; other < figures.size(); ++other)
        {
            const Box& b = figures[other];
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << std::string(a.text.begin(), a.text.end()) << " and "
                               << std::string(b.text.begin(), b.text.end());
        }
    }
}
