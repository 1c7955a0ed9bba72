#include "support/DigitReader.h"
#include "support/DockPromptOnScreen.h"
#include "support/FramesOnScreen.h"
#include "support/GoldenText.h"
#include "support/InkShape.h"
#include "support/LowDetailSettings.h"
#include "support/MenuWalk.h"
#include "support/ProgramOnScreen.h"
#include "support/ScreenPilot.h"
#include "support/TargetBlipOnRadar.h"
#include "support/TextLineOnScreen.h"
#include "support/WindowManagerStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr auto kStartTime = MenuWalk::kStartTime;
constexpr auto kScreenTime = MenuWalk::kScreenTime;
// Long enough to see a transmission that plays as the fighter comes out.
constexpr auto kTransmissionLook = 10s;
// How long the way out of the carrier's bay shows no dock prompt before the
// fighter counts as clear of it, and how long an Enter that skips the
// transmission is given to show.
constexpr auto kClearOfTheCarrier = 2s;
constexpr auto kSkipRetry = 3s;
// The pilot's flight; on two cores it wins in two or three minutes.
constexpr auto kFlightTime = 480s;

// Where the screens show what the player looks for, in pixels of the
// 1280x720 window; the menus' own are MenuWalk's.
constexpr ScreenRegion kScreenTitle = MenuWalk::kScreenTitle;
constexpr ScreenRegion kBriefingTitle = MenuWalk::kBriefingTitle;
constexpr ScreenRegion kUndockButton = MenuWalk::kUndockButton;
constexpr ScreenRegion kReticle{600, 320, 80, 80};
// The shield's figure above the left gauge by the reticle.
constexpr ScreenRegion kShieldFigure{540, 300, 80, 38};
// The game menu's "Main menu" and the main menu's "Quit".
constexpr ScreenRegion kGameMenuMainMenu{490, 347, 300, 40};
constexpr ScreenRegion kQuitButton{490, 627, 300, 38};
// The game-over panel's first line.
constexpr ScreenRegion kGameOverText{240, 138, 800, 40};
// The flight screen: the transmission's skip hint at the bottom right, the
// target readout's hull line at the top ("Hull 160") with its figure, and
// around the reticle, where a target flown at shows its frame.
constexpr ScreenRegion kSkipHint{690, 648, 540, 38};
constexpr ScreenRegion kTargetHullLine{520, 64, 240, 26};
constexpr ScreenRegion kTargetHullFigure{644, 64, 62, 26};
constexpr ScreenRegion kAhead{390, 160, 500, 400};
// The newest of the HUD's messages at the bottom left, without the line
// above it.
constexpr ScreenRegion kNewestHudMessage{40, 652, 420, 36};
// The map's side panel on the left: its title at the top and its "Close map"
// caption at the bottom, both clear of the game menu's column.
constexpr ScreenRegion kMapTitle{60, 35, 260, 35};
constexpr ScreenRegion kCloseMapCaption{60, 630, 260, 36};
// The game-over panel's buttons: Statistics, then Main menu; the statistics
// screen's Back.
constexpr ScreenRegion kGameOverStatistics{490, 582, 300, 40};
constexpr ScreenRegion kGameOverMainMenu{490, 628, 300, 40};
constexpr ScreenRegion kStatisticsBack{490, 628, 300, 40};
// The statistics screen's figures, right-aligned in their columns: the
// points and the time played on the left, the first kind of ship killed on
// the right.
constexpr ScreenRegion kStatisticsPoints{440, 255, 172, 30};
constexpr ScreenRegion kStatisticsTimePlayed{440, 294, 172, 30};
constexpr ScreenRegion kStatisticsFirstKills{1000, 176, 125, 30};
constexpr float kStatisticsInk = 150.0f;
// What a raider killed is worth in the demo set.
constexpr int kRaiderPoints = 25;
// The screens' title without the glowing line below it.
constexpr ScreenRegion kScreenTitleText{240, 42, 800, 57};
// The menus' font, as the demo set holds it; a text is shown when its ink
// and the font's own drawing of it overlap this much.
const std::string kMenuFont = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/arial.ttf";
constexpr float kTextOverlap = 0.5f;
// The map at the zoom it opens with: the chart right of its side panel,
// where the sun's, the planet's and the moon's icons show; and a stretch
// of it where the fighter's model lies under it.
constexpr ScreenRegion kMapChart{384, 20, 832, 680};
constexpr ScreenRegion kMapOverFighter{560, 380, 160, 80};
// The readouts' dim blue-grey text, brighter than space behind it.
constexpr float kReadoutThreshold = 80.0f;
// A figure has changed when this much of its earlier ink is gone: a digit
// of three that changes takes 17-27% of the ink of "160" away, a red or
// green scene passing behind it under 5%.
constexpr float kFigureChangedShare = 0.12f;
// The menus' light text against what lies behind it.
constexpr float kMenuTextThreshold = 150.0f;

