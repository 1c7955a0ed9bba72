#include "support/DemoSetRendererTest.h"

#include "FlightKeyTable.h"
#include "LanguageChoice.h"
#include "OptionScreens.h"

#include "game/app/CargoSale.h"
#include "game/app/DetailLevels.h"
#include "game/app/FlightPrompt.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/LeaderboardScreens.h"
#include "game/app/MapShipListText.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/QuestManager.h"
#include "game/app/ScoreSubmission.h"
#include "game/app/ScreenWork.h"
#include "game/app/StatisticsScreen.h"
#include "game/app/UpgradeScreen.h"
#include "game/app/frame/FrameOverlays.h"
#include "game/app/menus/DisplaySettings.h"
#include "game/app/screens/DisplayOptionActions.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/InterfaceWindow.h"
#include "game/interface/TextLayout.h"
#include "game/interface/TranslationTable.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecordReaders.h"
#include "game/world/ParameterRecords.h"

#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "core/String.h"
#include "core/WString.h"
#include "ui/FontManager.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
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
// The most money the game keeps: the cash stops there.
constexpr std::int32_t kMostMoney = std::numeric_limits<std::int32_t>::max();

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
        SetRecordTextTranslator(nullptr);
        manager.Clear();
        DestroyFontManager();
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        DemoSetRendererTest::TearDown();
    }

    // Every record of the set, its names and descriptions in the language
    // loaded, as the game reads them.
    static const ParameterDatabase& LoadRecordsInTheLanguage()
    {
        SetRecordTextTranslator([](const char* key) { return WString(Translate(key)); });
        ParameterDatabase::Instance().Load(false);
        return ParameterDatabase::Instance();
    }

    // The caption a button shows once the game has filled it: the campaign
    // and chapter slots and the leaderboard's campaigns take the set's only
    // campaign and chapter, a key row the widest name of a key the player
    // may give it after its own caption.
    WString ShownCaption(const InterfaceScreen& screen, const InterfaceButton& button) const
    {
        const bool slot = button.ID >= kFirstSlot && button.ID < kFirstSlot + 10;
        if ((screen.ID == kMainMenu || screen.ID == kLeaderboardList) && (slot || button.ID / 10 == 5) &&
            button.text.IsEmpty())
            return Translate("translateCampaign1");
        if (screen.ID == kChapters && slot)
            return Translate("translateCampaign1Chapter1Descr");
        const auto& keys = FlightKeyTable::Keys();
        const bool keyRow =
            std::any_of(keys.begin(), keys.end(), [&](const FlightKey& key) { return key.action == button.action; });
        if (screen.ID == KeyBindingScreen::kScreen && keyRow && button.font != nullptr)
            return Joined(button.caption, WidestKeyLabel(*button.font));
        return button.caption;
    }

    // Of every key the player may bind, and of none bound.
    static WString WidestKeyLabel(const Text2D& font)
    {
        WString widest = Translate("translateKbdNotAssigned");
        for (std::int32_t code = 0; code < 256; ++code)
        {
            const char* name = KeyBindingScreen::GetKeyName(code);
            if (name == nullptr)
                continue;
            const WString label = Translate((std::string("translate") + name).c_str());
            if (font.GetWidthWide(label, -1) > font.GetWidthWide(widest, -1))
                widest = label;
        }
        return widest;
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
                ASSERT_NO_FATAL_FAILURE(ExpectCaptionFits(screen, button, caption, file));
            }
        }
    }

    // A caption within the room its button gives it, a margin kept at each
    // end, drawn whole on the screen, and over a picture within its height.
    void ExpectCaptionFits(const InterfaceScreen& screen, const InterfaceButton& button, const WString& caption,
                           const std::string& what) const
    {
        ASSERT_NE(button.font, nullptr) << what << " screen " << screen.ID << " button " << button.ID;
        float room = button.w;
        if (button.type == InterfaceButton::kCheckBox)
            room -= button.checkWidth * 2.0f;
        else if (button.type == InterfaceButton::kSlider)
            room -= button.trackSize[0] * 1.1f;
        // A centred caption over a framed picture keeps clear of the frame
        // by half the button's height at each end: closer, it reads as
        // running over the frame, the more so on a disabled button whose
        // dim frame the stars show through.
        const bool centred =
            button.quad != 0 && button.type != InterfaceButton::kCheckBox && button.type != InterfaceButton::kSlider &&
            button.textHook != InterfaceButton::kTextHookLeft && button.textHook != InterfaceButton::kTextHookRight;
        const float margin = centred ? button.h * kCentredClearanceOfHeight : button.CaptionInset();
        const float width = button.font->GetWidthWide(caption, -1);
        const std::string where = GetParam() + std::string(" ") + what + " screen " + std::to_string(screen.ID) +
                                  " button " + std::to_string(button.ID) + " \"" + Narrow(caption) + "\"";
        EXPECT_LE(width + 2.0f * margin, room + kPixel)
            << where << ": " << width / kPixel << " px in " << (room - 2.0f * margin) / kPixel;
        // Where the caption's ink begins and ends across the screen.
        float left = button.x + (button.w - width) * 0.5f;
        if (button.type == InterfaceButton::kSlider)
            left = button.x + button.w - button.trackSize[0] * 1.1f - width;
        else if (button.type == InterfaceButton::kCheckBox || button.textHook == InterfaceButton::kTextHookLeft)
            left = button.x + (button.type == InterfaceButton::kCheckBox ? button.checkWidth * 2.0f : margin);
        else if (button.textHook == InterfaceButton::kTextHookRight)
            left = button.x + button.w - margin - width;
        EXPECT_TRUE(left >= -kPixel && left + width <= 1.0f + kPixel) << where << " off the screen";
        // Its line, from the top of the highest letter to the foot of the
        // lowest, keeps clear of every other button's picture but one it
        // lies within, a frame drawn behind it.
        const float lineHeight = static_cast<float>(button.font->GetLineHeight()) * kPixel;
        const float middle = button.type == InterfaceButton::kSlider ? button.y + button.trackSize[1] * 0.5f
                                                                     : button.y + button.h * 0.5f;
        const Box ink{left, middle - lineHeight * 0.5f, width, lineHeight};
        for (std::size_t index = 0; index < screen.buttons.GetCount(); ++index)
        {
            const InterfaceButton& other = *screen.buttons.GetAt(index);
            if (&other == &button || !other.visible || !other.shown || other.quad == 0)
                continue;
            const Box picture = PictureOf(other);
            EXPECT_TRUE(!ink.Overlaps(picture) || picture.Holds(ink))
                << where << " over button " << other.ID << "'s picture by "
                << std::min(ink.y + ink.h - picture.y, picture.y + picture.h - ink.y) / kPixel << " px";
        }
        // A caption over a picture stays within its height too; check
        // boxes and sliders put theirs beside the picture.
        const bool beside = button.type == InterfaceButton::kCheckBox || button.type == InterfaceButton::kSlider;
        if (button.quad != 0 && !beside)
        {
            EXPECT_LE(static_cast<float>(button.font->GetLineHeight()) * kPixel, button.h + kPixel) << where;
        }
    }

    // A rectangle on the screen, in screen units.
    struct Box
    {
        float x, y, w, h;

        // Sharing more than a pixel's breadth either way.
        bool Overlaps(const Box& other) const
        {
            return x + kPixel < other.x + other.w && other.x + kPixel < x + w && y + kPixel < other.y + other.h &&
                   other.y + kPixel < y + h;
        }
        bool Holds(const Box& other) const
        {
            return other.x >= x - kPixel && other.y >= y - kPixel && other.x + other.w <= x + w + kPixel &&
                   other.y + other.h <= y + h + kPixel;
        }
    };

    // Where a button's picture lies: a check box's box and a slider's
    // track beside their captions, any other picture over the whole button.
    static Box PictureOf(const InterfaceButton& button)
    {
        if (button.type == InterfaceButton::kCheckBox)
            return {button.x + button.checkWidth * 0.5f, button.y, button.checkWidth, button.checkWidth};
        if (button.type == InterfaceButton::kSlider)
            return {button.x + button.w - button.trackSize[0], button.y, button.trackSize[0], button.trackSize[1]};
        return {button.x, button.y, button.w, button.h};
    }

    // A text the game puts into a field: one line as wide as the field at
    // most and as high, or a block laid out within the field's width and
    // height, each of its lines unbroken unless it is longer than the field.
    void ExpectFieldHolds(InterfaceTextField& field, const WString& text, const std::string& what) const
    {
        ASSERT_NE(field.font, nullptr) << what;
        field.SetText(text);
        const std::string where = GetParam() + std::string(" ") + what + " \"" + Narrow(text) + "\"";
        if (!field.IsMultiline())
        {
            const float width = field.font->GetWidthWide(text, -1);
            EXPECT_LE(width, field.w + kPixel) << where << ": " << width / kPixel << " px in " << field.w / kPixel;
            return;
        }
        const TextLayout* layout = field.GetLayout();
        ASSERT_NE(layout, nullptr) << where;
        EXPECT_LE(layout->GetHeight(), field.h + kPixel) << where << ": " << layout->GetLines().size() << " lines";
        // The layout takes a line as wide as the field to its rounding.
        for (const TextLayout::Line& line : layout->GetLines())
            EXPECT_LE(layout->GetLineWidth(line), field.w + TextLayout::kFitSlackPixels * kPixel) << where;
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
        // What the game puts into its {0} and {1}.
        std::vector<std::string> arguments;
    };
    // The damaged profile's notice names the file it is kept as and its
    // folder, as the player's home has it: a long-named one from a second
    // damaged profile.
    const Notice kNotices[] = {
        {kContentNotice, "translateTxtSavedGameNotLoaded", {}},
        {kContentNotice, "translateXBoxUnknownDownloadableContentDamagedInfoFormat", {}},
        {kDeviceNotice, "translateXBoxDeviceUnpluggedInfo", {}},
        {kContentNotice, "translateTxtProfileNotRead", {"slot0.sav.damaged-22", "~/.local/share/Velmora"}},
    };
    manager.Load(kAspect, false);
    for (const Notice& notice : kNotices)
    {
        const InterfaceScreen* screen = manager.FindScreen(notice.screen);
        ASSERT_NE(screen, nullptr) << notice.screen;
        InterfaceTextField* field = screen->FindTextField(kNoticeField);
        ASSERT_NE(field, nullptr) << notice.screen;
        ASSERT_TRUE(field->IsMultiline()) << notice.screen;
        PtrVector<FormatArgument> arguments;
        for (const std::string& argument : notice.arguments)
            arguments.PushBack(new FormatArgumentWString(WString::FromAscii(String(argument.c_str()))));
        WString text;
        WString::Format(text, Translate(notice.key), arguments);
        field->SetText(text);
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
                const InterfaceButton* last =
                    screen.ID == kMainMenu ? screen.FindButtonByAction(4) : screen.FindButtonByAction(111);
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

// The upgrades' rows as the game fills them for every level of every part
// the set's records hold, each next level offered, and the cargo sale, at
// the widest figures the game's numbers reach: each name, stats line, price
// and figure whole within its own field and on the screen.
TEST_P(InterfaceTextFitTest, TheUpgradesAndTheCargoSaleHoldTheWidestFigures)
{
    constexpr std::int32_t kUpgradesScreen = 19;
    constexpr std::int32_t kCargoScreen = 40;
    constexpr std::int32_t kEveryCarrierFlag = -1;
    // The set numbers each table's records from 1, well below this.
    constexpr std::int32_t kRecordIds = 1000;
    const ParameterDatabase& records = LoadRecordsInTheLanguage();
    manager.Load(kAspect, false);
    InterfaceScreen* upgrades = manager.FindScreen(kUpgradesScreen);
    ASSERT_NE(upgrades, nullptr);
    const UpgradeScreen rows(*upgrades, records, {kMostMoney, 1.0f, kEveryCarrierFlag});
    const auto expectRowFits = [&](std::int32_t row, std::int32_t id) {
        for (std::int32_t action = row; action < row + UpgradeScreen::kRowActions; ++action)
        {
            const InterfaceButton* button = upgrades->FindButtonByAction(action);
            ASSERT_NE(button, nullptr) << action;
            if (button->shown && !button->caption.IsEmpty())
                ExpectCaptionFits(*upgrades, *button, button->caption, "record " + std::to_string(id));
        }
    };
    int parts = 0;
    // A part of the record shown in its row, when the set holds one.
    const auto showPart = [&](const auto* part, std::int32_t row, std::int32_t id, auto show) {
        if (part == nullptr)
            return;
        (rows.*show)(part);
        expectRowFits(row, id);
        ++parts;
    };
    for (std::int32_t id = 0; id < kRecordIds; ++id)
    {
        showPart(records.FindShield(id), UpgradeScreen::kShieldRow, id, &UpgradeScreen::ShowShield);
        showPart(records.FindEngines(id), UpgradeScreen::kEnginesRow, id, &UpgradeScreen::ShowEngines);
        showPart(records.FindScanner(id), UpgradeScreen::kScannerRow, id, &UpgradeScreen::ShowScanner);
        showPart(records.FindFlareCannon(id), UpgradeScreen::kFlareCannonRow, id, &UpgradeScreen::ShowFlareCannon);
        if (const CannonParams* cannon = records.FindCannon(id))
        {
            for (std::int32_t row = 0; row < UpgradeScreen::kCannonRows; ++row)
            {
                rows.ShowCannon(row, cannon);
                expectRowFits(UpgradeScreen::kFirstCannonRow + row * UpgradeScreen::kRowActions, id);
            }
            ++parts;
        }
    }
    ASSERT_GT(parts, 10);
    rows.ShowCash();
    const InterfaceButton* cash = upgrades->FindButton(UpgradeScreen::kCashButton);
    ASSERT_NE(cash, nullptr);
    ExpectCaptionFits(*upgrades, *cash, cash->caption, "cash");

    InterfaceScreen* cargo = manager.FindScreen(kCargoScreen);
    ASSERT_NE(cargo, nullptr);
    CargoSale::Show(*cargo, std::numeric_limits<std::int32_t>::max(), kMostMoney, kMostMoney);
    for (const std::int32_t id : {CargoSale::kCargoButton, CargoSale::kUnitPriceButton, CargoSale::kCashButton})
    {
        const InterfaceButton* figure = cargo->FindButton(id);
        ASSERT_NE(figure, nullptr) << id;
        ExpectCaptionFits(*cargo, *figure, figure->caption, "cargo");
    }
}

// The texts the menus' screens take while the game runs, each in the field
// or the button it is written into: the briefing's chapter, task, hints and
// start button, the game-over texts and titles, the exit warning, the
// quests, the display options' values, the leaderboard's and the score's
// states.
TEST_P(InterfaceTextFitTest, EveryTextTheGameWritesIntoAMenuFitsItsField)
{
    constexpr std::int32_t kBriefingTitleButton = 13;
    constexpr std::int32_t kBriefingDescriptionButton = 14;
    constexpr std::int32_t kBriefingHintButton = 49;
    // "1920x1080" and the like, as the display lists its modes.
    constexpr const char* kWidestMode = "7680x4320";
    // The texts a screen's field or button takes, the button found by its
    // ID or by its action.
    struct Written
    {
        std::int32_t screen;
        std::int32_t into;
        std::vector<const char*> keys;
    };
    manager.Load(kAspect, false);
    const Written kFields[] = {
        {MenuScreenTexts::kBriefingScreen, MenuScreenTexts::kBriefingTaskField, {"translateCampaign1Chapter1Task"}},
        {MenuScreenTexts::kGameOverScreen,
         MenuScreenTexts::kLongTextField,
         {"translateTxtGameOver00", "translateTxtGameOver01", "translateTxtGameOver02", "translateTxtGameOver03",
          "translateTxtGameOver04", "translateTxtGameOver05"}},
        {MenuScreenTexts::kGameOverScreen,
         MenuScreenTexts::kGameOverTitleField,
         {"translateTxtGameOverTitle", "translateTxtGameOverTitle03"}},
        {MenuScreenTexts::kExitWarningScreen, MenuScreenTexts::kExitWarningField, {"translateExitGameInfoWarning"}},
        {QuestManager::kDetailsScreen, QuestManager::kTitleField, {"Q_1"}},
        {QuestManager::kDetailsScreen,
         QuestManager::kStatusField,
         {"translateQuestStatusActive", "translateQuestStatusComplete", "translateQuestStatusFailed"}},
        {QuestManager::kDetailsScreen, QuestManager::kDescriptionField, {"QDSC_1"}},
        {OptionScreens::kDisplay,
         DisplaySettings::kViewModeField,
         {"translate3DViewOff", "translate3DViewNative", "translate3DViewAnaglyph", "translate3DViewHSplit"}},
        {OptionScreens::kDisplay,
         DetailLevels::kField,
         {"translateDetailLow", "translateDetailMedium", "translateDetailHigh", "translateDetailVeryHigh"}},
        {ScoreSubmission::kScreen,
         ScoreSubmission::kTextField,
         {"translateTxtSendingScore", "translateTxtSendScoreFailed"}},
    };
    for (const auto& [screenId, fieldId, keys] : kFields)
    {
        const InterfaceScreen* screen = manager.FindScreen(screenId);
        ASSERT_NE(screen, nullptr) << screenId;
        InterfaceTextField* field = screen->FindTextField(fieldId);
        ASSERT_NE(field, nullptr) << screenId << " field " << fieldId;
        for (const char* key : keys)
            ExpectFieldHolds(*field, Translate(key), key);
    }
    const InterfaceScreen* resolutions = manager.FindScreen(DisplayOptionActions::kResolutionScreen);
    ASSERT_NE(resolutions, nullptr);
    ASSERT_NE(resolutions->FindTextField(DisplaySettings::kResolutionField), nullptr);
    ExpectFieldHolds(*resolutions->FindTextField(DisplaySettings::kResolutionField),
                     WString::FromAscii(String(kWidestMode)), "resolution");

    const Written kCaptions[] = {
        {MenuScreenTexts::kBriefingScreen, kBriefingTitleButton, {"translateCampaign1Chapter1"}},
        {MenuScreenTexts::kBriefingScreen, kBriefingDescriptionButton, {"translateCampaign1Chapter1Descr"}},
        {MenuScreenTexts::kBriefingScreen,
         kBriefingHintButton,
         {"translateMessage59", "translateMessage61", "translateMessage62", "translateMessage63", "translateMessage64",
          "translateMessage65", "translateMessage79", "translateMessage82", "translateMessage85",
          "translateMessage86"}},
        {QuestManager::kJournalScreen, QuestManager::kFirstTitleButton, {"Q_1"}},
    };
    const auto expectCaptionsFit = [&](const Written& written, bool byAction) {
        const InterfaceScreen* screen = manager.FindScreen(written.screen);
        ASSERT_NE(screen, nullptr) << written.screen;
        const InterfaceButton* button =
            byAction ? screen->FindButtonByAction(written.into) : screen->FindButton(written.into);
        ASSERT_NE(button, nullptr) << written.screen << (byAction ? " action " : " button ") << written.into;
        for (const char* key : written.keys)
            ExpectCaptionFits(*screen, *button, Translate(key), key);
    };
    for (const Written& written : kCaptions)
        expectCaptionsFit(written, false);
    // Buttons the game finds by their action: the briefing's start while
    // the chapter loads, the leaderboard's first row while it says how the
    // board stands.
    const Written kStates[] = {
        {MenuScreenTexts::kBriefingScreen, ActionIds::kStartMission, {"translateLoading"}},
        {LeaderboardScreens::kBoardScreen,
         ActionIds::kFirstLeaderboardRow,
         {"translateGettingLeaderboard", "translateFailedToGetLeaderboard", "translateLeaderboardIsEmpty"}},
    };
    for (const Written& written : kStates)
        expectCaptionsFit(written, true);
}

// The statistics at the widest figures they count, with the longest ship
// names of the set's records: each line whole within its field, its value
// on its label's line.
TEST_P(InterfaceTextFitTest, TheStatisticsHoldTheWidestFigures)
{
    // The most seconds the statistics count, "hh:mm:ss".
    constexpr const char* kLongestPlayTime = "1193046:28:15";
    const ParameterDatabase& records = LoadRecordsInTheLanguage();
    manager.Load(kAspect, false);
    InterfaceScreen* screen = manager.FindScreen(StatisticsScreen::kScreen);
    ASSERT_NE(screen, nullptr);
    PlayerStatistics statistics;
    statistics.cash = kMostMoney;
    statistics.points = std::numeric_limits<std::int32_t>::max();
    statistics.playTime = kLongestPlayTime;
    WString longestName;
    for (const auto& ship : records.GetShips())
    {
        if (ship->showInStats > 0)
            statistics.kills.push_back({ship->showInStats, std::numeric_limits<std::int32_t>::max()});
        if (ship->name.name.Length() > longestName.Length())
            longestName = ship->name.name;
    }
    ASSERT_FALSE(statistics.kills.empty());
    statistics.dockedShips.push_back({longestName, longestName});
    const StatisticsScreen lines([&records](std::int32_t statsIndex, WString& name) {
        const ShipParams* ship = records.FindShipByStatsIndex(statsIndex);
        if (ship != nullptr)
            name = ship->name.name;
        return ship != nullptr;
    });
    lines.DrawStatistics(*screen, statistics);
    // Each line whole in its field's width and the lines within its height:
    // the ships' label, the docked ship, cash, points and time, each value
    // on its label's line; the kills' label and as many kinds as the field
    // takes.
    for (const std::int32_t fieldId : {StatisticsScreen::kMainField, StatisticsScreen::kKillsField})
    {
        const InterfaceTextField* field = screen->FindTextField(fieldId);
        ASSERT_NE(field, nullptr) << fieldId;
        const TextLayout* layout = field->GetLayout();
        ASSERT_NE(layout, nullptr) << fieldId;
        EXPECT_LE(layout->GetHeight(), field->h + kPixel) << GetParam() << " field " << fieldId;
        for (const TextLayout::Line& line : layout->GetLines())
            EXPECT_LE(layout->GetLineWidth(line), field->w + TextLayout::kFitSlackPixels * kPixel)
                << GetParam() << " field " << fieldId;
    }
    EXPECT_EQ(screen->FindTextField(StatisticsScreen::kMainField)->GetLayout()->GetLines().size(), 5u) << GetParam();
    EXPECT_GE(screen->FindTextField(StatisticsScreen::kKillsField)->GetLayout()->GetLines().size(), 2u) << GetParam();

    // Before any game the main field says that none is loaded.
    InterfaceTextField& main = *screen->FindTextField(StatisticsScreen::kMainField);
    ExpectFieldHolds(main, Translate(StatisticsScreen::kNoGameKey), "statistics without a game");
}

// The flight's prompts with the widest name of a key the player may give
// the context action, and the saving notice, stay whole on the screen.
TEST_P(InterfaceTextFitTest, TheFlightPromptsAndTheSavingNoticeStayOnTheScreen)
{
    constexpr float kPromptRight = 0.95f;
    constexpr std::int32_t kNoticeFont = 13;
    manager.Load(kAspect, false);
    const Text2D* font = manager.FindFont(FrameOverlays::kTextFont);
    ASSERT_NE(font, nullptr);
    const WString key = WidestKeyLabel(*font);
    for (const FlightPrompt prompt :
         {FlightPrompt::kSkipDialogue, FlightPrompt::kPauseText, FlightPrompt::kDock, FlightPrompt::kAutopilot})
    {
        const WString text = FlightPromptText(prompt, key);
        EXPECT_LE(font->GetWidthWide(text, -1), 2.0f * kPromptRight - 1.0f)
            << GetParam() << " \"" << Narrow(text) << "\"";
    }
    const Text2D* notice = manager.FindFont(kNoticeFont);
    ASSERT_NE(notice, nullptr);
    const WString saving = Translate("translateXBoxSavingContentMessage");
    float size[2] = {};
    notice->MeasureWide(saving, -1, size);
    // Its backing reaches half a line beyond the text at each end.
    EXPECT_LE(size[0] + size[1], 1.0f) << GetParam() << " \"" << Narrow(saving) << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, InterfaceTextFitTest, ::testing::Values("eng", "ger"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
