#include "support/DemoMissionFrameGlTest.h"

#include "game/interface/ActionIds.h"
#include "game/interface/InterfaceWindow.h"
#include "game/world/SolarSystem.h"

#include "velmora/MenuStyle.h"
#include "velmora/OptionScreens.h"

// The interface's panels over the mission: the hangar under a German
// transmission, the game-over and statistics screens, the cargo sale; and
// over the menus' fly-by.
namespace
{
using DemoMissionPanelsFrameGlTest = DemoMissionFrameGlTest;
}

// The German briefing's subtitle, longer than the English, wraps within a
// width the eye reads across instead of running from edge to edge, and the
// hangar's title and menu stand below the transmission. Its skip prompt at
// the bottom right goes with its portrait and subtitle.
TEST_F(DemoMissionPanelsFrameGlTest, InGermanTheBriefingsTransmissionWrapsAboveTheHangarsTitleAndTakesItsPromptAlong)
{
    constexpr std::int32_t kGerman = 1;
    ASSERT_TRUE(EnterTheHangarUntilTheTransmissionPlays(kGerman));
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    const GoldenImage::Picture picture = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(picture, std::string(folder) + "/hangar-transmission.png");
    const int top = Pixels(dialogs.GetPortrait().y1);
    const int bottom = Pixels(dialogs.GetShownBottom());
    const int half = Pixels(dialogs.GetSubtitleWidth() * 0.5f);
    ASSERT_LT(2 * half, kMissionFrameWidth * 3 / 4);
    EXPECT_GT(CountIn(picture, 640 - half, top, 2 * half, bottom - top, SubtitleBlue), 400);
    EXPECT_EQ(CountIn(picture, 0, top, 640 - half - 8, bottom - top, SubtitleBlue), 0);
    EXPECT_EQ(CountIn(picture, 640 + half + 8, top, 640 - half - 8, bottom - top, SubtitleBlue), 0);

    const InterfaceScreen& hangar = *InterfaceManager::Instance().GetCurrentScreen();
    ASSERT_EQ(hangar.ID, ScreenId::kDocked);
    const InterfaceWindow* titleBar = hangar.FindWindow(MenuStyle::kTitleWindow);
    ASSERT_NE(titleBar, nullptr);
    EXPECT_GE(titleBar->y, dialogs.GetShownBottom());
    // Every button the player sees; a sizeless one only takes a key.
    for (std::size_t index = 0; index < hangar.buttons.GetCount(); ++index)
        if (hangar.buttons.GetAt(index)->w > 0.0f)
            EXPECT_GT(hangar.buttons.GetAt(index)->y, titleBar->y + titleBar->h) << "button " << index;

    // "Eingabe: Übertragung überspringen", white, right of the messages.
    const auto promptInk = [](const GoldenImage::Picture& frame) {
        return CountIn(frame, 700, 640, 530, 50, [](const MissionPixel& p) { return p.r + p.g + p.b > 600; });
    };
    EXPECT_GT(promptInk(picture), 300);
    // The transmission plays to its end on the clock, then slides away.
    LetTheTransmissionPlayOn();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dialogs.GetState() == DialogPlayer::kPlaying && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Frame(kFlightFrameSeconds);
        game.Render();
    }
    ASSERT_EQ(dialogs.GetState(), DialogPlayer::kSlidingOut);
    const GoldenImage::Picture ending = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(ending, std::string(folder) + "/hangar-transmission-ending.png");
    ASSERT_EQ(dialogs.GetState(), DialogPlayer::kSlidingOut);
    EXPECT_EQ(CountIn(ending, 640 - half, top, 2 * half, bottom - top, SubtitleBlue), 0);
    // A few stars of the view show there.
    EXPECT_LT(promptInk(ending), 100);
}

