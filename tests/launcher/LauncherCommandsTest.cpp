/*
 * Runs launcher console commands against a small GUI and checks their effect on the gadgets, the
 * global LauncherState and the log. A line goes through the console to the registered command,
 * which changes the state or the GUI and logs an outcome such as [done] or [failed]; showing a
 * window or screen and clicking a gadget also run a script named after it. The state, the GUI
 * manager and the console are shared by the process, so each fixture sets them up and takes them
 * down around every test. A second fixture checks setfont with a rendering device.
 */
#include "launcher/GadgetClickListener.h"
#include "launcher/LauncherCommandTable.h"
#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"

#include "app/Console.h"
#include "support/LayerRenderer.h"
#include "ui/Gadget.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // The launcher's console entries over a GUI of two screens: "Main" with
    // the window "Options" and the gadgets "Button1" and "Button10", and
    // "Second" with the window "Other". Scripts are files of the current
    // (game) folder; log lines and message boxes are collected.
    class LauncherCommandsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(InitSpecialFolders());
            GetResourceManager().SetRootFolder(String());
            // Both sinks capture this fixture, so TearDown has to remove them; a line logged later
            // would otherwise reach a destroyed object.
            SetLauncherLogSink([this](const std::string& line) { log.push_back(line); });
            SetLauncherMessageSink([this](const char* caption, const char* message) {
                messages.push_back(std::string(caption) + "|" + message);
            });
            LauncherState& state = GetLauncherState();
            LauncherCommandTable::Register(state);

            GuiManager& gui = GuiManager::Instance();
            mainScreen = Keep(new GadgetScreen(1, "Main", 0.5f, 0.5f, 1.0f, 1.0f));
            second = Keep(new GadgetScreen(2, "Second", 0.5f, 0.5f, 1.0f, 1.0f));
            gui.AddScreen(mainScreen);
            gui.AddScreen(second);
            options = Keep(new GadgetWindow(3, "Options", 0.5f, 0.5f, 0.5f, 0.5f));
            other = Keep(new GadgetWindow(4, "Other", 0.5f, 0.5f, 0.5f, 0.5f));
            button1 = Keep(new Gadget(5, "Button1", 0.2f, 0.2f, 0.1f, 0.1f, "", 64));
            button10 = Keep(new Gadget(6, "Button10", 0.6f, 0.2f, 0.1f, 0.1f, "", 64));
            // The parent decides which screen a window belongs to: Options can be shown while Main
            // is current, Other only once Second is.
            mainScreen->AddChild(options);
            mainScreen->AddChild(button1);
            mainScreen->AddChild(button10);
            second->AddChild(other);
            // Only Button1 gets the click listener, so the click tests have to use it.
            button1->PointerEvents().AddListener(&GadgetClickListener::Shared());
            gui.SetCurrentScreen(mainScreen);
            // The current screen is kept in the GUI manager and in the launcher state, and both
            // have to agree before a command runs.
            state.currentScreen = mainScreen;
        }

        void TearDown() override
        {
            GuiManager::Instance().Clear();
            GetLauncherState().ReleaseLayout();
            // The state outlives the test. An id left here by one test would break the check for
            // an empty id in another.
            GetLauncherState().applicationId = String();
            GetLauncherState().exitRequested = false;
            GuiManager::DeleteInstance();
            DestroyConsole();
            SetLauncherLogSink(nullptr);
            SetLauncherMessageSink(nullptr);
        }

        template <typename Made>
        Made* Keep(Made* gadget)
        {
            // Commands that work on every gadget, such as globalfade, walk this list, so a gadget
            // missing from it would not be reached.
            GetLauncherState().gadgets.push_back(gadget);
            return gadget;
        }

        static void WriteScript(const std::string& name, const std::string& text)
        {
            std::filesystem::create_directories("Scripts");
            // Binary mode keeps each \n as it is on Windows. The unnamed stream closes at the end
            // of the statement, so the script is complete before a command reads it, and writing a
            // name again replaces the earlier script.
            std::ofstream("Scripts/" + name + ".lns", std::ios::binary) << text;
        }

        // Runs the line as typed into the console.
        bool Run(const std::string& line)
        {
            // Clearing first means the log checks after a run see only what this line caused. The
            // returned value does not tell whether the command worked: a refused hide returns true
            // too, so tests read the outcome from the log.
            log.clear();
            return GetConsole()->Execute(line.c_str(), nullptr, 0, false);
        }

        bool Logged(const std::string& text) const
        {
            return std::any_of(log.begin(), log.end(),
                               [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        }

        std::size_t CountLogged(const std::string& text) const
        {
            // Counts lines, not matches: a text found twice in one line counts once.
            return static_cast<std::size_t>(std::count_if(
                log.begin(), log.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
        }

        // The outcome line the command logged last.
        std::string Outcome(const std::string& logName) const
        {
            const std::string head = "    > [" + logName + "]";
            // Searches from the newest line back, so with several runs in the log the last outcome
            // wins. For "Hide", the line "    > [Hide][failed]" gives "[failed]".
            for (auto line = log.rbegin(); line != log.rend(); ++line)
            {
                const std::size_t at = line->find(head);
                if (at != std::string::npos)
                    return line->substr(at + head.size(), line->find('\n') - at - head.size());
            }
            // Differs from any bracketed outcome, so a command that logged nothing cannot pass for
            // done or failed.
            return "none";
        }

        // One pointer step over the gadget with the left button as given.
        static void Point(Gadget& gadget, bool before, bool now)
        {
            GadgetPointer pointer;
            // The middle of the gadget is sure to lie inside it, so the step counts as a hit.
            pointer.x = (gadget.GetRect().left + gadget.GetRect().right) / 2.0f;
            pointer.y = (gadget.GetRect().top + gadget.GetRect().bottom) / 2.0f;
            // A press is before false and now true, a release the reverse; equal values mean that
            // nothing changed in this step.
            pointer.buttonBefore[0] = before;
            pointer.buttonNow[0] = now;
            gadget.OnPointer(pointer, false);
        }

        // Members are built before SetUp runs, so the sandbox is in place when InitSpecialFolders
        // is called.
        SpecialFolderSandbox sandbox;
        std::vector<std::string> log;
        std::vector<std::string> messages;
        GadgetScreen* mainScreen = nullptr;
        GadgetScreen* second = nullptr;
        GadgetWindow* options = nullptr;
        GadgetWindow* other = nullptr;
        Gadget* button1 = nullptr;
        Gadget* button10 = nullptr;
    };
}

TEST_F(LauncherCommandsTest, EveryEntryIsRegisteredWithItsHelp)
{
    const Console& console = *GetConsole();
    for (const char* name : {"inspect",
                             "fps",
                             "show",
                             "showwindow",
                             "showscreen",
                             "hide",
                             "globalfade",
                             "selectgadget",
                             "setfade",
                             "setgadgettext",
                             "setgadgetbgcolor",
                             "setgadgetfgcolor",
                             "setgadgetbgalpha",
                             "setgadgetfgalpha",
                             "setgadgetcenterx",
                             "setfont",
                             "setregpath",
                             "setbgcolor",
                             "setversion",
                             "setavailableversion",
                             "setworkingdir",
                             "setappguid",
                             "setupdatepath",
                             "checkupdate",
                             "download",
                             "setdownloadprogresssize",
                             "setdownloadprogresspercent",
                             "setdownloadresult",
                             "installupdate",
                             "messagebox",
                             "setinstalledexepath",
                             "installed",
                             "exec",
                             "exit",
                             "help"})
        EXPECT_NE(console.Find(name), nullptr) << name;
    // Help texts are compared letter by letter, so a change to one of these has to be made here
    // too.
    EXPECT_STREQ(console.Find("setgadgettext")->GetDescription(), "setgadgettext <text> - set text on selected gadget");
    EXPECT_STREQ(console.Find("installupdate")->GetDescription(),
                 "installupdate [<started textid> <failed textid>] - execute downloadeded updates");
}

TEST_F(LauncherCommandsTest, HideAndShowRefuseNamesWithAZero)
{
    // Button10 exists and is visible, so the failure comes from the 0 in its name and not from a
    // missing gadget.
    EXPECT_TRUE(Run("hide Button10"));
    EXPECT_TRUE(Logged("    > Command: [Hide] Button10\n"));
    EXPECT_EQ(Outcome("Hide"), "[failed]");
    EXPECT_FALSE(button10->IsHidden());

    EXPECT_TRUE(Run("hide Button1"));
    EXPECT_EQ(Outcome("Hide"), "[done]");
    EXPECT_TRUE(button1->IsHidden());
    // Hiding also disables the gadget, and show has to undo both.
    EXPECT_FALSE(button1->IsEnabled());

    Run("show Button1");
    EXPECT_EQ(Outcome("Show"), "[done]");
    EXPECT_FALSE(button1->IsHidden());
    EXPECT_TRUE(button1->IsEnabled());
    for (const char* line : {"show Button10", "show Nothing", "show", "hide"})
    {
        Run(line);
        // The loop mixes show and hide, so the text starts at the closing bracket and fits the
        // outcome of either.
        EXPECT_TRUE(Logged("][failed]")) << line;
    }
    Run("exit");
    // The echo keeps the space after the command name even when no argument follows.
    EXPECT_TRUE(Logged("    > Command: [Exit] \n"));
    EXPECT_EQ(Outcome("Exit"), "[done]");
    EXPECT_TRUE(GetLauncherState().exitRequested);
}

TEST_F(LauncherCommandsTest, SelectingAnUnknownGadgetIsDoneButLeavesNothingToChange)
{
    Run("selectgadget Nobody");
    // An unknown name counts as done but selects nothing; the error shows up at the next command
    // that needs a selection.
    EXPECT_EQ(Outcome("SelectGadget"), "[done]");
    Run("setgadgettext Hello there");
    EXPECT_EQ(Outcome("SetGadgetText"), "[failed]");

    Run("selectgadget Button1");
    // Everything after the command name is one text, so the space needs no quotes.
    Run("setgadgettext Hello there");
    EXPECT_EQ(Outcome("SetGadgetText"), "[done]");
    EXPECT_STREQ(button1->GetText(), "Hello there");

    Run("selectgadget");
    EXPECT_EQ(Outcome("SelectGadget"), "[failed]");
    // A missing name does more than fail: it also drops Button1, which was selected until now.
    EXPECT_EQ(GetLauncherState().selectedGadget, nullptr);
}

TEST_F(LauncherCommandsTest, StateColoursAndAlphasReachTheSelectedGadget)
{
    Run("selectgadget Button1");
    EXPECT_TRUE(Run("setgadgetbgcolor 0 FF0000"));
    EXPECT_EQ(Outcome("SetGadgetBGColor"), "[done]");
    EXPECT_EQ(button1->GetColor(0), 0xFF0000u);
    Run("setgadgetfgcolor 2 00ff7f");
    EXPECT_EQ(button1->GetTextColor(2), 0x00FF7Fu);
    // Text that is no hex number does not fail the command as a missing colour does; the colour
    // reads 0.
    Run("setgadgetfgcolor 3 nothex");
    EXPECT_EQ(button1->GetTextColor(3), 0u);
    // Alphas keep their low 8 bits.
    Run("setgadgetbgalpha 1 300");
    // 300 - 256 = 44.
    EXPECT_EQ(button1->GetAlpha(1), 44u);
    Run("setgadgetbgalpha 2 -1");
    // The low 8 bits of -1 are all set, which gives 255.
    EXPECT_EQ(button1->GetAlpha(2), 255u);
    Run("setgadgetfgalpha 4 128");
    EXPECT_EQ(button1->GetTextAlpha(4), 128u);
    Run("setgadgetbgcolor 0");
    EXPECT_EQ(Outcome("SetGadgetBGColor"), "[failed]");

    // A leading plus is accepted. The first number is the fade-in time, the second the fade-out
    // time.
    Run("setfade +0.25 1.5");
    EXPECT_FLOAT_EQ(button1->GetTimeIn(), 0.25f);
    EXPECT_FLOAT_EQ(button1->GetTimeOut(), 1.5f);
    Run("globalfade 2");
    EXPECT_EQ(Outcome("GlobalFade"), "[failed]");
    Run("globalfade 0.5 0.75");
    // Includes Button1, so its own times from setfade are overwritten, and also the screens and
    // windows.
    for (const Gadget* gadget : GetLauncherState().gadgets)
    {
        EXPECT_FLOAT_EQ(gadget->GetTimeIn(), 0.5f);
        EXPECT_FLOAT_EQ(gadget->GetTimeOut(), 0.75f);
    }

    Run("setbgcolor 123456");
    // The typed colour has no alpha; the background is stored opaque, with 0xFF in the top byte.
    EXPECT_EQ(GetLauncherState().backgroundColor, 0xFF123456u);
}

TEST_F(LauncherCommandsTest, TheCentreMovesOnlyAGadgetWithAParent)
{
    Run("selectgadget Button1");
    Run("setgadgetcenterx 0.5");
    EXPECT_EQ(Outcome("SetGadgetCenterX"), "[done]");
    const GadgetRect& rect = button1->GetLocalRect();
    EXPECT_NEAR((rect.left + rect.right) / 2.0f, 0.5f, 1e-5f);
    // The gadget is moved, not stretched: its height is still 0.1. The tolerance allows for float
    // rounding.
    EXPECT_NEAR(rect.Height(), 0.1f, 1e-5f);
    // Main is a screen without a parent, and the centre is set relative to a parent, so the
    // command has nothing to work with.
    Run("selectgadget Main");
    Run("setgadgetcenterx 0.5");
    EXPECT_EQ(Outcome("SetGadgetCenterX"), "[failed]");
}

TEST_F(LauncherCommandsTest, AMessageBoxNeedsATitleAndAText)
{
    Run("messagebox Warning");
    EXPECT_EQ(Outcome("MessageBox"), "[failed]");
    // With a title alone, nothing may be shown before the command fails.
    EXPECT_TRUE(messages.empty());
    Run("messagebox Warning Disk is full");
    EXPECT_EQ(Outcome("MessageBox"), "[done]");
    // The first word becomes the title and the rest of the line the text; the bar between them
    // comes from the test's sink.
    EXPECT_EQ(messages, std::vector<std::string>{"Warning|Disk is full"});
    // A long text is shown whole, never cut short.
    messages.clear();
    Run("messagebox Long " + std::string(2000, 'x'));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Long|" + std::string(2000, 'x'));
}

TEST_F(LauncherCommandsTest, ShowingAWindowOfTheCurrentScreenSwapsTheShownOneAndRunsItsScript)
{
    // Each script sets a different application id, so the id tells afterwards which script ran
    // last.
    WriteScript("Options", "setappguid options-shown\n");
    Run("showwindow Options");
    EXPECT_EQ(Outcome("ShowWindow"), "[done]");
    EXPECT_TRUE(Logged("  > CallScript On Show: Scripts/Options.lns\n"));
    EXPECT_TRUE(Logged("  > [CallScript On Show][done]"));
    EXPECT_STREQ(GetLauncherState().applicationId.CStr(), "options-shown");
    EXPECT_EQ(GetLauncherState().shownWindow, options);

    // Other belongs to the second screen: only its script runs.
    WriteScript("Other", "setappguid other-tried\n");
    Run("showwindow Other");
    EXPECT_EQ(Outcome("ShowWindow"), "[failed]");
    EXPECT_TRUE(Logged("  > CallScript On Try To Show: Scripts/Other.lns\n"));
    EXPECT_TRUE(Logged("  > [CallScript On Try ToShow][done]"));
    EXPECT_STREQ(GetLauncherState().applicationId.CStr(), "other-tried");
    // The failed attempt leaves Options as the shown window, although Other's script has run.
    EXPECT_EQ(GetLauncherState().shownWindow, options);

    Run("showscreen Second");
    EXPECT_EQ(Outcome("ShowScreen"), "[done]");
    EXPECT_EQ(GuiManager::Instance().GetCurrentScreen(), second);
    EXPECT_TRUE(second->IsFocused());
    // A screen without a script of its own is no failure.
    EXPECT_TRUE(Logged("  > [CallScript On Show][no script]"));
    // The same window that was refused above is accepted now, because its screen has become the
    // current one.
    Run("show Other");
    EXPECT_EQ(Outcome("Show"), "[done]");
    EXPECT_EQ(GetLauncherState().shownWindow, other);
    // Only one window is shown at a time, even across screens: Options belongs to Main and is
    // still hidden and disabled.
    EXPECT_TRUE(options->IsHidden());
    EXPECT_FALSE(options->IsEnabled());

    Run("showscreen Nowhere");
    EXPECT_EQ(Outcome("ShowScreen"), "[failed]");
    // For a screen that does not exist, a missing script is reported as failed, not as "no script"
    // as for Second.
    EXPECT_TRUE(Logged("  > [CallScript On Try To Show][failed]"));
}

TEST_F(LauncherCommandsTest, ScriptNamesOutsideTheScriptsFolderAreRefused)
{
    // This file lies one level above Scripts, exactly where "../escaped" would lead. If the name
    // were accepted, the application id would become "escaped".
    std::ofstream("escaped.lns") << "setappguid escaped\n";
    // The third name has no separator and is refused for its length, 300 + 1 + 800 = 1101
    // characters.
    for (const std::string& name : {std::string("../escaped"), std::string("a/b"), std::string(300, 'n') + "-" + std::string(800, 'm')})
    {
        Run("showscreen " + name);
        EXPECT_EQ(Outcome("ShowScreen"), "[failed]") << name;
        EXPECT_TRUE(Logged("  > refused script name: ")) << name;
        EXPECT_TRUE(GetLauncherState().applicationId.IsEmpty()) << name;
    }
}

TEST_F(LauncherCommandsTest, AClickRunsTheGadgetScriptOncePerRelease)
{
    WriteScript("Button1", "setappguid clicked\n");
    // Point does not go through Run, so the log has to be cleared by hand.
    log.clear();
    for (int click = 0; click < 2; ++click)
    {
        Point(*button1, false, true);
        Point(*button1, true, true);
        // While the button is held, the count is still that of the finished clicks: 0 in the first
        // round, 1 in the second. The release then adds one, and the idle step after it must add
        // none.
        EXPECT_EQ(CountLogged("  > CallScript On Click: "), static_cast<std::size_t>(click)) << click;
        Point(*button1, true, false);
        Point(*button1, false, false);
    }
    EXPECT_EQ(CountLogged("  > CallScript On Click: Scripts/Button1.lns\n"), 2u);
    EXPECT_EQ(CountLogged("  > [CallScript On Click][done]"), 2u);
    EXPECT_STREQ(GetLauncherState().applicationId.CStr(), "clicked");

    // A script whose first line is empty runs nothing.
    WriteScript("Button1", "\nsetappguid late\n");
    log.clear();
    Point(*button1, false, true);
    Point(*button1, true, false);
    EXPECT_TRUE(Logged("  > [CallScript On Click][failed]"));
    // The id still has the value from the earlier clicks, which proves that the second line was
    // not run either.
    EXPECT_STREQ(GetLauncherState().applicationId.CStr(), "clicked");
}

TEST_F(LauncherCommandsTest, AClickOnTheSkipGadgetSkipsARunningDownloadAndStillRunsItsScript)
{
    WriteScript("Button1", "setappguid skipped\n");
    // Button1 is passed last, as the gadget that skips the download. Clicking it both marks the
    // download as skipped and runs its usual script.
    ASSERT_TRUE(GetLauncherState().download.Arm(button10, options, button1));
    log.clear();
    Point(*button1, false, true);
    Point(*button1, true, false);
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    EXPECT_TRUE(Logged("  > Download Skipped.."));
    EXPECT_TRUE(Logged("  > [CallScript On Click][done]"));
    EXPECT_STREQ(GetLauncherState().applicationId.CStr(), "skipped");
}

namespace
{
    // setfont over text styles of the Direct3D 11 stand-in: the default
    // style shared by the GUI manager, the console overlay's slot and the
    // gadgets, and one other style.
    class LauncherFontCommandTest : public LayerRenderer
    {
    protected:
        void SetUp() override
        {
            // A fatal failure here keeps the test body from running, so it never works without a
            // device.
            ASSERT_TRUE(Start(DAL_DEVICE_DX11));
            SetLauncherLogSink([this](const std::string& line) { log.push_back(line); });
            LauncherState& state = GetLauncherState();
            LauncherCommandTable::Register(state);
            state.fonts.push_back(NewLauncherTextStyle("Fonts/default.bml"));
            state.fonts.push_back(NewLauncherTextStyle("Fonts/title.bml"));
            GuiManager::Instance().SetDefaultText(state.DefaultTextStyle());
            plain = std::make_unique<Gadget>(1, "Plain", 0.5f, 0.5f, 0.1f, 0.1f, "", 64);
            titled = std::make_unique<Gadget>(2, "Titled", 0.5f, 0.5f, 0.1f, 0.1f, "", 64);
            plain->SetTextStyleAll(state.DefaultTextStyle());
            titled->SetTextStyleAll(state.fonts[1].get());
            // One visual state of the titled gadget uses the default style, so a replacement has
            // to go state by state and not gadget by gadget.
            titled->SetTextStyle(3, state.DefaultTextStyle());
            state.gadgets = {plain.get(), titled.get()};
        }

        void TearDown() override
        {
            // The state lists plain pointers to gadgets that this fixture owns, so it has to let
            // go of them before they are destroyed below.
            GetLauncherState().ReleaseLayout();
            plain.reset();
            titled.reset();
            GuiManager::DeleteInstance();
            DestroyConsole();
            SetLauncherLogSink(nullptr);
        }

        std::vector<std::string> log;
        std::unique_ptr<Gadget> plain;
        std::unique_ptr<Gadget> titled;
    };
}

TEST_F(LauncherFontCommandTest, ANewDefaultStyleReplacesTheOldOneEverywhereBeforeItGoes)
{
    LauncherState& state = GetLauncherState();
    // Taken before any command runs, to show later that the other style is still the same object
    // and not a copy.
    Text2D* title = state.fonts[1].get();
    // A size of 0, a missing size and no arguments at all must each fail and leave the styles
    // alone.
    for (const char* line : {"setfont Fonts/other.ttf 0", "setfont Fonts/other.ttf", "setfont"})
    {
        EXPECT_TRUE(GetConsole()->Execute(line, nullptr, 0, false));
        EXPECT_NE(log.back().find("    > [SetFont][failed]"), std::string::npos) << line;
    }
    EXPECT_TRUE(GetConsole()->Execute("setfont Fonts/other.ttf 12", nullptr, 0, false));
    EXPECT_NE(log.back().find("    > [SetFont][done]"), std::string::npos);
    Text2D* replacement = state.DefaultTextStyle();
    // The new style takes the place of the old default instead of being appended, so the count
    // stays at two and title keeps index 1.
    ASSERT_EQ(state.fonts.size(), 2u);
    EXPECT_EQ(state.fonts[1].get(), title);
    // The GUI manager hands out the new style, not the deleted one.
    EXPECT_EQ(GuiManager::Instance().GetDefaultText(), replacement);
    for (std::int32_t visual = 0; visual < Gadget::kStateCount; ++visual)
    {
        EXPECT_EQ(plain->GetTextStyle(visual), replacement) << visual;
        // Only state 3 used the default style and changes with it; the other states keep title. A
        // state left out would point to a style that is gone.
        EXPECT_EQ(titled->GetTextStyle(visual), visual == 3 ? replacement : title) << visual;
    }
}
