#pragma once

// The console commands of the update, installation and program start. Each
// takes the rest of its console line and returns true when done; they work
// on the launcher's state record.
namespace UpdateCommands
{
    bool SetRegPath(const char* arguments);
    bool SetInstalledExePath(const char* arguments);
    bool SetWorkingDir(const char* arguments);
    bool SetUpdatePath(const char* arguments);
    // "<gadget>": shows the installed version on the gadget.
    bool SetVersion(const char* arguments);
    // "<installed gadget> <not installed gadget>".
    bool Installed(const char* arguments);
    // "<success window> <fail gadget> [<error gadget>]": starts the check,
    // which shows one of them once the server answered; false when it could
    // not start (the error gadget is shown then).
    bool CheckUpdate(const char* arguments);
    // "<gadget>": shows the version the update server offers on the gadget.
    bool SetAvailableVersion(const char* arguments);
    // "<progress> <install> <skip>".
    bool Download(const char* arguments);
    bool SetDownloadProgressSize(const char* arguments);
    bool SetDownloadProgressPercent(const char* arguments);
    // "<gadget>": tells why a download did not finish.
    bool SetDownloadResult(const char* arguments);
    // "[<started gadget> <failed gadget>]": runs the downloaded installer
    // and shows the gadget that tells how that went.
    bool InstallUpdate(const char* arguments);
    // "<path>" inside the working folder.
    bool Exec(const char* arguments);
}
