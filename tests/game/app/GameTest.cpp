// GameTest.cpp, in order: the fixtures (a game on the generated interface
// files, sounds and parameters); the screens' frame work; the loading
// steps and the game clock; movies, pending starts and mission starts;
// saves, profile and slot list; flight commands and docking; quests; the
// walk through the game's own screens; options, credits and the start
// button; the renderer's sliders and drawing; display options; the
// briefing; notices; general, campaign and language actions; damaged
// packs, removed storage and achievements; cutscenes, the mission's logic
// and the map view buttons.

#include "game/app/Game.h"
#include "game/app/CampaignList.h"
#include "game/app/GameOptions.h"
#include "game/app/HudMessages.h"
#include "game/app/IntroPlaylist.h"
#include "game/app/KeyBindingScreen.h"
#include "game/app/Localisation.h"
#include "game/app/MenuScreenTexts.h"
#include "game/app/MoviePlayer.h"
#include "game/app/QuestManager.h"
#include "game/app/SaveManager.h"
#include "game/app/ScreenWork.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicTimers.h"
#include "game/world/Bullet.h"
#include "game/world/ChaseCamera.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/Player.h"
#include "game/world/ShapeLibrary.h"
#include "game/world/Ship.h"
#include "game/world/SolarSystem.h"
#include "game/world/SpecialObjectPools.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "ui/Canvas2D.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"

#include "support/HeadlessSdl.h"
#include "support/GameVideoFile.h"
#include "support/InterfaceDrawingTest.h"
#include "support/LanFileWriter.h"
#include "support/LogicRecorder.h"
#include "support/ParameterFileWriter.h"
#include "support/SaveFolderSandbox.h"
#include "support/SolarSystemDocument.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Screens by number, remembering what the game asked of them.
    class GameTestScreens : public GameScreens
    {
    public:
        std::int32_t GetCurrentScreenId() const override { return current; }
        void ShowScreen(std::int32_t screenId, bool) override
        {
            shown.push_back(screenId);
            current = screenId;
        }
        void Update(float) override { ++updates; }
        void UpdateNavigation(float) override { ++navigationUpdates; }
        void Draw() override {}

        std::int32_t current = 0;
        std::vector<std::int32_t> shown;
        int updates = 0;
        int navigationUpdates = 0;
    };

    // A game on fake screens over a sandboxed data and save folder; no
    // engine runs.
    class GameFrameTest : public SaveFolderSandbox
    {
    protected:
        void SetUp() override
        {
            SaveFolderSandbox::SetUp();
            game.SetScreens(&screens);
            // No display of the machine running the tests shows up.
            game.GetDisplaySettings().SetMonitorSource([] { return std::vector<MonitorRecord>(); });
        }
        void TearDown() override
        {
            game.Shutdown();
            GameOptions::Instance().ResetDefaults();
        }

        void PutData(const std::string& name, const std::vector<std::uint8_t>& bytes) const
        {
            WriteFile(RootPath(name), std::string(bytes.begin(), bytes.end()));
        }

        // The game started, with the player, once its profile is read.
        void InitWithProfile()
        {
            game.Init(1280, 720);
            for (int frame = 0; frame < 4000 && game.profileLoadPending; ++frame)
            {
                game.Update(0.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_FALSE(game.profileLoadPending);
        }

        GameTestScreens screens;
        Game game;
    };

    // The same game over a renderer started on the Direct3D 11 stand-in.
    class GameRendererTest : public GameFrameTest
    {
    protected:
        void SetUp() override
        {
            GameFrameTest::SetUp();
            UseHeadlessSdl();
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2,
                                            false, 1));
        }
        void TearDown() override
        {
            GameFrameTest::TearDown();
            Canvas2D::DeleteInstance();
            DeleteRenderer();
        }

        DAL_HeadlessWindow window{64, 64};
    };

    // Frames until the profile that a changed option started is saved.
    void FinishProfileSave(Game& game)
    {
        for (int frame = 0; frame < 2000 && game.profileSavePending; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            game.Update(0.0f);
        }
        ASSERT_FALSE(game.profileSavePending);
    }

    // The game on its own interface, as the program runs it.
    class GameInterfaceTest : public SaveFolderSandbox
    {
    protected:
        void TearDown() override
        {
            game.Shutdown();
            CampaignList::Instance().Clear();
            GameOptions::Instance().ResetDefaults();
            GameOptions::Instance().languageIndex = languageIndex;
        }

        // Frames of a quarter second until the main menu shows: the profile
        // loads on the save worker, then the loading steps run, five seconds
        // of them waiting.
        static void RunToTheMainMenu(Game& run)
        {
            for (int frame = 0; frame < 4000 && run.GetCurrentScreenId() != ScreenId::kMainMenu; ++frame)
            {
                run.Update(0.25f);
                if (run.profileLoadPending)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        void PutData(const std::string& name, const std::vector<std::uint8_t>& bytes) const
        {
            WriteFile(RootPath(name), std::string(bytes.begin(), bytes.end()));
        }

        std::int32_t languageIndex = GameOptions::Instance().languageIndex;
        Game game;
    };

    ParameterElement GameTestShipElement(std::int32_t id)
    {
        return {"SHIP", {{"ID", id}}};
    }
}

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

TEST_F(GameFrameTest, LoadingStepsAdvanceOnePerFrameAndWaitFiveSeconds)
{
    PutData("Parameters/Parameters1.bml", WriteParameterDocument({GameTestShipElement(7)}, false));
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", 1}}},
                                    {"SCREEN", {{"ID", 6}}},
                                    {"BUTTON", {{"ID", 2}, {"scrID", 6}, {"action", 116}, {"visible", 1}}},
                                    {"SCREEN", {{"ID", ScreenId::kLoading}}}},
                                   false));
    screens.current = ScreenId::kLoading;

    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 1);
    EXPECT_EQ(ParameterDatabase::Instance().FindShip(7), nullptr);
    game.Update(0.02f);
    EXPECT_NE(ParameterDatabase::Instance().FindShip(7), nullptr);
    EXPECT_FALSE(game.presentationAllowed);
    game.Update(0.02f);
    EXPECT_TRUE(game.presentationAllowed);
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 4);

    float waited = 0.0f;
    while (game.loadingStep == 4 && waited < 10.0f)
    {
        game.Update(0.25f);
        waited += 0.25f;
    }
    EXPECT_FLOAT_EQ(waited, 5.0f);
    EXPECT_EQ(game.loadingStep, 5);
    EXPECT_TRUE(screens.shown.empty());
    EXPECT_EQ(InterfaceManager::Instance().FindScreen(1), nullptr);
    EXPECT_EQ(WorldObjects::Instance().GetProjectilePools().GetBulletCount(), 0u);

    game.Update(0.02f);
    // The world's pools are made once the menus are in.
    EXPECT_EQ(WorldObjects::Instance().GetProjectilePools().GetBulletCount(), 256u);
    EXPECT_NE(InterfaceManager::Instance().FindScreen(1), nullptr);
    const InterfaceButton* hidden = InterfaceManager::Instance().FindScreen(6)->FindButton(2);
    EXPECT_EQ(hidden->visible, 0);
    EXPECT_EQ(hidden->disabled, 1);
    // The menu's scene, its sounds and models come in frames of their own,
    // the loading screen up meanwhile; the first menu last, fading in.
    int frames = 1;
    for (; frames < 10 && game.loadingStep == 5; ++frames)
    {
        EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kLoading}) << frames;
        EXPECT_FLOAT_EQ(game.fadeTimer, 0.0f) << frames;
        game.Update(0.02f);
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(game.loadingStep, 6);
    EXPECT_EQ(screens.shown, (std::vector<std::int32_t>{ScreenId::kLoading, ScreenId::kMainMenu}));
    EXPECT_FLOAT_EQ(game.fadeTimer, 1.2f);
}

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
    game.Update(0.25f);
    EXPECT_DOUBLE_EQ(game.gameClock, 0.25);
    game.Update(0.25f);
    EXPECT_DOUBLE_EQ(game.gameClock, 0.5);

    // The cutscene runs no mission, but moves the clock itself.
    screens.current = ScreenId::kCutscene;
    game.Update(0.5f);
    EXPECT_DOUBLE_EQ(game.gameClock, 1.5);
    game.Update(0.5f);
    EXPECT_DOUBLE_EQ(game.gameClock, 2.0);
    EXPECT_EQ(screens.updates, 6);

    screens.current = ScreenId::kFlight;
    game.Update(0.5f);
    game.quitRequest = true;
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

