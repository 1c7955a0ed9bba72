/*
 * Carries out console commands by splitting their arguments, looking up gadgets by name and
 * handing the work to the launcher's state. The setters store text that the version check, the
 * registry lookup and the program start read later, so a script has to run them before the
 * commands that depend on them. CheckUpdate and Download only set work going, and its outcome
 * shows in later frames. Where arguments or gadgets are missing, most commands answer with false.
 */
#include "launcher/UpdateCommands.h"

#include "launcher/InstallerRegistry.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"
#include "launcher/ProgramStarter.h"

#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "ui/Gadget.h"

#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace
{
    bool IsEmpty(const char* arguments)
    {
        return arguments == nullptr || arguments[0] == '\0';
    }

    // An empty argument is refused and leaves the field's earlier value in place.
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
        // Just the first space counts: "a b c" gives "a" and "b c", and a second space in a row
        // stays at the start of the rest. Without a space neither output is touched, which the
        // callers rely on for their optional names.
        const char* space = arguments != nullptr ? std::strchr(arguments, ' ') : nullptr;
        if (space == nullptr)
            return false;
        first.assign(arguments, space);
        rest.assign(space + 1);
        return true;
    }

    // The gadget named by the arguments, showing the text; null when there
    // is none.
    Gadget* ShowTextOn(const char* arguments, const String& text)
    {
        Gadget* gadget = IsEmpty(arguments) ? nullptr : GetLauncherState().FindGadgetByName(arguments);
        if (gadget != nullptr)
            gadget->SetText(text.CStr());
        return gadget;
    }

    // Gives the download the gadget the arguments name; false without one.
    bool NameDownloadGadget(const char* arguments, void (UpdateDownload::*name)(Gadget*))
    {
        // The member pointer chooses which of the download's gadgets is set, so the three commands
        // that name one share this lookup.
        LauncherState& state = GetLauncherState();
        Gadget* gadget = IsEmpty(arguments) ? nullptr : state.FindGadgetByName(arguments);
        if (gadget == nullptr)
            return false;
        (state.download.*name)(gadget);
        return true;
    }

    // Lines run for the program itself stay out of the console's history.
    void RunConsoleLine(const std::string& line)
    {
        if (Console* console = GetConsole())
            console->Execute(line.c_str(), nullptr, 0, false);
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
    Gadget* gadget = ShowTextOn(arguments, state.installedVersion);
    // Remembered only when it was found, so a wrong name does not lose the gadget set before.
    if (gadget != nullptr)
        state.versionGadget = gadget;
    return gadget != nullptr;
}

bool UpdateCommands::Installed(const char* arguments)
{
    std::string installedName;
    std::string missingName;
    if (!SplitAtSpace(arguments, installedName, missingName))
        return false;
    LauncherState& state = GetLauncherState();
    // The folder comes from the installer's registry entry; without one, or with an empty one, the
    // program counts as not installed.
    const std::optional<std::string> folder =
        InstallerRegistry::Read(state, "Uninstall", InstallerRegistry::kMaxFolderLength);
    struct stat info{};
    // Folder and file name are joined as they stand, so the separator must be part of one of them.
    // A folder of that name does not count, just a regular file.
    const bool installed = folder && !folder->empty() &&
                           stat((*folder + state.installedExeName.CStr()).c_str(), &info) == 0 &&
                           S_ISREG(info.st_mode);
    Gadget* installedGadget = state.FindGadgetByName(installedName.c_str());
    Gadget* missingGadget = state.FindGadgetByName(missingName.c_str());
    // Both must exist before either changes, so that the screen does not end up with one half
    // switched.
    if (installedGadget != nullptr && missingGadget != nullptr)
    {
        installedGadget->SetHidden(!installed);
        installedGadget->SetEnabled(installed);
        missingGadget->SetHidden(installed);
        missingGadget->SetEnabled(!installed);
    }
    // Missing gadgets are no failure here; false is kept for arguments without a space.
    return true;
}

