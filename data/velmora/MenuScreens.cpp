#include "MenuScreens.h"

#include "InterfaceFileBuilder.h"
#include "InterfaceQuadTable.h"
#include "MenuStyle.h"
#include "OptionScreens.h"

#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceManager.h"
#include "input/Gamepad.h"
#include "input/VirtualKeyTable.h"

#include <array>
#include <vector>

namespace
{
    constexpr std::int32_t kFlight = 3;
    constexpr std::int32_t kGameOver = 9;
    constexpr std::int32_t kStatistics = 18;
    constexpr std::int32_t kLeaderboardList = 23;
    constexpr std::int32_t kLeaderboardViews = 24;
    constexpr std::int32_t kLeaderboard = 25;
    // Once the campaign has saved games, its first chapter's button leads to
    // the played-chapter choice instead of straight to the briefing.
    constexpr std::int32_t kPlayedChapter = 28;
    constexpr std::int32_t kPadMainMenu = 31;
    constexpr std::int32_t kCreditsScreen = 34;
    constexpr std::int32_t kScoreSubmission = 36;

    constexpr std::int32_t kLeaderboardRows = 10;
    constexpr std::int32_t kAchievementButtons = 6;

    // The slots the campaign list fills, from the top; empty slots at the top
    // are hidden, so filled ones sit just above the buttons below them.
    constexpr std::int32_t kFirstSlot = 100;
    constexpr std::int32_t kCampaignSlots = 8;
    constexpr std::int32_t kChapterSlots = 10;
    constexpr std::int32_t kCampaignWindow = 2;
    constexpr std::int32_t kChapterWindow = 1;
    constexpr std::int32_t kListWindow = 1;
    // The briefing's chapter title, description and hint.
    constexpr std::int32_t kBriefingTitle = 13;
    constexpr std::int32_t kBriefingDescription = 14;
    constexpr std::int32_t kBriefingHint = 49;
    constexpr std::int32_t kBriefingTask = 2;
    constexpr std::int32_t kLongTextField = 1111;
    // The game names its ending's title in this field of the game over.
    constexpr std::int32_t kGameOverTitleField = 1110;

    constexpr std::array<const char*, kChapterSlots> kChapterSlotKeys = {
        "translateBtnChapter1", "translateBtnChapter2", "translateBtnChapter3", "translateBtnChapter4",
        "translateBtnChapter5", "translateBtnChapter6", "translateBtnChapter7", "translateBtnChapter8",
        "translateBtnChapter9", "translateBtnChapter10"};

    constexpr std::array<const char*, kAchievementButtons> kAchievementKeys = {
        "translateBtnAchievement1", "translateBtnAchievement2", "translateBtnAchievement3",
        "translateBtnAchievement4", "translateBtnAchievement5", "translateBtnAchievement6"};