TEST_F(GameFrameTest, LoadingWaitsForTheIntroVideosUntilTheyAreSkipped)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Intro/intro1.wmv")));
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Intro/intro2.wmv")));
    screens.current = ScreenId::kLoading;
    game.Update(0.02f);
    game.Update(0.02f);
    IntroPlaylist& intro = IntroPlaylist::Instance();
    EXPECT_EQ(intro.GetState(), IntroPlaylist::kOpened);
    for (int frame = 0; frame < 3; ++frame)
        game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 2);
    EXPECT_TRUE(game.presentationAllowed);

    intro.Skip();
    intro.Skip();
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 3);
}

TEST_F(GameFrameTest, MovieScreenGoesOnLoadingUntilTheMovieStops)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Cutscene/cutscene1.wmv")));
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, true);
    ASSERT_FALSE(movies.IsStopped());
    screens.current = ScreenId::kMovie;
    game.Update(0.02f);
    EXPECT_EQ(game.loadingStep, 1);
    EXPECT_TRUE(screens.shown.empty());

    movies.Stop();
    game.Update(0.02f);
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kFlight});
    EXPECT_TRUE(movies.IsStopped());
}

TEST_F(GameFrameTest, FrameOfAPendingStartSkipsTheInterface)
{
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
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

TEST_F(GameFrameTest, StartingAMissionBuildsTheSpecialObjectPoolsAndConnectsTheWorld)
{
    const std::vector<std::uint8_t> records =
        WriteParameterDocument({{"SPACEOBJ", {{"ID", 80}, {"type", 2}, {"HP", 5.0f}, {"count", 2}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    SpecialObjectPools& pools = SpecialObjectPools::Instance();
    ASSERT_EQ(pools.GetPoolCount(), 1u);
    EXPECT_NE(pools.Get(80), nullptr);
    WorldObjects& world = WorldObjects::Instance();
    EXPECT_EQ(Bullet::GetWorld(), &world);
    EXPECT_EQ(Ship::GetHudMessages(), &HudMessages::Instance());
    world.CreatePools();

    game.Shutdown();
    EXPECT_FALSE(pools.IsInitialised());
    EXPECT_EQ(pools.GetPoolCount(), 0u);
    EXPECT_EQ(world.GetProjectilePools().GetBulletCount(), 0u);
    EXPECT_EQ(world.GetDebrisField().GetEntityCount(), 0u);
    EXPECT_EQ(Bullet::GetWorld(), nullptr);
    EXPECT_EQ(Ship::GetHudMessages(), nullptr);
    GetShapeLibrary().Clear();
}

TEST_F(GameFrameTest, AFinishedSaveShowsItsMessageForTwoSecondsOfMission)
{
    HudMessages& messages = HudMessages::Instance();
    screens.current = ScreenId::kFlight;
    game.savePending = true;
    SaveManager::Instance().SetState(SaveManager::kFailed);
    game.Update(0.5f);
    EXPECT_FALSE(game.savePending);
    EXPECT_TRUE(messages.GetMessages().empty());

    game.savePending = true;
    SaveManager::Instance().SetState(SaveManager::kSucceeded);
    game.Update(0.5f);
    EXPECT_FALSE(game.savePending);
    ASSERT_EQ(messages.GetMessages().size(), 1u);
    EXPECT_EQ(messages.GetMessages()[0].number, 58);
    // The same frame's mission update aged it.
    EXPECT_FLOAT_EQ(messages.GetMessages()[0].timeLeft, 1.5f);
    EXPECT_FLOAT_EQ(messages.GetFlashTime(), HudMessages::kFlashSeconds - 0.5f);
    // A paused flight leaves it as it is.
    game.paused = true;
    game.Update(1.5f);
    EXPECT_TRUE(messages.Contains(58));
    game.paused = false;
    game.Update(1.5f);
    EXPECT_FALSE(messages.Contains(58));
}

TEST_F(GameFrameTest, AMissionStartsWithAnEmptyMessageListThatTakesMessages)
{
    HudMessages& messages = HudMessages::Instance();
    messages.Add(44, 0, 0, 0, 0, 0.0f, false);
    messages.SetDisabled(true);
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    EXPECT_TRUE(messages.GetMessages().empty());
    EXPECT_FALSE(messages.IsDisabled());

    messages.Add(41, 0, 0, 0, 0, 0.0f, false);
    game.Shutdown();
    EXPECT_TRUE(messages.GetMessages().empty());
}

TEST_F(GameFrameTest, FailedProfileLoadStillRegistersTheListeners)
{
    screens.current = ScreenId::kStart;
    game.profileLoadPending = true;
    SaveManager::Instance().ResetState();
    game.Update(0.02f);
    EXPECT_TRUE(game.profileLoadPending);
    EXPECT_EQ(screens.updates, 0);
    EXPECT_TRUE(game.presentationAllowed);

    SaveManager::Instance().SetState(SaveManager::kFailed);
    game.Update(0.02f);
    EXPECT_FALSE(game.profileLoadPending);
    EXPECT_TRUE(game.AreListenersRegistered());
    EXPECT_EQ(screens.shown, std::vector<std::int32_t>{ScreenId::kLanguageChoice});
    EXPECT_EQ(screens.updates, 0);
    game.Update(0.02f);
    EXPECT_EQ(screens.updates, 1);
}

TEST_F(GameFrameTest, InitLoadsTheLanguageTheOptionsHold)
{
    PutData("Localisation/order.txt", std::vector<std::uint8_t>{'e', 'n', 'g', ' ', 'g', 'e', 'r'});
    PutData("Localisation/eng/Velmora.lan", LanFileWriter::Write({{"translateGameInitProbe", u"Probe"}}));
    PutData("Localisation/ger/Velmora.lan", LanFileWriter::Write({{"translateGameInitProbe", u"Sonde"}}));
    GameOptions::Instance().languageIndex = 1;
    PutData("Parameters/Parameters1.bml", WriteParameterDocument({{"QUAD", {{"ID", 65}, {"w", 190.0f}}}}, false));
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
    EXPECT_NEAR(HudQuads::Instance().GetQuadWidth(65), 190.0f / (1280.0f * 950.0f / 720.0f), 1e-6f);

    game.Shutdown();
    EXPECT_EQ(InterfaceManager::Instance().GetScreenCount(), 0u);
    EXPECT_EQ(HudQuads::Instance().GetQuadCount(), 0u);
}

TEST_F(GameFrameTest, SavingIndicatorHoldsOnlyWhenSavingStops)
{
    game.SetSavingIndicator(false);
    EXPECT_EQ(game.savingIndicatorHold.load(), 0);
    game.SetSavingIndicator(true);
    EXPECT_EQ(game.savingIndicatorOn.load(), 1);
    EXPECT_EQ(game.savingIndicatorHold.load(), 0);
    game.SetSavingIndicator(false);
    EXPECT_EQ(game.savingIndicatorOn.load(), 0);
    EXPECT_EQ(game.savingIndicatorHold.load(), 1);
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

    GuiManager::DeleteInstance();
    Canvas2D::DeleteInstance();
    DeleteRenderer();
}

TEST_F(GameFrameTest, ReadSlotListUnlocksTheSavedChaptersOfTheChosenCampaign)
{
    PutData("Parameters/Campaign2.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateSecond")}}},
                                    {"Chapter", {{"ID", 1}, {"Descr", std::string("one")}}},
                                    {"Chapter", {{"ID", 2}, {"Descr", std::string("two")}}},
                                    {"Chapter", {{"ID", 3}, {"Descr", std::string("three")}}}},
                                   false));
    std::vector<ParameterElement> chapterScreen{{"SCREEN", {{"ID", 13}, {"start_action", 8}}},
                                                {"BUTTON", {{"ID", 140}, {"scrID", 13}, {"action", 20}}}};
    for (std::int32_t id = 107; id < 110; ++id)
        chapterScreen.push_back({"BUTTON", {{"ID", id}, {"scrID", 13}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(chapterScreen, false));
    // Chapter 3 of campaign 2, and chapter 2 of another campaign.
    WriteFile(SavePath("slot2003.sav"), "x");
    WriteFile(SavePath("slot1002.sav"), "x");
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    CampaignList& campaigns = CampaignList::Instance();
    campaigns.Load();
    campaigns.FillChapterScreen(interface, 2);

    game.campaign = 2;
    // Showing the screen asks for the slots.
    interface.ShowScreen(13, true);
    game.Update(0.0f);
    ASSERT_TRUE(game.slotListRequested);
    for (int frame = 0; frame < 2000 && game.slotListRequested; ++frame)
    {
        game.Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(game.slotListRequested);
    const InterfaceScreen* screen = interface.FindScreen(13);
    EXPECT_EQ(screen->FindButton(107)->transition, 28);
    EXPECT_EQ(screen->FindButton(107)->disabled, 0);
    EXPECT_EQ(screen->FindButton(108)->disabled, 1);
    EXPECT_EQ(screen->FindButton(109)->disabled, 0);
    campaigns.Clear();
}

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
    EXPECT_EQ(interface.startAction, 0);
    const InterfaceButton& button = *interface.FindScreen(KeyBindingScreen::kScreen)->FindButton(2);
    EXPECT_NE(WideTextOf(button.caption).find(u"translateTolvVK_SPACE"), std::u16string::npos);

    interface.pendingAction = 311;
    game.Update(0.0f);
    EXPECT_EQ(interface.pendingAction, 0);
    EXPECT_EQ(KeyBindingScreen::Instance().GetCaptureAction(), 311);
    interface.Clear();
    KeyBindingScreen::Instance().Refresh();
}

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
    world.StartMission(ship);
    game.GetPlayer()->TakeShip(ship);

    screens.current = ScreenId::kFlight;
    game.Update(0.0f);
    EXPECT_EQ(screens.current, ScreenId::kFlight);
    ship.SetAiState(Ship::kDockedState);
    game.Update(0.0f);
    EXPECT_EQ(screens.current, ScreenId::kDocked);

    game.GetPlayer()->Release();
    world.Reset();
    ParameterDatabase::Destroy();
}

