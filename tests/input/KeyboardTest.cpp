/*
 * Checks the keyboard's path from key and text events to per-frame answers. Events change a key's
 * record at once and join the frame's event list; Update then empties that list and turns fresh
 * presses and releases into plain held or up states. Class queries also consult a control set that
 * exists between Init and Shutdown, so they can answer 0 for a key that is down. The rest covers
 * the key name table, the SDL-backed keyboard and typed text.
 */
#include "input/KeyboardControlSet.h"
#include "input/StandardKeyboard.h"
#include "input/VirtualKeyTable.h"
#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    constexpr std::uint32_t kDown = Keyboard::kKeyDown;
    constexpr std::uint32_t kUp = Keyboard::kKeyUp;
    constexpr std::uint32_t kHeld = InputControlClass::kHeld;
    constexpr std::uint32_t kReleased = InputControlClass::kReleased;

    class KeyboardTest : public ::testing::Test
    {
    protected:
        // The class queries need this; key events are tracked even without it.
        void SetUp() override { keyboard.Init(); }

        Keyboard keyboard;
    };
}

TEST_F(KeyboardTest, RepeatsKeepTheKeyHeldAndAreAllListed)
{
    keyboard.Update(0.016f);
    keyboard.OnKeyEvent(kDown, 'W', 0x11, 0);
    // A repeat in the same frame as the press must not hide the press.
    keyboard.OnKeyEvent(kDown, 'W', 0x11, 1);
    EXPECT_TRUE(keyboard.IsKeyDown('W'));
    EXPECT_TRUE(keyboard.WasKeyPressed('W'));
    EXPECT_EQ(keyboard.GetKeyRecord('W').repeatFlag, 1u);

    keyboard.Update(0.016f);
    EXPECT_TRUE(keyboard.GetKeyEvents().empty());
    // Two repeats in one frame are listed separately, yet they do not count as a new press.
    keyboard.OnKeyEvent(kDown, 'W', 0x11, 1);
    keyboard.OnKeyEvent(kDown, 'W', 0x11, 1);
    EXPECT_EQ(keyboard.GetKeyEvents(), (std::vector<std::uint32_t>{'W', 'W'}));
    EXPECT_EQ(keyboard.GetKeyRecord('W').state, KeyRecord::kHeld);
    EXPECT_TRUE(keyboard.IsKeyDown('W'));
    EXPECT_FALSE(keyboard.WasKeyPressed('W'));
    EXPECT_TRUE(keyboard.IsActive());

    // An up event is a release even with the repeat flag set, and the keyboard stops being active
    // without waiting for Update.
    keyboard.OnKeyEvent(kUp, 'W', 0x11, 1);
    EXPECT_TRUE(keyboard.IsKeyReleased('W'));
    EXPECT_FALSE(keyboard.IsKeyDown('W'));
    EXPECT_FALSE(keyboard.IsActive());
    keyboard.Update(0.016f);
    // For a valid key the released answer lasts one frame.
    EXPECT_FALSE(keyboard.IsKeyReleased('W'));
    EXPECT_EQ(keyboard.GetKeyRecord('W').state, KeyRecord::kUp);
}

TEST_F(KeyboardTest, KeysOutOfRangeAnswerAsUpAndEventsForThemAreIgnored)
{
    // Codes from 255 up answer released at any time, with no event needed.
    EXPECT_TRUE(keyboard.IsKeyReleased(255));
    EXPECT_TRUE(keyboard.IsKeyReleased(300));
    keyboard.OnKeyEvent(kDown, 255, 0, 0);
    EXPECT_FALSE(keyboard.IsKeyDown(255));
    EXPECT_FALSE(keyboard.WasKeyPressed(255));
    keyboard.OnKeyEvent(kDown, 300, 0, 0);
    // As an index this would reach far outside the records, so the range check must come before
    // any access.
    keyboard.OnKeyEvent(kDown, 0xFFFFFFFFu, 0, 0);
    // 255 is recorded, the others are not; record 255 is never handed out.
    EXPECT_EQ(keyboard.GetKeyEvents(), (std::vector<std::uint32_t>{255}));
    EXPECT_EQ(&keyboard.GetKeyRecord(255), &keyboard.GetKeyRecord(0));
    EXPECT_EQ(&keyboard.GetFirstKeyEvent(), &keyboard.GetKeyRecord(0));
}

TEST_F(KeyboardTest, FirstKeyEventIsTheRecordOfTheFirstKey)
{
    // With no event in the frame, record 0 stands in, so callers always get a valid reference.
    EXPECT_EQ(&keyboard.GetFirstKeyEvent(), &keyboard.GetKeyRecord(0));
    keyboard.OnKeyEvent(kDown, 'B', 0x30, 0);
    keyboard.OnKeyEvent(kDown, 'A', 0x1E, 0);
    // Order of arrival decides, not the key code: B came before A.
    EXPECT_EQ(keyboard.GetFirstKeyEvent().keyCode, static_cast<std::uint32_t>('B'));
}

