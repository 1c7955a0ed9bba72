#include "support/DemoSetGameTest.h"

#include "core/VectorMath.h"
#include "game/app/SaveManager.h"
#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceTextField.h"
#include "game/world/DockingBay.h"
#include "services/PlatformServices.h"
#include "services/SaveFolderFile.h"
#include "velmora/DemoRecordIds.h"
#include "velmora/MenuScreens.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace
{
constexpr std::int32_t kPlayedChapterScreen = 28;
constexpr std::int32_t kFirstCampaignSlot = 107;
// The campaign has one chapter: it fills the last slot.
constexpr std::int32_t kFirstChapterSlot = 109;
constexpr std::int32_t kStartAnewButton = 50;
constexpr std::int32_t kContinueSavedButton = 51;
constexpr std::int32_t kGameMenuScreen = 2;
constexpr std::int32_t kResumeButton = 50;
constexpr std::int32_t kMainMenuButton = 53;
constexpr std::int32_t kBriefingStartButton = 50;
// The one-button notice, its text and its OK.
constexpr std::int32_t kNoticeScreen = 41;
constexpr std::int32_t kNoticeText = 1;
constexpr std::int32_t kNoticeOkButton = 50;

float Distance(const Vector4& from, const Vector4& to)
{
    const Vector4 offset = Vector4Difference(from, to);
    return std::sqrt(Dot3(offset, offset));
}
} // namespace

// The first chapter saved while the player's fighter sits in the carrier's
// hangar, as the autosave saves it, and continued from the chapter list.
class DemoSetHangarSaveTest : public DemoSetGameTest
{
protected:
    static constexpr float kFrameStep = 0.1f;

    // Frames, with time for the services' workers, until done holds.
    void WaitFor(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 400 && !done(); ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            game.Update(kFrameSeconds);
        }
    }

    static Ship* Carrier() { return ShipRegistry::Instance().FindShip(DemoRecordIds::kHomeCarrier); }

    std::int32_t LivingRaiders() const
    {
        std::int32_t living = 0;
        for (const Ship* raider : Raiders())
            living += raider->IsAlive() ? 1 : 0;
        return living;
    }

    // How far the fighter lies from its place in the carrier's bay.
    static float FromItsPlace(const Ship& fighter, const Ship& carrier)
    {
        const DockingBay* bay = carrier.GetDockingBay();
        if (bay == nullptr || bay->SlotOf(&fighter) < 0)
            return 1e9f;
        Vector4 place{}, forward{}, up{};
        bay->GetParkingSpot(bay->SlotOf(&fighter), fighter.GetDockDistance(), place, forward, up);
        return Distance(fighter.GetEntity()->position, place);
    }

    // From start-up into the first chapter's hangar.
    void EnterTheHangar()
    {
        // The save folder is the sandbox's, as the program's start-up mounts it.
        GetResourceManager().ClearMounts();
        StartTheGame();
        RunToTheMainMenu();
        ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    }

    // The game saved as the autosave saves it (chapter 0), or as a chapter's
    // own save.
    void Save(std::int32_t chapter, bool autosave)
    {
        ASSERT_TRUE(game.GetStateSaves().SaveGame(game.campaign, chapter, autosave));
        game.savePending = true;
        WaitFor([&] { return !game.savePending; });
        ASSERT_FALSE(game.savePending);
    }

    // Into the hangar, until the carrier's turrets have a raider to hold,
    // then saved as the autosave saves.
    void SaveInTheHangar()
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheHangar());
        ASSERT_NE(Carrier(), nullptr);
        for (int frame = 0; frame < 120 * 10 && Carrier()->GetTarget() == nullptr; ++frame)
            Frame(kFrameStep);
        ASSERT_NE(Carrier()->GetTarget(), nullptr) << "no raider came near the carrier";
        ASSERT_EQ(Carrier()->GetAiState(), Ship::kIdleState);
        ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kDocked);
        ASSERT_NO_FATAL_FAILURE(Save(game.chapter, true));
    }

    // From the main menu to the choice for the chapter played before.
    void ChooseThePlayedChapter()
    {
        ASSERT_TRUE(ClickButtonId(kFirstCampaignSlot));
        ASSERT_TRUE(WaitForScreen(MenuScreens::kChapters));
        const InterfaceButton* chapter =
            InterfaceManager::Instance().FindScreen(MenuScreens::kChapters)->FindButton(kFirstChapterSlot);
        ASSERT_NE(chapter, nullptr);
        WaitFor([&] { return chapter->transition == kPlayedChapterScreen; });
        ASSERT_TRUE(ClickButtonId(kFirstChapterSlot));
        ASSERT_TRUE(WaitForScreen(kPlayedChapterScreen));
    }

    // The briefing's Start once it takes a click, into the hangar.
    void StartFromTheBriefing()
    {
        ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing));
        const InterfaceButton* start =
            InterfaceManager::Instance().FindScreen(MenuScreens::kBriefing)->FindButton(kBriefingStartButton);
        ASSERT_NE(start, nullptr);
        WaitFor([&] { return start->disabled == 0; });
        ASSERT_TRUE(ClickButtonId(kBriefingStartButton));
        ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    }

    // From the main menu: the chapter list's saved game, through its
    // briefing's Start.
    void ContinueTheSavedGame()
    {
        ASSERT_NO_FATAL_FAILURE(ChooseThePlayedChapter());
        ASSERT_TRUE(ClickButtonId(kContinueSavedButton));
        ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
    }

    // Esc in the hangar once it has slid in (a key pressed while a screen
    // slides is not taken): true when the game menu shows.
    bool OpenTheGameMenu()
    {
        if (WaitForButton([](const InterfaceButton& button) { return button.action == kUndockAction; }) == nullptr)
            return false;
        TapKey(kEscapeKey);
        return WaitForScreen(kGameMenuScreen, 40) &&
               WaitForButton([](const InterfaceButton& button) { return button.ID == kResumeButton; }) != nullptr;
    }

    // From the hangar through the game menu's Main menu button.
    void LeaveForTheMainMenu()
    {
        ASSERT_TRUE(OpenTheGameMenu());
        ASSERT_TRUE(ClickButtonId(kMainMenuButton));
        ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
    }
};

