/*
 * Drives the menus by looking at the screen: each step waits until the pixels of certain regions
 * show the screen it expects, then clicks or taps a key. The later steps build on the earlier
 * ones, from the chapters through the briefing to the hangar, and start from the main menu. A step
 * that times out records a fatal failure, which the next one passes on by returning early.
 * WalkThrough returns its outcome instead and leaves the judgement to its caller.
 */
#include "MenuWalk.h"

#include "FileNoticeOnScreen.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

bool MenuWalk::WaitFor(const std::string& step, std::chrono::seconds timeout,
                       const std::function<bool(const GoldenImage::Picture&)>& test,
                       const std::function<void()>& act) const
{
    const bool passed = game_.WaitWhile(step, timeout, act, test);
    // The kept picture is taken anew after the test has passed, so it can show a later frame than
    // the one tested.
    if (passed && std::getenv("TOLV_PLAY_KEEP_SCREENS") != nullptr)
        game_.Keep(game_.Take(), step);
    return passed;
}

void MenuWalk::ClickOn(const ScreenRegion& region) const
{
    constexpr int kLeastCaptionInk = 50;
    GoldenImage::Picture previous;
    std::vector<bool> previousCaption;
    game_.WaitFor("settled", kScreenTime, [&](const GoldenImage::Picture& screen) {
        GoldenImage::Picture now = Crop(screen, region);
        std::vector<bool> caption = InkMask(screen, region, IsMenuText);
        // Two looks in a row must give the same caption. The least ink keeps two empty masks from
        // counting as a caption at rest.
        const bool captionStill =
            caption == previousCaption && std::count(caption.begin(), caption.end(), true) >= kLeastCaptionInk;
        const bool still = captionStill || DifferingShare(now, previous) == 0.0f;
        previous = std::move(now);
        previousCaption = std::move(caption);
        return still;
    });
    game_.Input().ClickInCapturedWindow(region.x + region.width / 2, region.y + region.height / 2);
}

bool MenuWalk::ShowsMenuText(const GoldenImage::Picture& screen, const ScreenRegion& region, int pixels)
{
    return CountPixels(screen, region, IsMenuText) > pixels;
}

bool MenuWalk::AsksForTheLanguage(const GoldenImage::Picture& screen)
{
    const auto isFlagGold = [](const Colour& pixel) {
        return pixel.red > 200.0f && pixel.green > 160.0f && pixel.blue < 80.0f;
    };
    // The band has 88 x 14 = 1232 pixels, so more than 924 of them must be gold.
    return CountPixels(screen, kGermanGold, isFlagGold) > kGermanGold.width * kGermanGold.height * 3 / 4;
}

bool MenuWalk::ShowsTheMainMenu(const GoldenImage::Picture& screen)
{
    // The language screen is ruled out first, since its captions could pass for the campaign
    // button's.
    return !AsksForTheLanguage(screen) && ShowsMenuText(screen, kMainMenuTitle, 600) &&
           ShowsMenuText(screen, kCampaignButton, 300);
}

void MenuWalk::ChooseTheLanguage(const ScreenRegion& flag,
                                 const std::function<bool(const GoldenImage::Picture&)>& after)
{
    ASSERT_TRUE(WaitFor("language", kStartTime, [&](const GoldenImage::Picture& screen) {
        return AsksForTheLanguage(screen) || after(screen);
    }));
    int looks = 0;
    ASSERT_TRUE(WaitFor("language-chosen", kStartTime, after, [&] {
        // Clicks at the first act and every eighth after it, which gives the game time to answer.
        // The fresh look keeps a repeated click from landing on the screen that follows.
        if (looks++ % 8 == 0 && AsksForTheLanguage(game_.Take()))
            ClickOn(flag);
    }));
}