// Over a won chapter's game-over screen and its statistics, with their
// translucent panels and achievement buttons, the mission's view lies dark:
// the fighter's lit hull does not show through them.
TEST_F(DemoMissionPanelsFrameGlTest, TheFighterDoesNotShowThroughTheGameOverAndStatisticsPanels)
{
    constexpr std::int32_t kStatisticsButton = 51;
    Ship* flown = FlyTheFirstChapter();
    ASSERT_NE(flown, nullptr);
    flown->SetImmune(true);
    game.presentationAllowed = true;
    for (int frame = 0; frame < 4 * 30; ++frame)
        Frame(kFlightFrameSeconds);
    for (Ship* raider : Raiders())
        raider->Destroy();
    ASSERT_TRUE(WaitForScreen(kGameOverScreen, 30 * 30, kFlightFrameSeconds));
    const auto lit = [](const MissionPixel& p) { return p.r + p.g + p.b > 240; };
    for (const char* screen : {"game-over", "statistics"})
    {
        for (int frame = 0; frame < 10; ++frame)
            Frame(kFlightFrameSeconds);
        const GoldenImage::Picture picture = RenderFrame();
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(picture, std::string(folder) + "/" + screen + ".png");
        const std::pair<int, int> fighter = PixelOf(flown->GetEntity()->position);
        ASSERT_GT(fighter.first, 40) << screen;
        ASSERT_LT(fighter.first, kMissionFrameWidth - 40) << screen;
        ASSERT_GT(fighter.second, 40) << screen;
        ASSERT_LT(fighter.second, kMissionFrameHeight - 40) << screen;
        if (std::string(screen) == "game-over")
        {
            // Seen from close by on its sunlit side, the hull fills the
            // middle of the panel and reaches down under its buttons; the
            // same view without it tells where it would show through them.
            Camera& camera = *GetRenderer()->camera;
            const Vector4 keptPosition = camera.position;
            const Vector4 keptDirection = camera.direction;
            const Vector4 keptUp = camera.up;
            const bool hudWasShown = game.hudShown;
            const Vector4 hull = flown->GetEntity()->position;
            const Vector4 sun =
                SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
            const Vector4 eye = Vector4Sum(hull, Vector4Scaled(Normalize3(Vector4Difference(sun, hull)), 5.0f));
            // Looking above the hull puts it low in the view.
            const Vector4 above = Vector4Sum(hull, {0.0f, 2.5f, 0.0f, 0.0f});
            const GoldenImage::Picture shown = RenderView(eye, above);
            flown->Hide();
            const GoldenImage::Picture hidden = RenderView(eye, above);
            flown->Show();
            const auto changed = [&](int left, int top, int width, int height) {
                int count = 0;
                for (int y = top; y < top + height; ++y)
                    for (int x = left; x < left + width; ++x)
                        count += Differs(shown, hidden, x, y) ? 1 : 0;
                return count;
            };
            EXPECT_LT(changed(240, 200, 800, 330), 20) << "under the panel";
            EXPECT_LT(changed(480, 588, 320, 30) + changed(480, 634, 320, 30), 20) << "under the buttons";
            camera.position = keptPosition;
            camera.direction = keptDirection;
            camera.up = keptUp;
            camera.dirty = true;
            game.hudShown = hudWasShown;
            ASSERT_TRUE(ClickButtonId(kStatisticsButton));
        }
        else
        {
            // The hull lies behind the gap between the two columns of
            // achievement buttons, under their caption.
            EXPECT_LT(CountIn(picture, 620, 495, 40, 90, lit), 40) << screen;
        }
    }
}

