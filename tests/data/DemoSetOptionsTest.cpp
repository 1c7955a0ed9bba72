#include "support/DemoSetGameTest.h"

#include "game/app/GameSoundManager.h"
#include "game/interface/GameScreens.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "velmora/OptionScreens.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
// The option screens as a player reaches them from the main menu, with
// clicks as short as a player's on a slow machine: the button goes down and
// up again before the game's next frame reads the mouse.
class DemoSetOptionsTest : public DemoSetGameTest
{
protected:
    static constexpr std::int32_t kMainMenuOptionsButton = 10;
    static constexpr std::int32_t kPictureButton = 50;
    static constexpr std::int32_t kSoundButton = 51;
    static constexpr std::int32_t kDisplayButton = 54;
    static constexpr std::int32_t kPictureScreen = 15;
    static constexpr std::int32_t kPictureBackButton = 57;
    static constexpr std::int32_t kSoundScreen = 16;
    static constexpr std::int32_t kMusicSlider = 50;
    static constexpr std::int32_t kSoundBackButton = 53;
    static constexpr std::int32_t kDisplayScreen = 42;
    static constexpr std::int32_t kVerticalSyncBox = 72;
    static constexpr std::int32_t kControlsButton = 52;
    static constexpr std::int32_t kControlsScreen = 17;
    static constexpr std::int32_t kSensitivitySlider = 54;
    static constexpr std::uint32_t kLeftArrowKey = 0x25;
    static constexpr std::uint32_t kRightArrowKey = 0x27;

    void TearDown() override
    {
        Application::Instance().SetFlag(ApplicationFlag::kVSync, false);
        DemoSetGameTest::TearDown();
    }

    // The pointer over the button, at that fraction of its width, then
    // press and release inside one frame.
    ::testing::AssertionResult ShortClick(std::int32_t id, float across = 0.5f)
    {
        InterfaceButton* button = WaitForButton([id](const InterfaceButton& shown) { return shown.ID == id; });
        if (button == nullptr)
            return ::testing::AssertionFailure() << "no button " << id << " on screen " << game.GetCurrentScreenId();
        Frame(kFrameSeconds, [&] { MoveMouse(button->x + across * button->w, button->y + 0.5f * button->h); });
        Frame(kFrameSeconds, [&] {
            mouse->OnButton(Mouse::kHeld, 1);
            mouse->OnButton(Mouse::kReleased, 1);
        });
        // A click made while the last change was still being saved reaches
        // the buttons once the save is done, and its release the frame after.
        SettleTheProfile();
        Frame(kFrameSeconds);
        return ::testing::AssertionSuccess();
    }

    // Each option change saves the profile in the frames after it, and the
    // interface takes no input until the save is done: frames until then.
    void SettleTheProfile()
    {
        Frame(kFrameSeconds);
        for (int frame = 0; frame < 2000 && game.profileSavePending; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame(kFrameSeconds);
        }
    }

    InterfaceButton* FindOnScreen(std::int32_t screenId, std::int32_t id) const
    {
        InterfaceScreen* screen = InterfaceManager::Instance().FindScreen(screenId);
        return screen ? screen->FindButton(id) : nullptr;
    }

    // The music slider's value and the volume the game plays music at.
    float MusicSlider() const { return FindOnScreen(kSoundScreen, kMusicSlider)->value; }
    float MusicVolume() const { return game.GetSounds()->GetMusicVolume(); }

    // How far the game's mouse steering moves for a move of the mouse by so
    // many pixels across, made toward the middle so that it never meets its
    // ends. The motion counts from the devices' next update on.
    float SteeringOfAMove(float pixels)
    {
        const float move = controls_->steering.x > 0.0f ? pixels : -pixels;
        const float before = controls_->steering.x;
        Frame(kFrameSeconds, [&] {
            const InputVector at = mouse->GetPosition();
            mouse->OnMove(at.x + move, at.y, move, 0.0f);
        });
        Frame(kFrameSeconds);
        return std::fabs(controls_->steering.x - before);
    }

    void ToTheSoundScreen()
    {
        StartTheGame();
        RunToTheMainMenu();
        ASSERT_TRUE(ShortClick(kMainMenuOptionsButton));
        ASSERT_TRUE(WaitForScreen(OptionScreens::kOptions));
        ASSERT_TRUE(ShortClick(kSoundButton));
        ASSERT_TRUE(WaitForScreen(kSoundScreen));
        ASSERT_NE(FindOnScreen(kSoundScreen, kMusicSlider), nullptr);
    }
};
} // namespace