// A text's ink box in DejaVu Sans, in thousandths of the font's size: from
// the first glyph's ink to the last one's across, from the highest
// ascender to the lowest descender down. Proportions between them do not
// depend on the size the text is drawn at.
struct InkSize
{
    float width = 0.0f;
    float height = 0.0f;
};
constexpr InkSize kMissionBriefingInk{7672.0f, 968.0f};
constexpr InkSize kChapterOneInk{4804.0f, 968.0f};
constexpr InkSize kFighterDestroyedInk{13575.0f, 968.0f};

// The ink of the text in the region, which stands centred across the
// screen. Ink further than maxGap from the text, a star beside it, is not
// the text's.
::testing::AssertionResult FindCentredText(const GoldenImage::Picture& screen, const ScreenRegion& region, int maxGap,
                                           ScreenRegion& ink)
{
    constexpr float kCentreTolerance = 6.0f;
    ink = InkBox(screen, region, kMenuTextThreshold, maxGap);
    if (ink.width == 0)
        return ::testing::AssertionFailure() << "no text in " << Describe(region);
    const float centre = static_cast<float>(ink.x) + 0.5f * static_cast<float>(ink.width);
    if (std::fabs(centre - 0.5f * static_cast<float>(screen.width)) > kCentreTolerance)
        return ::testing::AssertionFailure() << "text ink " << Describe(ink) << " off the middle";
    return ::testing::AssertionSuccess();
}

float Ratio(float numerator, float denominator)
{
    return numerator / denominator;
}
// Wider than any readout figure of two digits, narrower than one of three.
constexpr int kTwoDigitsWidth = 40;

bool IsTargetRed(const Colour& pixel)
{
    return pixel.red > 180.0f && pixel.green < 90.0f && pixel.blue < 90.0f;
}

bool IsMapSun(const Colour& pixel)
{
    return pixel.red > 200.0f && pixel.green > 150.0f && pixel.blue < 140.0f;
}

bool IsMapPlanet(const Colour& pixel)
{
    return pixel.blue > 180.0f && pixel.red < 150.0f && pixel.green > 110.0f;
}

bool IsMapMoon(const Colour& pixel)
{
    return pixel.Brightness() > 140.0f && std::fabs(pixel.red - pixel.blue) < 40.0f;
}

bool IsReadoutText(const Colour& pixel)
{
    return pixel.blue > pixel.red + 30.0f && pixel.Brightness() > 80.0f && pixel.Brightness() < 200.0f;
}

// The core of the readouts' strokes, blue-grey whatever lies behind them;
// their soft edges take the colour of the scene.
bool IsReadoutInk(const Colour& pixel)
{
    return pixel.green > 85.0f && pixel.blue > 110.0f && pixel.blue > pixel.red + 25.0f;
}

