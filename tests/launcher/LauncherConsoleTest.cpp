// The launcher's console as a user types into it: keys, answers, help, the
// results read back, and the command line's own limits.

#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/VersionLine.h"
#include "ui/FontFace.h"
#include "ui/FontGlyph.h"
#include "ui/GadgetTextbox.h"
#include "ui/Text2D.h"

#include "support/LauncherRunFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using LauncherConsoleTest = LauncherRunFixture;
} // namespace

// Keys pressed and released within one frame still type (a slow frame lost
// them); the console answers a command with its description, not an
// address; and a result wider than the window goes on in further lines.
TEST_F(LauncherConsoleTest, TheConsoleTakesShortKeyPressesAnswersReadablyAndWrapsLongResults)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(Launcher().consoleShown);
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_A}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_P}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_P, SDL_SCANCODE_I, SDL_SCANCODE_N}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_F}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_O}));
    EXPECT_STREQ(console.GetTextbox().GetText(), "appinfo");
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_RETURN}));
    EXPECT_STREQ(console.GetTextbox().GetText(), "");
    // The answer, over as many lines as it needs; the newest line is its
    // end, not the empty output of a second run of the line.
    std::string answer;
    for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
        if (console.GetResult(line).GetText()[0] != '\0')
            answer += (answer.empty() ? "" : " ") + std::string(console.GetResult(line).GetText());
    char version[256];
    VersionLine::Format(version, sizeof(version));
    EXPECT_EQ(answer, std::string("appinfo [executed] - ") + version);
    EXPECT_STRNE(console.GetResult(0).GetText(), "");

    std::string words;
    for (int word = 0; word < 40; ++word)
        words += "result" + std::to_string(word) + " ";
    console.Print(words.c_str());
    // Text widths, like the GUI's space, run 0..1 across the window.
    std::string shown;
    for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
    {
        const GadgetLabel& label = console.GetResult(line);
        EXPECT_LE(label.GetRect().left + label.GetTextStyle(0)->GetWidth(label.GetText(), -1), 1.0f) << label.GetText();
        shown += std::string(label.GetText()) + " ";
    }
    // The newest lines hold the end of the text, whole words each.
    EXPECT_NE(shown.find("result38 result39 "), std::string::npos) << shown;
    EXPECT_EQ(std::string(console.GetResult(1).GetText()).rfind("result", 0), 0u) << shown;
}

// A click whose script runs nothing says so in the console and as a
// warning; an exec that starts nothing says why in the console.
TEST_F(LauncherConsoleTest, AClickOrExecThatRunsNothingSaysWhyInTheConsole)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    launcher_ = &GetLauncherState();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("play"));
    EXPECT_TRUE(Logged("    > warning: Scripts/play.lns is missing"));
    auto* console = dynamic_cast<ConsoleOverlay*>(Launcher().consoleOverlay);
    ASSERT_NE(console, nullptr);
    EXPECT_STREQ(console->GetResult(0).GetText(), "Click on play: Scripts/play.lns is missing");

    std::filesystem::create_directories("Scripts");
    std::ofstream("Scripts/play.lns") << "nosuchcommand 1\n";
    ASSERT_TRUE(ClickOn("play"));
    EXPECT_STREQ(console->GetResult(0).GetText(), "Click on play: Scripts/play.lns ran no command");

    EXPECT_TRUE(GetConsole()->Execute("exec nosuchprogram", nullptr, 0, false));
    const std::string said = std::string(console->GetResult(1).GetText()) + " " + console->GetResult(0).GetText();
    EXPECT_NE(said.find("exec: nosuchprogram is no file in the working folder"), std::string::npos) << said;
}