TEST_F(GameFrameTest, QuestActionsShowTheirQuestsDetails)
{
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", QuestManager::kDetailsScreen}}}};
    for (std::int32_t field : {QuestManager::kTitleField, QuestManager::kStatusField, QuestManager::kDescriptionField})
        elements.push_back({"TEXTFIELD", {{"ID", field}, {"scrID", QuestManager::kDetailsScreen}}});
    for (std::int32_t action : {54, 55, 56})
        elements.push_back({"BUTTON", {{"ID", action * 10}, {"scrID", QuestManager::kDetailsScreen}, {"action", action}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(elements, false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    QuestManager& quests = QuestManager::Instance();
    quests.AddQuest(3, 0, 0.0f, 0.0f);
    quests.AddQuest(4, 0, 0.0f, 0.0f);

    const InterfaceScreen& details = *interface.FindScreen(QuestManager::kDetailsScreen);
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

TEST_F(GameInterfaceTest, TheGameWalksItsOwnScreensFromStartUpToTheMainMenu)
{
    PutData("Parameters/InterfaceInit1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kStart}}}, {"SCREEN", {{"ID", ScreenId::kLoading}}}},
                                   false));
    std::vector<ParameterElement> mainMenu{{"SCREEN", {{"ID", ScreenId::kMainMenu}, {"start_action", 5}}},
                                           {"WINDOW", {{"ID", 2}, {"scrID", ScreenId::kMainMenu}}},
                                           {"BUTTON", {{"ID", 120}, {"scrID", ScreenId::kMainMenu}, {"transition", 34}}},
                                           {"BUTTON", {{"ID", 121}, {"scrID", ScreenId::kMainMenu}, {"action", 4}}}};
    for (std::int32_t id = 100; id < 108; ++id)
        mainMenu.push_back({"BUTTON", {{"ID", id}, {"scrID", ScreenId::kMainMenu}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(mainMenu, false));
    PutData("Parameters/Campaign1.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateFirst")}}}}, false));
    PutData("Parameters/Campaign3.bml",
            WriteParameterDocument({{"Data", {{"Name", std::string("translateThird")}}}}, false));
    // Without a language list the one fallback language needs no choice.
    GameOptions& options = GameOptions::Instance();
    game.Init(1280, 720);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kStart);

    RunToTheMainMenu(game);
    EXPECT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_EQ(InterfaceManager::Instance().startAction, 5);
    EXPECT_TRUE(game.presentationAllowed);
    const InterfaceScreen* menu = InterfaceManager::Instance().FindScreen(ScreenId::kMainMenu);
    EXPECT_EQ(menu->FindButton(105)->shown, 0);
    EXPECT_EQ(menu->FindButton(106)->action, 120);
    EXPECT_EQ(WideTextOf(menu->FindButton(107)->caption), u"translateThird");

    // A changed option is saved as the profile, which the next run reads.
    options.mouseSensitivity = 0.25f;
    game.GetPlayer()->SetHudScale(1.9f);
    options.changed = 1;
    for (int frame = 0; frame < 2000 && (options.changed != 0 || game.profileSavePending); ++frame)
    {
        game.Update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(game.profileSavePending);
    game.Shutdown();
    CampaignList::Instance().Clear();
    options.ResetDefaults();

    Game second;
    second.Init(1280, 720);
    RunToTheMainMenu(second);
    EXPECT_EQ(second.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.25f);
    EXPECT_FLOAT_EQ(second.GetPlayer()->GetHudScale(), 1.9f);
    second.Shutdown();
}