// Where the region shows a readout's ink: a figure's shape, which stars and
// hulls passing behind it hardly take away.
std::vector<bool> ReadoutInk(const GoldenImage::Picture& screen, const ScreenRegion& region)
{
    return InkMask(screen, region, IsReadoutInk);
}

// The share of the earlier ink that is gone now: a figure that changed lost
// strokes, where a brighter scene behind it only adds some.
float LostInkShare(const std::vector<bool>& earlier, const std::vector<bool>& now)
{
    std::size_t had = 0;
    std::size_t lost = 0;
    for (std::size_t at = 0; at < earlier.size() && at < now.size(); ++at)
    {
        had += earlier[at] ? 1 : 0;
        lost += earlier[at] && !now[at] ? 1 : 0;
    }
    return had == 0 ? 0.0f : static_cast<float>(lost) / static_cast<float>(had);
}

// The titles' light blue, apart from the white stars behind them.
bool IsTitleText(const Colour& pixel)
{
    return IsMenuText(pixel) && pixel.blue - pixel.red > 60.0f;
}

// The rings of the flight's two radars, in their steel blue, about 63
// pixels from each radar's middle: no menu screen shows them.
bool ShowsTheRadars(const GoldenImage::Picture& screen)
{
    constexpr int kLooks = 32;
    constexpr double kRingRadius = 63.0;
    int onRing = 0;
    for (const int middleX : {TargetBlipOnRadar::kFrontX, TargetBlipOnRadar::kRearX})
    {
        for (int look = 0; look < kLooks; ++look)
        {
            const double angle = 2.0 * std::numbers::pi * look / kLooks;
            const Colour pixel = PixelAt(screen, middleX + static_cast<int>(std::lround(kRingRadius * std::cos(angle))),
                                         TargetBlipOnRadar::kRadarY + static_cast<int>(std::lround(kRingRadius * std::sin(angle))));
            onRing += pixel.blue > 110.0f && pixel.blue > pixel.red + 70.0f && pixel.green > pixel.red + 30.0f ? 1 : 0;
        }
    }
    return onRing > kLooks;
}

// A screen's title in its light blue, with the flight's view gone: white
// stars and the flight's white messages over the top of the view are none,
// and the picked target's lines there, light blue too, come with the radars.
bool ShowsAScreenTitle(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kScreenTitleText, IsTitleText) > 300 && !ShowsTheRadars(screen);
}

bool IsPanelText(const Colour& pixel)
{
    return pixel.Brightness() > kStatisticsInk;
}

// The text as the menus' font draws it, whatever its size on the screen.
bool ShowsText(const GoldenImage::Picture& screen, const ScreenRegion& region, const std::u32string& text,
               bool (*isInk)(const Colour&))
{
    return InkShape::TextMatch(kMenuFont, text, screen, region, isInk) > kTextOverlap;
}