TEST_F(KeyboardTest, ClassQueriesFollowTheKeyClass)
{
    keyboard.OnKeyEvent(kDown, 'A', 0x1E, 0);
    keyboard.OnKeyEvent(kDown, 0x6C, 0, 0);
    EXPECT_EQ(keyboard.GetValue(kHeld, 'A'), 1.0f);
    // The vector form carries the key's value in z.
    EXPECT_EQ(keyboard.GetVector(kHeld, 'A').z, 1.0f);
    // Held, but of class None: no query sees it.
    EXPECT_TRUE(keyboard.IsKeyDown(0x6C));
    EXPECT_EQ(keyboard.GetValue(kHeld, 0x6C), 0.0f);
    // IsKeyReleased answers true for 300, but the class query checks the control set first and
    // gives 0.
    EXPECT_EQ(keyboard.GetValue(kReleased, 300), 0.0f);
    EXPECT_EQ(keyboard.GetValue(InputControlClass::kAnalog, 'A'), 0.0f);
    EXPECT_EQ(keyboard.GetValue(99, 'A'), 0.0f);

    // Shutdown drops the control set, so the query gives 0 although A was never let go.
    keyboard.Shutdown();
    EXPECT_EQ(keyboard.GetControlSet(), nullptr);
    EXPECT_EQ(keyboard.GetValue(kHeld, 'A'), 0.0f);
}

TEST_F(KeyboardTest, FocusChangesLetGoOfEveryKey)
{
    keyboard.OnKeyEvent(kDown, 'A', 0x1E, 0);
    keyboard.OnKeyEvent(kUp, 'B', 0x30, 0);
    // Gaining focus clears the keys just as losing it would be expected to: a key may have changed
    // while events went elsewhere. B's pending release is dropped too.
    keyboard.OnFocus(true);
    EXPECT_FALSE(keyboard.IsKeyDown('A'));
    EXPECT_FALSE(keyboard.IsKeyReleased('B'));
}

TEST_F(KeyboardTest, NotInitialisedAnswersNothing)
{
    Keyboard fresh;
    fresh.OnKeyEvent(kDown, 'A', 0x1E, 0);
    EXPECT_FALSE(fresh.IsInitialised());
    EXPECT_EQ(fresh.GetValue(kHeld, 'A'), 0.0f);
    // The key record works without Init; the class query above has no control set to ask.
    EXPECT_TRUE(fresh.IsKeyDown('A'));
}

TEST(KeyNamesTest, NamesAndClassesOfTheKeys)
{
    struct NameCase
    {
        std::uint32_t code;
        const char* name;
        std::uint32_t keyClass;
    };
    // The rows mix ordinary keys with gaps such as 0x5E, 0x6C and 0x88. A gap still has the name
    // "Unknown" and class 0, which is the class that makes the held query fail.
    const NameCase cases[] = {
        {0x00, "Unknown", 0},     {0x08, "Backspace", 5},   {0x0D, "Return", 8},
        {0x1D, "Non Convert", 11}, {0x20, "Space", 3},      {0x26, "Up", 9},
        {0x39, "9", 2},           {0x41, "A", 1},           {0x5A, "Z", 1},
        {0x5E, "Unknown", 0},     {0x60, "Numpad 0", 10},   {0x6C, "Unknown", 0},
        {0x6F, "Divide", 10},     {0x87, "F24", 4},         {0x88, "Unknown", 0},
        {0xA5, "Right Alt", 5},   {0xB3, "Play/Pause", 5},  {0xB7, "App 2", 7},
        {0xC0, "Grave", 3},       {0xDE, "Apostrophe", 3},  {0xE7, "Packet", 11},
        {0xFF, "Unknown", 0},
    };
    const KeyboardControlSet controls;
    for (const NameCase& key : cases)
    {
        SCOPED_TRACE(key.code);
        EXPECT_STREQ(controls.GetControlName(key.code), key.name);
        EXPECT_EQ(VirtualKeyTable::GetKeyClass(key.code), key.keyClass);
        EXPECT_EQ(controls.IsControlOfClass(kHeld, key.code), key.keyClass != 0);
    }
    // Null marks a code outside the table, unlike the "Unknown" text for gaps inside it.
    EXPECT_EQ(controls.GetControlName(256), nullptr);
    EXPECT_FALSE(controls.IsControlOfClass(kHeld, 256));
    EXPECT_FALSE(controls.IsControlOfClass(InputControlClass::kAnalog, 'A'));
    EXPECT_STREQ(VirtualKeyTable::GetKeyClassName(0), "None");
    EXPECT_STREQ(VirtualKeyTable::GetKeyClassName(11), "Special");
    EXPECT_EQ(VirtualKeyTable::GetKeyClassName(12), nullptr);
}

