#pragma once

#include "launcher/GadgetProgress.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"
#include "launcher/UpdateCommands.h"

#include "app/Console.h"
#include "platform/Sha256.h"
#include "support/LoopbackServer.h"
#include "ui/Gadget.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The launcher's state in a special-folder sandbox whose game folder is the
// current one: gadgets by name, a registry document, scripts, console
// commands "show" and "showwindow" that only record their arguments, and an
// update server on 127.0.0.1 serving the files put into it.
class LauncherUpdateFixture : public ::testing::Test
{
protected:
    static constexpr const char* kRegistryKey = "Software\\Quenbrook\\Sample App\\Installer";

    void SetUp() override
    {
        ASSERT_TRUE(InitSpecialFolders());
        GetResourceManager().SetRootFolder(String());
        SetLauncherLogSink([this](const std::string& line) { log.push_back(line); });
        Shown().clear();
        Console* console = GetConsole();
        ASSERT_NE(console, nullptr);
        console->RegisterCommand("show", "", &RecordShow);
        console->RegisterCommand("showwindow", "", &RecordShowWindow);
        LauncherState& state = GetLauncherState();
        state.registryPath = String("Software\\Quenbrook\\Sample App");
        state.installedExeName = String("velmora");
        state.updateFileAddress = String(server.Url("/tools/update.dat").c_str());
        state.installerAddress = String(server.Url("/tools/install.exe").c_str());
        state.installedVersion = String("0.0.0.0");
        state.availableVersion = String("0.0.0.0");
        state.workingFolder = String("..\\");
    }

    void TearDown() override
    {
        GetLauncherState().ReleaseLayout();
        // As the launcher's shutdown does: the pump's thread ends before the
        // HTTP client goes with the process.
        GetLauncherState().pump.Stop();
        ownedGadgets.clear();
        DestroyConsole();
        SetLauncherLogSink(nullptr);
    }

    Gadget* AddGadget(const char* name, const char* text = "")
    {
        return Keep(std::make_unique<Gadget>(NextId(), name, 0.5f, 0.5f, 0.1f, 0.1f, text, 64));
    }

    GadgetProgress* AddProgress(const char* name)
    {
        auto bar = std::make_unique<GadgetProgress>(NextId(), name, 0.5f, 0.5f, 0.1f, 0.1f, false);
        GadgetProgress* kept = bar.get();
        Keep(std::move(bar));
        return kept;
    }

    // Serves the body at the path from now on.
    void Serve(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> guard(filesLock_);
        files_[path] = LoopbackServer::Reply(200, "application/octet-stream", body);
    }

    // Serves the body without telling its length.
    void ServeWithoutLength(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> guard(filesLock_);
        files_[path] = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    }

    // "checkupdate", then the frames' steps of the check until the server's
    // answer was taken (ten seconds at most); the command's result.
    bool CheckUpdate(const char* arguments)
    {
        const bool started = UpdateCommands::CheckUpdate(arguments);
        LauncherState& state = GetLauncherState();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (state.updateCheck.IsRunning() && std::chrono::steady_clock::now() < end)
        {
            state.updateCheck.Step(state);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return started;
    }

    void WriteRegistry(const std::string& values)
    {
        std::filesystem::create_directories(sandbox.PathOf("system-config/tolv"));
        sandbox.Folder().Write("system-config/tolv/registry.ini", "[" + std::string(kRegistryKey) + "]\n" + values);
    }

    // A file under the current (game) folder, folders made as needed.
    void WriteGameFile(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(sandbox.PathOf("game/" + name)).parent_path());
        sandbox.Folder().Write("game/" + name, text);
    }

    static std::string HexDigest(const std::string& bytes)
    {
        Sha256 hash;
        hash.Update(bytes.data(), bytes.size());
        const std::optional<Sha256::Digest> digest = hash.Finish();
        std::string text;
        char pair[3];
        for (const std::uint8_t byte : *digest)
        {
            std::snprintf(pair, sizeof(pair), "%02x", byte);
            text += pair;
        }
        return text;
    }

    bool Logged(const std::string& text) const
    {
        return std::any_of(log.begin(), log.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::size_t CountLogged(const std::string& text) const
    {
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // "show <name>" and "showwindow <name>" lines in the order they ran.
    static std::vector<std::string>& Shown()
    {
        static std::vector<std::string> shown;
        return shown;
    }

    SpecialFolderSandbox sandbox;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Gadget>> ownedGadgets;
    // What the server serves; made before the server and gone after it.
    std::mutex filesLock_;
    std::map<std::string, std::string> files_;
    LoopbackServer server{[this](const LoopbackServer::Request& request) { return Answer(request); }};

private:
    static bool RecordShow(const char* arguments)
    {
        Shown().push_back(std::string("show ") + arguments);
        return true;
    }

    static bool RecordShowWindow(const char* arguments)
    {
        Shown().push_back(std::string("showwindow ") + arguments);
        return true;
    }

    std::intptr_t NextId() const { return static_cast<std::intptr_t>(ownedGadgets.size()) + 1; }

    Gadget* Keep(std::unique_ptr<Gadget> gadget)
    {
        Gadget* kept = gadget.get();
        GetLauncherState().gadgets.push_back(kept);
        ownedGadgets.push_back(std::move(gadget));
        return kept;
    }

    std::string Answer(const LoopbackServer::Request& request)
    {
        std::lock_guard<std::mutex> guard(filesLock_);
        const auto file = files_.find(request.target);
        if (file == files_.end())
            return LoopbackServer::Reply(404, "text/html", "not here");
        return file->second;
    }
};