    void AddMainMenu(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(MenuScreens::kMainMenu));
        MenuStyle::AddTitle(file, "translateTxtGameTitle");
        file.AddWindow(MenuStyle::Panel(kCampaignWindow, 0.5f, 0.5f, 500.0f, 600.0f));
        // The emblem stands over the menu, between the title and the panel.
        file.AddWindow(MenuStyle::Picture(1, InterfaceQuadTable::kEmblem, {0.5f, 0.33f, 160.0f, 160.0f}));
        std::vector<InterfaceButtonLayout> column;
        for (std::int32_t slot = 0; slot < kCampaignSlots; ++slot)
            column.push_back(MenuStyle::Go(kFirstSlot + slot, nullptr, MenuScreens::kChapters));
        // The menu scene flies on under the options, even when the game
        // menu's options paused a flight before.
        column.push_back(MenuStyle::Go(10, "translateBtnOptions", OptionScreens::kOptions, ActionIds::kMenuRun));
        column.push_back(MenuStyle::Go(11, "translateBtnStatistics", kStatistics));
        column.push_back(MenuStyle::Go(12, "translateBtnLeaderboards", kLeaderboardList, ActionIds::kLeaderboardList));
        // The campaign list looks for the credits button by its transition
        // and for the quit button by its action.
        column.push_back(MenuStyle::Go(13, "translateBtnCredits", kCreditsScreen));
        column.push_back(MenuStyle::Go(14, "translateBtnQuit", 0, ActionIds::kQuit));
        // High enough that the panel the game fits around the shown slots
        // and the buttons below them ends above the screen's bottom edge.
        MenuStyle::AddColumn(file, 0.5f, 0.14f, column, kCampaignSlots - 1);
    }

    void AddPadMainMenu(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Still(kPadMainMenu));
        MenuStyle::AddTitle(file, "translateTxtGameTitle");
        file.AddWindow(MenuStyle::Picture(2, InterfaceQuadTable::kEmblem, {0.5f, 0.4f, 160.0f, 160.0f}));
        // Field 1 of this screen is the game's, hidden once the menus load.
        InterfaceTextFieldLayout press = MenuStyle::Text(2, "translateTxtPressStart", 0.5f, 0.62f, 900.0f, 40.0f);
        press.centred = true;
        file.AddTextField(press);
        InterfaceButtonLayout start = MenuStyle::Go(50, nullptr, MenuScreens::kMainMenu);
        start.keyboard = VirtualKeyTable::kReturn;
        start.pad = Gamepad::kStart;
        start.visible = false;
        start.padVisible = false;
        file.AddButton(start);
    }

    void AddChapters(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(MenuScreens::kChapters, StartActionIds::kSlotList));
        MenuStyle::AddTitle(file, "translateTxtChooseChapter");
        file.AddWindow(MenuStyle::Panel(kChapterWindow, 0.5f, 0.52f, 500.0f, 700.0f));
        std::vector<InterfaceButtonLayout> column;
        // Until the campaign fills them, the slots are named by number and
        // lead to the briefing.
        for (std::int32_t slot = 0; slot < kChapterSlots; ++slot)
            column.push_back(MenuStyle::Go(kFirstSlot + slot, kChapterSlotKeys[static_cast<std::size_t>(slot)],
                                           MenuScreens::kBriefing));
        // The saved game loads behind the briefing, whose start button waits
        // for it.
        column.push_back(MenuStyle::Go(50, "translateBtnContinueSaved", MenuScreens::kBriefing, ActionIds::kLoadSaved));
        InterfaceButtonLayout back = MenuStyle::Back(51, MenuScreens::kMainMenu);
        back.action = ActionIds::kChapterBack;
        column.push_back(back);
        // The game fits the panel around the shown slots and the continue
        // button; the back button stands apart below it.
        MenuStyle::AddColumn(file, 0.5f, 0.16f, column, kChapterSlots - 1, 40.0f);
    }

    void AddBriefing(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(MenuScreens::kBriefing, StartActionIds::kBriefing));
        MenuStyle::AddTitle(file, "translateTxtBriefing");
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.45f, 1000.0f, 460.0f));
        InterfaceButtonLayout title = MenuStyle::Label(kBriefingTitle, nullptr, 0.5f, 0.28f, 900.0f);
        title.font = MenuStyle::kFontTitle;
        file.AddButton(title);
        file.AddButton(MenuStyle::Label(kBriefingDescription, nullptr, 0.5f, 0.38f, 900.0f));
        // The game writes the chapter's task here, on up to two lines.
        InterfaceTextFieldLayout task = MenuStyle::Text(kBriefingTask, nullptr, 0.5f, 0.465f, 900.0f, 96.0f);
        task.multiline = 2;
        task.centred = true;
        task.font = MenuStyle::kFontSmall;
        file.AddTextField(task);
        // The longest hint takes most of the panel's width.
        file.AddButton(MenuStyle::Label(kBriefingHint, nullptr, 0.5f, 0.575f, 960.0f));
        InterfaceButtonLayout start = MenuStyle::Go(50, "translateBtnStart", kFlight, ActionIds::kStartMission);
        start.keyboard = VirtualKeyTable::kReturn;
        start.pad = Gamepad::kStart;
        MenuStyle::AddColumn(file, 0.5f, 0.74f, {start, MenuStyle::Back(51, MenuScreens::kChapters)});
    }

    // A chapter played before: begun anew from its briefing, or the saved
    // game continued. The chapter's button chose it already.
    void AddPlayedChapter(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kPlayedChapter));
        MenuStyle::AddTitle(file, "translateTxtPlayedChapter");
        MenuStyle::AddColumn(
            file, 0.5f, 0.4f,
            {MenuStyle::Go(50, "translateBtnStartAnew", MenuScreens::kBriefing, ActionIds::kNewMission),
             MenuStyle::Go(51, "translateBtnContinueSaved", MenuScreens::kBriefing, ActionIds::kLoadSaved),
             MenuStyle::Back(52, MenuScreens::kChapters)});
    }

    void AddStatistics(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kStatistics, StartActionIds::kStatistics));
        MenuStyle::AddTitle(file, "translateTxtStatistics");
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.4f, 1400.0f, 440.0f));
        InterfaceTextFieldLayout main = MenuStyle::Text(1, nullptr, 0.3f, 0.4f, 600.0f, 400.0f);
        main.multiline = 2;
        file.AddTextField(main);
        InterfaceTextFieldLayout kills = MenuStyle::Text(2, nullptr, 0.7f, 0.4f, 600.0f, 400.0f);
        kills.multiline = 2;
        file.AddTextField(kills);
        InterfaceTextFieldLayout achievement = MenuStyle::Text(3, nullptr, 0.5f, 0.845f, 1200.0f, 44.0f);
        achievement.multiline = 2;
        achievement.font = MenuStyle::kFontSmall;
        file.AddTextField(achievement);
        // The button that waits for the achievement list, its caption clear
        // of the list's first row.
        file.AddButton(MenuStyle::Label(100, "translateTxtAchievements", 0.5f, 0.67f - MenuStyle::Step(14.0f), 600.0f));
        // Three rows of two, wide enough for the longest name, linked
        // across and down.
        constexpr std::int32_t kColumns = 2;
        for (std::int32_t index = 0; index < kAchievementButtons; ++index)
        {
            const std::int32_t column = index % kColumns;
            const std::int32_t line = index / kColumns;
            InterfaceButtonLayout button = MenuStyle::Small(50 + index, kAchievementKeys[static_cast<std::size_t>(index)],
                                                          0.35f + 0.3f * static_cast<float>(column),
                                                          0.7f + MenuStyle::Step(46.0f) * static_cast<float>(line));
            button.action = ActionIds::kFirstAchievement + index;
            const std::int32_t first = 50 + line * kColumns;
            const bool lastLine = index + kColumns >= kAchievementButtons;
            button.next = {first + (column + 1) % kColumns, first + (column + kColumns - 1) % kColumns,
                           line == 0 ? 60 : 50 + index - kColumns, lastLine ? 60 : 50 + index + kColumns};
            file.AddButton(button);
        }
        InterfaceButtonLayout back = MenuStyle::Back(60, InterfaceManager::kBackScreen);
        back.highlighted = true;
        back.next = {0, 0, 50 + kAchievementButtons - kColumns, 50};
        file.AddButton(back);
    }

    void AddLeaderboards(InterfaceFileBuilder& file)
    {
        file.AddScreen(MenuStyle::Sliding(kLeaderboardList));
        MenuStyle::AddTitle(file, "translateTxtLeaderboards");
        // Tall enough for the ten rows and the back button below them.
        file.AddWindow(MenuStyle::Panel(kListWindow, 0.5f, 0.516f, 500.0f, 720.0f));
        std::vector<InterfaceButtonLayout> campaigns;
        // Hidden until the list fills them with the campaigns that keep scores.
        for (std::int32_t row = 0; row < kLeaderboardRows; ++row)
            campaigns.push_back(
                MenuStyle::Go(50 + row, nullptr, kLeaderboardViews, ActionIds::kFirstLeaderboardRow + row));
        campaigns.push_back(MenuStyle::Back(70, MenuScreens::kMainMenu));
        MenuStyle::AddColumn(file, 0.5f, 0.2f, campaigns, kLeaderboardRows - 1);

        file.AddScreen(MenuStyle::Sliding(kLeaderboardViews));
        MenuStyle::AddTitle(file, "translateTxtLeaderboards");
        MenuStyle::AddColumn(file, 0.5f, 0.4f,
                             {MenuStyle::Go(50, "translateBtnMyBestScore", kLeaderboard, 32),
                              MenuStyle::Go(51, "translateBtnTopScores", kLeaderboard, 33),
                              MenuStyle::Go(52, "translateBtnScoresAroundMe", kLeaderboard, 34),
                              MenuStyle::Back(53, kLeaderboardList)});

        file.AddScreen(MenuStyle::Sliding(kLeaderboard));
        MenuStyle::AddTitle(file, "translateTxtLeaderboards");
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.47f, 860.0f, 620.0f));
        for (std::int32_t row = 0; row < kLeaderboardRows; ++row)
        {
            InterfaceButtonLayout line = MenuStyle::Row(50 + row, nullptr, 0.5f, 0.2f + MenuStyle::Step(50.0f) * static_cast<float>(row));
            line.action = ActionIds::kFirstLeaderboardRow + row;
            file.AddButton(line);
        }
        // The page arrows between the panel and the back button.
        InterfaceButtonLayout previous = MenuStyle::Button(70, nullptr, 0.3f, 0.84f);
        previous.action = ActionIds::kPreviousPage;
        previous.quad = InterfaceQuadTable::kArrowUp;
        previous.next = {71, 71, 72, 72};
        InterfaceButtonLayout next = MenuStyle::Button(71, nullptr, 0.7f, 0.84f);
        next.action = ActionIds::kNextPage;
        next.quad = InterfaceQuadTable::kArrowDown;
        next.next = {70, 70, 72, 72};
        for (InterfaceButtonLayout* arrow : {&previous, &next})
        {
            arrow->place.width = 48.0f;
            arrow->place.height = 48.0f;
            arrow->quadPressed = arrow->quad;
            arrow->quadDisabled = 0;
            arrow->quadHighlighted = arrow->quad;
            file.AddButton(*arrow);
        }
        InterfaceButtonLayout back = MenuStyle::Back(72, kLeaderboardViews);
        back.highlighted = true;
        back.next = {0, 0, 70, 70};
        file.AddButton(back);
    }

    void AddLongTextScreen(InterfaceFileBuilder& file, const InterfaceScreenLayout& screen, const char* title,
                           std::int32_t titleField, bool scrolling)
    {
        file.AddScreen(screen);
        MenuStyle::AddTitle(file, title, titleField);
        // Clear of the buttons at the bottom of the screen.
        file.AddWindow(MenuStyle::Panel(1, 0.5f, 0.47f, 1100.0f, 560.0f));
        InterfaceTextFieldLayout field = MenuStyle::Text(kLongTextField, nullptr, 0.5f, 0.47f, 1000.0f, 520.0f);
        field.multiline = 2;
        field.centred = true;
        field.clipped = scrolling;
        field.scrollable = scrolling;
        file.AddTextField(field);
    }
}