// The width in pixels from the first to the last column of the region that
// holds readout text: a figure of three digits is wider than one of two.
int ReadoutWidth(const GoldenImage::Picture& screen, const ScreenRegion& region)
{
    int first = -1;
    int last = -1;
    for (int x = region.x; x < region.x + region.width; ++x)
    {
        if (CountPixels(screen, {x, region.y, 1, region.height}, IsReadoutText) == 0)
            continue;
        first = first < 0 ? x : first;
        last = x;
    }
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

class VelmoraPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        game_ = std::make_unique<ProgramOnScreen>(std::string(info->test_suite_name()) + "." + info->name(),
                                                  TOLV_VELMORA_PROGRAM, TOLV_VELMORA_SET_FOLDER,
                                                  std::vector<std::string>{}, std::vector{kLowDetail});
        ASSERT_TRUE(game_->Ready()) << "no X server, program or XTEST on " << game_->DisplayName();
        walk_ = std::make_unique<MenuWalk>(*game_);
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "velmora's output ends:\n" << game_->LogTail();
    }

    bool WaitFor(const std::string& step, std::chrono::seconds timeout,
                 const std::function<bool(const GoldenImage::Picture&)>& test, const std::function<void()>& act = {})
    {
        return walk_->WaitFor(step, timeout, test, act);
    }

    void ClickOn(const ScreenRegion& region) const { walk_->ClickOn(region); }

    void ReachTheMainMenu() { walk_->ReachTheMainMenu(); }

    // The first mission's hangar, by the briefing with the chapter's title.
    void StartTheFirstMission()
    {
        walk_->ReachTheHangar([&] {
            GoldenText title("BriefingTitle", kBriefingTitle);
            EXPECT_TRUE(WaitFor("briefing-title", kScreenTime,
                                [&](const GoldenImage::Picture& screen) { return title.ShownOn(screen); }));
            // Apart from the stored crop: the chapter's title and the
            // screen's, both centred in the title font, are as wide as
            // "Chapter 1" and "Mission briefing" are to each other in it.
            const GoldenImage::Picture briefing = game_->Take();
            ScreenRegion chapterInk;
            ScreenRegion screenTitleInk;
            EXPECT_TRUE(FindCentredText(briefing, kBriefingTitle, 40, chapterInk));
            EXPECT_TRUE(FindCentredText(briefing, kScreenTitle, 40, screenTitleInk));
            EXPECT_NEAR(Ratio(static_cast<float>(chapterInk.width), static_cast<float>(screenTitleInk.width)),
                        Ratio(kChapterOneInk.width, kMissionBriefingInk.width), 0.025f)
                << Describe(chapterInk) << " against " << Describe(screenTitleInk);
        });
    }

    // Undock in the hangar: the flight screen with its HUD and reticle.
    void Undock()
    {
        ClickOn(kUndockButton);
        ASSERT_TRUE(WaitFor("flight", kScreenTime, [](const GoldenImage::Picture& screen) {
            return !MenuWalk::ShowsMenuText(screen, kUndockButton, 150) &&
                   MeanColour(screen, kReticle).Brightness() > 1.0f;
        }));
    }

    // Out of the carrier's reach before Enter is pressed for anything else:
    // the throttle held open from Undock through the briefing's transmission
    // (skipped) until neither it nor "Press Enter to dock." has shown for a
    // while, and for at least the time given. A busy machine runs the game
    // slower than the clock, so a time alone may leave the fighter beside
    // the carrier, where Enter docks.
    void LeaveTheCarrier(std::chrono::seconds leastHeld)
    {
        ASSERT_NO_FATAL_FAILURE(Undock());
        const auto start = std::chrono::steady_clock::now();
        game_->Input().Key(XK_w, true);
        SkipTheTransmission();
        std::optional<std::chrono::steady_clock::time_point> clearSince;
        const bool clear = WaitFor("clear-of-the-carrier", kScreenTime, [&](const GoldenImage::Picture& screen) {
            const auto now = std::chrono::steady_clock::now();
            if (DockPromptOnScreen::Shows(screen) || MenuWalk::ShowsMenuText(screen, kSkipHint, 300))
            {
                clearSince.reset();
                return false;
            }
            if (!clearSince)
                clearSince = now;
            return now - *clearSince >= kClearOfTheCarrier && now - start >= leastHeld;
        });
        game_->Input().Key(XK_w, false);
        ASSERT_TRUE(clear);
    }

    // The briefing's transmission, which starts with the mission while the
    // fighter waits in the hangar, skipped with Enter if it still plays: the
    // context key would otherwise skip it instead of turning the ship. On a
    // slow machine it has ended by the time the fighter is out.
    void SkipTheTransmission()
    {
        const auto shown = [](const GoldenImage::Picture& screen) {
            return MenuWalk::ShowsMenuText(screen, kSkipHint, 300);
        };
        if (!WaitFor("transmission", kTransmissionLook, shown))
            return;
        // Enter again only once the game had time to show the first one
        // taken: after the transmission, Enter docks beside the carrier.
        std::optional<std::chrono::steady_clock::time_point> tapped;
        EXPECT_TRUE(WaitFor(
            "transmission-skipped", kScreenTime, [&](const GoldenImage::Picture& screen) { return !shown(screen); },
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (tapped && now - *tapped < kSkipRetry)
                    return;
                tapped = now;
                game_->Input().Tap(XK_Return);
            }));
    }

    // T until a raider is picked: its readout appears.
    void PickTheNearestTarget()
    {
        int looks = 0;
        ASSERT_TRUE(WaitFor(
            "target", kScreenTime,
            [&](const GoldenImage::Picture& screen) { return CountPixels(screen, kTargetHullLine, IsReadoutText) > 150; },
            [&] {
                if (looks++ % 10 == 0)
                    game_->Input().Tap(XK_t);
            }));
    }

    std::unique_ptr<ProgramOnScreen> game_;
    std::unique_ptr<MenuWalk> walk_;
};

