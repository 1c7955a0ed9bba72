#pragma once

#include "support/LayerRenderer.h"
#include "support/RecordingCanvas.h"

#include "game/world/HudQuads.h"

#include "core/WString.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"
#include "ui/Layer2D.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A HUD quad draw: which sprite, where, and at which depth.
struct InterfaceDrawnQuad
{
    const Sprite2D* sprite = nullptr;
    Vector4 position;
    std::uint32_t depth = 0;
};

class InterfaceRecordingPainter final : public HudQuadPainter
{
public:
    void Paint(Sprite2D& sprite, const Vector4& position, float) override
    {
        quads.push_back({&sprite, position, sprite.GetDepth()});
    }

    std::vector<InterfaceDrawnQuad> quads;
};

// Interface drawing on a 1280 x 720 Direct3D 11 stand-in: texts go to a
// recording global canvas on the overlay layer, HUD quads to a recording
// painter. The font is DejaVu Sans Mono, whose characters (the space
// among them) are all one advance wide.
class InterfaceDrawingTest : public LayerRenderer
{
protected:
    static constexpr std::int32_t kScreenWidth = 1280;
    static constexpr std::int32_t kScreenHeight = 720;

    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 0, kScreenWidth, kScreenHeight));
        auto canvas = std::make_unique<InterfaceRecordingCanvas>(renderer_);
        canvas_ = canvas.get();
        Canvas2D::ReplaceInstance(std::move(canvas));
        canvas_->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        std::filesystem::create_directories(folder_.PathOf("Fonts"));
        std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, folder_.PathOf("Fonts/Mono.ttf"));
        font_ = std::make_unique<Text2D>("Fonts/Mono.ttf", 0);
        ASSERT_TRUE(font_->SetStyle(16.0f, 400, 0, 0, true));
        advance_ = font_->GetWidthWide(WString(u"M"), -1);
        ASSERT_GT(advance_, 0.0f);
        HudQuads::Instance().SetPainter(&painter_);
    }
    void TearDown() override
    {
        HudQuads::Instance().SetPainter(nullptr);
        font_.reset();
        renderer_.Shutdown();
        DestroyFontManager();
    }

    // n characters of the font.
    float Chars(float n) const { return n * advance_; }

    InterfaceRecordingCanvas* canvas_ = nullptr;
    InterfaceRecordingPainter painter_;
    std::unique_ptr<Text2D> font_;
    float advance_ = 0.0f;
};
