/*
 * Exercises the screen that assigns keys to game actions, using a small interface of three screens
 * built in memory. The bindings live in the keyboardButton field of the flight screen's buttons;
 * the assignment screen's buttons share their action ids and show the key in their captions, and
 * the movie screen holds a copy of one of them. Tests assign keys directly, or set the interface's
 * pending action and feed key events through the keyboard before calling Update. Others send
 * bindings through a profile, or expand key placeholders in text.
 */
#include "support/GameDataFolderTest.h"
#include "support/ParameterFileWriter.h"
#include "support/ProfileDocumentWriter.h"
#include "support/WideTextOf.h"

#include "game/app/GameOptions.h"
#include "game/app/KeyBindingScreen.h"
#include "game/interface/InterfaceHook.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "core/XmlDataElement.h"
#include "input/Keyboard.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Windows virtual-key codes.
constexpr std::int32_t kBindingKeyBackspace = 8;
constexpr std::int32_t kBindingKeyEscape = 27;
constexpr std::int32_t kBindingKeySpace = 32;
constexpr std::int32_t kBindingKeyF = 70;
constexpr std::int32_t kBindingKeyW = 87;
// The left Windows key: no name of its own, so it cannot be assigned.
constexpr std::int32_t kBindingKeyUnnamed = 91;
// One pixel as a fraction of a screen 1920 pixels wide; a 600 pixel button is 0.3125 wide in these
// units.
constexpr float kBindingPixel = 1.0f / 1920.0f;

// A key of 0 means that the button has no key. Without a text the attribute is left out altogether
// rather than written empty.
ParameterElement BindingButton(std::int32_t screen, std::int32_t id, std::int32_t action, std::int32_t key,
                               const std::string& text = std::string())
{
    ParameterElement element{"BUTTON",
                             {{"ID", id},
                              {"scrID", screen},
                              {"action", action},
                              {"keyboard_button", key},
                              {"size_x_pix", 600.0f},
                              {"size_y_pix", 40.0f}}};
    if (!text.empty())
        element.attributes.emplace_back("text", text);
    return element;
}

// Builds the spacing tag expected between an action's name and its key label, enclosed in U+E001
// marks. The width must be printed with five decimals to match the caption: 0.3125 gives
// "space=0.31250".
std::u16string BindingSpace(float width)
{
    char tag[32];
    std::snprintf(tag, sizeof(tag), "space=%.5f", width);
    const std::string text(tag);
    return u"\uE001" + std::u16string(text.begin(), text.end()) + u"\uE001";
}

// The flight screen's keys (fire on space, thrust on W, the context action
// on space too until it is bound), the assignment screen with its back and
// defaults shortcuts, and the movie screen's copy of the context action.
class KeyBindingScreenTest : public GameDataFolderTest
{
protected:
    void SetUp() override
    {
        GameDataFolderTest::SetUp();
        // The keys' labels show as their translation keys: the program's
        // table as a process starts it, which other suites filled.
        GetTranslationTable() = TranslationTable();
        keyboard.Init();
        interface.SetInputDevices(&keyboard, nullptr, nullptr);
    }

    // Kept out of SetUp so that a test can act before any screen exists, as the profile and
    // placeholder tests do.
    void LoadScreens()
    {
        // Flight and assignment buttons are paired by action: 311, 312 and 41 appear on both
        // screens, and only the flight side starts with a key. Buttons 13 and 14 carry shortcuts
        // of their own, which a capture has to suspend. Action 313 is on the flight screen with no
        // key at all.
        const std::vector<std::uint8_t> bytes =
            WriteParameterDocument({{"SCREEN", {{"ID", KeyBindingScreen::kFlightScreen}}},
                                    BindingButton(KeyBindingScreen::kFlightScreen, 1, 311, kBindingKeySpace),
                                    BindingButton(KeyBindingScreen::kFlightScreen, 2, 312, kBindingKeyW),
                                    BindingButton(KeyBindingScreen::kFlightScreen, 3, 41, kBindingKeyBackspace),
                                    BindingButton(KeyBindingScreen::kFlightScreen, 4, 313, 0),
                                    {"SCREEN", {{"ID", KeyBindingScreen::kScreen}}},
                                    BindingButton(KeyBindingScreen::kScreen, 10, 311, 0, "translateBindFire"),
                                    BindingButton(KeyBindingScreen::kScreen, 11, 312, 0, "translateBindThrust"),
                                    BindingButton(KeyBindingScreen::kScreen, 12, 41, 0, "translateBindDock"),
                                    BindingButton(KeyBindingScreen::kScreen, 13, 0, kBindingKeyEscape, "translateBack"),
                                    BindingButton(KeyBindingScreen::kScreen, 14, ActionIds::kDefaultKeys,
                                                  kBindingKeyBackspace, "translateDefaults"),
                                    {"SCREEN", {{"ID", KeyBindingScreen::kMovieScreen}}},
                                    BindingButton(KeyBindingScreen::kMovieScreen, 20, 41, kBindingKeyBackspace)},
                                   false);
        InterfacePlacement placement;
        placement.aspect = 0.5625f;
        placement.pixel = kBindingPixel;
        ASSERT_TRUE(interface.ReadFile(bytes.data(), bytes.size(), placement));
    }

