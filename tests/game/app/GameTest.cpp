// GameTest.cpp: the game's frame in its order: the screens' frame work, the
// game clock, movies and pending starts, the language at start-up, drawing, the
// dispatch of the key screens' and the flight's actions, docking, and the walk
// through the game's own screens. The fixtures are in
// support/GameFrameFixtures.h; the rooms' own frame tests are in the folders
// beside this file.

#include "game/app/Game.h"
#include "game/app/CampaignList.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/Localisation.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/ChaseCamera.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"

#include "support/GameFrameFixtures.h"
#include "support/HeadlessSdl.h"
#include "support/InterfaceDrawingTest.h"
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Several screens share one kind of work, such as 1, 31 and 36 for the menu, while screens 0 and 2
// have none. A screen that changes its group must be changed here too.
TEST(GameScreenWork, ScreensMapToTheirFrameWork)
{
    const std::vector<std::pair<std::int32_t, ScreenWork>> cases = {
        {3, ScreenWork::kFlight},        {5, ScreenWork::kDocked},        {4, ScreenWork::kMission},
        {19, ScreenWork::kMission},      {1, ScreenWork::kMenu},          {31, ScreenWork::kMenu},
        {36, ScreenWork::kMenu},         {6, ScreenWork::kPausableMenu},  {42, ScreenWork::kPausableMenu},
        {11, ScreenWork::kStrategicMap}, {29, ScreenWork::kCutscene},     {30, ScreenWork::kMovie},
        {102, ScreenWork::kLoading},     {101, ScreenWork::kStartScreen}, {0, ScreenWork::kNothing},
        {2, ScreenWork::kNothing},
    };
    for (const auto& [screen, work] : cases)
        EXPECT_EQ(ScreenWorkFor(screen), work) << "screen " << screen;
    EXPECT_EQ(FirstMenuScreen(true), 31);
    EXPECT_EQ(FirstMenuScreen(false), 1);
}

// The rows pair up to show what the menu pause decides: screen 6 rests with it on and not with it
// off, the game menu rests either way, and flight (3) does not rest even with it on.
TEST(GameScreenWork, OnlyScreensWithNothingMovingRestOnceStill)
{
    // Screen, menu pause on, whether the frame rests once the player stops.
    const std::vector<std::tuple<std::int32_t, bool, bool>> cases = {
        {ScreenId::kGameMenu, false, true},
        {ScreenId::kGameMenu, true, true},
        {8, false, true},
        {22, false, true},
        {6, true, true},
        {6, false, false},
        {15, true, true},
        {101, false, true},
        {100, false, true},
        {3, true, false},
        {1, true, false},
        {5, true, false},
        {4, true, false},
        {11, true, false},
        {0, true, false},
        {29, true, false},
    };
    for (const auto& [screen, menuPause, still] : cases)
        EXPECT_EQ(ShowsStillPicture(screen, menuPause), still) << "screen " << screen << " pause " << menuPause;
}