TEST_F(VelmoraPlayTest, ThePlayerFliesTheFirstMissionFromTheMenusHitsARaiderAndQuits)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartTheFirstMission());
    ASSERT_NO_FATAL_FAILURE(LeaveTheCarrier(5s));
    ASSERT_NO_FATAL_FAILURE(PickTheNearestTarget());
    GoldenText fullHull("TargetHullFull", kTargetHullFigure, kReadoutThreshold);
    EXPECT_TRUE(WaitFor("target-hull", kScreenTime,
                        [&](const GoldenImage::Picture& screen) { return fullHull.ShownOn(screen); }));

    // Enter turns the ship to its target: its red frame comes ahead. The
    // trigger is held until the raider's hull figure drops while its
    // readout stays.
    const std::vector<bool> beforeFiring = ReadoutInk(game_->Take(), kTargetHullFigure);
    game_->Input().Tap(XK_Return);
    // The HUD says so.
    const TextLineOnScreen engaged(kMenuFont, U"Autopilot engaged.", kNewestHudMessage);
    EXPECT_TRUE(WaitFor("autopilot-engaged", kScreenTime,
                        [&](const GoldenImage::Picture& screen) { return engaged.Shows(screen); }));
    EXPECT_TRUE(WaitFor("target-ahead", kScreenTime, [](const GoldenImage::Picture& screen) {
        return CountPixels(screen, kAhead, IsTargetRed) > 60;
    }));
    game_->Input().Key(XK_space, true);
    EXPECT_TRUE(WaitFor("hit", kScreenTime, [&](const GoldenImage::Picture& screen) {
        return CountPixels(screen, kTargetHullLine, IsReadoutText) > 150 &&
               LostInkShare(beforeFiring, ReadoutInk(screen, kTargetHullFigure)) > kFigureChangedShare;
    }));
    game_->Input().Key(XK_space, false);

    // M opens the strategic map over the flight, its title and its Close map
    // button in its side panel, the sun, the planet and the moon around the
    // fighter on a chart that hides the cockpit view; Esc closes it again,
    // as it leaves every screen. The raiders fly on meanwhile: no time is
    // lost.
    game_->Input().Tap(XK_m);
    EXPECT_TRUE(WaitFor("map", kScreenTime, [](const GoldenImage::Picture& screen) {
        return MenuWalk::ShowsMenuText(screen, kMapTitle, 300) &&
               MenuWalk::ShowsMenuText(screen, kCloseMapCaption, 150);
    }));
    // The bodies lie where the fighter's flight put them on the chart.
    EXPECT_TRUE(WaitFor("map-bodies", kScreenTime, [](const GoldenImage::Picture& screen) {
        return CountPixels(screen, kMapChart, IsMapSun) > 40 && CountPixels(screen, kMapChart, IsMapPlanet) > 30 &&
               CountPixels(screen, kMapChart, IsMapMoon) > 6;
    }));
    EXPECT_LT(MeanColour(game_->Take(), kMapOverFighter).Brightness(), 40.0f);
    game_->Input().Tap(XK_Escape);
    EXPECT_TRUE(WaitFor("map-closed", kScreenTime, [](const GoldenImage::Picture& screen) {
        return !MenuWalk::ShowsMenuText(screen, kCloseMapCaption, 150);
    }));

    // Esc, the game menu's Main menu, and Quit: the program ends well.
    game_->Input().Tap(XK_Escape);
    ASSERT_TRUE(WaitFor("game-menu", kScreenTime, [](const GoldenImage::Picture& screen) {
        return MenuWalk::ShowsMenuText(screen, kGameMenuMainMenu, 200);
    }));
    ClickOn(kGameMenuMainMenu);
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ClickOn(kQuitButton);
    EXPECT_EQ(game_->WaitForExit(kScreenTime), 0);
}