    InterfaceButton& Flight(std::int32_t action) const
    {
        // The screen and the button are dereferenced unchecked, here and in the next two helpers,
        // so LoadScreens must have run and the id or action must exist.
        return *interface.FindScreen(KeyBindingScreen::kFlightScreen)->FindButtonByAction(action);
    }
    InterfaceButton& Binding(std::int32_t id) const
    {
        return *interface.FindScreen(KeyBindingScreen::kScreen)->FindButton(id);
    }
    InterfaceButton& MovieCopy() const
    {
        return *interface.FindScreen(KeyBindingScreen::kMovieScreen)->FindButtonByAction(41);
    }
    // The right-aligned part of an assignment button's caption.
    std::u16string LabelOf(std::int32_t id) const
    {
        const std::u16string caption = WideTextOf(Binding(id).caption);
        // The last mark closes the final tag, so what follows it is the label: a caption of name,
        // spacing tag and "translateTolvVK_W" yields just the latter. A caption without marks
        // yields an empty string.
        const std::size_t gap = caption.rfind(u'\uE001');
        return gap == std::u16string::npos ? std::u16string() : caption.substr(gap + 1);
    }
    // The keyboard is stepped before the event and not after it, so the press is still new when
    // the test calls the screen's Update. The last argument of 0 marks a first press; a repeat is
    // sent with 1.
    void Press(std::int32_t key)
    {
        keyboard.Update(0.0f);
        keyboard.OnKeyEvent(Keyboard::kKeyDown, static_cast<std::uint32_t>(key), 0, 0);
    }

    Keyboard keyboard;
    InterfaceManager interface;
    GameOptions options;
    // Declared after the interface and the options it is built from, since members are constructed
    // in the order of their declaration.
    KeyBindingScreen screen{interface, options};
};
} // namespace

TEST(KeyBindingTables, NamesKeysAndFindsActionsInAnyCase)
{
    EXPECT_STREQ(KeyBindingScreen::GetKeyName(kBindingKeySpace), "TolvVK_SPACE");
    EXPECT_STREQ(KeyBindingScreen::GetKeyName(135), "TolvVK_F24");
    EXPECT_STREQ(KeyBindingScreen::GetKeyName(165), "TolvVK_RIGHTALT");
    EXPECT_STREQ(KeyBindingScreen::GetKeyName(222), "TolvVK_APOSTROPHE");
    // Zero, the left Windows key and code 108 all lack a name and give null, which callers have to
    // expect.
    EXPECT_EQ(KeyBindingScreen::GetKeyName(0), nullptr);
    EXPECT_EQ(KeyBindingScreen::GetKeyName(kBindingKeyUnnamed), nullptr);
    EXPECT_EQ(KeyBindingScreen::GetKeyName(108), nullptr);

    EXPECT_EQ(KeyBindingScreen::FindActionByName("H_ACTION_FIRE"), 311);
    EXPECT_EQ(KeyBindingScreen::FindActionByName("h_action_next_mission_target"), 331);
    EXPECT_EQ(KeyBindingScreen::FindActionByName("H_Action_Roll_Left"), 328);
    // A name must match in full: one letter short is unknown, and so is an empty name. Only the
    // case is ignored.
    EXPECT_EQ(KeyBindingScreen::FindActionByName("H_ACTION_FIR"), -1);
    EXPECT_EQ(KeyBindingScreen::FindActionByName(""), -1);

    // A label is "translate" followed by the key's name. No key and a nameless key have no name to
    // join, so each gets a fixed label of its own.
    EXPECT_EQ(WideTextOf(KeyBindingScreen::GetKeyLabel(kBindingKeyF)), u"translateTolvVK_F");
    EXPECT_EQ(WideTextOf(KeyBindingScreen::GetKeyLabel(0)), u"translateKbdNotAssigned");
    EXPECT_EQ(WideTextOf(KeyBindingScreen::GetKeyLabel(kBindingKeyUnnamed)), u"translateKbdUnknownTolvVK");
}

