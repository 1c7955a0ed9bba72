#pragma once

#include "ProgramOnScreen.h"
#include "ScreenRegion.h"

#include <chrono>
#include <functional>
#include <string>

// The game's menus as a player walks through them on the screen: where
// their titles and buttons stand in the 1280 x 720 window, what tells each
// screen, and the clicks from the language choice to the first mission's
// hangar. Each wait keeps its screen for a look when TOLV_PLAY_KEEP_SCREENS
// is set.
class MenuWalk
{
public:
    // Software GL under the sanitizers on two cores: the boot, the intro and
    // the loading take minutes, a frame a few hundred milliseconds.
    static constexpr std::chrono::seconds kStartTime{360};
    static constexpr std::chrono::seconds kScreenTime{90};

    // The menus' buttons stand in a column down the middle.
    static constexpr ScreenRegion kMainMenuTitle{500, 45, 280, 55};
    // The language screen's flags stand side by side in the middle: English,
    // then German with its gold band at the bottom.
    static constexpr ScreenRegion kEnglishFlag{531, 330, 96, 59};
    static constexpr ScreenRegion kGermanFlag{652, 330, 96, 59};
    static constexpr ScreenRegion kGermanGold{656, 373, 88, 14};
    static constexpr ScreenRegion kScreenTitle{240, 40, 800, 65};
    static constexpr ScreenRegion kCampaignButton{490, 400, 300, 38};
    static constexpr ScreenRegion kOptionsButton{490, 446, 300, 38};
    static constexpr ScreenRegion kFirstChapterButton{490, 506, 300, 38};
    // The chapter list's "Load saved game", offered once the campaign's
    // saved game is there.
    static constexpr ScreenRegion kLoadSavedButton{490, 552, 300, 38};
    static constexpr ScreenRegion kBriefingTitle{240, 180, 800, 45};
    static constexpr ScreenRegion kStartButton{490, 513, 300, 40};
    // The carrier's hangar, where the mission starts: its title under the
    // transmissions' place, its Undock button at the top of the menu on the
    // right, and left of its short title, where a longer one would begin.
    static constexpr ScreenRegion kHangarTitle{240, 292, 800, 65};
    static constexpr ScreenRegion kUndockButton{848, 384, 300, 38};
    static constexpr ScreenRegion kLeftOfHangarTitle{440, 304, 100, 55};
    // Where the pointer rests between clicks that need it out of the way:
    // over no button, caption or notice text.
    static constexpr ScreenRegion kPointerRest{1200, 360, 1, 1};

    explicit MenuWalk(ProgramOnScreen& game) : game_(game) {}

    // Takes the screen until the test passes on it, doing something before
    // each look.
    bool WaitFor(const std::string& step, std::chrono::seconds timeout,
                 const std::function<bool(const GoldenImage::Picture&)>& test,
                 const std::function<void()>& act = {}) const;
    // A click on a menu button once it has come to rest, its caption or,
    // without one, all of it: buttons take no clicks while their screen
    // slides in. The fly-by ships behind the translucent buttons move on
    // meanwhile and are no caption.
    void ClickOn(const ScreenRegion& region) const;

    // More than that many pixels of the region in the menus' light text.
    static bool ShowsMenuText(const GoldenImage::Picture& screen, const ScreenRegion& region, int pixels);
    static bool AsksForTheLanguage(const GoldenImage::Picture& screen);
    // The language screen's captions stand where the first campaign's does.
    static bool ShowsTheMainMenu(const GoldenImage::Picture& screen);

    // The flag clicked once the game asks for the language, again until the
    // game shows what comes after it.
    void ChooseTheLanguage(const ScreenRegion& flag, const std::function<bool(const GoldenImage::Picture&)>& after);
    // English clicked when the game asks for a language, then Esc past the
    // intro until the main menu shows its title and the first campaign. A
    // click the language screen missed is made again, as a player would.
    void ReachTheMainMenu();
    // The menus played from the start until done holds for a screen, which
    // sees every screen taken: every few looks, English is clicked where the
    // game asks for the language, OK on a notice of files the game could not
    // read (again, should a click be missed), and Esc skips the intro while
    // the main menu has not come, unless skip is off (a game about to end
    // takes a key as its answer). A notice is closed only once done has
    // seen it.
    bool WalkThrough(const std::string& step, std::chrono::seconds timeout, bool skip,
                     const std::function<bool(const GoldenImage::Picture&)>& done) const;
    // From the main menu, the first campaign's list of chapters.
    void OpenTheChapters();
    // The same, and its first chapter.
    void ChooseTheFirstChapter();
    // The same, the briefing (where atTheBriefing looks) and Start.
    void StartTheFirstMission(const std::function<void()>& atTheBriefing = {});
    // The same, and the fighter waits in the carrier's hangar, whose screen
    // shows its title and Undock.
    void ReachTheHangar(const std::function<void()>& atTheBriefing = {});

private:
    ProgramOnScreen& game_;
};
