// ScreenActionsTest.cpp, the game's frame through the screens' actions through
// the frame's dispatch: quests, credits, the briefing, general, campaign and
// language actions, achievements and the map view buttons.

#include "game/app/CampaignList.h"
#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/Localisation.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/QuestManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/StrategicMap.h"

#include "support/GameFrameFixtures.h"
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Sets the pending action by hand instead of clicking, then runs one frame, which dispatches the
// action and resets it to 0.
TEST_F(GameFrameTest, QuestActionsShowTheirQuestsDetails)
{
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", QuestManager::kDetailsScreen}}}};
    for (std::int32_t field : {QuestManager::kTitleField, QuestManager::kStatusField, QuestManager::kDescriptionField})
        elements.push_back({"TEXTFIELD", {{"ID", field}, {"scrID", QuestManager::kDetailsScreen}}});
    for (std::int32_t action : {54, 55, 56})
        elements.push_back(
            {"BUTTON", {{"ID", action * 10}, {"scrID", QuestManager::kDetailsScreen}, {"action", action}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(elements, false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    QuestManager& quests = QuestManager::Instance();
    quests.AddQuest(3, 0, 0.0f, 0.0f);
    quests.AddQuest(4, 0, 0.0f, 0.0f);

    const InterfaceScreen& details = *interface.FindScreen(QuestManager::kDetailsScreen);
    // The quest number rides in the action itself: 10003 opens quest 3 and 20004 opens quest 4, so
    // the 10000s and the 20000s both lead to the same details screen. Showing quest 4 after quest
    // 3 also proves that the title is replaced.
    for (const auto& [action, title] : {std::pair{10003, u"Q_3"}, std::pair{20004, u"Q_4"}})
    {
        interface.pendingAction = action;
        game.Update(0.0f);
        EXPECT_EQ(interface.pendingAction, 0);
        EXPECT_EQ(WideTextOf(details.FindTextField(QuestManager::kTitleField)->text), title) << action;
    }
    quests.Clear();
    interface.Clear();
}

// The screen carries start_action 13, which showing it leaves in startAction; the next frame runs
// it, fills the long text field from the credits file and resets startAction to 0.
TEST_F(GameFrameTest, TheCreditsScreenFillsItselfWhenShown)
{
    constexpr std::int32_t kCreditsScreen = 7;
    PutData(
        "Parameters/Interface1.bml",
        WriteParameterDocument({{"SCREEN", {{"ID", kCreditsScreen}, {"start_action", 13}}},
                                {"TEXTFIELD", {{"ID", MenuScreenTexts::kLongTextField}, {"scrID", kCreditsScreen}}}},
                               false));
    // The file starts with the UTF-8 byte order mark EF BB BF, which must not reach the text, and
    // the bytes C3 89 decode to U+00C9. A hex escape swallows every hex digit behind it, so the
    // letter after each run of escapes has to lie outside 0-9 and a-f, as P and v do here.
    WriteFile(RootPath("Localisation/Common/credits.txt"), "\xEF\xBB\xBFPilots: \xC3\x89va");
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    interface.ShowScreen(kCreditsScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(interface.startAction, 0);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kCreditsScreen)->FindTextField(MenuScreenTexts::kLongTextField)->text),
              u"Pilots: \u00C9va");
    interface.Clear();
}

// The screen's start action fills the chapter's title, its text and a hint. Action 111 then runs
// on the same screen, so the second half shows that the earlier chapter texts are wiped and not
// left standing.
TEST_F(GameFrameTest, BriefingShowsTheChosenChapterAndAHintBeforeTheMissionStarts)
{
    constexpr std::int32_t kBriefingScreen = 22;
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kBriefingScreen}, {"start_action", 12}}}};
    for (std::int32_t id : {13, 14, 49})
        elements.push_back({"BUTTON", {{"ID", id}, {"scrID", kBriefingScreen}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(elements, false));
    const std::vector<std::uint8_t> campaign = WriteParameterDocument(
        {{"Data", {{"Name", "translateCampaign"}, {"ChaptersCount", 1}}},
         {"Chapter", {{"ID", 2}, {"Name", "translateChapterTitle"}, {"Descr", "translateChapterText"}}}},
        false);
    // The last argument files the campaign under number 4, the value game.campaign gets below. Its
    // only chapter has ID 2, so the lookup has to go by ID and not by position.
    CampaignList::Instance().ParseBytes(campaign.data(), campaign.size(), false, 4);
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    const InterfaceScreen& briefing = *interface.FindScreen(kBriefingScreen);
    game.campaign = 4;
    game.chapter = 2;

    interface.ShowScreen(kBriefingScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(briefing.FindButton(13)->caption), u"translateChapterTitle");
    EXPECT_EQ(WideTextOf(briefing.FindButton(14)->caption), u"translateChapterText");
    // The hint is compared by its translation key in text, not by the caption. Any of the ten keys
    // passes, because the test does not fix which one is chosen.
    const std::string hint = briefing.FindButton(49)->text.CStr();
    const std::vector<std::string> hints{
        "translateMessage59", "translateMessage61", "translateMessage62", "translateMessage63", "translateMessage64",
        "translateMessage65", "translateMessage79", "translateMessage82", "translateMessage85", "translateMessage86"};
    EXPECT_NE(std::find(hints.begin(), hints.end(), hint), hints.end()) << hint;

    // Loading the saved game shows no chapter.
    interface.pendingAction = 111;
    game.Update(0.0f);
    EXPECT_TRUE(briefing.FindButton(13)->caption.IsEmpty());
    EXPECT_TRUE(briefing.FindButton(14)->caption.IsEmpty());
    EXPECT_TRUE(game.pendingSaveLoad);
    // The frame lasts 0 seconds, so the countdown still holds its full half second.
    EXPECT_FLOAT_EQ(game.startCountdown, 0.5f);

    interface.Clear();
    CampaignList::Instance().Clear();
}

TEST_F(GameFrameTest, ActionsNoTableNamesAreClearedWithoutEffect)
{
    // The values probe gaps and the surroundings of the quest actions: 9999 lies just below the
    // 10000s, 30000 lies above the 20000s, and -4 is negative.
    for (std::int32_t action : {1, 37, 180, 232, 999, 9999, 30000, -4})
    {
        InterfaceManager::Instance().pendingAction = action;
        game.Update(0.0f);
        EXPECT_EQ(InterfaceManager::Instance().pendingAction, 0) << action;
        EXPECT_FALSE(game.quitRequest) << action;
        EXPECT_EQ(game.campaign, -1) << action;
        EXPECT_EQ(game.chapter, -1) << action;
        EXPECT_EQ(game.fadeTimer, 0.0f) << action;
        EXPECT_FALSE(game.menuPause) << action;
        EXPECT_EQ(GameOptions::Instance().changed, 0) << action;
        EXPECT_FALSE(game.profileSavePending) << action;
        EXPECT_TRUE(screens.shown.empty()) << action;
    }
}

// Runs one action per frame and asks a predicate for the result. The order of the table matters:
// 307 sets the pause that 306 then lifts, and 4 comes last because it asks the game to quit, after
// which Update returns false.
TEST_F(GameFrameTest, GeneralActionsSetTheGameAndItsOptions)
{
    InterfaceManager& interface = InterfaceManager::Instance();
    GameOptions& options = GameOptions::Instance();
    const bool autoUp = options.autoUp;
    const std::int32_t invert = options.invert;
    // The later chapter cases fit action minus 159: 161 gives 2 and 179 gives 20, while chapter 1
    // has its own action, 110. The lambdas capture by reference and therefore see the state after
    // the frame.
    const struct
    {
        std::int32_t action;
        std::function<bool()> done;
    } cases[] = {
        {42, [&] { return game.fadeTimer == Game::kFadeSeconds; }},
        {110, [&] { return game.chapter == 1; }},
        {161, [&] { return game.chapter == 2; }},
        {179, [&] { return game.chapter == 20; }},
        {307, [&] { return game.menuPause; }},
        {306, [&] { return !game.menuPause; }},
        {5, [&] { return options.autoUp == !autoUp; }},
        {310, [&] { return options.invert == (invert != 0 ? 0 : 1); }},
        {818, [&] { return options.mouseSensitivity == 0.75f; }},
        {4, [&] { return game.quitRequest; }},
    };
    for (const auto& entry : cases)
    {
        interface.pendingAction = entry.action;
        interface.sliderValue = 0.75f;
        game.Update(0.0f);
        EXPECT_TRUE(entry.done()) << entry.action;
        EXPECT_EQ(interface.pendingAction, 0) << entry.action;
        // A changed option starts a profile save; finishing it here keeps it from running into the
        // next case.
        FinishProfileSave(game);
    }
    EXPECT_FALSE(game.Update(0.0f));
}

// The actions pick by position in the list, not by campaign number: with campaign 2 as the one put
// in place, 120 chooses it as the first entry, while 121 finds no second one and leaves the
// campaign at -1.
TEST_F(GameFrameTest, CampaignActionsChooseFromTheCampaignList)
{
    PutData("Parameters/Campaign2.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateSecond")}}}}, false));
    CampaignList& campaigns = CampaignList::Instance();
    campaigns.Load();
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.pendingAction = 121;
    game.Update(0.0f);
    EXPECT_EQ(game.campaign, -1);
    interface.pendingAction = 120;
    game.Update(0.0f);
    EXPECT_EQ(game.campaign, 2);
    campaigns.Clear();
}