// "help" lists the commands in the console, "help <command>" shows its use.
TEST_F(LauncherConsoleTest, HelpListsTheCommandsAndShowsHowOneIsUsed)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    launcher_ = &GetLauncherState();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    Console& commands = *GetConsole();
    EXPECT_TRUE(commands.Execute("help", nullptr, 0, false));
    const std::string newest = console.GetResult(0).GetText();
    EXPECT_EQ(newest.substr(newest.size() - std::string("exit help").size()), "exit help") << newest;
    EXPECT_TRUE(commands.Execute("help checkupdate", nullptr, 0, false));
    EXPECT_STREQ(console.GetResult(0).GetText(),
                 "checkupdate <success> <fail> [<error> [<reason>]] - check for updates");
    EXPECT_TRUE(commands.Execute("help setupdatepath", nullptr, 0, false));
    EXPECT_STREQ(console.GetResult(0).GetText(), "setupdatepath <url> - set the address of the update file");
    EXPECT_TRUE(Logged("    > [Help][done]"));
    EXPECT_TRUE(commands.Execute("help nosuchcommand", nullptr, 0, false));
    EXPECT_TRUE(Logged("    > [Help][failed]"));

    // Typed, each answer stands alone: help's own use does not follow it
    // and take two of the four lines.
    struct Typed
    {
        const char* line;
        const char* newest;
    };
    const Typed typed[] = {
        {"help checkupdate", "checkupdate <success> <fail> [<error> [<reason>]] - check for updates"},
        {"help nosuchcommand", "help: there is no command nosuchcommand; help alone lists them"},
        {"help", nullptr},
    };
    for (const Typed& entry : typed)
    {
        ASSERT_TRUE(TypeLine(entry.line));
        const std::string shown = ShownResults(console);
        EXPECT_EQ(shown.find("list the commands, or show how one is used"), std::string::npos) << shown;
        if (entry.newest != nullptr)
            EXPECT_STREQ(console.GetResult(0).GetText(), entry.newest) << shown;
    }
    const std::string listEnd = console.GetResult(0).GetText();
    EXPECT_EQ(listEnd.substr(listEnd.size() - std::string("exit help").size()), "exit help") << listEnd;
}

// Typed into the console: the whole of "help"'s list can be read back with
// Page Up and the wheel, and is in the log; an unknown command is named,
// however long it is.
TEST_F(LauncherConsoleTest, TheConsolesAnswersCanBeReadBackAndEveryUnknownCommandIsSaidSo)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(TypeLine("help"));
    const auto listStartShown = [&console] {
        for (std::int32_t line = 0; line < ConsoleOverlay::kResultCount; ++line)
            if (std::string(console.GetResult(line).GetText()).rfind("inspect fps show", 0) == 0)
                return true;
        return false;
    };
    // The list is longer than the four lines: its start is out of view.
    ASSERT_FALSE(listStartShown()) << ShownResults(console);
    const std::string newest = console.GetResult(0).GetText();
    int pages = 0;
    while (!listStartShown() && pages < 10)
    {
        ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_PAGEUP}));
        ++pages;
    }
    EXPECT_TRUE(listStartShown()) << ShownResults(console);
    // The wheel turned towards the user moves one line back to the newer.
    const std::int32_t back = console.GetScrollBack();
    ASSERT_GT(back, 0);
    PushWheel(-1);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(console.GetScrollBack(), back - 1);
    for (int page = 0; page < pages; ++page)
        ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_PAGEDOWN}));
    EXPECT_EQ(console.GetScrollBack(), 0);
    EXPECT_EQ(console.GetResult(0).GetText(), newest);
    EXPECT_TRUE(Logged("  > Console: inspect fps show"));

    ASSERT_TRUE(TypeLine("help nosuch"));
    EXPECT_NE(ShownResults(console).find("help: there is no command nosuch"), std::string::npos)
        << ShownResults(console);
    const std::string longLine(400, 'x');
    ASSERT_TRUE(TypeLine(longLine));
    const std::string said = ShownResults(console);
    EXPECT_NE(said.find("x... - unknown command!!"), std::string::npos) << said;
    EXPECT_NE(said.find("unknown command!!"), std::string::npos) << said;
}