TEST_F(VelmoraPlayTest, APlayerWhoLaunchesAndStopsIsShotDownAndTheGameOverScreenSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartTheFirstMission());
    // Longer in the hangar than the raiders wait for a fighter that sits
    // still outside (20 s): nothing reaches it there, and it comes out with
    // its shield whole, the figure 100 the only one of three digits.
    std::this_thread::sleep_for(25s);
    ASSERT_NO_FATAL_FAILURE(Undock());
    EXPECT_TRUE(WaitFor("shield-whole", kScreenTime, [](const GoldenImage::Picture& screen) {
        return ReadoutWidth(screen, kShieldFigure) > kTwoDigitsWidth;
    }));
    // Out from under the carrier, whose hull would shield it, then S held
    // twice as long as W was: the throttle closes as fast as it opened, and
    // the fighter drifts to a stop in open space.
    game_->Input().Key(XK_w, true);
    std::this_thread::sleep_for(4s);
    game_->Input().Key(XK_w, false);
    game_->Input().Key(XK_s, true);
    std::this_thread::sleep_for(8s);
    game_->Input().Key(XK_s, false);
    GoldenText lost("GameOverFighterDestroyed", kGameOverText);
    EXPECT_TRUE(WaitFor("game-over", kStartTime, [&](const GoldenImage::Picture& screen) {
        return MenuWalk::ShowsMenuText(screen, kScreenTitle, 300) && lost.ShownOn(screen);
    }));
    // Apart from the stored crop: the line stands centred and is as wide
    // for its height as "Your fighter was destroyed." in the font.
    ScreenRegion lostInk;
    EXPECT_TRUE(FindCentredText(game_->Take(), kGameOverText, 30, lostInk));
    const float expected = Ratio(kFighterDestroyedInk.width, kFighterDestroyedInk.height);
    EXPECT_NEAR(Ratio(static_cast<float>(lostInk.width), static_cast<float>(lostInk.height)), expected,
                0.05f * expected)
        << Describe(lostInk);
    // The same line as the font draws it: the stored crop alone would pass
    // whatever text it was stored from.
    EXPECT_TRUE(ShowsText(game_->Take(), kGameOverText, U"Your fighter was destroyed.", IsPanelText));
}

