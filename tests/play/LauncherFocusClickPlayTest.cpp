#include "support/LauncherLayoutOnScreen.h"
#include "support/ProgramOnScreen.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;
using namespace LauncherLayoutOnScreen;

namespace
{
constexpr auto kLayoutTime = 120s;
constexpr auto kReactionTime = 60s;
// On the screen, well away from the launcher's window in its middle.
constexpr int kOutsideX = 40;
constexpr int kOutsideY = 40;
} // namespace

// A user clicks somewhere else, comes back and clicks a language button:
// that first click is taken, each time, as on the desktop the launcher was
// made for. The pointer jumps from outside straight onto the button.
TEST(LauncherFocusClickPlayTest, TheFirstClickAfterAClickOutsideTheWindowReachesItsButton)
{
    ProgramOnScreen launcher("LauncherFocusClickPlayTest", TOLV_LAUNCHER_PROGRAM, TOLV_LAUNCHER_SET_FOLDER);
    ASSERT_TRUE(launcher.Ready()) << "no X server, program or XTEST on " << launcher.DisplayName();
    ASSERT_TRUE(launcher.WaitFor("layout", kLayoutTime, &Shown)) << launcher.LogTail();
    ASSERT_TRUE(IsGreen(MeanColour(launcher.Take(), kEnglishBox)));

    struct Choice
    {
        const char* step;
        ScreenRegion button;
        bool english;
    };
    for (const Choice& choice : {Choice{"german", kGermanBox, false}, Choice{"english", kEnglishBox, true}})
    {
        launcher.Input().ClickAt(kOutsideX, kOutsideY);
        launcher.Input().ClickAt(choice.button.x + choice.button.width / 2, choice.button.y + choice.button.height / 2);
        // Off the button, which shows its own colour while the pointer is on it.
        launcher.Input().MoveTo(kOutsideX, kOutsideY);
        EXPECT_TRUE(launcher.WaitFor(choice.step, kReactionTime, [&](const GoldenImage::Picture& screen) {
            return IsGreen(MeanColour(screen, kEnglishBox)) == choice.english;
        })) << "the click on " << choice.step << " after a click outside was lost";
    }
}