// Action 217 only stores language 1 in the options, while 201 also loads it and translates the
// captions anew.
TEST_F(GameFrameTest, LanguageActionsLoadTheLanguageOrOnlyStoreIt)
{
    // The order file gives the indices: eng is 0 and ger is 1.
    PutData("Localisation/order.txt", std::vector<std::uint8_t>{'e', 'n', 'g', ' ', 'g', 'e', 'r'});
    PutData("Localisation/eng/Velmora.lan", LanFileWriter::Write({{"translateGameLanguageProbe", u"Probe"}}));
    PutData("Localisation/ger/Velmora.lan", LanFileWriter::Write({{"translateGameLanguageProbe", u"Sonde"}}));
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", ScreenId::kLoading}}},
                 {"BUTTON",
                  {{"ID", 100}, {"scrID", ScreenId::kLoading}, {"text", std::string("translateGameLanguageProbe")}}}},
                false));
    Localisation& localisation = Localisation::Instance();
    localisation.LoadOrder();
    localisation.SetLanguageIndex(0);
    ASSERT_TRUE(localisation.LoadLanguage());
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    // The reference is kept across the language change, so its caption turning into Sonde shows
    // that existing buttons are translated in place, without loading the screens again.
    const InterfaceButton& start = *interface.FindScreen(ScreenId::kLoading)->FindButton(100);

    interface.pendingAction = 217;
    game.Update(0.0f);
    EXPECT_EQ(GameOptions::Instance().languageIndex, 1);
    EXPECT_EQ(localisation.GetLanguageIndex(), 0);
    EXPECT_EQ(WideTextOf(Translate("translateGameLanguageProbe")), u"Probe");
    FinishProfileSave(game);

    interface.pendingAction = 201;
    game.Update(0.0f);
    EXPECT_EQ(GameOptions::Instance().languageIndex, 1);
    EXPECT_EQ(localisation.GetLanguageIndex(), 1);
    EXPECT_EQ(WideTextOf(Translate("translateGameLanguageProbe")), u"Sonde");
    EXPECT_EQ(WideTextOf(start.caption), u"Sonde");
    FinishProfileSave(game);
    interface.Clear();
}

