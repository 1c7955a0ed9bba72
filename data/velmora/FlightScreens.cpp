#include "FlightScreens.h"

#include "DemoRecordIds.h"
#include "FlightKeyTable.h"
#include "InterfaceFileBuilder.h"
#include "InterfaceQuadTable.h"
#include "MenuScreens.h"
#include "MenuStyle.h"
#include "OptionScreens.h"

#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "input/Gamepad.h"
#include "input/MouseControlSet.h"
#include "input/VirtualKeyTable.h"

#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
    constexpr std::int32_t kMainMenu = 1;
    constexpr std::int32_t kQuestLog = 11;
    constexpr std::int32_t kQuestDetails = 12;
    constexpr std::int32_t kUpgrades = 19;
    constexpr std::int32_t kCutscene = 29;
    constexpr std::int32_t kMovie = 30;
    constexpr std::int32_t kSpaceNotice = 39;
    constexpr std::int32_t kCargo = 40;
    // The labels beside the cargo sale's figures.
    constexpr std::int32_t kFirstCargoLabel = 20;
    constexpr float kHangarTitleY = 0.45f;
    constexpr float kHangarMenuTop = 0.56f;
    constexpr float kHangarMenuX = 0.78f;
    constexpr std::int32_t kDamagedNotice = 41;

    // The map's side panel takes the screen's left strip, beside the map
    // (which lies from 0.3 to 0.95 of the width); its icon legend holds
    // windows and captions of these IDs.
    constexpr float kMapSideX = 0.15f;
    constexpr float kMapSideLeft = 0.035f;
    constexpr std::int32_t kMapTitleLabel = 60;
    constexpr std::int32_t kFirstLegendWindow = 10;
    constexpr std::int32_t kFirstLegendLabel = 70;

    // The quest log's rows: a title button and its three status pictures.
    constexpr std::int32_t kQuestRows = 7;
    constexpr std::int32_t kFirstTitle = 600;
    constexpr std::int32_t kFirstActive = 610;
    constexpr std::int32_t kFirstComplete = 620;
    constexpr std::int32_t kFirstFailed = 630;
    // The log's button that takes the focus when no row can.
    constexpr std::int32_t kLogBackButton = 495;

    // The upgrades screen's rows by their base action, each with the name on
    // its level bar (a cannon's bar shows the cannon's own name), and the
    // IDs of their bars, buy buttons, stats and prices.
    constexpr std::array<std::pair<std::int32_t, const char*>, 7> kUpgradeRows = {{
        {ActionIds::kShieldUpgradeRow, "translateBtnUpgradeShields"},
        {ActionIds::kEnginesUpgradeRow, "translateBtnUpgradeEngines"},
        {ActionIds::kScannerUpgradeRow, "translateBtnUpgradeScanner"},
        {ActionIds::kFlareCannonUpgradeRow, "translateBtnUpgradeFlares"},
        {ActionIds::kFirstCannonUpgradeRow, "translateBtnUpgradeCannons"},
        {ActionIds::kFirstCannonUpgradeRow + ActionIds::kUpgradeRowActions, "translateBtnUpgradeCannons"},
        {ActionIds::kFirstCannonUpgradeRow + 2 * ActionIds::kUpgradeRowActions, "translateBtnUpgradeCannons"},
    }};
    constexpr std::int32_t kFirstUpgradeBar = 50;
    constexpr std::int32_t kFirstUpgradeBuy = 70;
    constexpr std::int32_t kFirstUpgradeStats = 80;
    constexpr std::int32_t kFirstUpgradePrice = 90;
    constexpr std::int32_t kUpgradesBack = 60;
    // Across a row, in reference pixels wide: the part's name right-aligned
    // before its level bar, the stats, the price and the buy button, each
    // of its own room, for the longest name and the widest stats the set's
    // records give.
    constexpr float kUpgradeBarX = 0.2145f;
    constexpr float kUpgradeBarWidth = 640.0f;
    constexpr float kUpgradeStatsX = 0.586f;
    constexpr float kUpgradeStatsWidth = 580.0f;
    constexpr float kUpgradePriceX = 0.803f;
    constexpr float kUpgradePriceWidth = 132.0f;
    constexpr std::int32_t kCashLabel = 16;
    // A figure of money or units as wide as the game's numbers reach
    // ("$2 147 483 647"), in reference pixels.
    constexpr float kFigureWidth = 260.0f;

    void AddFlight(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Still(FlightScreens::kFlight));
        std::int32_t id = 50;
        for (const FlightKey& key : FlightKeyTable::Keys())
        {
            InterfaceButtonLayout button = MenuStyle::Binding(id++, key.action, key.key, key.pad);
            button.type = key.hold ? 1 : 0;
            button.mouse = key.mouse;
            if (key.action == ActionIds::kOpenMap)
                button.transition = FlightScreens::kMapPanel;
            else if (key.action == ActionIds::kGameMenu)
                button.transition = FlightScreens::kGameMenu;
            file.AddButton(button);
        }
    }

    // What the map's icons stand for, down the side panel: each icon's
    // picture and its name.
    void AddMapLegend(InterfaceFileBuilder& file, float top)
    {
        using namespace DemoRecordIds;
        static constexpr std::pair<std::int32_t, const char*> kLegend[] = {
            {kPlayerMapQuad, "translateMapLegendPlayer"}, {kRaiderFleetMapQuad, "translateMapLegendRaiders"},
            {kSunMapQuad, "translateMapLegendSun"},       {kPlanetMapQuad, "translateMapLegendPlanet"},
            {kMoonMapQuad, "translateMapLegendMoon"},     {InterfaceQuadTable::kQuestNew, "translateMapLegendTarget"},
        };
        const float step = MenuStyle::Step(44.0f);
        for (std::size_t row = 0; row < std::size(kLegend); ++row)
        {
            const auto& [quad, key] = kLegend[row];
            const float y = top + step * static_cast<float>(row);
            const auto id = static_cast<std::int32_t>(row);
            file.AddWindow(MenuStyle::Picture(kFirstLegendWindow + id, quad, {kMapSideLeft, y, 40.0f, 40.0f}));
            InterfaceButtonLayout name = MenuStyle::Label(kFirstLegendLabel + id, key, kMapSideX + 0.005f, y, 300.0f);
            name.textHook = InterfaceButton::kTextHookLeft;
            file.AddButton(name);
        }
    }

    void AddMapPanel(InterfaceFileBuilder& file)
    {
        // Showing the screen opens the map on the right; a click on it
        // picks the point or fleet there, and the jump button shows once
        // the pick is in range. The side panel on the left names the map's
        // icons and lists the picked fleet's ships.
        file.AddScreen(MenuStyle::Still(FlightScreens::kMapPanel, StartActionIds::kMap));
        InterfaceButtonLayout title = MenuStyle::Label(kMapTitleLabel, "translateTxtStrategicMap", kMapSideX, 0.07f, 440.0f);
        title.font = title.fontPressed = title.fontDisabled = title.fontHighlighted = MenuStyle::kFontText;
        file.AddButton(title);
        AddMapLegend(file, 0.16f);
        InterfaceButtonLayout pick = MenuStyle::Binding(53, ActionIds::kMapPick, 0, 0);
        pick.mouse = MouseControlSet::kLeftButton;
        file.AddButton(pick);
        file.AddTextField(MenuStyle::Text(1, nullptr, kMapSideX, 0.55f, 440.0f, 200.0f));
        // The jump leaves the map: the flight screen shows the ship turn
        // and go.
        InterfaceButtonLayout jump = MenuStyle::Go(52, "translateBtnJump", FlightScreens::kFlight, ActionIds::kJump);
        jump.keyboard = VirtualKeyTable::kJ;
        jump.pad = Gamepad::kButtonX;
        jump.place.x = kMapSideX;
        jump.place.y = 0.72f;
        file.AddButton(jump);
        InterfaceButtonLayout close =
            MenuStyle::Go(51, "translateBtnCloseMap", FlightScreens::kFlight, ActionIds::kCloseMapView);
        close.keyboard = VirtualKeyTable::kM;
        close.pad = Gamepad::kButtonB;
        InterfaceButtonLayout quests = MenuStyle::Go(50, "translateBtnQuestLog", kQuestLog, ActionIds::kQuestLog);
        quests.place.x = kMapSideX;
        quests.place.y = 0.81f;
        quests.next = {51, 51, 51, 51};
        quests.highlighted = true;
        close.place.x = kMapSideX;
        close.place.y = 0.9f;
        close.next = {50, 50, 50, 50};
        file.AddButton(quests);
        file.AddButton(close);
        // Esc leaves the map as it leaves every other screen.
        InterfaceButtonLayout escape = MenuStyle::Binding(54, ActionIds::kCloseMapView, VirtualKeyTable::kEscape, 0);
        escape.transition = FlightScreens::kFlight;
        file.AddButton(escape);
    }

    void AddUpgrades(InterfaceFileBuilder& file)
    {
        // The game fills each row from the ship's parts: the bar shows the
        // part's level, the buy button and the price only while the carrier
        // offers the next level.
        file.AddScreen(MenuStyle::Sliding(kUpgrades, StartActionIds::kUpgrades));
        MenuStyle::AddTitle(file, "translateTxtUpgrades");
        const auto rows = static_cast<std::int32_t>(kUpgradeRows.size());
        for (std::int32_t row = 0; row < rows; ++row)
        {
            const auto& [base, name] = kUpgradeRows[static_cast<std::size_t>(row)];
            const float y = 0.2f + MenuStyle::Step(64.0f) * static_cast<float>(row);
            InterfaceButtonLayout bar = MenuStyle::Slider(kFirstUpgradeBar + row, name, base, kUpgradeBarX, y);
            // The name takes the room left of the short level track.
            bar.place.width = kUpgradeBarWidth;
            bar.quad = InterfaceQuadTable::kLevelTrack;
            bar.quadPressed = InterfaceQuadTable::kLevelFill;
            file.AddButton(bar);
            InterfaceButtonLayout stats =
                MenuStyle::Label(kFirstUpgradeStats + row, nullptr, kUpgradeStatsX, y, kUpgradeStatsWidth);
            stats.action = base + ActionIds::kUpgradeStats;
            file.AddButton(stats);
            InterfaceButtonLayout price =
                MenuStyle::Label(kFirstUpgradePrice + row, nullptr, kUpgradePriceX, y, kUpgradePriceWidth);
            price.action = base + ActionIds::kUpgradePrice;
            file.AddButton(price);
            InterfaceButtonLayout buy = MenuStyle::Small(kFirstUpgradeBuy + row, "translateBtnBuy", 0.9f, y);
            buy.place.width = 180.0f;
            buy.quad = InterfaceQuadTable::kNarrow;
            buy.quadPressed = InterfaceQuadTable::kNarrowPressed;
            buy.quadDisabled = InterfaceQuadTable::kNarrowDisabled;
            buy.quadHighlighted = InterfaceQuadTable::kNarrowHighlighted;
            buy.action = base + ActionIds::kUpgradeBuy;
            buy.next = {0, 0, row > 0 ? kFirstUpgradeBuy + row - 1 : kUpgradesBack,
                        row + 1 < rows ? kFirstUpgradeBuy + row + 1 : kUpgradesBack};
            file.AddButton(buy);
        }
        file.AddButton(MenuStyle::Label(kCashLabel, "translateStatisticsLabelCash", 0.44f, 0.72f, 200.0f));
        file.AddButton(MenuStyle::Label(ButtonIds::kCash, nullptr, 0.58f, 0.72f, kFigureWidth));
        InterfaceButtonLayout back = MenuStyle::Back(kUpgradesBack, FlightScreens::kDocked);
        back.highlighted = true;
        back.next = {0, 0, kFirstUpgradeBuy + rows - 1, kFirstUpgradeBuy};
        file.AddButton(back);
    }

    void AddDocked(InterfaceFileBuilder& file)
    {
        // Shown, it greys what the fighter cannot do: switch to another
        // ship with none docked, sell cargo from an empty hold.
        file.AddScreen(MenuStyle::Sliding(FlightScreens::kDocked, StartActionIds::kDockScreen));
        // The top of the hangar is the transmissions': a briefing that plays
        // while the fighter stands in its bay slides in there, with its
        // subtitles, so the title stands below them. The messages of the
        // flight stand at the lower left, so the menu keeps to the right.
        MenuStyle::AddTitleAt(file, "translateTxtHangar", kHangarTitleY);
        MenuStyle::AddColumn(file, kHangarMenuX, kHangarMenuTop,
                             {MenuStyle::Go(50, "translateBtnUndock", FlightScreens::kFlight, ActionIds::kUndock),
                              MenuStyle::Go(51, "translateBtnNextShip", 0, ActionIds::kSwitchShip),
                              MenuStyle::Go(52, "translateBtnUpgrades", kUpgrades),
                              MenuStyle::Go(53, "translateBtnSellCargo", kCargo, ActionIds::kCargo),
                              MenuStyle::Go(54, "translateBtnOptions", OptionScreens::kOptions)});
        // Esc opens the game menu here as in flight; its Resume leads back
        // through the flight screen, which shows the hangar while docked.
        InterfaceButtonLayout menu =
            MenuStyle::Binding(55, ActionIds::kGameMenu, VirtualKeyTable::kEscape, Gamepad::kStart);
        menu.transition = FlightScreens::kGameMenu;
        file.AddButton(menu);

        AddUpgrades(file);

        file.AddScreen(MenuStyle::Sliding(kCargo, StartActionIds::kCargoSale));
        MenuStyle::AddTitle(file, "translateTxtCargo");
        // The game fills in the figures beside their labels.
        const std::array<std::pair<std::int32_t, const char*>, 3> figures = {{
            {ButtonIds::kCargoUnits, "translateTxtCargoUnits"},
            {ButtonIds::kUnitPrice, "translateTxtCargoUnitPrice"},
            {ButtonIds::kCash, "translateStatisticsLabelCash"},
        }};
        for (std::size_t row = 0; row < figures.size(); ++row)
        {
            const float y = 0.2f + MenuStyle::Step(MenuStyle::kPitch) * static_cast<float>(row);
            file.AddButton(MenuStyle::Label(kFirstCargoLabel + static_cast<std::int32_t>(row), figures[row].second,
                                            0.4f, y, 360.0f));
            file.AddButton(MenuStyle::Label(figures[row].first, nullptr, 0.6f, y, kFigureWidth));
        }
        MenuStyle::AddColumn(file, 0.5f, 0.45f,
                             {MenuStyle::Go(50, "translateBtnSellOne", 0, ActionIds::kSellOne),
                              MenuStyle::Go(51, "translateBtnSellAll", 0, ActionIds::kSellAll),
                              MenuStyle::Back(52, FlightScreens::kDocked)});
    }

    void AddQuestScreens(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kQuestLog));
        MenuStyle::AddTitle(file, "translateTxtQuestLog");
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.45f, 960.0f, 520.0f));
        const float step = MenuStyle::Step(MenuStyle::kPitch);
        for (std::int32_t row = 0; row < kQuestRows; ++row)
        {
            const float y = 0.22f + step * static_cast<float>(row);
            InterfaceButtonLayout title = MenuStyle::Row(kFirstTitle + row, nullptr, 0.52f, y);
            title.highlighted = row == 0;
            // A quest's row opens its details.
            title.transition = kQuestDetails;
            title.next = {0, 0, row > 0 ? kFirstTitle + row - 1 : kLogBackButton,
                          row + 1 < kQuestRows ? kFirstTitle + row + 1 : kLogBackButton};
            file.AddButton(title);
            // The status pictures share the row's left end; the log shows one.
            const std::array<std::pair<std::int32_t, std::int32_t>, 3> statuses = {
                std::pair{kFirstActive, InterfaceQuadTable::kStatusActive},
                std::pair{kFirstComplete, InterfaceQuadTable::kStatusComplete},
                std::pair{kFirstFailed, InterfaceQuadTable::kStatusFailed}};
            for (const auto& [first, quad] : statuses)
            {
                file.AddButton(MenuStyle::PictureButton(first + row, quad, 0, {0.24f, y, 40.0f, 40.0f}));
            }
        }
        for (const auto& [id, action, y, quad] :
             {std::tuple{640, ActionIds::kQuestLogUp, 0.22f, InterfaceQuadTable::kArrowUp},
              std::tuple{641, ActionIds::kQuestLogDown, 0.22f + step * (kQuestRows - 1),
                         InterfaceQuadTable::kArrowDown}})
        {
            file.AddButton(MenuStyle::PictureButton(id, quad, action, {0.8f, y, 48.0f, 48.0f}));
        }
        // Back to where the log was opened from: the game menu or the map.
        InterfaceButtonLayout back = MenuStyle::Back(kLogBackButton, InterfaceManager::kBackScreen);
        back.next = {0, 0, kFirstTitle + kQuestRows - 1, kFirstTitle};
        file.AddButton(back);

        file.AddScreen(MenuStyle::Sliding(kQuestDetails));
        MenuStyle::AddTitle(file, "translateTxtQuestDetails");
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.45f, 1100.0f, 560.0f));
        InterfaceTextFieldLayout name = MenuStyle::Text(1111, nullptr, 0.5f, 0.22f, 1000.0f, 48.0f);
        name.font = MenuStyle::kFontTitle;
        file.AddTextField(name);
        file.AddTextField(MenuStyle::Text(1112, nullptr, 0.5f, 0.3f, 1000.0f, 40.0f));
        InterfaceTextFieldLayout description = MenuStyle::Text(1113, nullptr, 0.5f, 0.5f, 1000.0f, 320.0f);
        description.multiline = 1;
        file.AddTextField(description);
        InterfaceButtonLayout start = MenuStyle::Go(50, "translateBtnQuestStartVideo", 0, 54);
        InterfaceButtonLayout end = MenuStyle::Go(51, "translateBtnQuestEndVideo", 0, 55);
        InterfaceButtonLayout fail = MenuStyle::Go(52, "translateBtnQuestFailVideo", 0, 56);
        const std::array<InterfaceButtonLayout*, 3> videos = {&start, &end, &fail};
        for (std::size_t index = 0; index < videos.size(); ++index)
        {
            videos[index]->place.x = 0.25f + 0.25f * static_cast<float>(index);
            videos[index]->place.y = 0.8f;
            videos[index]->place.width = 360.0f;
            file.AddButton(*videos[index]);
        }
        InterfaceButtonLayout close = MenuStyle::Back(53, kQuestLog);
        close.highlighted = true;
        file.AddButton(close);
    }

    void AddGameMenu(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(FlightScreens::kGameMenu));
        MenuStyle::AddTitle(file, "translateTxtGameMenu");
        InterfaceButtonLayout resume =
            MenuStyle::Go(50, "translateBtnResume", FlightScreens::kFlight, ActionIds::kMenuRun);
        resume.keyboard = VirtualKeyTable::kEscape;
        MenuStyle::AddColumn(file, 0.5f, 0.32f,
                             {resume, MenuStyle::Go(51, "translateBtnQuestLog", kQuestLog, ActionIds::kQuestLog),
                              // The flight stays paused under the options.
                              MenuStyle::Go(52, "translateBtnOptions", OptionScreens::kOptions, ActionIds::kMenuPause),
                              MenuStyle::Go(53, "translateBtnMainMenu", kMainMenu, ActionIds::kMainMenu),
                              MenuStyle::Go(54, "translateBtnExitGame", MenuScreens::kExitWarning)});
    }

    void AddPlayback(InterfaceFileBuilder& file)
    {
        // The context key stops a movie; the key assignment keeps the movie's
        // copy of it bound with the flight screen's.
        file.AddScreen(MenuStyle::Still(kCutscene));
        file.AddButton(MenuStyle::Binding(50, ActionIds::kContext, VirtualKeyTable::kEscape, Gamepad::kButtonA));
        file.AddScreen(MenuStyle::Still(kMovie));
        file.AddButton(MenuStyle::Binding(50, ActionIds::kContext, VirtualKeyTable::kReturn, Gamepad::kButtonA));
        file.AddButton(MenuStyle::Binding(51, ActionIds::kContext, VirtualKeyTable::kEscape, Gamepad::kButtonB));
    }

    // Where a notice's panel, text and buttons stand: each panel and text
    // begins at the same height under the title, and a tall one runs on
    // down for the eight lines of the notice of files the game could not
    // read (a line saying whose, three files and "...", what the game does).
    struct NoticeLayout
    {
        float panelY;
        float panelHeight;
        float textY;
        float textHeight;
        float buttonsY;
    };
    constexpr NoticeLayout kNoticeLayout{0.45f, 300.0f, 0.46f, 280.0f, 0.66f};
    constexpr NoticeLayout kTallNoticeLayout{0.608f, 605.0f, 0.586f, 520.0f, 0.89f};

    void AddNotice(InterfaceFileBuilder& file, std::int32_t screen, const NoticeLayout& layout,
                   std::vector<InterfaceButtonLayout> buttons)
    {
        file.AddScreen(MenuStyle::Still(screen));
        MenuStyle::AddTitle(file, "translateTxtStorage");
        file.AddWindow(MenuStyle::Panel(2, 0.5f, layout.panelY, 1000.0f, layout.panelHeight));
        InterfaceTextFieldLayout text = MenuStyle::Text(1, nullptr, 0.5f, layout.textY, 900.0f, layout.textHeight);
        text.multiline = 2;
        text.centred = true;
        file.AddTextField(text);
        MenuStyle::AddColumn(file, 0.5f, layout.buttonsY, std::move(buttons));
    }
}

void FlightScreens::AddTo(InterfaceFileBuilder& file)
{
    AddFlight(file);
    AddMapPanel(file);
    AddDocked(file);
    AddQuestScreens(file);
    AddGameMenu(file);
    AddPlayback(file);
    AddNotice(file, kSpaceNotice, kNoticeLayout,
              {MenuStyle::Go(50, "translateBtnOk", 0, 117), MenuStyle::Go(51, "translateBtnCancel", 0, 118)});
    AddNotice(file, kDamagedNotice, kTallNoticeLayout, {MenuStyle::Go(50, "translateBtnOk", 0, 119)});
}
