/*
 * Draws one labelled button through the 2D canvas and the GL renderer, reads the frame back and
 * checks the button's pixels in two ways: how many differ from the body colour, and how they
 * compare with a stored picture. The fixture starts the device, then the fonts, then the text
 * style that the manager keeps as its default. The test updates the gadget tree once before
 * drawing, and reads the back buffer after Render.
 */
#include "support/FontFolder.h"
#include "support/GoldenImage.h"
#include "support/LayerRenderer.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kGadgetGlWidth = 1280;
constexpr std::int32_t kGadgetGlHeight = 720;
// The button's rectangle in pixels: centre (0.5, 0.25), size 0.2 x 0.08.
constexpr std::int32_t kButtonLeft = 512;
// Vertical GUI units scale by the width as well: (0.25 - 0.04) * 1280 = 268.8, rounded to 269, and
// 0.08 * 1280 = 102.4 gives the height of 102.
constexpr std::int32_t kButtonTop = 269;
constexpr std::int32_t kButtonWidth = 256;
constexpr std::int32_t kButtonHeight = 102;
constexpr std::uint32_t kButtonBody = 0xFF803010u;

// A screen with one labelled button drawn on the headless GL device at
// 1280 x 720 in DejaVu Sans.
class GadgetGlTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 0, kGadgetGlWidth, kGadgetGlHeight));
        fonts_ = std::make_unique<FontFolder>();
        style_ = std::make_unique<Text2D>(FontFolder::kSans, 0);
        ASSERT_TRUE(style_->SetStyle(32.0f, 400, 2, 0, true));
        GuiManager::Instance().SetDefaultText(style_.get());
    }
    void TearDown() override
    {
        // The manager goes before the style it was given as its default text, so it is gone when
        // that style is deleted.
        GuiManager::DeleteInstance();
        style_.reset();
        renderer_.Shutdown();
        fonts_.reset();
    }

    std::unique_ptr<FontFolder> fonts_;
    std::unique_ptr<Text2D> style_;
};

TEST_F(GadgetGlTest, AButtonShowsItsTextInsideItsBody)
{
    GadgetScreen screen(0, "screen", 0.5f, 0.28125f, 1.0f, 0.5625f);
    screen.SetHidden(true);
    auto* button = new GadgetButton(1, "ok", 0.5f, 0.25f, 0.2f, 0.08f, "OK", true);
    ASSERT_TRUE(screen.AddChild(button));
    button->SetColorAll(kButtonBody & 0xFFFFFFu);
    button->SetAlphaAll(0xFF);
    button->SetTextColorAll(0xFFFFFF);
    button->SetTextStyleAll(nullptr);
    screen.Update(1.0f);

    Canvas2D& canvas = *Canvas2D::Instance();
    canvas.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    button->Draw();
    canvas.End();
    renderer_.Render(nullptr, false, false, nullptr);
    std::vector<std::uint32_t> bottomUp(static_cast<std::size_t>(kGadgetGlWidth) * kGadgetGlHeight);
    ASSERT_TRUE(renderer_.device->ReadBackbuffer(bottomUp.data(), kGadgetGlWidth, kGadgetGlHeight,
                                                 kGadgetGlWidth * 4));

    const auto at = [&](std::int32_t x, std::int32_t y) {
        // The rows read back run from the bottom up while y runs down the button: y = 0 is row 720
        // - 1 - 269 = 450.
        const std::int32_t row = kGadgetGlHeight - 1 - (kButtonTop + y);
        return bottomUp[static_cast<std::size_t>(row) * kGadgetGlWidth + kButtonLeft + x];
    };
    // The body's colour as the device blended it.
    const std::uint32_t body = at(2, 2);
    EXPECT_NE(body, 0xFF000000u);
    GoldenImage::Picture picture{kButtonWidth, kButtonHeight, {}};
    std::size_t textPixels = 0;
    for (std::int32_t y = 0; y < kButtonHeight; ++y)
        for (std::int32_t x = 0; x < kButtonWidth; ++x)
        {
            const std::uint32_t pixel = at(x, y);
            textPixels += pixel != body ? 1 : 0;
            for (int channel = 0; channel < 4; ++channel)
                picture.rgba.push_back(static_cast<std::uint8_t>(pixel >> (8 * channel)));
        }
    // Pixels unlike the body count as text, smoothed edges included. Too few mean a missing label;
    // half the area, 13056 pixels, is too many for two letters.
    EXPECT_GT(textPixels, 200u);
    EXPECT_LT(textPixels, static_cast<std::size_t>(kButtonWidth * kButtonHeight / 2));
    EXPECT_TRUE(GoldenImage::Matches(picture, std::string(TOLV_UI_FIXTURES) + "/golden", "GadgetButton", 2));
}
} // namespace