// Whether the clock advances depends on the frame before as well as on the present one, so the
// steps build on each other and cannot be reordered. The first frame counts as following a mission
// frame and adds its 0.25.
TEST_F(GameFrameTest, GameClockRunsOnlyAfterAFrameThatRanTheMission)
{
    screens.current = ScreenId::kFlight;
    game.Update(0.25f);
    EXPECT_DOUBLE_EQ(game.gameClock, 0.25);
    // Paused flight runs no mission: the clock also stands in the first
    // frame after the pause ends.
    game.paused = true;
    game.Update(0.25f);
    game.paused = false;
    // The frame before was paused and ran no mission, so this one adds nothing, though it runs the
    // mission itself. That lets the next frame add 0.25.
    game.Update(0.25f);
    EXPECT_DOUBLE_EQ(game.gameClock, 0.25);
    game.Update(0.25f);
    EXPECT_DOUBLE_EQ(game.gameClock, 0.5);

    // The cutscene runs no mission, but moves the clock itself.
    screens.current = ScreenId::kCutscene;
    // Two steps fall together: the flight frame before lets the clock advance by 0.5, and the
    // cutscene adds its own 0.5, so 0.5 becomes 1.5. The next frame follows a cutscene and gets
    // the cutscene's 0.5 alone.
    game.Update(0.5f);
    EXPECT_DOUBLE_EQ(game.gameClock, 1.5);
    game.Update(0.5f);
    EXPECT_DOUBLE_EQ(game.gameClock, 2.0);
    // Six frames have run, the paused one among them: the pause stops the clock but not the
    // screens.
    EXPECT_EQ(screens.updates, 6);

    screens.current = ScreenId::kFlight;
    // Follows a cutscene, so the clock stands at 2.0 in this frame.
    game.Update(0.5f);
    game.quitRequest = true;
    // The quitting frame still moves the clock to 2.5, as it follows a mission frame, but returns
    // before the screens are updated: their count goes from 6 to 7 by the flight frame alone.
    EXPECT_FALSE(game.Update(0.5f));
    EXPECT_DOUBLE_EQ(game.gameClock, 2.5);
    EXPECT_EQ(screens.updates, 7);
}

TEST_F(GameFrameTest, EndedMovieShowsFlightWithAFade)
{
    screens.current = ScreenId::kMovie;
    EXPECT_TRUE(game.Update(0.02f));
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kFlight});
    EXPECT_FLOAT_EQ(game.fadeTimer, 1.2f);
    game.Update(0.5f);
    EXPECT_FLOAT_EQ(game.fadeTimer, 0.7f);
}

// Of the 0.5 seconds the first frame leaves 0.2 and still updates the interface. The second brings
// the countdown to its end and starts the mission instead, so the count stays at 1; the third
// updates again.
TEST_F(GameFrameTest, FrameOfAPendingStartSkipsTheInterface)
{
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    // The first chapter starts without the save manager; later chapters load through it, as the
    // next test shows.
    game.chapter = 1;
    game.startCountdown = 0.5f;
    game.Update(0.3f);
    EXPECT_EQ(screens.updates, 1);
    game.Update(0.3f);
    EXPECT_FALSE(game.pendingNewMission);
    EXPECT_EQ(screens.updates, 1);
    game.Update(0.3f);
    EXPECT_EQ(screens.updates, 2);
    EXPECT_EQ(screens.navigationUpdates, 2);
}

// A later chapter and the saved game load through the save manager, which
// takes one request at a time: a start asked for while a profile save is
// still being written (on a busy disk for seconds) waits for its answer and
// then loads, instead of being dropped.
TEST_F(GameFrameTest, AStartAskedForWhileTheSaveManagerIsBusyLoadsOnceItIsFree)
{
    // An ASSERT inside the helper would end just the helper, so this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(InitWithProfile());
    screens.current = ScreenId::kMainMenu;
    for (const bool savedGame : {false, true})
    {
        AskForChapterStart(savedGame, 0.5f);
        game.profileSavePending = true;
        // Together with the pending flag this looks like a profile save that has not been answered
        // yet.
        SaveManager::Instance().ResetState();
        // Ten frames of 0.3 make 3 seconds, well past the countdown of 0.5, so what holds the
        // start back is the save manager and not the time.
        for (int frame = 0; frame < 10; ++frame)
            game.Update(0.3f);
        // A chapter start and a saved game wait under separate flags; just the one that was asked
        // for may be set.
        EXPECT_EQ(game.pendingNewMission, !savedGame) << savedGame;
        EXPECT_EQ(game.pendingSaveLoad, savedGame) << savedGame;
        EXPECT_FALSE(game.saveLoadPending) << savedGame;

        SaveManager::Instance().SetState(SaveManager::kSucceeded);
        // The first frame takes the answer of the save and the second begins the load. They can be
        // frames of no length because the countdown has already run out.
        game.Update(0.0f);
        EXPECT_FALSE(game.profileSavePending) << savedGame;
        game.Update(0.0f);
        EXPECT_FALSE(game.pendingNewMission) << savedGame;
        EXPECT_FALSE(game.pendingSaveLoad) << savedGame;
        EXPECT_TRUE(game.saveLoadPending) << savedGame;
        EXPECT_EQ(game.chapter, savedGame ? 0 : 2);
        // Nothing was saved: the load comes back empty-handed.
        for (int frame = 0; frame < 2000 && game.saveLoadPending; ++frame)
        {
            // The load needs real time and not game time, so the loop sleeps between frames of no
            // length. The limit of 2000 rounds makes a load that does not end fail the test
            // instead of hanging it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            game.Update(0.0f);
        }
        // The second round needs the save manager free again, so the first load has to be over.
        ASSERT_FALSE(game.saveLoadPending) << savedGame;
    }
}

