#include "support/DemoSetRendererTest.h"

#include "FlightKeyTable.h"
#include "LanguageChoice.h"

#include "game/app/KeyBindingScreen.h"
#include "game/app/MapShipListText.h"
#include "game/app/ScreenWork.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/InterfaceWindow.h"
#include "game/interface/TextLayout.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "core/String.h"
#include "core/WString.h"
#include "ui/FontManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 720;
constexpr float kAspect = static_cast<float>(kHeight) / static_cast<float>(kWidth);
constexpr float kPixel = 1.0f / static_cast<float>(kWidth);
constexpr float kCentredClearanceOfHeight = 0.5f;

constexpr std::int32_t kMainMenu = 1;
constexpr std::int32_t kChapters = 13;
constexpr std::int32_t kLeaderboardList = 23;
constexpr std::int32_t kFirstSlot = 100;

std::string Narrow(const WString& text)
{
    std::string narrow;
    for (std::uint32_t index = 0; index < text.Length(); ++index)
        narrow.push_back(text[index] < 128 ? static_cast<char>(text[index]) : '?');
    return narrow;
}

WString Joined(const WString& left, const WString& right)
{
    WString text(left);
    text.Append(u" ", 1);
    text.Append(right.CStr(), right.Length());
    return text;
}

// The set's interface files at 1280 x 720 with the texts of one of its
// languages: what a player sees in that language at the smallest frame the
// layout is made for.
class InterfaceTextFitTest : public DemoSetRendererTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        VelmoraSetTest::SetUp();
        ASSERT_TRUE(StartRenderer(DAL_DEVICE_DX11, kWidth, kHeight));
        ParameterDatabase::Instance().Load(true);
        HudQuads::Instance().Build(kWidth, kHeight);
        const std::string folder = std::string("Localisation/") + GetParam() + "/";
        // Each language's files hold every key, so the language loaded last
        // is the one shown.
        ASSERT_TRUE(GetTranslationTable().LoadLan(String((folder + "Velmora.lan").c_str())));
        ASSERT_TRUE(GetTranslationTable().LoadLan(String((folder + "Velmora3.lan").c_str())));
    }

    void TearDown() override
    {
        manager.Clear();
        DestroyFontManager();
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        DemoSetRendererTest::TearDown();
    }

    // The caption a button shows once the game has filled it: the campaign
    // and chapter slots and the leaderboard's campaigns take the set's only
    // campaign and chapter, a key row its key's name after its own caption.
    WString ShownCaption(const InterfaceScreen& screen, const InterfaceButton& button) const
    {
        const bool slot = button.ID >= kFirstSlot && button.ID < kFirstSlot + 10;
        if ((screen.ID == kMainMenu || screen.ID == kLeaderboardList) && (slot || button.ID / 10 == 5) &&
            button.text.IsEmpty())
            return Translate("translateCampaign1");
        if (screen.ID == kChapters && slot)
            return Translate("translateCampaign1Chapter1Descr");
        const auto& keys = FlightKeyTable::Keys();
        const bool keyRow = std::any_of(keys.begin(), keys.end(), [&](const FlightKey& key) { return key.action == button.action; });
        if (screen.ID == KeyBindingScreen::kScreen && keyRow)
            return Joined(button.caption, KeyLabel(button.action));
        return button.caption;
    }

    WString KeyLabel(std::int32_t action) const
    {
        const InterfaceScreen* flight = manager.FindScreen(KeyBindingScreen::kFlightScreen);
        for (std::size_t index = 0; flight && index < flight->keyButtons.GetCount(); ++index)
        {
            const InterfaceButton* key = flight->keyButtons.GetAt(index);
            const char* name = KeyBindingScreen::GetKeyName(key->defaultKeyboardButton);
            if (key->action == action && name)
                return Translate((std::string("translate") + name).c_str());
        }
        return Translate("translateKbdNotAssigned");
    }

    // Every caption of every screen measured with its button's font
    // against the room the button gives it, a margin kept at each end.
    void ExpectEveryCaptionFits(const char* file)
    {
        for (std::size_t at = 0; at < manager.GetScreenCount(); ++at)
        {
            const InterfaceScreen& screen = *manager.GetScreenAt(at);
            for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
            {
                const InterfaceButton& button = *screen.buttons.GetAt(index);
                const WString caption = ShownCaption(screen, button);
                if (caption.IsEmpty() || !button.visible)
                    continue;
                ASSERT_NE(button.font, nullptr) << file << " screen " << screen.ID << " button " << button.ID;
                float room = button.w;
                if (button.type == InterfaceButton::kCheckBox)
                    room -= button.checkWidth * 2.0f;
                else if (button.type == InterfaceButton::kSlider)
                    room -= button.trackSize[0] * 1.1f;
                // A centred caption over a framed picture keeps clear of the
                // frame by half the button's height at each end: closer, it
                // reads as running over the frame, the more so on a disabled
                // button whose dim frame the stars show through.
                const bool centred = button.quad != 0 && button.type != InterfaceButton::kCheckBox &&
                                     button.type != InterfaceButton::kSlider &&
                                     button.textHook != InterfaceButton::kTextHookLeft &&
                                     button.textHook != InterfaceButton::kTextHookRight;
                const float margin = centred ? button.h * kCentredClearanceOfHeight : button.CaptionInset();
                const float width = button.font->GetWidthWide(caption, -1);
                EXPECT_LE(width + 2.0f * margin, room + kPixel)
                    << GetParam() << " " << file << " screen " << screen.ID << " button " << button.ID << " \""
                    << Narrow(caption) << "\": " << width / kPixel << " px in " << (room - 2.0f * margin) / kPixel;
                // A caption over a picture stays within its height too; check
                // boxes and sliders put theirs beside the picture.
                const bool beside = button.type == InterfaceButton::kCheckBox || button.type == InterfaceButton::kSlider;
                if (button.quad != 0 && !beside)
                {
                    EXPECT_LE(static_cast<float>(button.font->GetLineHeight()) * kPixel, button.h + kPixel)
                        << GetParam() << " screen " << screen.ID << " button " << button.ID;
                }
            }
        }
    }

    InterfaceManager manager;
};
} // namespace