void MenuScreens::AddTo(InterfaceFileBuilder& file)
{
    AddMainMenu(file);
    AddPadMainMenu(file);
    AddChapters(file);
    AddBriefing(file);
    AddPlayedChapter(file);
    AddStatistics(file);
    AddLeaderboards(file);

    AddLongTextScreen(file, MenuStyle::Sliding(kCreditsScreen, StartActionIds::kCredits), "translateTxtCredits",
                      MenuStyle::kTitleField, true);
    file.AddButton(MenuStyle::Back(50, kMainMenu));
    AddLongTextScreen(file, MenuStyle::Still(kGameOver), "translateTxtGameOverTitle", kGameOverTitleField, false);
    InterfaceButtonLayout menu = MenuStyle::Back(50, kMainMenu);
    menu.text = "translateBtnMainMenu";
    menu.action = ActionIds::kMainMenu;
    // The mission's world stays until the main menu clears it, so its
    // statistics are shown from here; their back button returns here.
    InterfaceButtonLayout statistics = MenuStyle::Go(51, "translateBtnStatistics", kStatistics);
    statistics.place.y = menu.place.y - MenuStyle::Step(MenuStyle::kPitch);
    statistics.next = {0, 0, menu.id, menu.id};
    menu.next = {0, 0, statistics.id, statistics.id};
    file.AddButton(statistics);
    file.AddButton(menu);

    file.AddScreen(MenuStyle::Still(MenuScreens::kExitWarning, StartActionIds::kExitWarning));
    MenuStyle::AddTitle(file, "translateTxtExitGame");
    file.AddWindow(MenuStyle::Panel(2, 0.5f, 0.45f, 1000.0f, 300.0f));
    InterfaceTextFieldLayout warning = MenuStyle::Text(1, nullptr, 0.5f, 0.42f, 900.0f, 200.0f);
    warning.multiline = 2;
    warning.centred = true;
    file.AddTextField(warning);
    InterfaceButtonLayout no = MenuStyle::Back(51, InterfaceManager::kBackScreen);
    no.text = "translateBtnNo";
    MenuStyle::AddColumn(file, 0.5f, 0.66f, {MenuStyle::Go(50, "translateBtnYes", 0, ActionIds::kQuit), no});

    // The score of a finished chapter on its way to the leaderboard; the
    // buttons show when sending failed.
    file.AddScreen(MenuStyle::Still(kScoreSubmission, StartActionIds::kScoreSubmission));
    MenuStyle::AddTitle(file, "translateTxtLeaderboards");
    InterfaceTextFieldLayout state = MenuStyle::Text(1, nullptr, 0.5f, 0.42f, 900.0f, 120.0f);
    state.multiline = 2;
    state.centred = true;
    file.AddTextField(state);
    MenuStyle::AddColumn(file, 0.5f, 0.62f,
                         {MenuStyle::Go(1000, "translateBtnRetry", kScoreSubmission),
                          MenuStyle::Go(1001, "translateBtnMainMenu", kMainMenu, ActionIds::kMainMenu)});
}
