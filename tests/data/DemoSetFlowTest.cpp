#include "support/DemoSetGameTest.h"

#include "game/app/GameOptions.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/SaveManager.h"
#include "game/app/StatisticsScreen.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"
#include "game/interface/InterfaceWindow.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"

#include "core/MemoryStream.h"
#include "core/VectorMath.h"
#include "services/SlotSaveInfo.h"
#include "ui/Canvas2D.h"
#include "ui/Layer2D.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

namespace
{
class DemoSetFlowTest : public DemoSetGameTest
{
protected:
    // The set as the game's root with English its only language: links to
    // the set's files, but an order file of its own, in the sandbox.
    void UseOneLanguageSet()
    {
        namespace fs = std::filesystem;
        const fs::path root(sandbox_.PathOf("one-language"));
        const fs::path set(Root());
        fs::create_directories(root / "Localisation");
        for (const fs::directory_entry& entry : fs::directory_iterator(set))
        {
            if (entry.path().filename() != "Localisation")
                fs::create_symlink(entry.path(), root / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(set / "Localisation"))
        {
            if (entry.path().filename() != "order.txt")
                fs::create_symlink(entry.path(), root / "Localisation" / entry.path().filename());
        }
        std::ofstream(root / "Localisation" / "order.txt") << "eng\r\n";
        GetResourceManager().SetRootFolder(String((root.string() + "/").c_str()));
    }

    // Frames of the start-up until the main menu shows, the intro skipped
    // with Esc; false when a language screen showed on the way or the menu
    // never did.
    bool StartsWithoutChoosingALanguage(Game& run)
    {
        bool languageAsked = false;
        for (int frame = 0; frame < 4000 && run.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
        {
            input_->Update(kFrameSeconds);
            keyboard->OnKeyEvent(frame % 2 == 0 ? Keyboard::kKeyDown : Keyboard::kKeyUp, kEscapeKey, 0, 0);
            run.Update(kFrameSeconds);
            languageAsked = languageAsked || run.GetCurrentScreenId() == kLanguageScreen;
            if (run.profileLoadPending)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !languageAsked && run.GetCurrentScreenId() == ScreenId::kMainMenu;
    }

    // The 2D primitives the interface draws over what is on the overlay.
    static std::uint32_t InterfacePrimitives()
    {
        Canvas2D* canvas = Canvas2D::Instance();
        const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
        canvas->Begin(Canvas2D::kOverlay, &white, false, false, nullptr);
        const std::uint32_t before = canvas->GetCurrentLayer()->GetPrimitiveCount();
        InterfaceManager::Instance().Draw();
        const std::uint32_t after = canvas->GetCurrentLayer()->GetPrimitiveCount();
        canvas->End();
        return after - before;
    }

    static std::u16string Units(const WString& text) { return std::u16string(text.CStr(), text.Length()); }

    // Runs the game's frames until the save the game started is written.
    void FinishSave()
    {
        for (int frame = 0; frame < 2000 && game.savePending; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            game.Update(0.0f);
        }
        ASSERT_FALSE(game.savePending);
    }
};
} // namespace

// A set of one language: nothing to choose, at the first start or at one
// that reads the profile the first saved.
TEST_F(DemoSetFlowTest, TheOneLanguageSetStartsWithoutTheLanguageScreenAndTheProfileKeepsItsChoice)
{
    ASSERT_NO_FATAL_FAILURE(UseOneLanguageSet());
    GameOptions& options = GameOptions::Instance();
    options.languageIndex = -1;
    StartTheGame();
    ASSERT_TRUE(StartsWithoutChoosingALanguage(game));
    EXPECT_EQ(options.languageIndex, 0);
    options.changed = 1;
    for (int frame = 0; frame < 2000 && (options.changed != 0 || game.profileSavePending); ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.Update(0.0f);
    }
    ASSERT_FALSE(game.profileSavePending);
    game.Shutdown();
    CampaignList::Instance().Clear();

    options.languageIndex = -1;
    Game second;
    second.SetInputControls(controls_.get());
    second.Init(1280, 720);
    EXPECT_TRUE(StartsWithoutChoosingALanguage(second));
    EXPECT_EQ(options.languageIndex, 0);
    second.Shutdown();
}

// The set's two languages are offered at the first start; the German flag
// clicked, the main menu speaks German and the profile keeps the choice.
TEST_F(DemoSetFlowTest, GermanChosenWithTheMouseOnTheLanguageScreenGivesAGermanMainMenu)
{
    constexpr std::int32_t kGerman = 1;
    GameOptions::Instance().languageIndex = -1;
    StartTheGame();
    bool asked = false;
    for (int frame = 0; frame < 400 && !asked; ++frame)
    {
        Frame(kFrameSeconds);
        asked = game.GetCurrentScreenId() == kLanguageScreen;
    }
    ASSERT_TRUE(asked);
    RunToTheMainMenu(kGerman);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_EQ(GameOptions::Instance().languageIndex, kGerman);

    const InterfaceScreen* menu = InterfaceManager::Instance().FindScreen(ScreenId::kMainMenu);
    ASSERT_NE(menu, nullptr);
    const struct
    {
        std::int32_t button;
        const char16_t* caption;
    } captions[] = {{107, u"Bastion-Patrouille"}, {10, u"Optionen"},   {11, u"Statistik"},
                    {12, u"Bestenlisten"},            {13, u"Mitwirkende"}, {14, u"Beenden"}};
    for (const auto& expected : captions)
    {
        const InterfaceButton* button = menu->FindButton(expected.button);
        ASSERT_NE(button, nullptr) << expected.button;
        EXPECT_EQ(Units(button->caption), expected.caption) << expected.button;
    }
}

// The intro videos play alone; the loading screen comes back after them.
TEST_F(DemoSetFlowTest, TheLoadingScreenDrawsNothingOverTheIntro)
{
    StartTheGame();
    for (int frame = 0; frame < 400 && game.loadingStep < 2; ++frame)
    {
        if (game.GetCurrentScreenId() == kLanguageScreen)
            ChooseLanguage(0);
        game.Update(kFrameSeconds);
        if (game.profileLoadPending)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(game.loadingStep, 2);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kLoading);
    ASSERT_FALSE(IntroPlaylist::Instance().IsFinished());
    EXPECT_EQ(InterfacePrimitives(), 0u);
    // Read before the language was, the start button's caption is in the
    // language all the same.
    const InterfaceButton* start = InterfaceManager::Instance().FindScreen(ScreenId::kLoading)->FindButton(100);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Units(start->caption), u"Loading...");
    game.Render();

    // Skipped, the intro gives way to the loading screen.
    for (int frame = 0; frame < 400 && game.loadingStep == 2; ++frame)
        TapKey(kEscapeKey);
    ASSERT_GT(game.loadingStep, 2);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kLoading);
    EXPECT_GT(InterfacePrimitives(), 0u);
}

// A profile save the worker has not finished writing (on a busy disk that
// takes seconds) leaves the intro's skip to the player: Esc ends it all the
// same, and the save's answer is taken when it comes.
TEST_F(DemoSetFlowTest, EscSkipsTheIntroWhileAProfileSaveIsStillBeingWritten)
{
    StartTheGame();
    for (int frame = 0; frame < 400 && game.loadingStep < 2; ++frame)
    {
        if (game.GetCurrentScreenId() == kLanguageScreen)
            ChooseLanguage(0);
        Frame(kFrameSeconds);
    }
    ASSERT_EQ(game.loadingStep, 2);
    ASSERT_FALSE(IntroPlaylist::Instance().IsFinished());
    // The language's own save is answered first: the held one below is the
    // only request.
    for (int frame = 0; frame < 2000 && game.profileSavePending; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame(0.0f);
    }
    ASSERT_FALSE(game.profileSavePending);
    ASSERT_EQ(game.loadingStep, 2);

    game.profileSavePending = true;
    SaveManager::Instance().ResetState();
    TapKey(kEscapeKey);
    EXPECT_TRUE(IntroPlaylist::Instance().IsFinished());
    EXPECT_GT(game.loadingStep, 2);
    EXPECT_TRUE(game.profileSavePending);

    SaveManager::Instance().SetState(SaveManager::kSucceeded);
    Frame(kFrameSeconds);
    EXPECT_FALSE(game.profileSavePending);
}

// After the intro the loading screen is not a still: the frame round its
// caption takes the interface's highlight pulse in each drawn frame, and
// the pulse moves from one loading frame to the next.
TEST_F(DemoSetFlowTest, TheLoadingScreenPulsesFromOneLoadingFrameToTheNext)
{
    StartTheGame();
    // The profile loads on a thread of its own, which a busy machine keeps
    // waiting: the clock bounds the wait, not a count of frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (game.loadingStep < 3 && std::chrono::steady_clock::now() < deadline)
    {
        if (game.GetCurrentScreenId() == kLanguageScreen)
            ChooseLanguage(0);
        else if (game.loadingStep == 2)
            TapKey(kEscapeKey);
        else
            Frame(kFrameSeconds);
        if (game.profileLoadPending)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(game.loadingStep, 3);
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kLoading);
    const InterfaceWindow* captionFrame = InterfaceManager::Instance().FindScreen(ScreenId::kLoading)->FindWindow(2);
    ASSERT_NE(captionFrame, nullptr);
    ASSERT_NE(captionFrame->square, 0);

    std::vector<float> drawnAlphas;
    while (game.GetCurrentScreenId() == ScreenId::kLoading && drawnAlphas.size() < 3)
    {
        game.Render();
        drawnAlphas.push_back(captionFrame->color.w);
        EXPECT_FLOAT_EQ(captionFrame->color.w, InterfaceManager::Instance().GetPulse());
        game.Update(kFrameSeconds);
    }
    ASSERT_GE(drawnAlphas.size(), 2u);
    for (std::size_t index = 1; index < drawnAlphas.size(); ++index)
        EXPECT_NE(drawnAlphas[index], drawnAlphas[index - 1]) << "loading frame " << index;
}

// Time on the flight screen counts as played: the save is described with
// it, the saved statistics keep it and the statistics screen tells it. The
// ship leans into its turn while it is drawn.
TEST_F(DemoSetFlowTest, PlayTimeGrowsInFlightAndReachesTheSaveAndTheStatistics)
{
    Ship* ship = FlyTheFirstChapter();
    ASSERT_NE(ship, nullptr);
    ship->SetImmune(true);
    Player& player = *game.GetPlayer();
    const float before = player.GetStats().GetPlayTime();
    // The mouse pushed far to the left: a full turn. The nose's last step
    // points into the turn.
    Vector4 inward{};
    for (int frame = 0; frame < 3 * 30; ++frame)
    {
        const Vector4 heading = ship->GetEntity()->forward;
        Frame(kFlightFrameSeconds, [&] {
            const InputVector at = mouse->GetPosition();
            mouse->OnMove(at.x, at.y, -BackBufferPixels(), 0.0f);
        });
        inward = Vector4Difference(ship->GetEntity()->forward, heading);
    }
    EXPECT_NEAR(player.GetStats().GetPlayTime() - before, 3.0f, 0.01f);
    const std::string played = player.GetStats().FormatPlayTime();

    // Drawn banked by -0.4 x the turn rate; the ship itself stays upright.
    ASSERT_TRUE(player.IsInFreeFlight());
    const float bank = -0.4f * player.GetTurnRate();
    ASSERT_GT(std::fabs(bank), 0.05f);
    const Vector4 up = ship->GetEntity()->up;
    game.Render();
    const Vector4 drawnUp = Normalize3(ship->GetEntity()->GetWorldMatrix().rows[1]);
    EXPECT_NEAR(Dot3(drawnUp, up), std::cos(bank), 1e-3f);
    // Into the turn, not out of it: the drawn top tilts toward the side the
    // nose is moving to, by sin(bank) of the turn's direction.
    const Vector4 side = Normalize3(Vector4Difference(inward, Vector4Scaled(up, Dot3(inward, up))));
    EXPECT_NEAR(Dot3(drawnUp, side), std::sin(std::fabs(bank)), 0.05f);
    EXPECT_NEAR(Dot3(ship->GetEntity()->up, up), 1.0f, 1e-5f);

    ASSERT_TRUE(game.GetStateSaves().SaveGame(game.campaign, game.chapter, false));
    game.savePending = true;
    FinishSave();
    const std::u16string description = Units(SaveManager::Instance().BuildSaveInfo().description);
    const std::u16string playedWide(played.begin(), played.end());
    EXPECT_NE(description.find(playedWide), std::u16string::npos) << played;

    const std::unique_ptr<MemoryStream> state = game.GetStateSaves().SaveStateToStream(PT_TML);
    ASSERT_NE(state, nullptr);
    const std::string text(static_cast<const char*>(state->GetData()), static_cast<std::size_t>(state->Size()));
    const std::size_t saved = text.find("sg_timePlaying");
    ASSERT_NE(saved, std::string::npos);
    EXPECT_NE(text.find(std::to_string(static_cast<int>(player.GetStats().GetPlayTime())), saved), std::string::npos);

    // Through the game menu (Esc) to the main menu and its Statistics.
    TapKey(kEscapeKey, kFlightFrameSeconds);
    ASSERT_TRUE(ClickAction(kMainMenuAction));
    ASSERT_TRUE(WaitForScreen(ScreenId::kMainMenu));
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == StatisticsScreen::kScreen; }));
    ASSERT_TRUE(WaitForScreen(StatisticsScreen::kScreen));
    const InterfaceTextField* field =
        InterfaceManager::Instance().FindScreen(StatisticsScreen::kScreen)->FindTextField(StatisticsScreen::kMainField);
    ASSERT_NE(field, nullptr);
    const std::u16string shown = Units(field->text) + ShownWords(*field);
    EXPECT_NE(shown.find(playedWide), std::u16string::npos) << std::string(shown.begin(), shown.end());
}