TEST_P(InterfaceTextFitTest, EveryCaptionFitsItsButton)
{
    manager.Load(kAspect, true);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryCaptionFits("start-up"));
    manager.Load(kAspect, false);
    ASSERT_GT(manager.GetScreenCount(), 20u);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryCaptionFits("interface"));
}

// The notices' texts, which the game puts into their fields at run time,
// wrap within the field's width and keep within its height, clear of the
// buttons below.
TEST_P(InterfaceTextFitTest, EveryNoticeTextFitsItsField)
{
    constexpr std::int32_t kDeviceNotice = 39;
    constexpr std::int32_t kContentNotice = 41;
    constexpr std::int32_t kNoticeField = 1;
    struct Notice
    {
        std::int32_t screen;
        const char* key;
    };
    const Notice kNotices[] = {
        {kContentNotice, "translateTxtSavedGameNotLoaded"},
        {kContentNotice, "translateXBoxUnknownDownloadableContentDamagedInfoFormat"},
        {kDeviceNotice, "translateXBoxDeviceUnpluggedInfo"},
    };
    manager.Load(kAspect, false);
    for (const Notice& notice : kNotices)
    {
        const InterfaceScreen* screen = manager.FindScreen(notice.screen);
        ASSERT_NE(screen, nullptr) << notice.screen;
        InterfaceTextField* field = screen->FindTextField(kNoticeField);
        ASSERT_NE(field, nullptr) << notice.screen;
        ASSERT_TRUE(field->IsMultiline()) << notice.screen;
        field->SetText(Translate(notice.key));
        const TextLayout* layout = field->GetLayout();
        ASSERT_NE(layout, nullptr) << notice.key;
        ASSERT_FALSE(layout->GetLines().empty()) << notice.key;
        EXPECT_LE(layout->GetHeight(), field->h + kPixel)
            << GetParam() << " " << notice.key << ": " << layout->GetLines().size() << " lines";
        for (const TextLayout::Line& line : layout->GetLines())
            EXPECT_LE(layout->GetLineWidth(line), field->w + kPixel) << GetParam() << " " << notice.key;
        for (std::size_t index = 0; index < screen->buttons.GetCount(); ++index)
        {
            const InterfaceButton& button = *screen->buttons.GetAt(index);
            const bool under = button.visible && button.w > 0.0f && button.x < field->x + field->w &&
                               button.x + button.w > field->x && button.y < field->y + layout->GetHeight() &&
                               button.y + button.h > field->y;
            EXPECT_FALSE(under) << GetParam() << " " << notice.key << " over button " << button.ID;
        }
    }
}