TEST_F(VelmoraPlayTest, APilotWhoSeesOnlyTheScreenWinsTheFirstMissionAndTheStatisticsCountItsKills)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartTheFirstMission());
    ASSERT_NO_FATAL_FAILURE(LeaveTheCarrier(2s));
    // Q, from the missile rack to the twin laser, until the laser's blue
    // sight shows. The throttle eased back to half for tighter turns; a
    // fighter at rest is shot down.
    int looks = 0;
    ASSERT_TRUE(WaitFor(
        "laser", kScreenTime,
        [](const GoldenImage::Picture& screen) { return SightOnScreen::Find(screen).has_value(); },
        [&] {
            if (looks++ % 10 == 0)
                game_->Input().Tap(XK_q);
        }));
    game_->Input().Key(XK_s, true);
    std::this_thread::sleep_for(700ms);
    game_->Input().Key(XK_s, false);

    // The pilot flies until the game-over screen's title has shown for a
    // second: a hit's flash (at most 0.6 s) can tint the radars away while
    // the target's light-blue lines stand where titles do.
    ScreenPilot pilot(*game_);
    std::optional<std::chrono::steady_clock::time_point> titledSince;
    const bool ended = pilot.FlyUntil(kFlightTime, [&](const GoldenImage::Picture& screen) {
        if (!ShowsAScreenTitle(screen))
        {
            titledSince.reset();
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!titledSince)
            titledSince = now;
        return now - *titledSince >= 1s;
    });
    std::cout << "pilot: " << pilot.Looks() << " looks, a raider's frame in " << pilot.FramesSeen()
              << ", the sight locked in " << pilot.LocksSeen() << ", " << pilot.TargetsPicked()
              << " targets picked, the autopilot asked for " << pilot.AutopilotsAsked()
              << " times, Enter held back at the dock prompt " << pilot.DockPromptsHeeded() << " times, "
              << pilot.FramesDrawn() << " frames drawn" << std::endl;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WaitFor("mission-accomplished", kScreenTime, [](const GoldenImage::Picture& screen) {
        return !ShowsTheRadars(screen) && ShowsText(screen, kScreenTitleText, U"Mission accomplished", IsTitleText);
    }));
    // The panel's line stands centred and is as wide for its height as the
    // font draws "The raiders are destroyed and the Bastion is safe.": a
    // line this long drifts a pixel here and there from the font's own
    // spacing, too far for its shape to overlap, where the lost mission's
    // shorter line is far narrower for its height.
    ScreenRegion wonInk;
    EXPECT_TRUE(FindCentredText(game_->Take(), kGameOverText, 30, wonInk));
    const InkShape wonText = InkShape::FromFont(kMenuFont, U"The raiders are destroyed and the Bastion is safe.");
    const float expected = Ratio(static_cast<float>(wonText.Width()), static_cast<float>(wonText.Height()));
    EXPECT_NEAR(Ratio(static_cast<float>(wonInk.width), static_cast<float>(wonInk.height)), expected,
                0.05f * expected)
        << Describe(wonInk);

    // The statistics, read off the screen in the menus' font: the raiders
    // the pilot's own shots destroyed, their points, and a time played above
    // zero. All three raiders are gone, but the carrier's turret defends it
    // and now and then lands the last round on one the pilot had worn down:
    // that kill is the carrier's, so the pilot's count is one to three, each
    // worth a raider's points.
    ClickOn(kGameOverStatistics);
    const DigitReader digits(kMenuFont, kStatisticsInk);
    ASSERT_TRUE(digits.Ready());
    const auto killsAndPointsAgree = [&](const GoldenImage::Picture& screen) {
        const std::string kills = digits.Read(screen, kStatisticsFirstKills);
        return (kills == "1" || kills == "2" || kills == "3") &&
               digits.Read(screen, kStatisticsPoints) == std::to_string(std::stoi(kills) * kRaiderPoints);
    };
    EXPECT_TRUE(WaitFor("statistics", kScreenTime, [&](const GoldenImage::Picture& screen) {
        return MenuWalk::ShowsMenuText(screen, kStatisticsBack, 150) && killsAndPointsAgree(screen);
    }));
    const GoldenImage::Picture statistics = game_->Take();
    const std::string played = digits.Read(statistics, kStatisticsTimePlayed);
    std::cout << "statistics: kills " << digits.Read(statistics, kStatisticsFirstKills) << ", points "
              << digits.Read(statistics, kStatisticsPoints) << ", time played " << played << std::endl;
    EXPECT_TRUE(killsAndPointsAgree(statistics));
    // "hh:mm:ss", its colons left out.
    EXPECT_TRUE(played.size() == 6 && played.find_first_not_of("0123456789") == std::string::npos && played != "000000")
        << played;

    // Back, the game-over screen's Main menu, and Quit.
    ClickOn(kStatisticsBack);
    ASSERT_TRUE(WaitFor("game-over-again", kScreenTime, [](const GoldenImage::Picture& screen) {
        return MenuWalk::ShowsMenuText(screen, kGameOverMainMenu, 150) &&
               MenuWalk::ShowsMenuText(screen, kGameOverStatistics, 150);
    }));
    ClickOn(kGameOverMainMenu);
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    ClickOn(kQuitButton);
    EXPECT_EQ(game_->WaitForExit(kScreenTime), 0);
}