// The menus take no click while their screens slide; a click made then
// counts once the new screen stands, where the pointer is at that moment:
// Back on the Options screen, clicked while the screens still slide,
// returns to the main menu once Options has slid in.
TEST_F(DemoSetFlowTest, AClickMadeWhileTheScreensSlideCountsOnceTheNewOneStands)
{
    constexpr std::int32_t kOptionsScreen = 6;
    constexpr std::int32_t kOptionsButton = 10;
    constexpr std::int32_t kOptionsBackButton = 57;
    // Three frames of a click take less than one screen's slide.
    constexpr float kShortFrame = 0.02f;
    StartTheGame();
    RunToTheMainMenu();
    const auto click = [&](const InterfaceButton& button) {
        Frame(kShortFrame, [&] { MoveMouse(button.x + 0.5f * button.w, button.y + 0.5f * button.h); });
        Frame(kShortFrame, [&] { mouse->OnButton(Mouse::kHeld, 1); });
        Frame(kShortFrame, [&] { mouse->OnButton(Mouse::kReleased, 1); });
    };
    const InterfaceButton* options =
        WaitForButton([](const InterfaceButton& button) { return button.ID == kOptionsButton; });
    ASSERT_NE(options, nullptr);
    click(*options);
    InterfaceManager& interface = InterfaceManager::Instance();
    ASSERT_EQ(game.GetCurrentScreenId(), kOptionsScreen);
    ASSERT_NE(interface.GetTransitionState(), InterfaceManager::kNoTransition);

    const InterfaceButton* back = interface.GetCurrentScreen()->FindButton(kOptionsBackButton);
    ASSERT_NE(back, nullptr);
    click(*back);
    EXPECT_NE(interface.GetTransitionState(), InterfaceManager::kNoTransition);
    EXPECT_EQ(game.GetCurrentScreenId(), kOptionsScreen);
    EXPECT_TRUE(WaitForScreen(ScreenId::kMainMenu, 60, kShortFrame));
}