TEST_F(GameFrameTest, OptionSlidersSetTheirValuesAndTheOptionsScreensShowThem)
{
    constexpr std::int32_t kPictureScreen = 6;
    constexpr std::int32_t kDisplayScreen = 42;
    std::vector<ParameterElement> elements{{"SCREEN", {{"ID", kPictureScreen}, {"start_action", 1}}},
                                           {"SCREEN", {{"ID", kDisplayScreen}, {"start_action", 20}}},
                                           {"BUTTON", {{"ID", 819}, {"scrID", kDisplayScreen}, {"action", 819}}}};
    for (std::int32_t action = 811; action <= 815; ++action)
        elements.push_back({"BUTTON", {{"ID", action}, {"scrID", kPictureScreen}, {"action", action}}});
    PutData("Parameters/Interface1.bml", WriteParameterDocument(elements, false));
    InitWithProfile();
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    Player& player = *game.GetPlayer();

    const struct
    {
        std::int32_t action;
        float slider;
        std::function<float()> value;
        float expected;
    } cases[] = {
        {811, 1.0f, [&player] { return player.GetHudAlpha(); }, 1.0f},
        {812, 0.0f, [&player] { return player.GetHudScale(); }, 0.4f},
        {813, 0.25f, [&player] { return player.GetHudDistance(); }, 1.5f},
        {814, 0.75f, [this] { return game.optionValues.flare; }, 0.75f},
        {819, 0.25f, [&player] { return player.GetStereoSeparation(); }, 0.25f},
    };
    for (const auto& entry : cases)
    {
        interface.pendingAction = entry.action;
        interface.sliderValue = entry.slider;
        game.Update(0.0f);
        EXPECT_FLOAT_EQ(entry.value(), entry.expected) << entry.action;
        // The changed option was handed on as the profile.
        EXPECT_TRUE(game.profileSavePending) << entry.action;
        FinishProfileSave(game);
    }
    interface.pendingAction = 815;
    interface.sliderValue = 0.5f;
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(game.optionValues.cinema.w, 0.5f);
    EXPECT_FLOAT_EQ(game.optionValues.cinema.z, 0.9f);
    FinishProfileSave(game);

    game.optionValues = OptionValues();
    player.ResetHudOptions();
    interface.ShowScreen(kPictureScreen, true);
    game.Update(0.0f);
    const InterfaceScreen& picture = *interface.FindScreen(kPictureScreen);
    // The defaults show the flare and every HUD slider in the middle.
    for (std::int32_t action : {811, 812, 813, 814})
        EXPECT_FLOAT_EQ(picture.FindButton(action)->value, 0.5f) << action;
    EXPECT_FLOAT_EQ(picture.FindButton(815)->value, 0.2f);
    EXPECT_FLOAT_EQ(interface.FindScreen(kDisplayScreen)->FindButton(819)->value, 0.0f);
    interface.ShowScreen(kDisplayScreen, true);
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(interface.FindScreen(kDisplayScreen)->FindButton(819)->value, 0.5f);
    EXPECT_FALSE(game.profileSavePending);
    interface.Clear();
}