// The event is consumed in both rounds, so an achievement earned outside a chapter is dropped and
// not shown later. The round without a chapter has to run first, while message 94 is not yet in
// the list.
TEST_F(GameFrameTest, AnEarnedAchievementShowsItsMessageOnlyDuringAChapter)
{
    HudMessages& messages = HudMessages::Instance();
    messages.Clear();
    for (const bool chapter : {false, true})
    {
        game.inChapter = chapter;
        game.GetListeners().achievementEvent = 1;
        game.Update(0.0f);
        EXPECT_EQ(game.GetListeners().achievementEvent.load(), 0);
        EXPECT_EQ(messages.Contains(94), chapter);
    }
    messages.Clear();
}

TEST_F(GameFrameTest, TheMapViewButtonsOpenThePanelAtOnceAndCloseItSlidingOrAtOnce)
{
    StrategicMap& map = StrategicMap::Instance();
    map.SetupForMission(0.5f);
    const float closedY = map.GetPanelPosition().y;
    // With 0.5 passed to SetupForMission, the open panel sits at 0.05 * 0.5 = 0.025.
    const float openY = 0.05f * 0.5f;
    InterfaceManager& interface = InterfaceManager::Instance();
    // The frame lasts 0 seconds, so a slide that starts in it covers no distance; only an
    // immediate move changes the panel's position.
    const auto press = [&](std::int32_t action) {
        interface.pendingAction = action;
        game.Update(0.0f);
    };
    press(50);
    EXPECT_TRUE(map.IsOpen());
    EXPECT_FLOAT_EQ(map.GetPanelPosition().y, openY);
    // Closed, the panel slides away from where it stands.
    press(6);
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FLOAT_EQ(map.GetPanelPosition().y, openY);
    // The quest log takes it away at once.
    press(50);
    press(52);
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FLOAT_EQ(map.GetPanelPosition().y, closedY);
}
