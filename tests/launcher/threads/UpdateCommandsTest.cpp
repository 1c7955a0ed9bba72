/*
 * Tests the launcher commands that check for an update, switch gadgets and start programs. A
 * typical test writes the installed version into a sandboxed registry, serves an update file from
 * a local server, runs a check, then reads the window lines from Shown(), the log and the shared
 * launcher state. State carries over between the cases of a loop, so Shown() is cleared before a
 * case whose lines are compared. Tests that read the outcome straight after the fixture's
 * CheckUpdate rely on the check having ended by then. The two timing tests call
 * UpdateCommands::CheckUpdate instead and step updateCheck themselves, as the window's frames
 * would.
 */
#include "launcher/UpdateCommands.h"

#include "support/LauncherUpdateFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
    using UpdateCommandsTest = LauncherUpdateFixture;

    // No test here downloads an installer, so this digest is only carried from the update file
    // into the download state and is not held against any bytes.
    const std::string kCommandsDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

    // Waits up to five seconds for the file.
    bool AppearsSoon(const std::string& path)
    {
        for (int tries = 0; tries < 500; ++tries)
        {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
}

TEST_F(UpdateCommandsTest, CheckUpdateShowsTheSuccessWindowOnlyForANewerVersion)
{
    struct Case
    {
        const char* installed;
        const char* available;
        const char* shown;
    };
    const Case cases[] = {
        {"1.0.0.9", "1.0.1.0", "showwindow Success"},
        {"1.5.0.0", "1.4.9.9", "showwindow Fail"},
        {"1.0.0.0", "1.0.0.0", "showwindow Fail"},
        {"1.0.0.0", "1.0.0.256", "showwindow Success"},
    };
    for (const Case& entry : cases)
    {
        Shown().clear();
        WriteRegistry(std::string("Version=") + entry.installed + "\n");
        // The update file has one item a line: version, installer address, digest. The lines end
        // in CRLF here and in a bare LF in other tests; the exact comparisons below fail if a '\r'
        // stays on the version or the address.
        Serve("/tools/update.dat", std::string(entry.available) + "\r\nhttps://u.example/tools/patch.exe\r\n" +
                                       kCommandsDigest + "\r\n");
        EXPECT_TRUE(CheckUpdate("Success Fail"));
        EXPECT_EQ(Shown(), std::vector<std::string>{entry.shown}) << entry.installed << " " << entry.available;
        const LauncherState& state = GetLauncherState();
        EXPECT_STREQ(state.installedVersion.CStr(), entry.installed);
        EXPECT_STREQ(state.availableVersion.CStr(), entry.available);
        EXPECT_STREQ(state.installerAddress.CStr(), "https://u.example/tools/patch.exe");
        EXPECT_EQ(state.download.GetInstallerDigest(), Sha256::FromHex(kCommandsDigest));
    }
    // The window line went into the console's history.
    EXPECT_STREQ(GetConsole()->GetHistoryLine(0), "showwindow Success");
}

// Two outcomes share the name Fail: "showwindow Fail" means the check worked and found nothing
// newer, "show Fail" means the check itself failed.
TEST_F(UpdateCommandsTest, CheckUpdateShowsTheFailGadgetForWhatIsNoUpdateFile)
{
    WriteRegistry("Version=1.0.0.0\n");
    const std::string good = "1.0.0.1\nhttps://u.example/install.exe\n" + kCommandsDigest + "\n";
    struct Case
    {
        std::string body;
        bool done;
    };
    // The padding brings the body to exactly 1024 bytes, which passes, and to 1025, which fails.
    // It follows the digest's line break, so it forms a fourth line that must not matter. In the
    // last two cases "1.0.0." is 6 characters, and 13 or 14 digits make 19 or 20. The 19 passes
    // without a digest line, so a missing digest does not fail a check.
    const Case cases[] = {
        {good + std::string(1024 - good.size(), 'x'), true},
        {good + std::string(1025 - good.size(), 'x'), false},
        {"<?xml version=\"1.0\"?><Error>NoSuchKey</Error>", false},
        {"1.0.1\n", false},
        {"", false},
        // A version as long as a version may be, and one longer.
        {"1.0.0.1000000000000\nhttps://u.example/install.exe\n", true},
        {"1.0.0.10000000000000\nhttps://u.example/install.exe\n", false},
    };
    for (const Case& entry : cases)
    {
        Shown().clear();
        Serve("/tools/update.dat", entry.body);
        // The return value tells whether the arguments could be used, not how the check went, so
        // it is true for the failing bodies too.
        EXPECT_TRUE(CheckUpdate("Success Fail")) << entry.body.size();
        EXPECT_EQ(Shown(), std::vector<std::string>{entry.done ? "showwindow Success" : "show Fail"})
            << entry.body.size();
    }
    EXPECT_TRUE(Logged("    > [CheckUpdate][failed]"));
    EXPECT_TRUE(Logged("    > [CheckUpdate] - the update file's version is longer than 19 characters: "
                       "1.0.0.10000000000000"));

    // No server, no installed version, no space.
    Shown().clear();
    // Nothing is served under this path yet, so the first check fails on the server's answer.
    GetLauncherState().updateFileAddress = String(server.Url("/missing.dat").c_str());
    EXPECT_TRUE(CheckUpdate("Success Fail"));
    // A good file is served now, so that the second check can fail only for the registry's lack of
    // a Version line.
    Serve("/missing.dat", good);
    WriteRegistry("Uninstall=/opt/\n");
    EXPECT_TRUE(CheckUpdate("Success Fail"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show Fail", "show Fail"}));
    // Without a space there is just one name, and the command needs two; this is refused with
    // false instead of showing a gadget.
    EXPECT_FALSE(CheckUpdate("SuccessFail"));
}

TEST_F(UpdateCommandsTest, CheckUpdateWithoutADigestLeavesNothingToInstall)
{
    WriteRegistry("Version=1.0.0.0\n");
    Serve("/tools/update.dat", "1.0.0.1\nhttps://u.example/install.exe\n");
    EXPECT_TRUE(CheckUpdate("Success Fail"));
    // The digest is empty, not left over or made up. A download armed in this state is skipped,
    // since it has nothing to check the file against.
    EXPECT_FALSE(GetLauncherState().download.GetInstallerDigest());
    EXPECT_TRUE(Logged("no installer digest"));
}

TEST_F(UpdateCommandsTest, InstalledShowsOneOfTwoGadgetsByTheInstalledProgram)
{
    Gadget* play = AddGadget("Play");
    Gadget* install = AddGadget("Install");
    // The folder named here does not exist yet, which counts as not installed: the second gadget
    // is shown and the first is both hidden and disabled.
    WriteRegistry("Uninstall=" + sandbox.PathOf("installed/") + "\n");
    EXPECT_TRUE(UpdateCommands::Installed("Play Install"));
    EXPECT_TRUE(play->IsHidden());
    EXPECT_FALSE(play->IsEnabled());
    EXPECT_FALSE(install->IsHidden());
    EXPECT_TRUE(install->IsEnabled());

    // The same registry entry now leads to a folder holding the program, so the next call must
    // look at the disk again and swap the two gadgets.
    std::filesystem::create_directories(sandbox.PathOf("installed"));
    sandbox.Folder().Write("installed/velmora", "program");
    EXPECT_TRUE(UpdateCommands::Installed("Play Install"));
    EXPECT_FALSE(play->IsHidden());
    EXPECT_TRUE(play->IsEnabled());
    EXPECT_TRUE(install->IsHidden());

    // A name without a gadget is tolerated, while a missing second name makes the command fail.
    EXPECT_TRUE(UpdateCommands::Installed("Play Missing"));
    EXPECT_FALSE(UpdateCommands::Installed("Play"));
}

TEST_F(UpdateCommandsTest, StoringCommandsRefuseAnEmptyArgument)
{
    EXPECT_FALSE(UpdateCommands::SetRegPath(""));
    EXPECT_FALSE(UpdateCommands::SetWorkingDir(nullptr));
    // The argument is stored whole, space included; it is not split into names as the gadget
    // commands do.
    EXPECT_TRUE(UpdateCommands::SetInstalledExePath("Game Program"));
    EXPECT_STREQ(GetLauncherState().installedExeName.CStr(), "Game Program");
    EXPECT_TRUE(UpdateCommands::SetUpdatePath("https://u.example/tools/update.dat"));
    EXPECT_STREQ(GetLauncherState().updateFileAddress.CStr(), "https://u.example/tools/update.dat");

    Gadget* version = AddGadget("Version", "?");
    // The version is put into the state directly, so SetVersion is tested without a check having
    // run.
    GetLauncherState().installedVersion = String("1.2.3.4");
    EXPECT_FALSE(UpdateCommands::SetVersion("Missing"));
    EXPECT_TRUE(UpdateCommands::SetVersion("Version"));
    EXPECT_STREQ(version->GetText(), "1.2.3.4");
    // The state keeps the gadget itself, not just the text written to it.
    EXPECT_EQ(GetLauncherState().versionGadget, version);
}

TEST_F(UpdateCommandsTest, ExecStartsOnlyProgramsInsideTheWorkingFolder)
{
    // The script writes its own folder to a relative path, so both the place of the file and its
    // content show where the child ran.
    WriteGameFile("install/velmora", "#!/bin/sh\npwd > started\n");
    WriteGameFile("outside", "#!/bin/sh\ntouch escaped\n");
    // Both scripts are made executable, so a refusal of the outside one cannot come from a missing
    // permission.
    for (const char* program : {"install/velmora", "outside"})
        std::filesystem::permissions(sandbox.PathOf(std::string("game/") + program),
                                     std::filesystem::perms::owner_all);
    // The link's name lies inside the working folder but its target does not, so comparing path
    // text alone would let it through.
    std::filesystem::create_symlink(sandbox.PathOf("game/outside"), sandbox.PathOf("game/install/link"));
    EXPECT_TRUE(UpdateCommands::SetWorkingDir("install\\"));

    // "." and "../install" both lead to the working folder itself, which is inside but is no file
    // to start.
    for (const char* refused : {"../outside", "link", "", "/bin/true", "missing", ".", "../install"})
        EXPECT_FALSE(UpdateCommands::Exec(refused)) << refused;
    EXPECT_TRUE(Logged("    > [Exec] - not started: ../outside is outside the working folder install\\"));
    EXPECT_TRUE(Logged("    > [Exec] - not started: missing is no file in the working folder install\\"));

    EXPECT_TRUE(UpdateCommands::Exec("velmora"));
    // The shell creates the file before pwd has written to it, so its appearing does not mean its
    // text is there; hence the second wait, for content.
    ASSERT_TRUE(AppearsSoon(sandbox.PathOf("game/install/started")));
    // The child ran in the working folder; the launcher stayed where it was.
    for (int tries = 0; tries < 500 && sandbox.Folder().ReadText("game/install/started").empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sandbox.Folder().ReadText("game/install/started"),
              std::filesystem::canonical(sandbox.PathOf("game/install")).string() + "\n");
    // The working folder was given relative to this one, so a launcher that moved along with the
    // child would resolve "install\\" wrongly the next time.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(sandbox.PathOf("game")));
    // The outside script touches a relative path, so its marker is looked for in the sandbox's
    // root and in the game folder.
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("escaped")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("game/escaped")));
}

// The check runs while the window goes on drawing: a server that takes the
// request and never answers holds up neither the command nor a frame.
TEST_F(UpdateCommandsTest, ASilentServerHoldsUpNoFrame)
{
    LoopbackServer silent(
        [](const LoopbackServer::Request&, LoopbackServer::Connection& connection) { connection.Pause(60000); });
    WriteRegistry("Version=1.0.0.0\n");
    LauncherState& state = GetLauncherState();
    state.updateFileAddress = String(silent.Url("/tools/update.dat").c_str());
    const auto start = std::chrono::steady_clock::now();
    // True comes back while the outcome is still open; the answer is left to the steps that
    // follow.
    EXPECT_TRUE(UpdateCommands::CheckUpdate("Success Fail Error"));
    for (int frame = 0; frame < 100; ++frame)
        state.updateCheck.Step(state);
    // The limit covers the command and all hundred steps. Waiting for the server even once would
    // run far past it, as the server pauses for 60 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(state.updateCheck.IsRunning());
    EXPECT_TRUE(Shown().empty());
}

// The update file holds at most 1024 bytes: one that never ends, with a
// length far beyond or none at all, is refused within a second, and no
// frame waits for it.
TEST_F(UpdateCommandsTest, AnUpdateFileThatNeverEndsIsRefusedWithinASecond)
{
    LoopbackServer endless([](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        // With a length the file can be refused from the headers; without one the launcher has to
        // count what arrives.
        const std::string length = request.target == "/declared" ? "Content-Length: 1000000000000\r\n" : "";
        if (!connection.Send("HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n"))
            return;
        // One block is 64 times the 1024 bytes allowed, so the limit is passed with the first
        // block.
        const std::string lines(65536, 'x');
        // Send fails once the launcher has hung up, and that is what ends this loop.
        while (connection.Send(lines))
        {
        }
    });
    WriteRegistry("Version=1.0.0.0\n");
    LauncherState& state = GetLauncherState();
    for (const char* path : {"/declared", "/undeclared"})
    {
        Shown().clear();
        state.updateFileAddress = String(endless.Url(path).c_str());
        const auto start = std::chrono::steady_clock::now();
        auto slowest = std::chrono::steady_clock::duration::zero();
        EXPECT_TRUE(UpdateCommands::CheckUpdate("Success Fail Error"));
        // The ten seconds only keep a check that never ends from hanging the test; the one-second
        // expectation below then fails.
        while (state.updateCheck.IsRunning() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        {
            // Each step is timed alone, because a check could end within the second and still
            // freeze one frame for most of it.
            const auto before = std::chrono::steady_clock::now();
            state.updateCheck.Step(state);
            slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
        EXPECT_LT(slowest, std::chrono::milliseconds(100)) << path;
        EXPECT_EQ(Shown(), std::vector<std::string>{"show Error"}) << path;
    }
}

TEST_F(UpdateCommandsTest, ACheckThatCannotBeMadeShowsTheErrorGadgetWhenThereIsOne)
{
    WriteRegistry("Version=1.0.0.0\n");
    struct Case
    {
        const char* available;
        const char* shown;
    };
    // The case without a file must come first: what Serve puts up stays for the cases after it.
    // With a third name given, a failed check shows Error, and Fail is left to mean up to date.
    const Case cases[] = {
        {nullptr, "show Error"},
        {"1.0.0.0", "showwindow Fail"},
        {"1.0.0.1", "showwindow Success"},
    };
    for (const Case& entry : cases)
    {
        Shown().clear();
        if (entry.available != nullptr)
            Serve("/tools/update.dat", std::string(entry.available) + "\nhttps://u.example/tools/install.exe\n" +
                                           kCommandsDigest + "\n");
        EXPECT_TRUE(CheckUpdate("Success Fail Error"));
        EXPECT_EQ(Shown(), std::vector<std::string>{entry.shown});
    }
    Gadget* offered = AddGadget("Offered");
    // The version shown is the one the last case of the loop left in the state.
    EXPECT_TRUE(UpdateCommands::SetAvailableVersion("Offered"));
    EXPECT_STREQ(offered->GetText(), "1.0.0.1");
}

// The reason gadget says what became of a check that could not be made, in
// the words of what happened; a check that succeeds empties it.
TEST_F(UpdateCommandsTest, ACheckThatCannotBeMadeSaysWhyOnItsReasonGadget)
{
    Gadget* reason = AddGadget("Reason");
    std::string unreachable;
    {
        // This server lives just long enough to give an address; once the block ends, nothing
        // listens there and a connection fails.
        const LoopbackServer closed([](const LoopbackServer::Request&) { return std::string(); });
        unreachable = closed.Url("/tools/update.dat");
    }
    struct Case
    {
        const char* registry;
        std::string address;
        // A whole HTTP reply with its status line, not just a body, so that a case can answer with
        // 404, 500 or a reply that breaks off.
        std::string answer;
        const char* said;
    };
    const std::string file = "1.0.0.1\nhttps://u.example/tools/install.exe\n" + std::string(kCommandsDigest) + "\n";
    const Case cases[] = {
        {"Version=1.0.0.0\n", server.Url("/tools/update.dat"), LoopbackServer::Reply(404, "text/html", "no"),
         "Update file not found"},
        {"Version=1.0.0.0\n", server.Url("/tools/update.dat"), LoopbackServer::Reply(500, "text/html", "broken"),
         "Server error 500"},
        {"Version=1.0.0.0\n", server.Url("/tools/update.dat"), "HTTP/1.1 200 OK\r\n", "Update file unusable"},
        {"Version=1.0.0.0\n", server.Url("/tools/update.dat"),
         LoopbackServer::Reply(200, "text/plain", "<html>xml</html>"), "Update file unusable"},
        {"Version=1.0.0.0\n", unreachable, "", "Server not reached"},
        {"Version=1.0.0.0\n", "ftp://127.0.0.1/tools/update.dat", "", "Bad update address"},
        {"Uninstall=/\n", server.Url("/tools/update.dat"), LoopbackServer::Reply(200, "text/plain", file),
         "No installed version"},
        {"Version=1.0.0.0\n", server.Url("/tools/update.dat"), LoopbackServer::Reply(200, "text/plain", file), ""},
    };
    for (const Case& entry : cases)
    {
        WriteRegistry(entry.registry);
        {
            // The reply goes straight into files_, under its lock, because it already brings its
            // own headers.
            std::lock_guard<std::mutex> guard(filesLock_);
            files_["/tools/update.dat"] = entry.answer;
        }
        GetLauncherState().updateFileAddress = String(entry.address.c_str());
        // The old text proves that the check writes the gadget; without it the last case, which
        // expects an empty text, could pass untouched.
        reason->SetText("from before");
        CheckUpdate("Success Fail Error Reason");
        EXPECT_STREQ(reason->GetText(), entry.said) << entry.answer;
    }
}

// An installer stays in the download folder while the update it brings is
// not installed, so that it runs again without a second download; once a
// check finds the game up to date, what is left there goes.
TEST_F(UpdateCommandsTest, ACheckThatFindsTheGameUpToDateRemovesTheInstallersLeft)
{
    WriteRegistry("Version=1.0.0.1\n");
    const std::string left = "cache/velmora/Downloads/install_1.0.0.0-1.0.0.1.exe";
    std::filesystem::create_directories(sandbox.PathOf("cache/velmora/Downloads"));
    // Access for the owner alone is the mode the download gives this folder too.
    std::filesystem::permissions(sandbox.PathOf("cache/velmora/Downloads"), std::filesystem::perms::owner_all);
    sandbox.Folder().Write(left, "#!/bin/sh\n");
    // The newer version has to come first, since the second check removes the file that the first
    // must leave alone.
    for (const char* offered : {"1.0.0.2", "1.0.0.1"})
    {
        Serve("/tools/update.dat",
              std::string(offered) + "\nhttps://u.example/tools/install.exe\n" + kCommandsDigest + "\n");
        EXPECT_TRUE(CheckUpdate("Success Fail"));
        // Kept while a newer version is offered.
        EXPECT_EQ(std::filesystem::exists(sandbox.PathOf(left)), std::string(offered) == "1.0.0.2") << offered;
    }
    EXPECT_TRUE(Logged("up to date: removed the downloaded installer install_1.0.0.0-1.0.0.1.exe"));
}
