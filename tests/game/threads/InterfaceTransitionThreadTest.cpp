/*
 * Follows one change of screens frame by frame: the old screen slides out, the new one slides in,
 * and input counts after that. The fixture writes sounds, a background quad and two screens as
 * parameter files, loads them, and wires the interface manager to a sound manager, a keyboard and
 * a painter that records positions. The test advances all of them by the same fixed step and
 * checks state, sounds, drawn position and the frame in which a held key takes effect.
 */
#include "game/app/GameSoundManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"
#include "support/GameSoundTest.h"
#include "support/ParameterFileWriter.h"
#include "support/SoundTableWriter.h"

#include "core/RuntimeRandom.h"
#include "input/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kTransitionTestAspect = 0.5625f;
// A power of two is exact in binary floating point, so 32 frames add up to exactly 0.5 s and the
// frame numbers below hold without rounding.
constexpr float kTransitionTestFrame = 1.0f / 64.0f;
// The same number as the keyboard_button of the second screen's button.
constexpr std::int32_t kTransitionTestKey = 13;
constexpr std::int32_t kTransitionTestBackground = 30;

// Where the background quad was drawn last.
class TransitionTestPainter final : public HudQuadPainter
{
public:
    void Paint(Sprite2D& sprite, const Vector4& position, float) override
    {
        // Sprites other than the background are ignored, so paints counts drawn backgrounds alone.
        if (&sprite == HudQuads::Instance().GetSprite(kTransitionTestBackground))
        {
            x = position.x;
            ++paints;
        }
    }

    float x = 0.0f;
    int paints = 0;
};

// Two screens that slide, the slide sounds and a keyboard, the sound
// manager on OpenAL's null output.
class InterfaceTransitionTest : public GameSoundTest
{
protected:
    void SetUp() override
    {
        GameSoundTest::SetUp();
        PutTone("Sounds/out.wav", 0.05);
        PutTone("Sounds/in.wav", 0.05);
        ASSERT_TRUE(SoundTableWriter::Write(
            "Parameters/sounds.bml",
            {{"SOUND", {{"ID", InterfaceManager::kSlideOutSound}, {"filename", std::string("Sounds/out.wav")},
                        {"volume", 1.0f}}},
             {"SOUND", {{"ID", InterfaceManager::kSlideInSound}, {"filename", std::string("Sounds/in.wav")},
                        {"volume", 1.0f}}}}));
        sounds.LoadSounds();
        ASSERT_TRUE(sounds.IsLoaded());

        Put("Parameters/Parameters1.bml",
            WriteParameterDocument({{"QUAD", {{"ID", kTransitionTestBackground}, {"w", 100.0f}, {"h", 100.0f}}}},
                                   false));
        // Each step feeds on the one before: the database reads the file just written, the quads
        // are built from it, and the screens loaded later name the quad as their background.
        ParameterDatabase::Instance().Load(true);
        HudQuads::Instance().Build(1920, 1080);
        HudQuads::Instance().SetPainter(&painter);
        // The old screen leaves to the left in 0.5 s, the new one comes
        // from the right in 0.3 s; a key held on it asks for action 7.
        Put("Parameters/Interface1.bml",
            WriteParameterDocument(
                {{"SCREEN",
                  {{"ID", 10}, {"move_time", 0.5f}, {"movein_x", -1.0f}, {"background", kTransitionTestBackground}}},
                 {"SCREEN",
                  {{"ID", 20}, {"move_time", 0.3f}, {"movein_x", 1.0f}, {"background", kTransitionTestBackground}}},
                 {"BUTTON", {{"ID", 1}, {"scrID", 20}, {"type", 1}, {"action", 7}, {"keyboard_button", 13}}}},
                false));
        screens.Load(kTransitionTestAspect, false);
        keyboard.Init();
        screens.SetInputDevices(&keyboard, nullptr, nullptr);
        screens.SetSounds(&sounds);
    }
    void TearDown() override
    {
        screens.Clear();
        // HudQuads is a singleton and outlives the fixture, while the painter is a member of it:
        // left in place, it would be a dangling pointer for the next drawing.
        HudQuads::Instance().SetPainter(nullptr);
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        GameSoundTest::TearDown();
    }