void MenuWalk::ReachTheMainMenu()
{
    ASSERT_TRUE(WaitFor("language", kStartTime, [&](const GoldenImage::Picture& screen) {
        return AsksForTheLanguage(screen) || ShowsTheMainMenu(screen);
    }));
    int looks = 0;
    ASSERT_TRUE(WaitFor("main-menu", kStartTime, ShowsTheMainMenu, [&] {
        if (looks++ % 8 != 0)
            return;
        // The language screen needs its click, and only when it is not up does Esc go out to skip
        // the intro.
        if (AsksForTheLanguage(game_.Take()))
            ClickOn(kEnglishFlag);
        else
            game_.Input().Tap(XK_Escape);
    }));
}

bool MenuWalk::WalkThrough(const std::string& step, std::chrono::seconds timeout, bool skip,
                           const std::function<bool(const GoldenImage::Picture&)>& done) const
{
    GoldenImage::Picture seen;
    int looks = 0;
    return WaitFor(
        step, timeout,
        [&](const GoldenImage::Picture& screen) {
            // The act works on the screen that done has just turned down, so nothing is clicked
            // away before done has seen it.
            seen = screen;
            return done(screen);
        },
        [&] {
            // The counter also runs while no screen has been seen, so the first act does nothing
            // and the next chance comes at the fifth.
            if (looks++ % 4 != 0 || seen.rgba.empty())
                return;
            // The notice is looked for first, so while it shows, neither the flag click nor Esc is
            // sent.
            if (FileNoticeOnScreen::Shows(seen))
            {
                ClickOn(FileNoticeOnScreen::kOk);
                // The pointer off the caption, where it would hide the OK
                // of a notice that comes next.
                game_.Input().PointInCapturedWindow(kPointerRest.x, kPointerRest.y);
            }
            else if (AsksForTheLanguage(seen))
                ClickOn(kEnglishFlag);
            else if (skip && !ShowsTheMainMenu(seen))
                game_.Input().Tap(XK_Escape);
        });
}

void MenuWalk::OpenTheChapters()
{
    ClickOn(kCampaignButton);
    // A click the game missed between two slow frames is made again, as a
    // player would; the chapters have nothing where it lands.
    int looks = 0;
    ASSERT_TRUE(WaitFor(
        "chapters", kScreenTime,
        [](const GoldenImage::Picture& screen) {
            // The main menu has a title and buttons too; the missing Options button tells that it
            // has gone.
            return !ShowsMenuText(screen, kOptionsButton, 100) && ShowsMenuText(screen, kScreenTitle, 300) &&
                   ShowsMenuText(screen, kFirstChapterButton, 200);
        },
        [&] {
            // Counting up before the test puts the first repeat at the eighth act, as one click
            // has already been made above.
            if (++looks % 8 == 0)
                game_.Input().ClickInCapturedWindow(kCampaignButton.x + kCampaignButton.width / 2,
                                                    kCampaignButton.y + kCampaignButton.height / 2);
        }));
}

void MenuWalk::ChooseTheFirstChapter()
{
    // A failed ASSERT only leaves the method it stands in, so the caller has to check for it
    // before going on.
    ASSERT_NO_FATAL_FAILURE(OpenTheChapters());
    ClickOn(kFirstChapterButton);
}

void MenuWalk::StartTheFirstMission(const std::function<void()>& atTheBriefing)
{
    ASSERT_NO_FATAL_FAILURE(ChooseTheFirstChapter());
    ASSERT_TRUE(WaitFor("briefing", kScreenTime,
                        [](const GoldenImage::Picture& screen) { return ShowsMenuText(screen, kBriefingTitle, 300); }));
    // Calling an empty std::function throws, and the default argument is one.
    if (atTheBriefing)
        atTheBriefing();
    ClickOn(kStartButton);
}

void MenuWalk::ReachTheHangar(const std::function<void()>& atTheBriefing)
{
    ASSERT_NO_FATAL_FAILURE(StartTheFirstMission(atTheBriefing));
    ASSERT_TRUE(WaitFor("hangar", kScreenTime, [](const GoldenImage::Picture& screen) {
        // A longer title centred in the same place would put ink left of the hangar's short one,
        // so that strip must stay nearly bare.
        return ShowsMenuText(screen, kHangarTitle, 300) && !ShowsMenuText(screen, kLeftOfHangarTitle, 50) &&
               ShowsMenuText(screen, kUndockButton, 200);
    }));
}
