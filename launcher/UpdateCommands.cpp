#include "launcher/UpdateCommands.h"

#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"
#include "launcher/ProgramStarter.h"
#include "launcher/UpdateFile.h"
#include "launcher/VersionNumber.h"

#include "app/Console.h"
#include "core/OpenMode.h"
#include "platform/Registry.h"
#include "services/HttpStream.h"
#include "ui/Gadget.h"

#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace
{
    // The longest texts the registry values may hold.
    constexpr std::size_t kMaxVersionLength = 19;
    constexpr std::size_t kMaxFolderLength = 259;
    // Below the registry path: the installed game's key.
    constexpr const char* kInstallerKey = "\\Installer";

    bool IsEmpty(const char* arguments)
    {
        return arguments == nullptr || arguments[0] == '\0';
    }

    bool Store(String& field, const char* arguments)
    {
        if (IsEmpty(arguments))
            return false;
        field = String(arguments);
        return true;
    }

    // The text before and after the first space; false without a space.
    bool SplitAtSpace(const char* arguments, std::string& first, std::string& rest)
    {
        const char* space = arguments != nullptr ? std::strchr(arguments, ' ') : nullptr;
        if (space == nullptr)
            return false;
        first.assign(arguments, space);
        rest.assign(space + 1);
        return true;
    }

    std::optional<std::string> ReadInstallerValue(const LauncherState& state, const char* name, std::size_t maxLength)
    {
        const std::string key = std::string(state.registryPath.CStr()) + kInstallerKey;
        return Registry::ReadString(key, name, maxLength);
    }

    void RunConsoleLine(const std::string& line, bool addToHistory)
    {
        if (Console* console = GetConsole())
            console->Execute(line.c_str(), nullptr, 0, addToHistory);
    }

    // The update file's text; empty when it cannot be had, none when the
    // server gave something that is no update file.
    std::optional<std::string> FetchUpdateText(const char* address)
    {
        HttpStream stream;
        if (!stream.Open(address, OpenMode::kRead, 0, 0))
            return std::string();
        const std::uint64_t size = stream.Size();
        std::string text;
        if (size != 0 && size <= UpdateFile::kMaxSize)
        {
            // One byte more than allowed tells a longer file from a full one.
            text.resize(UpdateFile::kMaxSize + 1);
            text.resize(stream.Read(text.data(), static_cast<std::uint32_t>(text.size())));
        }
        const bool intact = stream.IsOk();
        stream.Close();
        if (size > UpdateFile::kMaxSize || !intact || !UpdateFile::IsAcceptable(text))
            return std::nullopt;
        return text;
    }

    // The presentation command "show", which the launcher's command set
    // provides.
    void ShowGadget(const std::string& name)
    {
        RunConsoleLine("show " + name, false);
    }

    bool RefuseCheck(const std::string& failGadget)
    {
        ShowGadget(failGadget);
        LauncherLog(__LINE__, "    > [CheckUpdate][failed]");
        return false;
    }
}

bool UpdateCommands::SetRegPath(const char* arguments)
{
    return Store(GetLauncherState().registryPath, arguments);
}

bool UpdateCommands::SetInstalledExePath(const char* arguments)
{
    return Store(GetLauncherState().installedExeName, arguments);
}

bool UpdateCommands::SetWorkingDir(const char* arguments)
{
    return Store(GetLauncherState().workingFolder, arguments);
}

bool UpdateCommands::SetUpdatePath(const char* arguments)
{
    return Store(GetLauncherState().updateFileAddress, arguments);
}

bool UpdateCommands::SetVersion(const char* arguments)
{
    LauncherState& state = GetLauncherState();
    Gadget* gadget = IsEmpty(arguments) ? nullptr : state.FindGadgetByName(arguments);
    if (gadget == nullptr)
        return false;
    state.versionGadget = gadget;
    gadget->SetText(state.installedVersion.CStr());
    return true;
}