// The loaded game plays as the saved one would have: the idle carrier stays
// idle where it was, the fighter stays parked in its bay, and the raiders
// are the player's to fight; once the carrier flies, the fighter goes along.
TEST_F(DemoSetHangarSaveTest, AGameSavedInTheHangarContinuesWithTheCarrierIdleAndTheFighterInItsBay)
{
    ASSERT_NO_FATAL_FAILURE(SaveInTheHangar());
    const std::int32_t raiders = LivingRaiders();
    ASSERT_GT(raiders, 0);
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavedGame());

    Ship* carrier = Carrier();
    const Ship* fighter = game.GetPlayer()->GetShip();
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(fighter, nullptr);
    ASSERT_EQ(fighter->GetAiState(), Ship::kDockedState);
    const Vector4 carrierAt = carrier->GetEntity()->position;
    const std::int32_t points = game.GetPlayer()->GetPoints();
    float farthest = 0.0f;
    for (int frame = 0; frame < 60 * 10; ++frame)
    {
        Frame(kFrameStep);
        farthest = std::max(farthest, FromItsPlace(*fighter, *carrier));
    }
    EXPECT_EQ(carrier->GetAiState(), Ship::kIdleState);
    EXPECT_LT(Distance(carrier->GetEntity()->position, carrierAt), 1.0f);
    EXPECT_EQ(fighter->GetAiState(), Ship::kDockedState);
    EXPECT_LT(farthest, 0.01f);
    EXPECT_EQ(LivingRaiders(), raiders);
    EXPECT_EQ(game.GetPlayer()->GetPoints(), points);

    // Sent off, the carrier takes the parked fighter with it.
    carrier->SetOrder(carrierAt, Ship::kOrderFreeFlight, nullptr, 1.0f);
    for (int frame = 0; frame < 20 * 10; ++frame)
    {
        Frame(kFrameStep);
        farthest = std::max(farthest, FromItsPlace(*fighter, *carrier));
    }
    EXPECT_GT(Distance(carrier->GetEntity()->position, carrierAt), 20.0f);
    EXPECT_EQ(fighter->GetAiState(), Ship::kDockedState);
    EXPECT_LT(farthest, 0.01f);
}