// A German player selling salvage in the hangar reads the hold's units, the
// carrier's price for one and the cash, each drawn where its figure lies
// beside its label.
TEST_F(DemoMissionPanelsFrameGlTest, InGermanTheCargoSaleShowsItsFiguresBesideTheirLabels)
{
    constexpr std::int32_t kGerman = 1;
    constexpr std::int32_t kUpgradesScreen = 19;
    constexpr std::int32_t kUpgradesBack = 60;
    constexpr std::int32_t kCargoScreen = 40;
    StartTheGame();
    RunToTheMainMenu(kGerman);
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstChapter());
    game.presentationAllowed = true;
    game.GetPlayer()->GetShip()->AddStorage(3);
    // The hangar shown anew lets the player sell the hold's cargo.
    ASSERT_TRUE(ClickButton([](const InterfaceButton& button) { return button.transition == kUpgradesScreen; }));
    ASSERT_TRUE(WaitForScreen(kUpgradesScreen));
    ASSERT_TRUE(ClickButtonId(kUpgradesBack));
    ASSERT_TRUE(WaitForScreen(ScreenId::kDocked));
    ASSERT_TRUE(ClickAction(ActionIds::kCargo));
    ASSERT_TRUE(WaitForScreen(kCargoScreen));
    ASSERT_NE(WaitForButton([](const InterfaceButton& button) { return button.ID == ButtonIds::kCash; }), nullptr);

    const InterfaceScreen& cargo = *InterfaceManager::Instance().GetCurrentScreen();
    const std::pair<std::int32_t, const char16_t*> kFigures[] = {
        {ButtonIds::kCargoUnits, u"3"}, {ButtonIds::kUnitPrice, u"$10 000"}, {ButtonIds::kCash, u"$500"}};
    std::vector<InterfaceButton*> figures;
    for (const auto& [id, text] : kFigures)
    {
        InterfaceButton* figure = cargo.FindButton(id);
        ASSERT_NE(figure, nullptr) << id;
        EXPECT_EQ(figure->caption.IsEmpty() ? std::u16string() : std::u16string(figure->caption.CStr()), text) << id;
        figures.push_back(figure);
    }
    // Once the view has faded in, past the frame whose exposure the next
    // one shows.
    for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
        game.Update(kFlightFrameSeconds);
    RenderFrame();
    const GoldenImage::Picture shown = RenderFrame();
    if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
        WriteOpaque(shown, std::string(folder) + "/cargo-sale-german.png");
    // The same frame without the figures tells where they are drawn.
    std::vector<WString> captions;
    for (InterfaceButton* figure : figures)
        captions.push_back(std::exchange(figure->caption, WString()));
    const GoldenImage::Picture hidden = RenderFrame();
    for (std::size_t index = 0; index < figures.size(); ++index)
        figures[index]->caption = captions[index];
    // Along each figure's line the figure alone changes: it shows, and not
    // over its label.
    for (const InterfaceButton* figure : figures)
    {
        const int left = Pixels(figure->x);
        const int right = Pixels(figure->x + figure->w);
        const int top = Pixels(figure->y);
        const int height = Pixels(figure->h);
        const auto changed = [&](int from, int to) {
            int count = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = from; x < to; ++x)
                    count += Differs(shown, hidden, x, y) ? 1 : 0;
            return count;
        };
        EXPECT_GT(changed(left, right), 20) << figure->ID;
        EXPECT_EQ(changed(0, left) + changed(right, kMissionFrameWidth), 0) << figure->ID;
    }
}