TEST_F(KeyBindingScreenTest, AssigningAKeyTakenByAnotherActionLeavesThatOneUnassigned)
{
    LoadScreens();
    // Refresh is what writes the key labels into the assignment buttons' captions.
    screen.Refresh();
    EXPECT_EQ(WideTextOf(Binding(11).caption),
              u"translateBindThrust" + BindingSpace(Binding(11).w) + u"translateTolvVK_W");

    // W belongs to thrust at this point. A key serves one action after an assignment, so thrust
    // drops to 0 and its caption has to follow, although only fire was assigned.
    screen.Assign(311, kBindingKeyW);
    EXPECT_EQ(Flight(311).keyboardButton, kBindingKeyW);
    EXPECT_EQ(Flight(312).keyboardButton, 0);
    EXPECT_EQ(LabelOf(10), u"translateTolvVK_W");
    EXPECT_EQ(LabelOf(11), u"translateKbdNotAssigned");
    EXPECT_EQ(options.changed, 1);

    // The defaults are the keys the flight screen was loaded with, and both the taker and the
    // loser get theirs back.
    screen.ResetToDefaults();
    EXPECT_EQ(Flight(311).keyboardButton, kBindingKeySpace);
    EXPECT_EQ(Flight(312).keyboardButton, kBindingKeyW);
}

TEST_F(KeyBindingScreenTest, CapturesTheNextNamedKeyWithTheShortcutsSuspended)
{
    LoadScreens();
    interface.ShowScreen(KeyBindingScreen::kScreen, true);
    screen.Refresh();

    // A pending action on the interface is how a pressed button reaches this screen. Update
    // consumes it, resetting it to 0, and starts the capture for that action.
    interface.pendingAction = 312;
    screen.Update();
    EXPECT_EQ(interface.pendingAction, 0);
    EXPECT_EQ(screen.GetCaptureAction(), 312);
    // The back and defaults shortcuts lose their keys during a capture; otherwise pressing Escape
    // or Backspace could trigger them.
    EXPECT_EQ(Binding(13).keyboardButton, 0);
    EXPECT_EQ(Binding(14).keyboardButton, 0);
    EXPECT_EQ(LabelOf(11), u"translateKbdAssigning");
    EXPECT_NE(WideTextOf(Binding(11).caption).find(u"\uE001blink=0.5\uE001"), std::u16string::npos);

    // A key without a name is not taken; the capture goes on.
    Press(kBindingKeyUnnamed);
    screen.Update();
    EXPECT_EQ(screen.GetCaptureAction(), 312);
    // Neither is a key's auto-repeat.
    keyboard.Update(0.0f);
    // The last argument of 1 marks the event as a repeat of a key already held down, so F is
    // refused here and accepted below as a first press.
    keyboard.OnKeyEvent(Keyboard::kKeyDown, kBindingKeyF, 0, 1);
    screen.Update();
    EXPECT_EQ(screen.GetCaptureAction(), 312);

    Press(kBindingKeyF);
    screen.Update();
    EXPECT_EQ(screen.GetCaptureAction(), 0);
    EXPECT_EQ(Flight(312).keyboardButton, kBindingKeyF);
    // The end of the capture gives both shortcuts their own keys back.
    EXPECT_EQ(Binding(13).keyboardButton, kBindingKeyEscape);
    EXPECT_EQ(Binding(14).keyboardButton, kBindingKeyBackspace);
    EXPECT_EQ(LabelOf(11), u"translateTolvVK_F");

    // The defaults action ends a capture and restores every default key.
    interface.pendingAction = 311;
    // Starts a second capture, for fire, so that the defaults action arrives in the middle of one.
    // Thrust still holds F from the first capture, which shows that all bindings are reset and not
    // only the captured one.
    screen.Update();
    interface.pendingAction = ActionIds::kDefaultKeys;
    screen.Update();
    EXPECT_EQ(screen.GetCaptureAction(), 0);
    EXPECT_EQ(Flight(312).keyboardButton, kBindingKeyW);
    EXPECT_EQ(LabelOf(10), u"translateTolvVK_SPACE");
    EXPECT_EQ(LabelOf(11), u"translateTolvVK_W");
}

