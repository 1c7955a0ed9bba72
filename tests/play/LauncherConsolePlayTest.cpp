#include "support/InkShape.h"
#include "support/LauncherLayoutOnScreen.h"
#include "support/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace std::chrono_literals;
using namespace LauncherLayoutOnScreen;

namespace
{
constexpr auto kLayoutTime = 120s;
constexpr auto kReactionTime = 60s;
// Inside the launcher's window, below its panel: the keys go to the window
// under the pointer.
constexpr int kInsideX = 640;
constexpr int kInsideY = 640;
// Along the top of the launcher's window, where the console slides down.
constexpr ScreenRegion kConsoleStrip{260, 62, 760, 10};
// The panel's title line.
constexpr ScreenRegion kTitleLine{360, 164, 560, 64};
const std::string kLauncherFont = TOLV_LAUNCHER_FONT;
// The white title against the panel; a line matches the font's own drawing
// of its text by more than this.
constexpr float kTitleInk = 180.0f;
constexpr float kTextOverlap = 0.35f;

// The console's window is dark red over the screen's dark blue.
bool ConsoleShown(const GoldenImage::Picture& screen)
{
    const Colour strip = MeanColour(screen, kConsoleStrip);
    return strip.red > strip.blue + 8.0f;
}

float TitleMatch(const GoldenImage::Picture& screen, const std::u32string& text)
{
    return InkShape::TextMatch(kLauncherFont, text, screen, kTitleLine,
                               [](const Colour& pixel) { return pixel.Brightness() > kTitleInk; });
}

// Control and the grave accent pressed and let go within a millisecond,
// Control first both times, as a tool that types chords does.
void Chord(const ProgramOnScreen& launcher)
{
    launcher.Input().Key(XK_Control_L, true);
    launcher.Input().Key(XK_grave, true);
    launcher.Input().Key(XK_Control_L, false);
    launcher.Input().Key(XK_grave, false);
}
} // namespace

// A user opens the console with a quick chord, finds the launcher beneath
// it dimmed and deaf to clicks, types a command with text in three scripts
// on keys of their own, closes it with the chord again and reads the text:
// the Latin letters in the launcher's font, the others as the font's
// missing-glyph boxes, none dropped.
TEST(LauncherConsolePlayTest, AQuickChordOpensTheConsoleWhichTakesTheClicksAndTextOfAnyScript)
{
    ProgramOnScreen launcher("LauncherConsolePlayTest", TOLV_LAUNCHER_PROGRAM, TOLV_LAUNCHER_SET_FOLDER);
    ASSERT_TRUE(launcher.Ready()) << "no X server, program or XTEST on " << launcher.DisplayName();
    ASSERT_TRUE(launcher.WaitFor("layout", kLayoutTime, &Shown)) << launcher.LogTail();
    launcher.Input().MoveTo(kInsideX, kInsideY);
    std::this_thread::sleep_for(500ms);
    const float quitShown = MeanColour(launcher.Take(), kQuitBox).Brightness();
    ASSERT_FALSE(ConsoleShown(launcher.Take()));

    Chord(launcher);
    ASSERT_TRUE(launcher.WaitFor("console-open", kReactionTime, &ConsoleShown)) << "the quick chord was ignored";
    EXPECT_TRUE(launcher.WaitFor("dimmed", kReactionTime, [&](const GoldenImage::Picture& screen) {
        return MeanColour(screen, kQuitBox).Brightness() < 0.6f * quitShown;
    })) << "the launcher beneath the console looks as it always does";
    // Quit beneath the console takes no click.
    launcher.Input().ClickAt(kQuitBox.x + kQuitBox.width / 2, kQuitBox.y + kQuitBox.height / 2);
    launcher.Input().MoveTo(kInsideX, kInsideY);
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(launcher.Process().Running()) << "a click beneath the open console reached Quit";

    ASSERT_TRUE(launcher.Input().Type(U"selectgadget title"));
    launcher.Input().Tap(XK_Return);
    ASSERT_TRUE(launcher.Input().Type(U"setgadgettext Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5\u672C \u2713"));
    launcher.Input().Tap(XK_Return);
    Chord(launcher);
    ASSERT_TRUE(launcher.WaitFor("console-closed", kReactionTime, [](const GoldenImage::Picture& screen) {
        return !ConsoleShown(screen);
    })) << "the chord did not close the console";

    // The font draws a box for a character it lacks, as the launcher's
    // bitmap font does for the last three (the check mark is in the font
    // file but not among the launcher's 256 characters).
    const std::u32string drawn = U"Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5\u672C \u65E5";
    EXPECT_TRUE(launcher.WaitFor("title", kReactionTime, [&](const GoldenImage::Picture& screen) {
        const float match = TitleMatch(screen, drawn);
        // Not as if the letters beyond ASCII or the boxes were missing.
        return match > kTextOverlap && match > TitleMatch(screen, U"Gre   ") &&
               match > TitleMatch(screen, U"Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF");
    })) << "the typed text is not shown whole";
}