TEST_F(GameFrameTest, TheCreditsScreenFillsItselfWhenShown)
{
    constexpr std::int32_t kCreditsScreen = 7;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", kCreditsScreen}, {"start_action", 13}}},
                                    {"TEXTFIELD", {{"ID", MenuScreenTexts::kLongTextField}, {"scrID", kCreditsScreen}}}},
                                   false));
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

TEST_F(GameFrameTest, TheStartButtonHoldsTheInputWhileTheMissionLoads)
{
    // Without the briefing screen nothing changes.
    game.SetStartButtonReady(false);
    EXPECT_TRUE(game.inputReady);

    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", MenuScreenTexts::kBriefingScreen}}},
                 {"BUTTON",
                  {{"ID", 3}, {"scrID", MenuScreenTexts::kBriefingScreen}, {"action", ActionIds::kStartMission}}}},
                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    const InterfaceButton& start = *interface.FindScreen(MenuScreenTexts::kBriefingScreen)->FindButton(3);
    game.SetStartButtonReady(false);
    EXPECT_FALSE(game.inputReady);
    EXPECT_EQ(start.disabled, 1);
    game.SetStartButtonReady(true);
    EXPECT_TRUE(game.inputReady);
    EXPECT_EQ(start.disabled, 0);
    interface.Clear();
}

TEST_F(GameRendererTest, StereoAndCinemaSlidersReachTheRenderer)
{
    InitWithProfile();
    Renderer& renderer = *GetRenderer();
    renderer.stereoActive = true;
    InterfaceManager& interface = InterfaceManager::Instance();
    for (const auto& [slider, eye] : {std::pair{1.0f, 0.2f}, std::pair{0.0f, 0.01f}})
    {
        interface.pendingAction = 819;
        interface.sliderValue = slider;
        game.Update(0.0f);
        EXPECT_FLOAT_EQ(renderer.eyeSeparation, eye) << slider;
        EXPECT_FLOAT_EQ(renderer.convergence, 1.5f);
        FinishProfileSave(game);
    }

    interface.pendingAction = 815;
    interface.sliderValue = 0.4f;
    game.Update(0.0f);
    const Vector4& colorize = renderer.GetSky()->GetParameters().colorize;
    EXPECT_FLOAT_EQ(colorize.x, 1.0f);
    EXPECT_FLOAT_EQ(colorize.z, 0.9f);
    EXPECT_FLOAT_EQ(colorize.w, 0.4f);
    FinishProfileSave(game);
}