TEST_F(KeyBindingScreenTest, LeavesThePendingActionAloneOffTheScreen)
{
    LoadScreens();
    interface.ShowScreen(KeyBindingScreen::kFlightScreen, true);
    // 311 is a bindable action, but the flight screen is showing, so Update must neither consume
    // it nor start a capture.
    interface.pendingAction = 311;
    screen.Update();
    EXPECT_EQ(interface.pendingAction, 311);
    EXPECT_EQ(screen.GetCaptureAction(), 0);
}

TEST_F(KeyBindingScreenTest, TheContextActionsKeyIsMirroredOnTheMovieScreen)
{
    LoadScreens();
    screen.Assign(41, kBindingKeyF);
    EXPECT_EQ(MovieCopy().keyboardButton, kBindingKeyF);

    // Taking F for fire unbinds action 41, and the movie screen's copy must be emptied along with
    // it or it would go on answering to F.
    screen.Assign(311, kBindingKeyF);
    EXPECT_EQ(Flight(41).keyboardButton, 0);
    EXPECT_EQ(MovieCopy().keyboardButton, 0);

    screen.ResetToDefaults();
    EXPECT_EQ(MovieCopy().keyboardButton, kBindingKeyBackspace);
}

TEST_F(KeyBindingScreenTest, ProfileBindingsReadBeforeTheInterfaceApplyOnceTheFlightScreenExists)
{
    // This link lets the options pass a profile's "kbdbtn_" entries, each ending in its action id,
    // on to the screen.
    options.SetKeyBindings(&screen);
    const std::unique_ptr<MemoryStream> profile = WriteProfileDocument({[](DataElement& data) {
        data.AddI32("kbdbtn_311", kBindingKeyF);
        data.AddI32("kbdbtn_41", kBindingKeyW);
        // Not bindings: no number, or an action the flight screen lacks.
        data.AddI32("kbdbtn_", kBindingKeyW);
        data.AddI32("kbdbtn_x", kBindingKeyW);
        data.AddI32("kbdbtn_999", kBindingKeyW);
    }});
    options.ReadProfile(ProfileReadStream(*profile).get(), PT_TML);
    // No flight screen exists yet to take the keys, so they are held until an Update finds one.
    EXPECT_TRUE(screen.HasPendingBindings());

    LoadScreens();
    screen.Update();
    EXPECT_FALSE(screen.HasPendingBindings());
    EXPECT_EQ(Flight(311).keyboardButton, kBindingKeyF);
    EXPECT_EQ(Flight(41).keyboardButton, kBindingKeyW);
    EXPECT_EQ(MovieCopy().keyboardButton, kBindingKeyW);
    // Thrust keeps W although the profile gave W to action 41 as well: bindings read from a
    // profile do not take a key away from another action, unlike Assign.
    EXPECT_EQ(Flight(312).keyboardButton, kBindingKeyW);

    // Read again with the flight screen there: applied at once, over the
    // defaults.
    const std::unique_ptr<MemoryStream> second =
        WriteProfileDocument({[](DataElement& data) { data.AddI32("kbdbtn_312", kBindingKeySpace); }});
    options.ReadProfile(ProfileReadStream(*second).get(), PT_TML);
    EXPECT_FALSE(screen.HasPendingBindings());
    EXPECT_EQ(Flight(312).keyboardButton, kBindingKeySpace);
    // Fire is back on space rather than on the F of the first profile, so a second read replaces
    // the earlier bindings instead of adding to them. Space now serves both actions.
    EXPECT_EQ(Flight(311).keyboardButton, kBindingKeySpace);
}

