#include "launcher/UpdateCommands.h"
#include "launcher/UpdateDownload.h"

#include "services/HttpClient.h"
#include "services/HttpTimeLimits.h"

#include "support/LauncherUpdateFixture.h"

#include <sys/stat.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    // A patch installer from 1.0.0.0 to 1.0.0.1: a script that leaves a
    // marker in the folder it was started in, padded to three chunks.
    std::string Installer(const std::string& marker)
    {
        std::string script = "#!/bin/sh\ntouch '" + marker + "'\n";
        script += "#" + std::string(9000, '-') + "\n";
        return script;
    }

    constexpr const char* kPatchPath = "/tools/install_1.0.0.0-1.0.0.1.exe";
    constexpr const char* kPatchName = "install_1.0.0.0-1.0.0.1.exe";

    class UpdateDownloadTest : public LauncherUpdateFixture
    {
    protected:
        void SetUp() override
        {
            LauncherUpdateFixture::SetUp();
            installer = Installer(sandbox.PathOf("installed-marker"));
            progress = AddProgress("Progress");
            install = AddGadget("Install");
            skip = AddGadget("Skip");
            size = AddGadget("Size", "Size: {0}KB");
            percent = AddGadget("Percent", "{1}%");
            reason = AddGadget("Reason");
            WriteGameFile("Scripts/Skip.lns", "showwindow Skipped\n");
            WriteRegistry("Version=1.0.0.0\n");
        }

        // Checks for the update with the digest of digested and arms the download.
        void Prepare(const std::string& digested)
        {
            Serve("/tools/update.dat",
                  "1.0.0.1\n" + server.Url("/tools/install.exe") + "\n" + HexDigest(digested) + "\n");
            ASSERT_TRUE(CheckUpdate("Success Fail"));
            ASSERT_TRUE(UpdateCommands::SetDownloadProgressSize("Size"));
            ASSERT_TRUE(UpdateCommands::SetDownloadProgressPercent("Percent"));
            ASSERT_TRUE(UpdateCommands::SetDownloadResult("Reason"));
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }

        // One frame's step at the time; what it copied joins the chunks.
        void Frame(UpdateDownload::Clock::time_point now = UpdateDownload::Clock::now())
        {
            LauncherState& state = GetLauncherState();
            const std::uint64_t before = state.download.GetReceivedSize();
            state.download.Step(state, now);
            if (state.download.GetReceivedSize() > before)
                chunks.push_back(state.download.GetReceivedSize() - before);
        }

        // Frames until the download finished or was skipped, ten seconds at
        // most.
        void RunDownload()
        {
            UpdateDownload& download = GetLauncherState().download;
            StepWhile([&download] { return !download.IsFinished() && !download.IsSkipped(); });
        }

        // Frames of 1 ms while the condition holds, ten seconds at most; a
        // clock that stands still, when given.
        template <typename Condition>
        void StepWhile(Condition condition, std::optional<UpdateDownload::Clock::time_point> at = std::nullopt)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (condition() && std::chrono::steady_clock::now() < end)
            {
                Frame(at.value_or(UpdateDownload::Clock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        // The download waits out a refusal's pause.
        bool Waiting() const { return std::string(percent->GetText()).rfind("Asking again", 0) == 0; }

        // Requests for the installer the server has seen.
        std::size_t InstallerRequests() const
        {
            const std::vector<LoopbackServer::Request> requests = server.Requests();
            return static_cast<std::size_t>(std::count_if(
                requests.begin(), requests.end(), [](const auto& request) { return request.target == kPatchPath; }));
        }

        std::string DownloadedPath() const { return sandbox.PathOf("cache/velmora/Downloads/") + kPatchName; }

        std::string installer;
        GadgetProgress* progress = nullptr;
        Gadget* install = nullptr;
        Gadget* skip = nullptr;
        Gadget* size = nullptr;
        Gadget* percent = nullptr;
        Gadget* reason = nullptr;
        // The bytes each frame copied.
        std::vector<std::uint64_t> chunks;
    };

    // Sends the headers and the first 5000 bytes of the body, then nothing.
    LoopbackServer::Responder Stalling(const std::string& body)
    {
        return [body](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
            connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body.substr(0, 5000));
            connection.Pause(60000);
        };
    }

    bool AppearsWithin(const std::string& path, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 10)
        {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(path);
    }

    mode_t PermissionsOf(const std::string& path)
    {
        struct stat info{};
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
}

TEST_F(UpdateDownloadTest, AVerifiedInstallerIsDownloadedChunkByChunkAndRun)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    UpdateDownload& download = GetLauncherState().download;
    EXPECT_FALSE(install->IsEnabled());
    EXPECT_TRUE(skip->IsEnabled());
    // Nothing came yet, and the captions are no templates while the server
    // is asked.
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f);
    Frame();
    if (chunks.empty())
    {
        EXPECT_STREQ(size->GetText(), "Asking for the installer");
        EXPECT_STREQ(percent->GetText(), "");
    }

    StepWhile([this] { return chunks.empty(); });
    ASSERT_EQ(chunks.size(), 1u);
    const std::uint64_t first = chunks[0];
    EXPECT_EQ(download.GetTotalSize(), installer.size());
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    EXPECT_STREQ(percent->GetText(), (std::to_string(first * 100 / installer.size()) + "%").c_str());
    EXPECT_NEAR(progress->GetProgress(), static_cast<float>(first) / static_cast<float>(installer.size()), 1e-6f);

    RunDownload();
    EXPECT_TRUE(download.IsFinished());
    // Never more than a chunk a frame, and one line of the log for them all.
    EXPECT_GE(chunks.size(), 3u);
    EXPECT_LE(*std::max_element(chunks.begin(), chunks.end()), UpdateDownload::kChunkSize);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 1.0f);
    EXPECT_STREQ(size->GetText(), "");
    EXPECT_STREQ(percent->GetText(), "");
    EXPECT_TRUE(install->IsEnabled());
    EXPECT_TRUE(Logged("    > [Download][done]"));
    EXPECT_EQ(CountLogged("    > [Download] - complete: " + std::to_string(installer.size()) + " of " +
                          std::to_string(installer.size()) + " bytes in "),
              1u);
    EXPECT_EQ(CountLogged("[Download] - "), 3u);
    EXPECT_STREQ(GetLauncherState().localInstallerPath.CStr(), DownloadedPath().c_str());
    EXPECT_EQ(sandbox.Folder().ReadText("cache/velmora/Downloads/" + std::string(kPatchName)), installer);
    EXPECT_EQ(PermissionsOf(sandbox.PathOf("cache/velmora/Downloads")), 0700u);
    // A finished download does nothing more.
    const std::size_t lines = log.size();
    Frame();
    EXPECT_EQ(log.size(), lines);

    EXPECT_TRUE(UpdateCommands::InstallUpdate(""));
    EXPECT_TRUE(AppearsWithin(sandbox.PathOf("installed-marker"), 5000));
    EXPECT_EQ(PermissionsOf(DownloadedPath()), 0700u);
}