TEST_F(GameRendererTest, TheSolarSystemFollowsTheCameraTakesTheFlareOptionAndGoesAtShutdown)
{
    SolarSystem& solarSystem = SolarSystem::Instance();
    ReadSolarBodies(WriteSolarBodies(SolarBackdropAndSun(), false), false, &solarSystem);
    ASSERT_EQ(solarSystem.GetCount(), 2u);
    Renderer& renderer = *GetRenderer();
    ASSERT_NE(renderer.camera, nullptr);
    renderer.camera->position = {1.0f, 2.0f, 3.0f, 1.0f};
    screens.current = ScreenId::kFlight;
    game.Update(0.1f);
    const Vector4& backdrop = solarSystem.GetPlanet(SolarSystem::kBackdrop).GetEntity().position;
    EXPECT_FLOAT_EQ(backdrop.x, 1.0f);
    EXPECT_FLOAT_EQ(backdrop.z, 3.0f);

    InterfaceManager& interface = InterfaceManager::Instance();
    interface.pendingAction = 814;
    interface.sliderValue = 0.3f;
    game.Update(0.0f);
    EXPECT_FLOAT_EQ(renderer.GetSky()->GetParameters().flareStrength, 0.3f);
    FinishProfileSave(game);

    game.Shutdown();
    EXPECT_EQ(solarSystem.GetCount(), 0u);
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
    EXPECT_FLOAT_EQ(quads.GetQuadWidth(65), 1.0f);
    EXPECT_FLOAT_EQ(quads.GetQuadHeight(65), 0.5625f);
}

TEST_F(GameFrameTest, DisplayOptionActionsStepTheirChoiceAndShowTheRestartNotice)
{
    constexpr std::int32_t kResolutionScreen = 15;
    constexpr std::int32_t kDisplayScreen = 42;
    constexpr std::int32_t kRestartAction = 295;
    constexpr std::int32_t kSeparationAction = 819;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN", {{"ID", kResolutionScreen}, {"start_action", 1}}},
                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kResolutionScreen}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", kResolutionScreen}, {"action", kRestartAction}}},
                 {"BUTTON", {{"ID", 2}, {"scrID", kResolutionScreen}, {"action", 300}, {"type", 2}}},
                 {"SCREEN", {{"ID", kDisplayScreen}, {"start_action", 20}}},
                 {"TEXTFIELD", {{"ID", 2}, {"scrID", kDisplayScreen}}},
                 {"TEXTFIELD", {{"ID", 3}, {"scrID", kDisplayScreen}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", kDisplayScreen}, {"action", kRestartAction}}},
                 {"BUTTON", {{"ID", 2}, {"scrID", kDisplayScreen}, {"action", kSeparationAction}, {"type", 3}}}},
                false));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    MonitorRecord desk;
    desk.name = String("#1 - offscreen - desk");
    desk.modes = {{1280, 720}, {1024, 768}};
    MonitorRecord wall;
    wall.name = String("#1 - offscreen - wall");
    wall.modes = {{1920, 1080}};
    game.GetDisplaySettings().SetMonitorSource([&] { return std::vector<MonitorRecord>{desk, wall}; });
    Application& app = Application::Instance();
    app.SetSetting(ApplicationSetting::kWidth, 1024);
    app.SetSetting(ApplicationSetting::kHeight, 768);
    app.SetFlag(ApplicationFlag::kFullScreen, false);
    const InterfaceScreen& resolution = *interface.FindScreen(kResolutionScreen);
    const InterfaceScreen& display = *interface.FindScreen(kDisplayScreen);

    interface.pendingAction = 303;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(resolution.FindTextField(1)->text), u"1280x720");
    EXPECT_EQ(resolution.FindButton(1)->shown, 1);
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1280);

    interface.pendingAction = 300;
    game.Update(0.0f);
    EXPECT_TRUE(app.TestFlag(ApplicationFlag::kFullScreen));
    // Showing the screen again hides the notice and shows what is chosen.
    interface.ShowScreen(kResolutionScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(resolution.FindButton(1)->shown, 0);
    EXPECT_EQ(resolution.FindButton(2)->checked, 1);

    interface.pendingAction = 296;
    interface.stepDirection = -1;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(resolution.FindTextField(1)->text), u"1024x768");

    interface.ShowScreen(kDisplayScreen, true);
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(3)->text), u"#1 - offscreen - desk");
    EXPECT_EQ(WideTextOf(display.FindTextField(2)->text), u"translate3DViewOff");
    EXPECT_EQ(display.FindButton(1)->shown, 0);
    // The eyes' separation shows only with a 3D view chosen.
    EXPECT_EQ(display.FindButton(2)->shown, 0);
    interface.pendingAction = 294;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(3)->text), u"#1 - offscreen - wall");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kWidth), 1920);
    EXPECT_EQ(display.FindButton(1)->shown, 1);
    interface.pendingAction = 299;
    game.Update(0.0f);
    EXPECT_EQ(WideTextOf(display.FindTextField(2)->text), u"translate3DViewNative");
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kStereoMode), 1);
    EXPECT_EQ(display.FindButton(2)->shown, 1);
    interface.pendingAction = 298;
    game.Update(0.0f);
    EXPECT_EQ(display.FindButton(2)->shown, 0);

    interface.Clear();
    Application::DestroyInstance();
}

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
    const std::string hint = briefing.FindButton(49)->text.CStr();
    const std::vector<std::string> hints{"translateMessage59", "translateMessage61", "translateMessage62",
                                         "translateMessage63", "translateMessage64", "translateMessage65",
                                         "translateMessage79", "translateMessage82", "translateMessage85",
                                         "translateMessage86"};
    EXPECT_NE(std::find(hints.begin(), hints.end(), hint), hints.end()) << hint;

    // Loading the saved game shows no chapter.
    interface.pendingAction = 111;
    game.Update(0.0f);
    EXPECT_TRUE(briefing.FindButton(13)->caption.IsEmpty());
    EXPECT_TRUE(briefing.FindButton(14)->caption.IsEmpty());
    EXPECT_TRUE(game.pendingSaveLoad);
    EXPECT_FLOAT_EQ(game.startCountdown, 0.5f);

    interface.Clear();
    CampaignList::Instance().Clear();
}