TEST(StandardKeyboardTest, KeepsTheTypedCharacterInTheRecord)
{
    UseHeadlessSdl();
    // The layout is known once SDL's video part runs.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner block destroys the keyboard before the video part it relies on is shut down.
        StandardKeyboard keyboard;
        keyboard.Init();
        EXPECT_STREQ(keyboard.GetName().CStr(), "Standard Keyboard");
        keyboard.Update(0.016f);

        keyboard.OnKeyEvent(kDown, 'Q', 0x10, 0);
        // No Shift is held, so the layout yields a lower-case letter although the key code is 'Q'.
        EXPECT_EQ(keyboard.GetKeyRecord('Q').character[0], u'q');
        keyboard.OnKeyEvent(kDown, 0xBF, 0x35, 0);
        EXPECT_EQ(keyboard.GetKeyRecord(0xBF).character[0], u'/');
        keyboard.OnKeyEvent(kUp, 0x70, 0x3B, 0);
        // A function key types nothing, so its character stays 0.
        EXPECT_EQ(keyboard.GetKeyRecord(0x70).character[0], 0);

        // No key is physically down.
        EXPECT_FALSE(keyboard.IsKeyDownAsync(0xA0));
        EXPECT_TRUE(keyboard.IsKeyReleasedAsync(0xA5));
        // Q answers from its recorded event, although nothing is physically pressed.
        EXPECT_TRUE(keyboard.IsKeyDownAsync('Q'));
        EXPECT_FALSE(keyboard.IsKeyReleasedAsync('Q'));
        std::uint8_t none[256] = {};
        // All 256 bytes are 0 despite the recorded Q, so this state does not come from the event
        // records.
        EXPECT_EQ(std::memcmp(keyboard.GetKeyboardState(), none, sizeof(none)), 0);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Typed text joins the frame's events in order with the keys, a record per
// character (a pair of units beyond U+FFFF), and bytes that are no UTF-8
// are dropped; a key's event keeps the modifiers held at it.
TEST_F(KeyboardTest, TypedTextAndModifiersJoinTheFramesEvents)
{
    keyboard.Update(0.016f);
    keyboard.OnKeyEvent(kDown, 'G', 0x22, 0, KeyRecord::kShift);
    // Three characters survive: G, C3 BC as U+00FC, and the last four bytes as U+1D11E. The lone
    // FF is dropped without spoiling what follows it.
    keyboard.OnTextEvent("G\xC3\xBC\xFF\xF0\x9D\x84\x9E");
    keyboard.OnKeyEvent(kUp, 0xC0, 0x29, 0, KeyRecord::kControl);
    const std::vector<KeyRecord>& records = keyboard.GetKeyEventRecords();
    // One key down, three typed characters and one key up, in that order.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].modifiers, KeyRecord::kShift);
    for (std::size_t index = 1; index <= 3; ++index)
    {
        EXPECT_EQ(records[index].state, KeyRecord::kTyped) << index;
        EXPECT_EQ(records[index].keyCode, 0u) << index;
    }
    EXPECT_EQ(records[1].character[0], u'G');
    EXPECT_EQ(records[2].character[0], u'\u00FC');
    // Beyond U+FFFF: 0x1D11E - 0x10000 is 0xD11E, whose upper bits give D834 and lower ten bits
    // DD1E.
    EXPECT_EQ(records[3].character[0], 0xD834);
    EXPECT_EQ(records[3].character[1], 0xDD1E);
    // Typed text is no key: the key codes list only the keys.
    EXPECT_EQ(keyboard.GetKeyEvents(), (std::vector<std::uint32_t>{'G', 0xC0}));

    EXPECT_TRUE(keyboard.WasReleasedWith(0xC0, KeyRecord::kControl));
    // Every modifier asked for must have been held; Control alone does not satisfy Control with
    // Shift.
    EXPECT_FALSE(keyboard.WasReleasedWith(0xC0, KeyRecord::kControl | KeyRecord::kShift));
    // A key pressed with Shift and let go after it keeps Shift.
    keyboard.OnKeyEvent(kUp, 'G', 0x22, 0, 0);
    EXPECT_TRUE(keyboard.WasReleasedWith('G', KeyRecord::kShift));
    keyboard.Update(0.016f);
    // Releases belong to their frame, so the update forgets this one along with its modifiers.
    EXPECT_FALSE(keyboard.WasReleasedWith(0xC0, KeyRecord::kControl));
}