bool UpdateCommands::Installed(const char* arguments)
{
    std::string installedName;
    std::string missingName;
    if (!SplitAtSpace(arguments, installedName, missingName))
        return false;
    LauncherState& state = GetLauncherState();
    const std::optional<std::string> folder = ReadInstallerValue(state, "Uninstall", kMaxFolderLength);
    struct stat info{};
    const bool installed = folder && !folder->empty() &&
                           stat((*folder + state.installedExeName.CStr()).c_str(), &info) == 0 &&
                           S_ISREG(info.st_mode);
    Gadget* installedGadget = state.FindGadgetByName(installedName.c_str());
    Gadget* missingGadget = state.FindGadgetByName(missingName.c_str());
    if (installedGadget != nullptr && missingGadget != nullptr)
    {
        installedGadget->SetHidden(!installed);
        installedGadget->SetEnabled(installed);
        missingGadget->SetHidden(installed);
        missingGadget->SetEnabled(!installed);
    }
    return true;
}

bool UpdateCommands::CheckUpdate(const char* arguments)
{
    std::string successName;
    std::string failName;
    if (!SplitAtSpace(arguments, successName, failName))
        return false;
    LauncherState& state = GetLauncherState();
    const std::string installed = ReadInstallerValue(state, "Version", kMaxVersionLength).value_or(std::string());

    const std::optional<std::string> text = FetchUpdateText(state.updateFileAddress.CStr());
    if (!text)
        return RefuseCheck(failName);
    if (text->empty())
    {
        ShowGadget(failName);
        return false;
    }
    const UpdateFile update(*text);
    if (update.GetInstallerAddress())
        state.installerAddress = String(update.GetInstallerAddress()->c_str());
    state.download.SetInstallerDigest(update.GetInstallerDigest());
    if (!update.GetInstallerDigest())
        LauncherLog(__LINE__, "    > [CheckUpdate] - no installer digest: updates cannot be installed");

    constexpr std::size_t kShortestVersion = 7;
    if (installed.size() < kShortestVersion || update.GetVersion().size() < kShortestVersion)
    {
        ShowGadget(failName);
        return false;
    }
    state.installedVersion = String(installed.c_str());
    state.availableVersion = String(update.GetVersion().c_str());
    const bool newer = CompareVersions(state.installedVersion, state.availableVersion);
    RunConsoleLine("showwindow " + (newer ? successName : failName), true);
    return true;
}

bool UpdateCommands::Download(const char* arguments)
{
    std::string progressName;
    std::string rest;
    std::string installName;
    std::string skipName;
    if (IsEmpty(arguments))
        return false;
    if (!SplitAtSpace(arguments, progressName, rest))
        progressName = arguments;
    else if (!SplitAtSpace(rest.c_str(), installName, skipName))
        installName = rest;
    LauncherState& state = GetLauncherState();
    // Each gadget is looked up only once the ones before it were found.
    Gadget* progress = state.FindGadgetByName(progressName.c_str());
    Gadget* install = progress != nullptr ? state.FindGadgetByName(installName.c_str()) : nullptr;
    Gadget* skip = install != nullptr ? state.FindGadgetByName(skipName.c_str()) : nullptr;
    return state.download.Arm(progress, install, skip);
}

bool UpdateCommands::SetDownloadProgressSize(const char* arguments)
{
    LauncherState& state = GetLauncherState();
    Gadget* gadget = IsEmpty(arguments) ? nullptr : state.FindGadgetByName(arguments);
    if (gadget == nullptr)
        return false;
    state.download.SetSizeGadget(gadget);
    return true;
}

bool UpdateCommands::SetDownloadProgressPercent(const char* arguments)
{
    LauncherState& state = GetLauncherState();
    Gadget* gadget = IsEmpty(arguments) ? nullptr : state.FindGadgetByName(arguments);
    if (gadget == nullptr)
        return false;
    state.download.SetPercentGadget(gadget);
    return true;
}

bool UpdateCommands::InstallUpdate(const char*)
{
    return GetLauncherState().download.Install();
}

bool UpdateCommands::Exec(const char* arguments)
{
    if (IsEmpty(arguments))
        return false;
    const LauncherState& state = GetLauncherState();
    switch (ProgramStarter::Start(state.workingFolder.CStr(), arguments))
    {
    case ProgramStarter::Outcome::kStartedProgram:
    case ProgramStarter::Outcome::kOpenedDocument:
        return true;
    case ProgramStarter::Outcome::kRefused:
        LauncherLog(__LINE__, "    > [Exec] - refused, not a file inside the working folder: ", arguments);
        return false;
    case ProgramStarter::Outcome::kNotStarted:
        break;
    }
    LauncherLog(__LINE__, "    > [Exec] - could not be started: ", arguments);
    return false;
}