// Out of sight, the main menu draws nothing: minimised (its window unmapped,
// as a window manager does) or wholly covered by another window, no frame
// reaches the screen, and seen again its fly-by moves on. The exit warning,
// whose frame pulses without end, is drawn a few times a second.
TEST_F(VelmoraPlayTest, TheMainMenuDrawsNothingOutOfSightAndTheExitWarningAFewFramesASecond)
{
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    FramesOnScreen frames(game_->DisplayName());
    ASSERT_TRUE(frames.Recording());
    const std::optional<Window> window = game_->Screen().FindWindow("Velmora");
    ASSERT_TRUE(window);
    const XConnection connection(game_->DisplayName());
    WindowManagerStandIn manager(connection);

    // Once no frame came for a second and a half (the game has heard of
    // it), the frames of four seconds more.
    const auto framesOutOfSight = [&] {
        std::size_t seen = frames.Count();
        auto lastFrame = std::chrono::steady_clock::now();
        const auto until = lastFrame + kScreenTime;
        while (std::chrono::steady_clock::now() - lastFrame < 1500ms && std::chrono::steady_clock::now() < until)
        {
            std::this_thread::sleep_for(100ms);
            if (frames.Count() != seen)
            {
                seen = frames.Count();
                lastFrame = std::chrono::steady_clock::now();
            }
        }
        frames.Clear();
        std::this_thread::sleep_for(4s);
        return frames.Count();
    };
    const auto drawnAgain = [&](const std::string& step) {
        frames.Clear();
        return WaitFor(step, kScreenTime, [&](const GoldenImage::Picture& screen) {
            return frames.Count() > 0 && MenuWalk::ShowsTheMainMenu(screen);
        });
    };
    ASSERT_TRUE(drawnAgain("seen"));

    manager.Minimise(*window);
    EXPECT_EQ(framesOutOfSight(), 0u) << "minimised";
    manager.Restore(*window);
    EXPECT_TRUE(drawnAgain("restored"));

    manager.Cover();
    EXPECT_EQ(framesOutOfSight(), 0u) << "covered";
    manager.Uncover();
    EXPECT_TRUE(drawnAgain("uncovered"));

    // The exit warning over the main menu's still scene, through the
    // console; a second for the last input to settle, two for a fade, and
    // one more.
    game_->Input().EnterConsoleCommand("TestScr 8");
    ASSERT_TRUE(WaitFor("exit-warning", kScreenTime, [](const GoldenImage::Picture& screen) {
        return !MenuWalk::ShowsMenuText(screen, MenuWalk::kCampaignButton, 300) &&
               MenuWalk::ShowsMenuText(screen, kScreenTitle, 300);
    }));
    std::this_thread::sleep_for(4s);
    frames.Clear();
    constexpr int kLookSeconds = 6;
    std::this_thread::sleep_for(std::chrono::seconds(kLookSeconds));
    const std::size_t pulses = frames.Count();
    EXPECT_GE(pulses, 2u) << "the frame stopped pulsing";
    EXPECT_LE(pulses, 5u * kLookSeconds) << "more than five frames a second";
}