TEST_F(GameFrameTest, InitLoadsTheLanguageTheOptionsHold)
{
    // The position in this list is the language index: "eng" is 0 and "ger" is 1. The option below
    // holds 1, so the probe must read "Sonde".
    PutData("Localisation/order.txt", std::vector<std::uint8_t>{'e', 'n', 'g', ' ', 'g', 'e', 'r'});
    PutData("Localisation/eng/Velmora.lan", LanFileWriter::Write({{"translateGameInitProbe", u"Probe"}}));
    PutData("Localisation/ger/Velmora.lan", LanFileWriter::Write({{"translateGameInitProbe", u"Sonde"}}));
    GameOptions::Instance().languageIndex = 1;
    PutData("Parameters/Parameters1.bml", WriteParameterDocument({{"QUAD", {{"ID", 65}, {"w", 190.0f}}}}, false));
    // The two interface files hold different screens, 100 and 1, so finding one and missing the
    // other tells which file Init has loaded.
    PutData("Parameters/InterfaceInit1.bml", WriteParameterDocument({{"SCREEN", {{"ID", 100}}}}, false));
    PutData("Parameters/Interface1.bml", WriteParameterDocument({{"SCREEN", {{"ID", 1}}}}, false));

    game.Init(1280, 720);
    EXPECT_EQ(WideTextOf(Translate("translateGameInitProbe")), u"Sonde");
    EXPECT_FLOAT_EQ(game.aspect, 0.5625f);
    EXPECT_TRUE(game.hudShown);
    EXPECT_TRUE(game.profileLoadPending);
    // The start-up interface, over quads built for a 720-pixel-high screen.
    EXPECT_NE(InterfaceManager::Instance().FindScreen(100), nullptr);
    EXPECT_EQ(InterfaceManager::Instance().FindScreen(1), nullptr);
    // Worked out: 1280 * 950 / 720 is about 1688.9, and 190 divided by that is 0.1125 of the
    // screen's width.
    EXPECT_NEAR(HudQuads::Instance().GetQuadWidth(65), 190.0f / (1280.0f * 950.0f / 720.0f), 1e-6f);

    game.Shutdown();
    // Screens and quads live in singletons that outlast the game, so its shutdown has to empty
    // them.
    EXPECT_EQ(InterfaceManager::Instance().GetScreenCount(), 0u);
    EXPECT_EQ(HudQuads::Instance().GetQuadCount(), 0u);
}