// A carrier's salvage price in the strategic map's list of its fleet, in
// the list's font: the line does not wrap, so it must keep within the list
// beside the map, for a price of five figures as the set's carriers pay.
TEST_P(InterfaceTextFitTest, TheMapsFleetListShowsASalvagePriceWithinItsField)
{
    constexpr std::int32_t kShipListField = 1;
    constexpr std::int32_t kLongestPrice = 99999;
    manager.Load(kAspect, false);
    const InterfaceScreen* screen = manager.FindScreen(ScreenId::kMapPanel);
    ASSERT_NE(screen, nullptr);
    InterfaceTextField* field = screen->FindTextField(kShipListField);
    ASSERT_NE(field, nullptr);
    field->font = manager.FindFont(FrameOverlays::kTextFont);
    MapShipListText::Texts texts;
    texts.priceLabel = Translate("translateMapLabelShipPrice");
    texts.priceSuffix = Translate("translateMapLabelShipPriceSuffix");
    ASSERT_NE(field->font, nullptr);
    const WString list = MapShipListText::Build({{WString(u"Carrier"), 1, kLongestPrice}}, 4, texts);
    // The line after the type's name.
    std::uint32_t start = 0;
    while (start < list.Length() && list[start] != u'\n')
        ++start;
    ASSERT_LT(start, list.Length()) << GetParam();
    const WString price(list.CStr() + start + 1, list.Length() - start - 1);
    float size[2] = {};
    field->font->MeasureWide(price, -1, size);
    EXPECT_LE(size[0], field->w + kPixel)
        << GetParam() << " \"" << Narrow(price) << "\": " << size[0] / kPixel << " of " << field->w / kPixel << " px";
}

// Framed panels hold the buttons drawn over them, and stay on the screen;
// the main menu's and the chapters' panels as the game fits them around the
// set's one campaign and chapter.
TEST_P(InterfaceTextFitTest, PanelsHoldTheirButtonsOnTheScreen)
{
    manager.Load(kAspect, false);
    for (std::size_t at = 0; at < manager.GetScreenCount(); ++at)
    {
        const InterfaceScreen& screen = *manager.GetScreenAt(at);
        for (std::size_t w = 0; w < screen.windows.GetCount(); ++w)
        {
            InterfaceWindow panel = *screen.windows.GetAt(w);
            if (panel.square == 0)
                continue;
            if (screen.ID == kMainMenu || screen.ID == kChapters)
            {
                // The first shown slot down to the last button of the list.
                const InterfaceButton* first = screen.FindButton(kFirstSlot + (screen.ID == kMainMenu ? 7 : 9));
                const InterfaceButton* last = screen.ID == kMainMenu ? screen.FindButtonByAction(4) : screen.FindButtonByAction(111);
                ASSERT_TRUE(first && last) << screen.ID;
                panel.y = first->y - first->h * 0.5f;
                panel.h = last->h + std::abs(last->y - first->y) + first->h;
            }
            EXPECT_TRUE(panel.x >= 0.0f && panel.y >= 0.0f && panel.x + panel.w <= 1.0f + kPixel &&
                        panel.y + panel.h <= kAspect + kPixel)
                << "screen " << screen.ID << " panel " << panel.ID << " bottom " << (panel.y + panel.h) / kPixel;
            for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
            {
                const InterfaceButton& button = *screen.buttons.GetAt(index);
                const bool over = button.visible && button.x < panel.x + panel.w && button.x + button.w > panel.x &&
                                  button.y < panel.y + panel.h && button.y + button.h > panel.y;
                // Slots above the first shown one are hidden.
                const std::int32_t firstShown = screen.ID == kMainMenu ? 7 : screen.ID == kChapters ? 9 : 0;
                if (!over || (button.ID >= kFirstSlot && button.ID < kFirstSlot + firstShown))
                    continue;
                EXPECT_TRUE(button.x >= panel.x - kPixel && button.y >= panel.y - kPixel &&
                            button.x + button.w <= panel.x + panel.w + kPixel &&
                            button.y + button.h <= panel.y + panel.h + kPixel)
                    << "screen " << screen.ID << " panel " << panel.ID << " button " << button.ID;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, InterfaceTextFitTest, ::testing::Values("eng", "ger"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