TEST_F(UpdateDownloadTest, AnInstallerThatDoesNotMatchItsDigestIsRemovedAndNeverRun)
{
    Serve(kPatchPath, installer);
    Prepare(installer + "changed");
    RunDownload();
    UpdateDownload& download = GetLauncherState().download;
    EXPECT_TRUE(download.IsSkipped());
    EXPECT_FALSE(download.IsFinished());
    EXPECT_FALSE(install->IsEnabled());
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"});
    EXPECT_STREQ(reason->GetText(), "File damaged or altered");
    EXPECT_TRUE(Logged("    > [Download][failed]"));
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("installed-marker")));
}

TEST_F(UpdateDownloadTest, APlantedFileOfFullSizeCountsOnlyWhenItMatches)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    const std::string planted = "#!/bin/sh\ntouch '" + sandbox.PathOf("planted-marker") + "'\n";
    std::filesystem::create_directories(sandbox.PathOf("cache/velmora/Downloads"));
    std::filesystem::permissions(sandbox.PathOf("cache/velmora/Downloads"), std::filesystem::perms::owner_all);
    sandbox.Folder().Write("cache/velmora/Downloads/" + std::string(kPatchName),
                           planted + std::string(installer.size() - planted.size(), '#'));

    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(Logged("does not match the installer digest"));
    EXPECT_EQ(sandbox.Folder().ReadText("cache/velmora/Downloads/" + std::string(kPatchName)), installer);

    // The same file again, now matching, completes at once without a write.
    GetLauncherState().download.Reset();
    log.clear();
    chunks.clear();
    Prepare(installer);
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(Logged("      > file is downloaded.."));
    EXPECT_TRUE(chunks.empty());

    // Changed after the download: refused right before running.
    sandbox.Folder().Write("cache/velmora/Downloads/" + std::string(kPatchName),
                           planted + std::string(installer.size() - planted.size(), '#'));
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
    EXPECT_TRUE(Logged("    > [InstallUpdate] - the installer does not match its digest"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("planted-marker")));
}