// Esc in the hangar opens the game menu; Esc there resumes into the hangar,
// the fighter still parked; the menu's Main menu leaves the mission.
TEST_F(DemoSetHangarSaveTest, EscInTheHangarOpensTheGameMenuAndResumesThere)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheHangar());
    ASSERT_TRUE(OpenTheGameMenu());
    TapKey(kEscapeKey);
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked, 40));
    const Ship* fighter = game.GetPlayer()->GetShip();
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->GetAiState(), Ship::kDockedState);
    for (int frame = 0; frame < 10; ++frame)
        Frame(kFrameStep);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kDocked);

    ASSERT_NO_FATAL_FAILURE(LeaveForTheMainMenu());
}

// With only a chapter's own save there is no saved game to continue: the
// played chapter's choice offers its start anew, not the saved game.
TEST_F(DemoSetHangarSaveTest, AChaptersOwnSaveAloneOffersNoSavedGameToContinue)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheHangar());
    ASSERT_NO_FATAL_FAILURE(Save(game.chapter, false));
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ChooseThePlayedChapter());
    const InterfaceScreen* played = InterfaceManager::Instance().FindScreen(kPlayedChapterScreen);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->FindButton(kContinueSavedButton)->disabled, 1);
    EXPECT_EQ(played->FindButton(kStartAnewButton)->disabled, 0);
    EXPECT_EQ(InterfaceManager::Instance()
                  .FindScreen(MenuScreens::kChapters)
                  ->FindButtonByAction(ActionIds::kLoadSaved)
                  ->disabled,
              1);
}

// A saved game whose file is damaged says so when the player asks for it,
// and the notice closes to the screen it was asked for from: the chapter
// list, and the played chapter's choice, whose start anew still begins the
// chapter.
TEST_F(DemoSetHangarSaveTest, ADamagedSavedGameSaysItCannotLoadAndTheNoticeClosesWhereItWasAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheHangar());
    ASSERT_NO_FATAL_FAILURE(Save(game.chapter, true));
    const std::int32_t chapter = game.chapter;
    const std::uint32_t slot = SaveManager::MakeSlotNumber(game.campaign, 0, true);
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMainMenu());
    static constexpr char kCutOff[] = "cut off";
    ASSERT_TRUE(SaveFolderFile::Write(PlatformServices::GetSlotPath(slot), kCutOff, sizeof(kCutOff)));

    const auto loadAndClose = [&](std::int32_t askedFrom) {
        ASSERT_TRUE(ClickAction(ActionIds::kLoadSaved)) << askedFrom;
        ASSERT_TRUE(WaitForScreen(MenuScreens::kBriefing)) << askedFrom;
        WaitFor([&] { return game.GetCurrentScreenId() == kNoticeScreen; });
        ASSERT_EQ(game.GetCurrentScreenId(), kNoticeScreen) << askedFrom;
        const InterfaceTextField* text =
            InterfaceManager::Instance().FindScreen(kNoticeScreen)->FindTextField(kNoticeText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(ShownWords(*text), u"The saved game could not be loaded: its file is damaged or unreadable. ");
        ASSERT_TRUE(ClickButtonId(kNoticeOkButton));
        for (int frame = 0; frame < 10; ++frame)
            Frame(kFrameSeconds);
        ASSERT_EQ(game.GetCurrentScreenId(), askedFrom);
    };
    ASSERT_TRUE(ClickButtonId(kFirstCampaignSlot));
    ASSERT_TRUE(WaitForScreen(MenuScreens::kChapters));
    ASSERT_NO_FATAL_FAILURE(loadAndClose(MenuScreens::kChapters));
    ASSERT_TRUE(ClickButtonId(kFirstChapterSlot));
    ASSERT_TRUE(WaitForScreen(kPlayedChapterScreen));
    ASSERT_NO_FATAL_FAILURE(loadAndClose(kPlayedChapterScreen));
    EXPECT_EQ(game.chapter, chapter);
    ASSERT_TRUE(ClickButtonId(kStartAnewButton));
    ASSERT_NO_FATAL_FAILURE(StartFromTheBriefing());
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    EXPECT_EQ(game.GetPlayer()->GetShip()->GetAiState(), Ship::kDockedState);
}
