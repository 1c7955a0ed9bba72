// The demo set as the build writes it: its start scripts, its Play, Quit and
// language buttons, its captions, and a saved language no locale has.

#include "launcher/DownloadCaption.h"
#include "launcher/LauncherSampleScripts.h"
#include "launcher/UpdateMessages.h"

#include "support/LauncherRunFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using LauncherDemoSetTest = LauncherRunFixture;
} // namespace

// The demo set's start scripts run every command they hold; its Play button
// starts the game program in the game's own folder.
TEST_F(LauncherDemoSetTest, TheDemoSetStartsCleanlyAndItsPlayButtonStartsTheGameInItsFolder)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ExpectCleanRun("  > CallScript On Start: Scripts/OnStart.lns", "  > [CallScript On Start]");
    ExpectCleanRun("  > CallScript On Current Language: Scripts/eng.lns", "  > [CallScript On Current Language]");
    // A working start logs no failure: no language chosen yet and windows
    // without scripts are none.
    for (const std::string& line : log_)
        EXPECT_EQ(line.find("[failed]"), std::string::npos) << line;
    EXPECT_STREQ(Launcher().installedExeName.CStr(), LauncherSampleScripts::kGameProgram);
    // The language shown is marked.
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x404040u);
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");

    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("play"));
    ExpectCleanRun("  > CallScript On Click: Scripts/play.lns", "  > [CallScript On Click]");
    EXPECT_TRUE(Logged("    > Command: [Exec] velmora"));
    for (int tries = 0; tries < 500 && sandbox_.Folder().ReadText("velmora/started").empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sandbox_.Folder().ReadText("velmora/started"),
              std::filesystem::canonical(sandbox_.PathOf("velmora")).string() + "\n");
    // The launcher stays where it started.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(sandbox_.PathOf("game")));
}

// The demo set's language buttons translate every caption and keep the
// choice; the language's own script marks its button.
TEST_F(LauncherDemoSetTest, TheDemoSetsLanguageButtonsTranslateAndMarkTheChosenLanguage)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("german"));
    ExpectCleanRun("  > CallScript On Click: Scripts/german.lns", "  > [CallScript On Click]");
    ExpectCleanRun("  > CallScript On Language Change: Scripts/deu.lns", "  > [CallScript On Language Change]");
    EXPECT_STREQ(Launcher().language.CStr(), "deu");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Spielen");
    EXPECT_STREQ(Launcher().FindGadgetByName("german")->GetText(), "Deutsch");
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x404040u);
    EXPECT_EQ(sandbox_.Folder().ReadText("data/TolvLauncher/TolvLauncher.lang"), "deu");
    EXPECT_EQ(UpdateMessages::Text(UpdateMessages::Id::kRetry, 4), "Neuer Versuch in 4 s");
    EXPECT_EQ(UpdateMessages::Text(UpdateMessages::Id::kStalled), "\u00DCbertragung stockt");
    EXPECT_EQ(UpdateMessages::Text(UpdateMessages::Id::kGivenUp, 30), "30 s lang keine Daten");
    EXPECT_EQ(UpdateMessages::Text(UpdateMessages::Id::kTooLarge, DownloadCaption::SizeText(1000000000000000000u)),
              "Zu gro\u00DF: 1 000 PB");
    ExpectTextsFit();

    log_.clear();
    ASSERT_TRUE(ClickOn("english"));
    ExpectCleanRun("  > CallScript On Language Change: Scripts/eng.lns", "  > [CallScript On Language Change]");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    ExpectTextsFit();
}