TEST_F(KeyBindingScreenTest, WritesOnlyTheBindingsThatDifferFromTheDefaults)
{
    LoadScreens();
    options.SetKeyBindings(&screen);
    // With every key at its default there is nothing to write, so the element stays without
    // attributes.
    XmlDataElement untouched("DATA");
    screen.WriteBindings(untouched);
    EXPECT_EQ(untouched.GetAttributeCount(), 0u);

    // Moving W to fire leaves thrust without a key: both differ now.
    screen.Assign(311, kBindingKeyW);
    const std::unique_ptr<MemoryStream> written = options.WriteProfile();
    ASSERT_NE(written, nullptr);
    const std::string text(static_cast<const char*>(written->GetData()), written->Size());
    EXPECT_NE(text.find("kbdbtn_311"), std::string::npos);
    EXPECT_NE(text.find("kbdbtn_312"), std::string::npos);
    EXPECT_EQ(text.find("kbdbtn_41"), std::string::npos);

    GameOptions readOptions;
    KeyBindingScreen read(interface, readOptions);
    // Both screens work on the same interface, so the buttons are put back first; otherwise the
    // checks below would pass without the profile being applied.
    screen.ResetToDefaults();
    readOptions.SetKeyBindings(&read);
    readOptions.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_EQ(Flight(311).keyboardButton, kBindingKeyW);
    // The missing key has to be stored as well: without an entry for 312, reading would leave
    // thrust on its default W.
    EXPECT_EQ(Flight(312).keyboardButton, 0);
}

TEST_F(KeyBindingScreenTest, ExpandsPlaceholdersOfKnownCommandsWithABoundKey)
{
    struct Case
    {
        std::u16string text;
        std::u16string expanded;
    };
    // A name leads to an action, the action to its flight button and the button to its key's
    // label: H_ACTION_FIRE is 311, bound to space, and so becomes "translateTolvVK_SPACE", with
    // both marks removed. Where one of these steps fails, the text keeps its marks.
    const std::vector<Case> cases = {
        {u"Fire with \uE001h_action_fire\uE001!", u"Fire with translateTolvVK_SPACE!"},
        {u"\uE001H_ACTION_ACC\uE001/\uE001H_ACTION_FIRE\uE001", u"translateTolvVK_W/translateTolvVK_SPACE"},
        // Unknown names, commands without a key button and markup stay.
        {u"\uE001H_ACTION_JUMP\uE001 \uE001H_ACTION_DEC\uE001", u"\uE001H_ACTION_JUMP\uE001 \uE001H_ACTION_DEC\uE001"},
        {u"\uE001blink=0.5\uE001\uE001H_ACTION_FIRE\uE001", u"\uE001blink=0.5\uE001translateTolvVK_SPACE"},
        // A pair of surrogates is one character of a name.
        {u"\U0001F680\uE001H_ACTION_\U0001F680FIRE\uE001", u"\U0001F680\uE001H_ACTION_\U0001F680FIRE\uE001"},
        {u"\U0001F680 \uE001H_ACTION_FIRE\uE001", u"\U0001F680 translateTolvVK_SPACE"},
        // An unclosed placeholder ends the walk.
        {u"\uE001H_ACTION_FIRE\uE001 \uE001H_ACTION_ACC", u"translateTolvVK_SPACE \uE001H_ACTION_ACC"},
        {u"", u""},
    };

    // Before the screens are loaded no key can be looked up, so the placeholder must come through
    // unchanged.
    WString beforeInterface(u"\uE001H_ACTION_FIRE\uE001");
    screen.ExpandKeyPlaceholders(beforeInterface);
    EXPECT_EQ(WideTextOf(beforeInterface), u"\uE001H_ACTION_FIRE\uE001");

    LoadScreens();
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        SCOPED_TRACE(index);
        WString text(cases[index].text.c_str(), static_cast<std::uint32_t>(cases[index].text.size()));
        screen.ExpandKeyPlaceholders(text);
        EXPECT_EQ(WideTextOf(text), cases[index].expanded);
    }
    // A name far longer than any command's is simply unknown.
    const std::u16string longName = u"\uE001" + std::u16string(4000, u'A') + u"\uE001";
    WString text(longName.c_str(), static_cast<std::uint32_t>(longName.size()));
    screen.ExpandKeyPlaceholders(text);
    EXPECT_EQ(WideTextOf(text), longName);
}
