#include "launcher/UpdateCommands.h"
#include "launcher/UpdateDownload.h"

#include "support/LauncherUpdateFixture.h"

#include <sys/stat.h>
#include <sys/socket.h>

#include <algorithm>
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
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }

        // Frames until the download finished or was skipped, ten seconds at
        // most.
        void RunDownload()
        {
            UpdateDownload& download = GetLauncherState().download;
            StepWhile([&download] { return !download.IsFinished() && !download.IsSkipped(); });
        }

        // Frames of 1 ms while the condition holds, ten seconds at most.
        template <typename Condition>
        void StepWhile(Condition condition)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (condition() && std::chrono::steady_clock::now() < end)
            {
                DownloadStep();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        // The bytes each frame copied, from the log.
        std::vector<std::uint64_t> Chunks() const
        {
            const std::string marker = "read bytes: ";
            std::vector<std::uint64_t> chunks;
            std::uint64_t previous = 0;
            for (const std::string& line : log)
            {
                const std::size_t at = line.find(marker);
                if (at == std::string::npos)
                    continue;
                const std::uint64_t position = std::stoull(line.substr(at + marker.size()));
                chunks.push_back(position - previous);
                previous = position;
            }
            return chunks;
        }

        std::string DownloadedPath() const { return sandbox.PathOf("cache/velmora/Downloads/") + kPatchName; }

        std::string installer;
        GadgetProgress* progress = nullptr;
        Gadget* install = nullptr;
        Gadget* skip = nullptr;
        Gadget* size = nullptr;
        Gadget* percent = nullptr;
    };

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

    StepWhile([this] { return Chunks().empty(); });
    ASSERT_EQ(Chunks().size(), 1u);
    const std::uint64_t first = Chunks()[0];
    EXPECT_EQ(download.GetTotalSize(), installer.size());
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    EXPECT_STREQ(percent->GetText(), (std::to_string(first * 100 / installer.size()) + "%").c_str());
    EXPECT_NEAR(progress->GetProgress(), static_cast<float>(first) / static_cast<float>(installer.size()), 1e-6f);

    RunDownload();
    EXPECT_TRUE(download.IsFinished());
    // Never more than a chunk a frame.
    const std::vector<std::uint64_t> chunks = Chunks();
    EXPECT_GE(chunks.size(), 3u);
    EXPECT_LE(*std::max_element(chunks.begin(), chunks.end()), UpdateDownload::kChunkSize);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 1.0f);
    EXPECT_STREQ(size->GetText(), "");
    EXPECT_STREQ(percent->GetText(), "");
    EXPECT_TRUE(install->IsEnabled());
    EXPECT_TRUE(Logged("    > [Download][done]"));
    EXPECT_STREQ(GetLauncherState().localInstallerPath.CStr(), DownloadedPath().c_str());
    EXPECT_EQ(sandbox.Folder().ReadText("cache/velmora/Downloads/" + std::string(kPatchName)), installer);
    EXPECT_EQ(PermissionsOf(sandbox.PathOf("cache/velmora/Downloads")), 0700u);
    // A finished download does nothing more.
    const std::size_t lines = log.size();
    DownloadStep();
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
    Prepare(installer);
    RunDownload();
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(Logged("      > file is downloaded.."));
    EXPECT_FALSE(Logged("read bytes"));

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
        DownloadStep();
    EXPECT_FALSE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.PathOf("elsewhere")));
}

TEST_F(UpdateDownloadTest, DownloadsThatCannotGoOnAreSkippedAndRunTheSkipScriptOnce)
{
    struct Case
    {
        const char* name;
        bool lengthKnown;
        bool digest;
    };
    const Case cases[] = {
        {"no digest", true, false},
        {"no size", false, true},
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
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }
        RunDownload();
        EXPECT_TRUE(GetLauncherState().download.IsSkipped()) << entry.name;
        EXPECT_TRUE(Chunks().empty()) << entry.name;
        DownloadStep();
        EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"}) << entry.name;
    }
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 2u);
}

TEST_F(UpdateDownloadTest, AClickOnTheSkipGadgetStopsTheDownload)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    StepWhile([this] { return Chunks().empty(); });
    UpdateDownload& download = GetLauncherState().download;
    EXPECT_FALSE(download.OnGadgetClicked(install));
    EXPECT_TRUE(download.OnGadgetClicked(skip));
    EXPECT_TRUE(Logged("  > Download Skipped.."));
    // Said once, not every frame; the part that came stays nowhere.
    for (int frame = 0; frame < 50; ++frame)
        DownloadStep();
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 1u);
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
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"});
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
}

// The window must answer while the server is slow: a server that sends part
// of the installer and then nothing holds up no frame, and Skip ends the
// download on the next one without leaving the part behind.
TEST_F(UpdateDownloadTest, AStalledServerHoldsUpNoFrameAndSkipLeavesNothing)
{
    const std::string body = installer;
    LoopbackServer stalling([&body](const LoopbackServer::Request&, LoopbackServer::Connection& connection) {
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body.substr(0, 5000));
        connection.Pause(60000);
    });
    Prepare(installer);
    GetLauncherState().installerAddress = String(stalling.Url("/tools/install.exe").c_str());
    StepWhile([this] { return Chunks().size() < 2; });
    ASSERT_EQ(Chunks().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(DownloadedPath()));

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 100; ++frame)
        DownloadStep();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(Chunks().size(), 2u);
    EXPECT_NEAR(progress->GetProgress(), 5000.0f / static_cast<float>(installer.size()), 1e-6f);

    EXPECT_TRUE(GetLauncherState().download.OnGadgetClicked(skip));
    DownloadStep();
    EXPECT_FALSE(std::filesystem::exists(DownloadedPath()));
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 1u);
}