TEST_F(GameFrameTest, RenderDrawsTheEngineGuiOverTheInterface)
{
    // The Direct3D 11 stand-in counts what the frame draws.
    UseHeadlessSdl();
    DAL_HeadlessWindow window(64, 64);
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    Renderer& renderer = *GetRenderer();
    ASSERT_TRUE(renderer.Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
    game.presentationAllowed = true;
    const auto drawsOfAFrame = [&] {
        // Reset before the frame, so the number covers this one frame and the two frames can be
        // compared.
        renderer.device->ResetCounters();
        game.Render();
        return renderer.device->GetDrawCallCount();
    };
    const std::uint32_t withoutGui = drawsOfAFrame();

    GadgetWindow modal(1, "modal", 0.5f, 0.25f, 0.5f, 0.25f);
    modal.SetAlphaAll(255);
    GuiManager::Instance().PushModal(&modal);
    GuiManager::Instance().UpdateInput(0.0f);
    EXPECT_GT(drawsOfAFrame(), withoutGui);

    // The manager goes while the window pushed into it, a local of this test, still exists. The
    // canvas goes before the renderer it draws with.
    GuiManager::DeleteInstance();
    Canvas2D::DeleteInstance();
    DeleteRenderer();
}

// The flight button and the key screen's button share action 311. Through it the key screen finds
// the flight button's key, 32, and puts the name of the space key into its own caption.
TEST_F(GameFrameTest, TheKeyScreensActionsReachTheKeyAssignmentEveryFrame)
{
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", ScreenId::kFlight}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", ScreenId::kFlight}, {"action", 311}, {"keyboard_button", 32}}},
                 {"SCREEN", {{"ID", KeyBindingScreen::kScreen}, {"start_action", 5}}},
                 {"BUTTON",
                  {{"ID", 2},
                   {"scrID", KeyBindingScreen::kScreen},
                   {"action", 311},
                   {"text", std::string("translateFire")}}}},
                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    interface.ShowScreen(KeyBindingScreen::kScreen, true);
    game.Update(0.0f);
    // Showing the screen asked for start action 5; one frame must take it and clear it, or it
    // would run again in the next.
    EXPECT_EQ(interface.startAction, 0);
    const InterfaceButton& button = *interface.FindScreen(KeyBindingScreen::kScreen)->FindButton(2);
    EXPECT_NE(WideTextOf(button.caption).find(u"translateTolvVK_SPACE"), std::u16string::npos);

    // Stands for a press of the key screen's button: the frame clears the action, and the key
    // assignment then waits for a new key for 311.
    interface.pendingAction = 311;
    game.Update(0.0f);
    EXPECT_EQ(interface.pendingAction, 0);
    EXPECT_EQ(KeyBindingScreen::Instance().GetCaptureAction(), 311);
    interface.Clear();
    KeyBindingScreen::Instance().Refresh();
}

// The two actions are handled in different places. 327 switches the view from chase to cockpit,
// and 310 flips the inverted control and must leave the view where it is.
TEST_F(GameFrameTest, FlightCommandsEndTheFramesDispatchAndTheirNeighboursGoOn)
{
    InitWithProfile();
    InterfaceManager& interface = InterfaceManager::Instance();
    Player& player = *game.GetPlayer();
    ASSERT_EQ(player.GetViewMode(), ChaseCamera::kChase);
    // Without a ship the command does nothing, but it is the flight
    // commands' own: the camera switch alone changes the view mode.
    interface.pendingAction = 327;
    game.Update(0.0f);
    EXPECT_EQ(interface.pendingAction, 0);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);

    GameOptions& options = GameOptions::Instance();
    const std::int32_t invert = options.invert;
    interface.pendingAction = 310;
    game.Update(0.0f);
    EXPECT_NE(options.invert, invert);
    EXPECT_EQ(player.GetViewMode(), ChaseCamera::kCockpit);
    // The options are shared by the whole process, so the old value is put back before the next
    // test.
    options.invert = invert;
    FinishProfileSave(game);
}