TEST_F(UpdateDownloadTest, ASharedOrLinkedDownloadFolderIsNeverUsed)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    std::filesystem::create_directories(sandbox.PathOf("elsewhere"));
    std::filesystem::create_directories(sandbox.PathOf("cache/velmora"));
    std::filesystem::create_directory_symlink(sandbox.PathOf("elsewhere"), sandbox.PathOf("cache/velmora/Downloads"));
    StepWhile([this] { return !Logged("trying to open output stream"); });
    for (int step = 0; step < 3; ++step)
        Frame();
    EXPECT_FALSE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.PathOf("elsewhere")));
    // No file to write is no stall of the server's.
    Frame(UpdateDownload::Clock::now() + UpdateDownload::kStallNotice);
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
}

TEST_F(UpdateDownloadTest, DownloadsThatCannotGoOnAreSkippedAndRunTheSkipScriptOnce)
{
    struct Case
    {
        const char* name;
        bool lengthKnown;
        bool digest;
        const char* reasonShown;
    };
    const Case cases[] = {
        {"no digest", true, false, "Cannot check the file"},
        {"no size", false, true, "No usable size given"},
    };
    for (const Case& entry : cases)
    {
        GetLauncherState().download.Reset();
        if (entry.lengthKnown)
            Serve(kPatchPath, installer);
        else
            ServeWithoutLength(kPatchPath, installer);
        if (entry.digest)
        {
            Prepare(installer);
        }
        else
        {
            Serve("/tools/update.dat", "1.0.0.1\n" + server.Url("/tools/install.exe") + "\n");
            ASSERT_TRUE(CheckUpdate("Success Fail"));
            ASSERT_TRUE(UpdateCommands::SetDownloadResult("Reason"));
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }
        RunDownload();
        EXPECT_TRUE(GetLauncherState().download.IsSkipped()) << entry.name;
        EXPECT_TRUE(chunks.empty()) << entry.name;
        Frame();
        EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"}) << entry.name;
        EXPECT_STREQ(reason->GetText(), entry.reasonShown) << entry.name;
    }
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 2u);
}

TEST_F(UpdateDownloadTest, AClickOnTheSkipGadgetStopsTheDownload)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    StepWhile([this] { return chunks.empty(); });
    UpdateDownload& download = GetLauncherState().download;
    EXPECT_FALSE(download.OnGadgetClicked(install));
    EXPECT_TRUE(download.OnGadgetClicked(skip));
    EXPECT_TRUE(Logged("  > Download Skipped.."));
    // Said once, not every frame; the part that came stays nowhere.
    for (int frame = 0; frame < 50; ++frame)
        Frame();
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 1u);
    EXPECT_EQ(CountLogged("    > [Download] - not finished: " + std::to_string(chunks[0]) + " of "), 1u);
    EXPECT_STREQ(reason->GetText(), "Download skipped");
    EXPECT_STREQ(size->GetText(), "");
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_FALSE(download.IsFinished());
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
    // A second download command leaves it skipped.
    EXPECT_TRUE(UpdateCommands::Download("Progress Install Skip"));
    EXPECT_TRUE(download.IsSkipped());
    EXPECT_FALSE(UpdateCommands::Download("Progress Missing Skip"));
}

TEST_F(UpdateDownloadTest, ADroppedConnectionEndsTheDownloadAsSkipped)
{
    const std::string body = installer;
    LoopbackServer dropping([&body](const LoopbackServer::Request& request, LoopbackServer::Connection& connection) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        if (request.method == "HEAD")
        {
            connection.Send(head);
            return;
        }
        connection.Send(head + body.substr(0, 5000));
    });
    Prepare(installer);
    GetLauncherState().installerAddress = String(dropping.Url("/tools/install.exe").c_str());
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    EXPECT_TRUE(Logged("the connection ended before the installer did"));
    EXPECT_STREQ(reason->GetText(), "Connection lost");
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"});
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
}