bool UpdateCommands::CheckUpdate(const char* arguments)
{
    UpdateCheck::Outcomes outcomes;
    std::string failNames;
    if (!SplitAtSpace(arguments, outcomes.successName, failNames))
        return false;
    // The names are peeled off from the left: "win fail" fills two, "win fail err" three and "win
    // fail err why" four. Each failed split means that the text left over is the last name given.
    std::string errorNames;
    if (!SplitAtSpace(failNames.c_str(), outcomes.failName, errorNames))
        outcomes.failName = failNames;
    else if (!SplitAtSpace(errorNames.c_str(), outcomes.errorName, outcomes.reasonName))
        outcomes.errorName = errorNames;
    LauncherState& state = GetLauncherState();
    return state.updateCheck.Start(state, outcomes);
}

bool UpdateCommands::SetAvailableVersion(const char* arguments)
{
    return ShowTextOn(arguments, GetLauncherState().availableVersion) != nullptr;
}

bool UpdateCommands::Download(const char* arguments)
{
    std::string progressName;
    std::string rest;
    std::string installName;
    std::string skipName;
    if (IsEmpty(arguments))
        return false;
    // "bar" names the progress gadget alone, "bar inst" adds the install gadget and "bar inst
    // skip" fills all three; names not given stay empty.
    if (!SplitAtSpace(arguments, progressName, rest))
        progressName = arguments;
    else if (!SplitAtSpace(rest.c_str(), installName, skipName))
        installName = rest;
    LauncherState& state = GetLauncherState();
    // Each gadget is looked up only once the ones before it were found.
    Gadget* progress = state.FindGadgetByName(progressName.c_str());
    Gadget* install = progress != nullptr ? state.FindGadgetByName(installName.c_str()) : nullptr;
    Gadget* skip = install != nullptr ? state.FindGadgetByName(skipName.c_str()) : nullptr;
    // Called even when some are null: Arm prepares the gadgets up to the first missing one and
    // then returns false.
    return state.download.Arm(progress, install, skip);
}

bool UpdateCommands::SetDownloadProgressSize(const char* arguments)
{
    // The gadget's present text becomes the pattern for the figures, so it must carry its caption
    // before this command runs. The percent gadget works the same way.
    return NameDownloadGadget(arguments, &UpdateDownload::SetSizeGadget);
}

bool UpdateCommands::SetDownloadProgressPercent(const char* arguments)
{
    return NameDownloadGadget(arguments, &UpdateDownload::SetPercentGadget);
}

bool UpdateCommands::SetDownloadResult(const char* arguments)
{
    return NameDownloadGadget(arguments, &UpdateDownload::SetResultGadget);
}

bool UpdateCommands::InstallUpdate(const char* arguments)
{
    // Runs before the arguments are looked at, so the command works without gadget names too. The
    // result says whether the installer was started, not how the installation ended.
    const bool started = GetLauncherState().download.Install();
    std::string startedName;
    std::string failedName;
    if (SplitAtSpace(arguments, startedName, failedName))
        RunConsoleLine("show " + (started ? startedName : failedName));
    return started;
}

bool UpdateCommands::Exec(const char* arguments)
{
    if (IsEmpty(arguments))
        return false;
    const LauncherState& state = GetLauncherState();
    const std::string folder = state.workingFolder.CStr();
    std::string refusal;
    // The two successes return from inside the switch; each refusal leaves it with a text that is
    // logged and printed below.
    switch (ProgramStarter::Start(folder, arguments))
    {
    case ProgramStarter::Outcome::kStartedProgram:
    case ProgramStarter::Outcome::kOpenedDocument:
        return true;
    case ProgramStarter::Outcome::kNoWorkingFolder:
        refusal = "the working folder " + folder + " does not exist";
        break;
    case ProgramStarter::Outcome::kOutsideWorkingFolder:
        refusal = std::string(arguments) + " is outside the working folder " + folder;
        break;
    case ProgramStarter::Outcome::kNoSuchFile:
        refusal = std::string(arguments) + " is no file in the working folder " + folder;
        break;
    case ProgramStarter::Outcome::kNotStarted:
        refusal = std::string(arguments) + " could not be started";
        break;
    }
    // The log gets the refusal even when there is no overlay to print it on.
    LauncherLog(__LINE__, "    > [Exec] - not started: ", refusal.c_str());
    // Whoever typed the command reads why nothing started.
    if (auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay))
        console->Print(("exec: " + refusal).c_str());
    return false;
}