TEST_F(GameFrameTest, ADockedPlayerShipLeavesTheFlightScreenForTheDockingScreen)
{
    InitWithProfile();
    const std::vector<std::uint8_t> records =
        WriteParameterDocument({{"SHIP", {{"ID", 1}, {"HP", 10.0f}, {"scale", 1.0f}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    WorldObjects& world = WorldObjects::Instance();
    Ship ship(*game.GetShipSurroundings(), {0, 0, 0, 0}, 7, *ParameterDatabase::Instance().FindShip(1), 0, 0.0f,
              0.0f, nullptr);
    // The world has to know the ship before the player takes it, the same order the player's other
    // tests use.
    world.StartMission(ship);
    game.GetPlayer()->TakeShip(ship);

    screens.current = ScreenId::kFlight;
    // A first frame with the ship not docked shows that the change of screen comes from the docked
    // state and not from having a ship.
    game.Update(0.0f);
    EXPECT_EQ(screens.current, ScreenId::kFlight);
    ship.SetAiState(Ship::kDockedState);
    game.Update(0.0f);
    EXPECT_EQ(screens.current, ScreenId::kDocked);

    // The ship is a local of this test, so the player and the world have to let go of it before it
    // leaves scope.
    game.GetPlayer()->Release();
    world.Reset();
    ParameterDatabase::Destroy();
}

// Runs two games one after the other in the same sandbox: the first reaches the main menu and
// saves a profile, and the second must find the changed values in it.
TEST_F(GameInterfaceTest, TheGameWalksItsOwnScreensFromStartUpToTheMainMenu)
{
    PutData("Parameters/InterfaceInit1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kStart}}}, {"SCREEN", {{"ID", ScreenId::kLoading}}}},
                                   false));
    std::vector<ParameterElement> mainMenu{{"SCREEN", {{"ID", ScreenId::kMainMenu}, {"start_action", 5}}},
                                           {"WINDOW", {{"ID", 2}, {"scrID", ScreenId::kMainMenu}}},
                                           {"BUTTON", {{"ID", 120}, {"scrID", ScreenId::kMainMenu}, {"transition", 34}}},
                                           {"BUTTON", {{"ID", 121}, {"scrID", ScreenId::kMainMenu}, {"action", 4}}}};
    // Makes buttons 100 to 107 without actions or captions, so what the last ones hold later was
    // filled in by the game.
    for (std::int32_t id = 100; id < 108; ++id)
        mainMenu.push_back({"BUTTON", {{"ID", id}, {"scrID", ScreenId::kMainMenu}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(mainMenu, false));
    PutData("Parameters/Campaign1.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateFirst")}}}}, false));
    PutData("Parameters/Campaign2.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateSecond")}}}}, false));
    // Without a language list the one fallback language needs no choice.
    GameOptions& options = GameOptions::Instance();
    WriteGameStartFiles();
    game.Init(1280, 720);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kStart);

    RunToTheMainMenu(game);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_EQ(InterfaceManager::Instance().startAction, 5);
    EXPECT_TRUE(game.presentationAllowed);
    const InterfaceScreen* menu = InterfaceManager::Instance().FindScreen(ScreenId::kMainMenu);
    // With two campaigns, button 107 shows the second one's name, 106 has been given an action,
    // and 105 is hidden for lack of a campaign.
    EXPECT_EQ(menu->FindButton(105)->shown, 0);
    EXPECT_EQ(menu->FindButton(106)->action, 120);
    EXPECT_EQ(WideTextOf(menu->FindButton(107)->caption), u"translateSecond");

    // A changed option is saved as the profile, which the next run reads.
    options.mouseSensitivity = 0.25f;
    // The HUD scale belongs to the player and not to the options, yet it is saved in the same
    // profile.
    game.GetPlayer()->SetHudScale(1.9f);
    options.changed = 1;
    // Both conditions are needed: the changed flag is cleared when the save is taken up, and the
    // pending flag once it has been answered.
    for (int frame = 0; frame < 2000 && (options.changed != 0 || game.profileSavePending); ++frame)
    {
        game.Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(game.profileSavePending);
    game.Shutdown();
    CampaignList::Instance().Clear();
    // Puts the sensitivity back to its default in memory, so that the 0.25 found in the second run
    // can come just from the profile.
    options.ResetDefaults();

    Game second;
    second.Init(1280, 720);
    RunToTheMainMenu(second);
    EXPECT_EQ(second.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.25f);
    EXPECT_FLOAT_EQ(second.GetPlayer()->GetHudScale(), 1.9f);
    second.Shutdown();
}