TEST_F(GameFrameTest, SpaceNoticeShowsTheRequiredRoomAndReturnsToItsScreen)
{
    constexpr std::int32_t kNoticeScreen = 39;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", 1}}},
                                    {"SCREEN", {{"ID", kNoticeScreen}}},
                                    {"TEXTFIELD", {{"ID", 1}, {"scrID", kNoticeScreen}}}},
                                   false));
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB", u"Free {0} KB"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    interface.ShowScreen(1, true);
    game.deviceNotice.shown = true;
    game.deviceNotice.returnScreen = 5;
    game.platformNotice1RequiredKB = 2048;

    game.GetNotices().ShowSpaceNotice();
    EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(1)->text), u"Free 2048 KB");
    EXPECT_FALSE(game.deviceNotice.shown);
    EXPECT_EQ(game.deviceNotice.returnScreen, -1);
    EXPECT_TRUE(game.spaceNotice.shown);

    game.GetNotices().CloseSpaceNotice();
    EXPECT_FALSE(game.spaceNotice.shown);
    EXPECT_EQ(interface.GetCurrentScreenId(), 1);
    interface.Clear();
}

TEST_F(GameRendererTest, MessagesAreDrawnOnTheFlightAndDockingScreensOnly)
{
    auto canvas = std::make_unique<InterfaceRecordingCanvas>(*GetRenderer());
    InterfaceRecordingCanvas& recorded = *canvas;
    Canvas2D::ReplaceInstance(std::move(canvas));
    std::filesystem::create_directories(RootPath("Fonts"));
    std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, RootPath("Fonts/Mono.ttf"));
    Text2D font("Fonts/Mono.ttf", 0);
    ASSERT_TRUE(font.SetStyle(16.0f, 400, 0, 0, true));
    // The list is the process's own: a game walked to the main menu before
    // this case leaves it disabled for the menus' background scene.
    HudMessages& messages = HudMessages::Instance();
    messages.SetDisabled(false);
    messages.Clear();
    messages.SetFont(&font);
    messages.Add(58, 0, 0, 0, 0, 0.0f, false);
    game.hudShown = true;
    game.aspect = 0.5625f;

    const auto drawsTheMessage = [&](std::int32_t screenId) {
        screens.current = screenId;
        recorded.texts.clear();
        game.Render();
        return std::any_of(recorded.texts.begin(), recorded.texts.end(),
                           [](const InterfaceDrawnText& text) { return text.text == u"translateMessage58"; });
    };
    EXPECT_TRUE(drawsTheMessage(ScreenId::kFlight));
    EXPECT_TRUE(drawsTheMessage(ScreenId::kDocked));
    EXPECT_FALSE(drawsTheMessage(ScreenId::kMainMenu));
    EXPECT_FALSE(drawsTheMessage(ScreenId::kMapPanel));
    game.hudShown = false;
    EXPECT_FALSE(drawsTheMessage(ScreenId::kFlight));
    messages.SetFont(nullptr);
}

TEST_F(GameFrameTest, ActionsNoTableNamesAreClearedWithoutEffect)
{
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

TEST_F(GameFrameTest, GeneralActionsSetTheGameAndItsOptions)
{
    InterfaceManager& interface = InterfaceManager::Instance();
    GameOptions& options = GameOptions::Instance();
    const bool autoUp = options.autoUp;
    const std::int32_t invert = options.invert;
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
        FinishProfileSave(game);
    }
    EXPECT_FALSE(game.Update(0.0f));
}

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

TEST_F(GameFrameTest, LanguageActionsLoadTheLanguageOrOnlyStoreIt)
{
    PutData("Localisation/order.txt", std::vector<std::uint8_t>{'e', 'n', 'g', ' ', 'g', 'e', 'r'});
    PutData("Localisation/eng/Velmora.lan", LanFileWriter::Write({{"translateGameLanguageProbe", u"Probe"}}));
    PutData("Localisation/ger/Velmora.lan", LanFileWriter::Write({{"translateGameLanguageProbe", u"Sonde"}}));
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kLoading}}},
                                    {"BUTTON",
                                     {{"ID", 100},
                                      {"scrID", ScreenId::kLoading},
                                      {"text", std::string("translateGameLanguageProbe")}}}},
                                   false));
    Localisation& localisation = Localisation::Instance();
    localisation.LoadOrder();
    localisation.SetLanguageIndex(0);
    ASSERT_TRUE(localisation.LoadLanguage());
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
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