// Past the time limit a server that stopped sending ends the download, and
// the user reads that it was the server, not the connection.
TEST_F(UpdateDownloadTest, AServerThatStopsSendingEndsTheDownloadInItsOwnWords)
{
    LoopbackServer stalling(Stalling(installer));
    const HttpTimeLimits limits = HttpClient::GetTimeLimits();
    HttpTimeLimits impatient = limits;
    impatient.lowSpeedSeconds = 1;
    HttpClient::SetTimeLimits(impatient);
    Prepare(installer);
    GetLauncherState().installerAddress = String(stalling.Url("/tools/install.exe").c_str());
    RunDownload();
    HttpClient::SetTimeLimits(limits);
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    // Said as what became of the download: nothing is under way any more.
    EXPECT_STREQ(reason->GetText(), "No data for 1 s");
    EXPECT_STREQ(size->GetText(), "");
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
}

// While no byte comes the window says that the server stopped sending, in
// place of the size, and the figure stays where the download got; the
// words go as soon as bytes come again.
TEST_F(UpdateDownloadTest, AStallIsSaidOnlyWhileItLasts)
{
    using namespace std::chrono_literals;
    std::atomic<bool> resume{false};
    LoopbackServer pausing([this, &resume](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer.size()) +
                        "\r\nConnection: close\r\n\r\n" + installer.substr(0, 5000));
        while (!resume && connection.Pause(10))
        {
        }
        connection.Send(installer.substr(5000));
    });
    Prepare(installer);
    GetLauncherState().installerAddress = String(pausing.Url("/tools/install.exe").c_str());
    // The clock stands still while the first bytes come.
    const UpdateDownload::Clock::time_point start = UpdateDownload::Clock::now();
    StepWhile([this] { return chunks.size() < 2; }, start);
    ASSERT_EQ(chunks.size(), 2u);
    const UpdateDownload::Clock::time_point stalled = start + UpdateDownload::kStallNotice;
    const std::string percentShown = std::to_string(5000 * 100 / installer.size()) + "%";
    Frame(stalled - 1ms);
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    Frame(stalled);
    EXPECT_STREQ(size->GetText(), "Server stopped sending");
    EXPECT_STREQ(percent->GetText(), percentShown.c_str());

    resume = true;
    StepWhile([this] { return chunks.size() < 3; }, stalled);
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
}

// An installer larger than the launcher downloads is not asked for: the
// window gives its size and says it is too large to download.
TEST_F(UpdateDownloadTest, AnInstallerTooLargeToDownloadIsNamedWithItsSize)
{
    LoopbackServer huge([](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000\r\nConnection: close\r\n\r\n#!");
        connection.Pause(60000);
    });
    Prepare(installer);
    GetLauncherState().installerAddress = String(huge.Url("/tools/install.exe").c_str());
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    EXPECT_TRUE(chunks.empty());
    EXPECT_STREQ(reason->GetText(), "Too large: 1 000 PB");
    EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"});
    EXPECT_TRUE(Logged("    > [Download] - the installer is too large to download: 1000000000000000000 bytes, where "
                       "the launcher downloads less than 4294967296"));
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
}

// An installer address from the server that the launcher refuses is named
// in the log as it can be read: its control characters escaped, never
// written raw to steer the terminal that shows the log.
TEST_F(UpdateDownloadTest, ARefusedInstallerAddressIsLoggedWithItsControlCharactersEscaped)
{
    Serve("/tools/update.dat",
          "1.0.0.1\nhttp://127.0.0.1:1/tools/\x1b[31minstall\x01.exe\n" + HexDigest(installer) + "\n");
    ASSERT_TRUE(CheckUpdate("Success Fail"));
    ASSERT_TRUE(UpdateCommands::SetDownloadResult("Reason"));
    ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    EXPECT_STREQ(reason->GetText(), "Bad installer address");
    EXPECT_TRUE(Logged("unusable installer address: http://127.0.0.1:1/tools/\\x1b[31minstall\\x01.exe"));
    for (const std::string& line : log)
        EXPECT_EQ(line.find_first_of("\x1b\x01"), std::string::npos) << line;
}