// Push buttons, a check box and a slider each take a click that comes and
// goes between two frames; vertical sync shows as it is set and a click
// turns it off and on.
TEST_F(DemoSetOptionsTest, EveryKindOfControlTakesAClickShorterThanAFrame)
{
    Application::Instance().SetFlag(ApplicationFlag::kVSync, true);
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);

    ASSERT_TRUE(ShortClick(kMainMenuOptionsButton));
    ASSERT_TRUE(WaitForScreen(OptionScreens::kOptions));
    ASSERT_TRUE(ShortClick(kPictureButton));
    ASSERT_TRUE(WaitForScreen(kPictureScreen));
    ASSERT_TRUE(ShortClick(kPictureBackButton));
    ASSERT_TRUE(WaitForScreen(OptionScreens::kOptions));

    ASSERT_TRUE(ShortClick(kDisplayButton));
    ASSERT_TRUE(WaitForScreen(kDisplayScreen));
    const InterfaceButton* box = FindOnScreen(kDisplayScreen, kVerticalSyncBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->checked, 1) << "vertical sync is on";
    ASSERT_TRUE(ShortClick(kVerticalSyncBox));
    EXPECT_FALSE(Application::Instance().TestFlag(ApplicationFlag::kVSync));
    EXPECT_EQ(box->checked, 0);
    ASSERT_TRUE(ShortClick(kVerticalSyncBox));
    EXPECT_TRUE(Application::Instance().TestFlag(ApplicationFlag::kVSync));
    EXPECT_EQ(box->checked, 1);

    // Back to the options and on to the music slider: a click a quarter
    // along its track sets a quarter.
    ASSERT_TRUE(ClickButtonId(71));
    ASSERT_TRUE(WaitForScreen(OptionScreens::kOptions));
    ASSERT_TRUE(ShortClick(kSoundButton));
    ASSERT_TRUE(WaitForScreen(kSoundScreen));
    const InterfaceButton* slider = FindOnScreen(kSoundScreen, kMusicSlider);
    ASSERT_NE(slider, nullptr);
    const float trackStart = 1.0f - slider->trackSize[0] / slider->w;
    ASSERT_TRUE(ShortClick(kMusicSlider, trackStart + 0.25f * (1.0f - trackStart)));
    EXPECT_NEAR(MusicSlider(), 0.25f, 0.01f);
    EXPECT_NEAR(MusicVolume(), 0.25f, 0.01f);
}

// The music slider, and the music's volume with it, moves by a click or a
// drag along its track; the wheel and the arrow keys leave it where it is,
// even with the pointer over it.
TEST_F(DemoSetOptionsTest, TheMusicSliderFollowsAClickAndADragButNotTheWheelOrTheArrowKeys)
{
    ASSERT_NO_FATAL_FAILURE(ToTheSoundScreen());
    const InterfaceButton* slider = FindOnScreen(kSoundScreen, kMusicSlider);
    const float trackStart = slider->x + slider->w - slider->trackSize[0];
    const float middle = slider->y + 0.5f * slider->h;

    // Half way, so that a step either way would show.
    const float trackStartOfWidth = 1.0f - slider->trackSize[0] / slider->w;
    ASSERT_TRUE(ShortClick(kMusicSlider, trackStartOfWidth + 0.5f * (1.0f - trackStartOfWidth)));
    ASSERT_NEAR(MusicSlider(), 0.5f, 0.01f);
    const float start = MusicSlider();

    // Over the slider's caption, left of its track, where a press would set 0.
    Frame(kFrameSeconds, [&] { MoveMouse(trackStart - 0.01f, middle); });
    const auto press = [&](std::uint32_t key) {
        keyboard->OnKeyEvent(Keyboard::kKeyDown, key, 0, 0);
        keyboard->OnKeyEvent(Keyboard::kKeyUp, key, 0, 0);
    };
    struct Try
    {
        const char* what;
        std::function<void()> act;
    };
    const Try tries[] = {
        {"two wheel notches down", [&] { mouse->OnWheel(Mouse::kWheelVertical, -2.0f); }},
        {"one wheel notch up", [&] { mouse->OnWheel(Mouse::kWheelVertical, 1.0f); }},
        {"the right arrow", [&] { press(kRightArrowKey); }},
        {"the left arrow", [&] { press(kLeftArrowKey); }},
    };
    for (const Try& attempt : tries)
    {
        Frame(kFrameSeconds, attempt.act);
        SettleTheProfile();
        EXPECT_EQ(MusicSlider(), start) << attempt.what;
        EXPECT_NEAR(MusicVolume(), start, 1e-4f) << attempt.what;
    }

    // Held at a fifth of the track and dragged to four fifths.
    const float track = slider->trackSize[0];
    Frame(kFrameSeconds, [&] { MoveMouse(trackStart + 0.2f * track, middle); });
    Frame(kFrameSeconds, [&] { mouse->OnButton(Mouse::kHeld, 1); });
    SettleTheProfile();
    EXPECT_NEAR(MusicSlider(), 0.2f, 0.01f);
    for (const float along : {0.4f, 0.6f, 0.8f})
    {
        Frame(kFrameSeconds, [&] { MoveMouse(trackStart + along * track, middle); });
        SettleTheProfile();
    }
    Frame(kFrameSeconds, [&] { mouse->OnButton(Mouse::kReleased, 1); });
    EXPECT_NEAR(MusicSlider(), 0.8f, 0.01f);
    EXPECT_NEAR(MusicVolume(), 0.8f, 0.01f);
}

// The mouse sensitivity the controls screen shows is the one the flight
// steers by: from the start, and at each end of its slider.
TEST_F(DemoSetOptionsTest, TheMouseSensitivitySliderSetsHowFarAMouseMoveSteers)
{
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_TRUE(ShortClick(kMainMenuOptionsButton));
    ASSERT_TRUE(WaitForScreen(OptionScreens::kOptions));
    ASSERT_TRUE(ShortClick(kControlsButton));
    ASSERT_TRUE(WaitForScreen(kControlsScreen));
    const InterfaceButton* slider = FindOnScreen(kControlsScreen, kSensitivitySlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_NEAR(slider->value, 0.5f, 1e-4f);
    EXPECT_NEAR(SteeringOfAMove(40.0f), 40.0f * 0.6f * 0.002f, 1e-5f) << "the default sensitivity";

    const float trackStart = 1.0f - slider->trackSize[0] / slider->w;
    for (const float along : {0.02f, 0.98f})
    {
        ASSERT_TRUE(ShortClick(kSensitivitySlider, trackStart + along * (1.0f - trackStart)));
        EXPECT_NEAR(slider->value, along, 0.02f);
        EXPECT_NEAR(SteeringOfAMove(40.0f), 40.0f * (slider->value + 0.1f) * 0.002f, 1e-5f) << along;
    }
}