    std::vector<std::string> OneShotNames() const
    {
        std::vector<std::string> names;
        for (std::size_t index = 0; index < sounds.GetOneShotCount(); ++index)
            names.emplace_back(sounds.GetOneShot(index)->GetName());
        return names;
    }

    RuntimeRandom random;
    GameSoundManager sounds{manager, GetResourceManager(), clock, random};
    InterfaceManager screens;
    Keyboard keyboard;
    TransitionTestPainter painter;
};
} // namespace

TEST_F(InterfaceTransitionTest, TheOldScreenSlidesOutThenTheNewInAndOnlyThenInputCounts)
{
    // Shown at once, with no slide and so no sound.
    screens.ShowScreen(10, true);
    EXPECT_TRUE(OneShotNames().empty());
    screens.ShowScreen(20, false);
    EXPECT_EQ(screens.GetTransitionState(), InterfaceManager::kSlideOut);
    EXPECT_EQ(OneShotNames(), std::vector<std::string>{"Sounds/out.wav"});
    // The key goes down once as the slide out begins and is never released, so the action can come
    // only from the key still being held when input counts again.
    keyboard.OnKeyEvent(Keyboard::kKeyDown, kTransitionTestKey, 0, 0);

    // Frames of 1/64 s: 0.5 s is 32 of them, 0.3 s a little over 19.
    std::vector<std::int32_t> states;
    int firstInput = -1;
    // Ends with the first input, or after 64 frames, one second, leaving firstInput at -1 if the
    // key is never taken.
    for (int frame = 1; frame <= 64 && firstInput < 0; ++frame)
    {
        screens.Update(kTransitionTestFrame);
        sounds.UpdateListener(kTransitionTestFrame, {}, {0, 0, 1, 0}, {0, 1, 0, 0}, {});
        keyboard.Update(kTransitionTestFrame);
        if (screens.pendingAction == 7)
            firstInput = frame;
        // Notes a state only when it changes, which leaves the sequence of phases without their
        // lengths.
        if (states.empty() || states.back() != screens.GetTransitionState())
            states.push_back(screens.GetTransitionState());
        // Frame 31 is at 0.484 s, still sliding out; frame 32 reaches 0.5 s and starts the slide
        // in with its sound.
        if (frame == 31)
        {
            EXPECT_EQ(OneShotNames().size(), 1u);
        }
        if (frame == 32)
        {
            EXPECT_EQ(OneShotNames(), (std::vector<std::string>{"Sounds/out.wav", "Sounds/in.wav"}));
        }
        if (frame == 16)
        {
            // Half way out: the old screen half way to its move-in offset.
            screens.Draw();
            // At rest the background is at 0.5. Halfway out, half of the offset of -1 is added:
            // 0.5 - 0.5 = 0.
            EXPECT_NEAR(painter.x, 0.0f, 1e-5f);
        }
        if (frame == 42)
        {
            // 0.3 - 10/64 s of the slide in left: the new screen comes from
            // the right.
            screens.Draw();
            // Ten frames into the slide in, 0.144 s of 0.3 s remain, so 0.479 of the offset of 1
            // is left and x is about 0.979.
            EXPECT_NEAR(painter.x, 0.5f + (0.3f - 10.0f / 64.0f) / 0.3f, 1e-5f);
        }
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{InterfaceManager::kSlideOut, InterfaceManager::kSlideIn,
                                                 InterfaceManager::kNoTransition}));
    // The slide in ends at 0.8125 s; the next frame takes the held key.
    EXPECT_EQ(firstInput, 53);
    // Two Draw calls, two backgrounds: one screen is drawn at a time, the old during the slide out
    // and the new during the slide in.
    EXPECT_EQ(painter.paints, 2);
}