// A server that gives no installer is asked again after a pause of a
// second, then two, four...; meanwhile the window says why in words, and
// the download goes on once the server has the installer.
TEST_F(UpdateDownloadTest, ARefusedInstallerIsAskedForAgainAfterGrowingPausesAndTheRefusalIsShown)
{
    using Clock = UpdateDownload::Clock;
    Prepare(installer);
    const Clock::time_point start = Clock::now();
    StepWhile([this] { return !Waiting(); }, start);
    EXPECT_STREQ(size->GetText(), "Server has no installer");
    EXPECT_STREQ(percent->GetText(), "Asking again in 1 s");
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f);
    EXPECT_TRUE(Logged("    > [Download] - the server gave no installer: status 404, asking again in 1 s"));
    for (int frame = 0; frame < 100; ++frame)
        Frame(start + std::chrono::milliseconds(990));
    EXPECT_EQ(InstallerRequests(), 1u);

    // Due after a second; refused again, the next pause is two.
    const Clock::time_point second = start + std::chrono::seconds(1);
    StepWhile([this] { return InstallerRequests() < 2 || !Waiting(); }, second);
    EXPECT_STREQ(percent->GetText(), "Asking again in 2 s");
    for (int frame = 0; frame < 100; ++frame)
        Frame(second + std::chrono::milliseconds(1990));
    EXPECT_EQ(InstallerRequests(), 2u);

    Serve(kPatchPath, installer);
    StepWhile([this] { return chunks.empty(); }, second + std::chrono::seconds(2));
    EXPECT_EQ(InstallerRequests(), 3u);
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
}

// Every way a server refuses reads in words of its own.
TEST_F(UpdateDownloadTest, EachRefusalIsShownInWordsOfItsOwn)
{
    std::string unreachable;
    {
        const LoopbackServer closed([](const LoopbackServer::Request&) { return std::string(); });
        unreachable = closed.Url("/tools/install.exe");
    }
    LoopbackServer refusing([](const LoopbackServer::Request& request) {
        if (request.target.rfind("/failing/", 0) == 0)
            return LoopbackServer::Reply(500, "text/html", "broken");
        // A status line alone, and the connection closed.
        if (request.target.rfind("/bare/", 0) == 0)
            return std::string("HTTP/1.1 200 OK\r\n");
        return LoopbackServer::Reply(302, "text/html", "", "Location: " + request.target + "\r\n");
    });
    struct Case
    {
        std::string address;
        const char* shown;
    };
    const Case cases[] = {
        {refusing.Url("/failing/install.exe"), "Server error 500"},
        {refusing.Url("/circling/install.exe"), "Too many redirects"},
        {refusing.Url("/bare/install.exe"), "Server sent no installer"},
        {unreachable, "Server not reached"},
    };
    for (const Case& entry : cases)
    {
        GetLauncherState().download.Reset();
        size->SetText("Size: {0}KB");
        percent->SetText("{1}%");
        Prepare(installer);
        GetLauncherState().installerAddress = String(entry.address.c_str());
        StepWhile([this] { return !Waiting(); }, UpdateDownload::Clock::now());
        EXPECT_STREQ(size->GetText(), entry.shown) << entry.address;
        EXPECT_STREQ(percent->GetText(), "Asking again in 1 s") << entry.address;
    }
}

// Captions translated again while downloading are the new templates; the
// reason a download ended stays shown over its emptied caption.
TEST_F(UpdateDownloadTest, CaptionsTranslatedAgainAreTheNewTemplates)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    StepWhile([this] { return chunks.empty(); });
    size->SetText("Umfang: {0}KB");
    GetLauncherState().download.RetakeCaptions();
    EXPECT_STREQ(size->GetText(), "Umfang: 9KB");
    EXPECT_TRUE(GetLauncherState().download.OnGadgetClicked(skip));
    reason->SetText("");
    GetLauncherState().download.RetakeCaptions();
    EXPECT_STREQ(reason->GetText(), "Download skipped");
}

// The window must answer while the server is slow: a server that sends part
// of the installer and then nothing holds up no frame, and Skip ends the
// download on the next one without leaving the part behind.
TEST_F(UpdateDownloadTest, AStalledServerHoldsUpNoFrameAndSkipLeavesNothing)
{
    LoopbackServer stalling(Stalling(installer));
    Prepare(installer);
    GetLauncherState().installerAddress = String(stalling.Url("/tools/install.exe").c_str());
    StepWhile([this] { return chunks.size() < 2; });
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(DownloadedPath()));

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 100; ++frame)
        Frame();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(chunks.size(), 2u);
    EXPECT_NEAR(progress->GetProgress(), 5000.0f / static_cast<float>(installer.size()), 1e-6f);

    EXPECT_TRUE(GetLauncherState().download.OnGadgetClicked(skip));
    Frame(UpdateDownload::Clock::now() + UpdateDownload::kStallNotice);
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 1u);
    // A download given up says nothing of the stall that went before.
    EXPECT_STREQ(size->GetText(), "");
    EXPECT_STREQ(reason->GetText(), "Download skipped");
}