TEST_F(GameFrameTest, DamagedPacksAreReportedOncePerNameOnePerFrame)
{
    constexpr std::int32_t kDamagedScreen = 41;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                    {"SCREEN", {{"ID", 5}}},
                                    {"SCREEN", {{"ID", kDamagedScreen}}},
                                    {"TEXTFIELD", {{"ID", 1}, {"scrID", kDamagedScreen}}}},
                                   false));
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translateXBoxDownloadableContentDamagedInfoFormat", u"Damaged: {0}"},
                                  {"translateXBoxUnknownDownloadableContentDamagedInfoFormat", u"Damaged pack"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    interface.ShowScreen(5, true);
    WString title;
    title.AssignUtf8String(String("Moons"));
    game.GetNotices().QueueDamagedContent({String("pack1.pak"), title});
    game.GetNotices().QueueDamagedContent({String("PACK1.PAK"), WString()});
    game.GetNotices().QueueDamagedContent({String("pack2.pak"), WString()});
    const InterfaceTextField& text = *interface.FindScreen(kDamagedScreen)->FindTextField(1);

    // Only over the main menu or the flight screen.
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), 5);
    interface.ShowScreen(ScreenId::kMainMenu, true);
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kDamagedScreen);
    EXPECT_EQ(WideTextOf(text.text), u"Damaged: Moons");
    EXPECT_EQ(game.damagedContentNotice.returnScreen, ScreenId::kMainMenu);
    // Closing the first goes back to the main menu, where the next shows.
    interface.pendingAction = 119;
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kDamagedScreen);
    EXPECT_EQ(WideTextOf(text.text), u"Damaged pack");
    interface.pendingAction = 119;
    game.Update(0.0f);
    EXPECT_FALSE(game.damagedContentNotice.shown);
    EXPECT_EQ(game.damagedContentPending.load(), 0);
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kMainMenu);
    interface.Clear();
}

TEST_F(GameFrameTest, RemovedStorageRaisesTheDeviceNoticeOnlyDuringAChapter)
{
    constexpr std::int32_t kNoticeScreen = 39;
    PutData("Parameters/Interface1.bml",
            WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                    {"SCREEN", {{"ID", ScreenId::kFlight}}},
                                    {"SCREEN", {{"ID", 13}}},
                                    {"SCREEN", {{"ID", kNoticeScreen}}},
                                    {"TEXTFIELD", {{"ID", 1}, {"scrID", kNoticeScreen}}}},
                                   false));
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translateXBoxDeviceUnpluggedInfo", u"Storage removed"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    GameServiceListeners& listeners = game.GetListeners();

    // Out of a chapter the chapter list goes back to the main menu.
    interface.ShowScreen(13, true);
    listeners.platformNotice3 = 1;
    game.Update(0.0f);
    EXPECT_EQ(listeners.platformNotice3.load(), 0);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_FALSE(game.deviceNotice.shown);

    game.inChapter = true;
    interface.ShowScreen(ScreenId::kFlight, true);
    game.spaceNotice.shown = true;
    listeners.platformNotice3 = 1;
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(1)->text), u"Storage removed");
    EXPECT_TRUE(game.deviceNotice.shown);
    EXPECT_FALSE(game.spaceNotice.shown);

    interface.pendingAction = 118;
    game.Update(0.0f);
    EXPECT_FALSE(game.deviceNotice.shown);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kFlight);
    interface.Clear();
}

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

TEST_F(GameFrameTest, ACutsceneHoldsTheMissionStillButTheSaveDelayRuns)
{
    ASSERT_TRUE(WriteGameVideoFile(RootPath("Videos/Cutscene/cutscene1.wmv")));
    MoviePlayer& movies = MoviePlayer::Instance();
    movies.PlayNumbered(MoviePlayer::kCutscenePrefix, 1, 0, true);
    ASSERT_NE(movies.GetStream(), nullptr);
    game.saveDelay = 1.0f;
    game.missionIdle = true;
    game.UpdateMission(0.25f);
    EXPECT_FLOAT_EQ(game.saveDelay, 0.75f);
    EXPECT_TRUE(game.missionIdle);

    movies.Stop();
    game.UpdateMission(0.25f);
    EXPECT_FALSE(game.missionIdle);
}

TEST_F(GameFrameTest, TheMissionFrameRunsTheLogicActionsAndThenTheTimers)
{
    screens.current = ScreenId::kMainMenu;
    game.pendingNewMission = true;
    game.chapter = 1;
    game.Update(0.1f);
    LogicManager& logic = LogicManager::Instance();
    logic.Clear();
    LogicCommand addTimer;
    addTimer.type = 6;
    addTimer.param_int[0] = 3;
    LogicCommand lockSaves;
    lockSaves.type = 44;
    lockSaves.param_int[0] = 1;
    LogicRecorder::AddNode(logic, 1, 1, {}, {addTimer, lockSaves});
    logic.RebuildLists();

    game.UpdateMission(0.5f);
    EXPECT_FLOAT_EQ(LogicTimers::Instance().GetValue(3), 0.5f);
    EXPECT_TRUE(game.lock);
    EXPECT_FALSE(game.IsIdle());
    logic.Clear();
    LogicTimers::Instance().Clear();
}

TEST_F(GameFrameTest, TheMapViewButtonsOpenThePanelAtOnceAndCloseItSlidingOrAtOnce)
{
    StrategicMap& map = StrategicMap::Instance();
    map.SetupForMission(0.5f);
    const float closedY = map.GetPanelPosition().y;
    const float openY = 0.05f * 0.5f;
    InterfaceManager& interface = InterfaceManager::Instance();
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
