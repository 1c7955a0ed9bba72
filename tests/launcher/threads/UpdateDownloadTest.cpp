#include "launcher/UpdateCommands.h"
#include "launcher/UpdateDownload.h"

#include "support/LauncherUpdateFixture.h"

#include <sys/stat.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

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
            ASSERT_TRUE(UpdateCommands::CheckUpdate("Success Fail"));
            ASSERT_TRUE(UpdateCommands::SetDownloadProgressSize("Size"));
            ASSERT_TRUE(UpdateCommands::SetDownloadProgressPercent("Percent"));
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }

        // Steps until the download finished or was skipped; the steps taken.
        int RunDownload(int limit = 20)
        {
            UpdateDownload& download = GetLauncherState().download;
            int steps = 0;
            while (steps < limit && !download.IsFinished() && !download.IsSkipped())
            {
                DownloadStep();
                ++steps;
            }
            return steps;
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

    DownloadStep();
    EXPECT_EQ(download.GetTotalSize(), installer.size());
    EXPECT_STREQ(size->GetText(), "Size: 9KB");
    EXPECT_STREQ(percent->GetText(), (std::to_string(4096 * 100 / installer.size()) + "%").c_str());
    EXPECT_NEAR(progress->GetProgress(), 4096.0f / static_cast<float>(installer.size()), 1e-6f);
    EXPECT_TRUE(Logged("    > [Download] - read bytes: 4096"));

    // Two more chunks, then the completing step.
    EXPECT_EQ(RunDownload(), 3);
    EXPECT_TRUE(download.IsFinished());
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
    EXPECT_EQ(RunDownload(), 4);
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

    EXPECT_EQ(RunDownload(), 4);
    EXPECT_TRUE(GetLauncherState().download.IsFinished());
    EXPECT_TRUE(Logged("does not match the installer digest"));
    EXPECT_EQ(sandbox.Folder().ReadText("cache/velmora/Downloads/" + std::string(kPatchName)), installer);

    // The same file again, now matching, completes at once without a write.
    GetLauncherState().download.Reset();
    log.clear();
    Prepare(installer);
    EXPECT_EQ(RunDownload(), 1);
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
            ASSERT_TRUE(UpdateCommands::CheckUpdate("Success Fail"));
            ASSERT_TRUE(UpdateCommands::Download("Progress Install Skip"));
            Shown().clear();
        }
        EXPECT_EQ(RunDownload(), 1) << entry.name;
        EXPECT_TRUE(GetLauncherState().download.IsSkipped()) << entry.name;
        DownloadStep();
        EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"}) << entry.name;
    }
    EXPECT_GE(CountLogged("    > [Download Skipped][failed]"), 2u);
}

TEST_F(UpdateDownloadTest, AClickOnTheSkipGadgetStopsTheDownload)
{
    Serve(kPatchPath, installer);
    Prepare(installer);
    DownloadStep();
    UpdateDownload& download = GetLauncherState().download;
    EXPECT_FALSE(download.OnGadgetClicked(install));
    EXPECT_TRUE(download.OnGadgetClicked(skip));
    EXPECT_TRUE(Logged("  > Download Skipped.."));
    DownloadStep();
    DownloadStep();
    EXPECT_EQ(CountLogged("    > [Download Skipped][failed]"), 2u);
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
    EXPECT_LE(RunDownload(), 3);
    EXPECT_TRUE(GetLauncherState().download.IsSkipped());
    EXPECT_TRUE(Logged("the connection ended before the installer did"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"showwindow Skipped"});
    EXPECT_FALSE(UpdateCommands::InstallUpdate(""));
}