TEST_F(GameRendererTest, TheBackgroundScreenDrawsThePlainQuadOverTheWholeScreen)
{
    PutData("Parameters/Parameters1.bml",
            WriteParameterDocument({{"QUAD", {{"ID", 65}, {"w", 32.0f}, {"h", 32.0f}, {"u2", 1.0f}, {"v2", 1.0f}}}},
                                   false));
    ParameterDatabase::Instance().Load(true);
    HudQuads& quads = HudQuads::Instance();
    quads.Build(64, 64);
    InterfaceRecordingPainter painter;
    // The painter is a local, so it is taken out again right after the frame.
    quads.SetPainter(&painter);
    game.aspect = 0.5625f;
    screens.current = ScreenId::kBackground;
    game.Render();
    quads.SetPainter(nullptr);

    ASSERT_EQ(painter.quads.size(), 1u);
    EXPECT_EQ(painter.quads[0].sprite, quads.GetSprite(65));
    EXPECT_FLOAT_EQ(painter.quads[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(painter.quads[0].position.y, 0.0f);
    EXPECT_EQ(painter.quads[0].depth, 1u);
    // The record's 32 by 32 is not what is drawn: the frame stretches the quad to the full width,
    // 1, and to the aspect, 0.5625, as heights are measured in screen widths.
    EXPECT_FLOAT_EQ(quads.GetQuadWidth(65), 1.0f);
    EXPECT_FLOAT_EQ(quads.GetQuadHeight(65), 0.5625f);
}

TEST_F(GameRendererTest, MessagesAreDrawnOnTheFlightAndDockingScreensOnly)
{
    auto canvas = std::make_unique<InterfaceRecordingCanvas>(*GetRenderer());
    // The reference is taken before the canvas is handed over. It stays valid because the move
    // passes on ownership and leaves the object in place.
    InterfaceRecordingCanvas& recorded = *canvas;
    Canvas2D::ReplaceInstance(std::move(canvas));
    std::filesystem::create_directories(RootPath("Fonts"));
    // The font is opened by a relative path, so it is copied into the folder that the test runs
    // in.
    std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, RootPath("Fonts/Mono.ttf"));
    Text2D font("Fonts/Mono.ttf", 0);
    ASSERT_TRUE(font.SetStyle(16.0f, 400, 0, 0, true));
    // The list is the process's own: a game walked to the main menu before
    // this case leaves it disabled for the menus' background scene.
    HudMessages& messages = HudMessages::Instance();
    messages.SetDisabled(false);
    messages.Clear();
    messages.SetFont(&font);
    // No language is loaded, so message 58 is drawn under its key, "translateMessage58", which the
    // search below looks for.
    messages.Add(58, 0, 0, 0, 0, 0.0f, false);
    game.hudShown = true;
    game.aspect = 0.5625f;

    const auto drawsTheMessage = [&](std::int32_t screenId) {
        screens.current = screenId;
        // Cleared before the frame, or the text of an earlier screen would count for this one.
        recorded.texts.clear();
        game.Render();
        return std::any_of(recorded.texts.begin(), recorded.texts.end(),
                           [](const InterfaceDrawnText& text) { return text.text == u"translateMessage58"; });
    };
    EXPECT_TRUE(drawsTheMessage(ScreenId::kFlight));
    EXPECT_TRUE(drawsTheMessage(ScreenId::kDocked));
    EXPECT_FALSE(drawsTheMessage(ScreenId::kMainMenu));
    EXPECT_FALSE(drawsTheMessage(ScreenId::kMapPanel));
    // Hiding the HUD takes the messages away even on the flight screen, where they were drawn
    // above.
    game.hudShown = false;
    EXPECT_FALSE(drawsTheMessage(ScreenId::kFlight));
    // The font is a local of this test while the message list lives on, so the list must not keep
    // it.
    messages.SetFont(nullptr);
}