// The menus' fly-by lies dark under the statistics, with their panel and
// achievement buttons, and under the key list, as a running mission's view
// does under its panels: the biggest ship of the fly-by, seen from close by
// on its sunlit side, changes the pixels under them by a small part of what
// it changes on the main menu, whose view is the point (the panels alone
// leave a tenth to a fifth of it).
TEST_F(DemoMissionPanelsFrameGlTest, TheMenusFlybyDoesNotShowThroughTheStatisticsAndTheKeyList)
{
    constexpr std::int32_t kStatisticsScreen = 18;
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_TRUE(game.menuScene);
    game.presentationAllowed = true;
    for (int frame = 0; frame < 90 && game.fadeTimer > 0.0f; ++frame)
        game.Update(kFlightFrameSeconds);
    Ship* biggest = nullptr;
    for (Ship* ship : WorldObjects::Instance().GetShips())
        if (ship->IsAlive() && (biggest == nullptr || ship->GetRadius() > biggest->GetRadius()))
            biggest = ship;
    ASSERT_NE(biggest, nullptr);
    // Each screen reached by a click on the button that leads there, or
    // back by Esc; the view is looked at under those named.
    const std::pair<std::int32_t, const char*> kWay[] = {{ScreenId::kMainMenu, "main-menu"},
                                                         {kStatisticsScreen, "statistics"},
                                                         {ScreenId::kMainMenu, nullptr},
                                                         {OptionScreens::kOptions, nullptr},
                                                         {OptionScreens::kKeys, "keys"}};
    int mainMenuChange = 0;
    for (const auto& [screen, name] : kWay)
    {
        const std::int32_t to = screen;
        if (to == ScreenId::kMainMenu && game.GetCurrentScreenId() != to)
            TapKey(kEscapeKey);
        else if (game.GetCurrentScreenId() != to)
            ASSERT_TRUE(ClickButton([to](const InterfaceButton& button) { return button.transition == to; })) << to;
        ASSERT_TRUE(WaitForScreen(to)) << to;
        ASSERT_NE(WaitForButton([](const InterfaceButton&) { return true; }), nullptr) << to;
        if (name == nullptr)
            continue;
        // The ship fills the middle of the view, where the panels lie.
        const Vector4 hull = biggest->GetEntity()->position;
        const Vector4 sun =
            SolarSystem::Instance().GetPlanet(SolarSystem::kSun).GetEntity().GetModel()->worldMatrix.rows[3];
        const Vector4 eye =
            Vector4Sum(hull, Vector4Scaled(Normalize3(Vector4Difference(sun, hull)), 3.0f * biggest->GetRadius()));
        const GoldenImage::Picture withShip = RenderView(eye, hull);
        biggest->Hide();
        const GoldenImage::Picture without = RenderView(eye, hull);
        biggest->Show();
        game.hudShown = true;
        if (const char* folder = std::getenv("TOLV_MISSION_FRAME_FOLDER"))
            WriteOpaque(withShip, std::string(folder) + "/flyby-" + name + ".png");
        // The most the ship changes a pixel under the screen's panels and
        // buttons; on the main menu anywhere.
        const InterfaceScreen& current = *InterfaceManager::Instance().GetCurrentScreen();
        std::vector<const InterfaceElement*> covers;
        for (std::size_t index = 0; index < current.windows.GetCount(); ++index)
            covers.push_back(current.windows.GetAt(index));
        for (std::size_t index = 0; index < current.buttons.GetCount(); ++index)
            if (current.buttons.GetAt(index)->visible && current.buttons.GetAt(index)->w > 0.0f)
                covers.push_back(current.buttons.GetAt(index));
        int change = 0;
        for (int y = 0; y < kMissionFrameHeight; ++y)
            for (int x = 0; x < kMissionFrameWidth; ++x)
            {
                const bool covered = std::any_of(covers.begin(), covers.end(), [&](const InterfaceElement* cover) {
                    return cover->shown && x >= Pixels(cover->x) && x < Pixels(cover->x + cover->w) &&
                           y >= Pixels(cover->y) && y < Pixels(cover->y + cover->h);
                });
                if (!covered && to != ScreenId::kMainMenu)
                    continue;
                const MissionPixel p = At(withShip, x, y);
                const MissionPixel q = At(without, x, y);
                change = std::max(change, std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b));
            }
        if (to == ScreenId::kMainMenu)
        {
            mainMenuChange = change;
            ASSERT_GT(mainMenuChange, 200) << "the ship is not in view";
        }
        else
        {
            EXPECT_LT(change, mainMenuChange / 16) << name << ": " << change << " of " << mainMenuChange;
        }
    }
}