// The command line shows its end once it is wider than its box, and says
// when it is full instead of dropping keys unseen.
TEST_F(LauncherConsoleTest, TheCommandLineScrollsAndSaysWhenFull)
{
    // The demo set has the font that gives the texts their widths.
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    GadgetTextbox& line = console.GetTextbox();

    std::string typed;
    for (int word = 0; word < 60; ++word)
        typed += "word" + std::to_string(word) + " ";
    line.SetText(typed.c_str());
    ASSERT_TRUE(Frame());
    // The end shows, as much of it as the box takes.
    ASSERT_GT(line.GetShownStart(), 0);
    const auto widthFrom = [&](std::size_t start) { return WidthOf(*line.GetTextStyle(0), typed.substr(start)); };
    const auto start = static_cast<std::size_t>(line.GetShownStart());
    EXPECT_LE(widthFrom(start), line.GetRect().Width());
    EXPECT_GT(widthFrom(start - 1), line.GetRect().Width());

    line.SetText(std::string(1023, 'x').c_str());
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_Y}));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(std::string(line.GetText()).find('y'), std::string::npos);
    EXPECT_STREQ(console.GetResult(0).GetText(), "The command line is full: it holds 1023 bytes");
}

// Text comes as the window system types it, in any script, and stays whole:
// in the command line, where Backspace takes whole characters, and in what
// the command sets. Each character is drawn: with its own glyph when the
// font has one, else as the font's missing-glyph box, never as nothing.
TEST_F(LauncherConsoleTest, TypedTextOfAnyScriptStaysWholeAndEveryCharacterIsDrawn)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    GadgetTextbox& line = console.GetTextbox();
    ASSERT_TRUE(TypeLine("selectgadget title"));

    const std::string greeting = "Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5\u672C \u2713";
    // As an input method hands it over: words at a time, one of them
    // beyond the keyboard's keys.
    PushText("setgadgettext ");
    PushText("Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF ");
    PushText("\u65E5\u672C \u2713 x");
    ASSERT_TRUE(Frame());
    EXPECT_EQ(std::string(line.GetText()), "setgadgettext " + greeting + " x");
    // Backspace takes the "x", the space and the whole check mark; Left
    // steps over the whole of a character, and Delete takes one whole.
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE}));
    EXPECT_EQ(std::string(line.GetText()), "setgadgettext Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5\u672C ");
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, SDL_SCANCODE_DELETE}));
    EXPECT_EQ(std::string(line.GetText()), "setgadgettext Gr\u00FC\u00DFe \u00F1 \u00E9 \u00DF \u65E5 ");
    line.SetText(("setgadgettext " + greeting).c_str());
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_RETURN}));
    const Gadget& title = *Launcher().FindGadgetByName("title");
    EXPECT_EQ(std::string(title.GetText()), greeting);

    // The demo set's font has the Latin letters, not the others; the box
    // stands for those.
    const RefHolder<FontFace> face = title.GetTextStyle(0)->GetFace();
    ASSERT_TRUE(face);
    const GlyphLookup box = face->GetGlyphWide(0x65E5);
    ASSERT_GT(box.uv.right - box.uv.left, 0.0f);
    for (const char32_t character : {U'\u00FC', U'\u00DF', U'\u00F1', U'\u00E9', U'G'})
    {
        const GlyphLookup glyph = face->GetGlyphWide(character);
        EXPECT_GT(glyph.uv.right - glyph.uv.left, 0.0f) << static_cast<std::uint32_t>(character);
        EXPECT_NE(glyph.uv.left, box.uv.left) << static_cast<std::uint32_t>(character);
    }
    for (const char32_t character : {U'\u672C', U'\u2713'})
        EXPECT_EQ(face->GetGlyphWide(character).uv.left, box.uv.left) << static_cast<std::uint32_t>(character);
    EXPECT_GT(face->GetAdvanceWide(0x65E5).advance, 0.0f);
}