// The demo set's captions are white and centred in their buttons; the title
// and the picture take no clicks, and Quit ends the launcher.
TEST_F(LauncherDemoSetTest, TheDemoSetsCaptionsAreCentredAndWhiteAndQuitEndsIt)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    ASSERT_TRUE(Engage());
    canvas.texts.clear();
    ASSERT_TRUE(Frame());
    for (const char* name : {"play", "quit", "english", "german", "title"})
    {
        const Gadget* gadget = Launcher().FindGadgetByName(name);
        ASSERT_NE(gadget, nullptr) << name;
        const LauncherRunText* caption = canvas.FindLast(gadget->GetText());
        ASSERT_NE(caption, nullptr) << name;
        const GadgetRect& rect = gadget->GetRect();
        EXPECT_NEAR(caption->x, (rect.left + rect.right) / 2.0f, 1e-4f) << name;
        EXPECT_NEAR(caption->y, (rect.top + rect.bottom) / 2.0f, 1e-4f) << name;
        EXPECT_EQ(caption->flags, static_cast<std::uint32_t>(Gadget::kAlignCentreX | Gadget::kAlignCentreY)) << name;
        EXPECT_EQ(caption->colour.x + caption->colour.y + caption->colour.z + caption->colour.w, 4.0f) << name;
    }
    // The update's windows wait for the check; the download's is not shown.
    EXPECT_TRUE(Launcher().FindGadgetByName("downloading")->IsHidden());

    log_.clear();
    ASSERT_TRUE(ClickOn("title"));
    ASSERT_TRUE(ClickOn("logo"));
    EXPECT_FALSE(Logged("CallScript On Click"));
    // The frame of the release already ends the loop.
    EXPECT_FALSE(ClickOn("quit"));
    ExpectCleanRun("  > CallScript On Click: Scripts/quit.lns", "  > [CallScript On Click]");
    EXPECT_TRUE(Launcher().exitRequested);
}

// A saved language that no locale has: the launcher says once which
// language it shows, and that language's button is marked; typing the
// command stores it again and says that no locale has it.
TEST_F(LauncherDemoSetTest, ASavedLanguageNoLocaleHasFallsBackVisiblyAndIsSaidOnce)
{
    WriteDemoSet();
    std::filesystem::create_directories(sandbox_.PathOf("data/TolvLauncher"));
    sandbox_.Folder().Write("data/TolvLauncher/TolvLauncher.lang", "fra");
    ASSERT_TRUE(Start());
    EXPECT_STREQ(Launcher().language.CStr(), "eng");
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x404040u);
    const auto warnings = std::count_if(
        log_.begin(), log_.end(), [](const std::string& line) { return line.find("warning") != std::string::npos; });
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Logged("no locale has the saved language \"fra\": the launcher shows eng"));

    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(TypeLine("setlanguage fra"));
    EXPECT_NE(ShownResults(console).find("no locale has the language \"fra\"; it is saved, and the texts stay in eng"),
              std::string::npos)
        << ShownResults(console);
    EXPECT_EQ(sandbox_.Folder().ReadText("data/TolvLauncher/TolvLauncher.lang"), "fra");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");
}

// A settings line longer than a script line may be is not run, cut or
// otherwise: the check asks the address set before it, never a cut one,
// and the line is named with its file and number in the log, on standard
// error and in the console.
TEST_F(LauncherDemoSetTest, AScriptLineTooLongIsRefusedByItsFileAndNumberAndNeverCut)
{
    WriteDemoSet();
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply(200, "text/plain", "9.9.9.9\nhttp://127.0.0.1:1/tools/install.exe\n");
    });
    const std::string address = server.Url("/tools/update.dat");
    const std::string overlong = server.Url("/" + std::string(5000, 'a') + "/update.dat");
    std::ofstream("Scripts/Settings.lns", std::ios::binary)
        << "setupdatepath " << address << "\nsetupdatepath " << overlong << "\nsetregpath Software\\Tolvar\n";
    ASSERT_TRUE(Start());
    for (int frame = 0; frame < 1000 && Launcher().updateCheck.IsRunning(); ++frame)
    {
        ASSERT_TRUE(Frame());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(Launcher().updateCheck.IsRunning());
    const std::vector<LoopbackServer::Request> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    for (const LoopbackServer::Request& request : requests)
        EXPECT_EQ(request.target, "/tools/update.dat");
    EXPECT_STREQ(Launcher().updateFileAddress.CStr(), address.c_str());
    // The lines after it run.
    EXPECT_STREQ(Launcher().registryPath.CStr(), "Software\\Tolvar");

    const std::string refusal =
        "Scripts/Settings.lns, line 2, is longer than the 1023 bytes a console line may hold: it was not run";
    EXPECT_TRUE(Logged(("    > warning: " + refusal).c_str()));
    auto* console = dynamic_cast<ConsoleOverlay*>(Launcher().consoleOverlay);
    ASSERT_NE(console, nullptr);
    EXPECT_NE(ShownResults(*console).find(refusal), std::string::npos) << ShownResults(*console);
}
