/*
 * Decides where a path given to `exec` leads and starts what is there. Start turns both the
 * working folder and the target into real absolute paths before it compares them, so a link or
 * `..` is judged by where it ends up. The target's execute permission then chooses between a child
 * process and the desktop's program.
 */
#include "launcher/ProgramStarter.h"

#include "platform/ChildProcess.h"
#include "platform/ShellOpen.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::string WithForwardSlashes(std::string path)
    {
        for (char& character : path)
        {
            if (character == '\\')
                character = '/';
        }
        return path;
    }

    // The absolute path with every link resolved; empty when it does not exist.
    std::string RealPath(const std::string& path)
    {
        char resolved[PATH_MAX];
        return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
    }
}

ProgramStarter::Outcome ProgramStarter::Start(const std::string& workingFolder, const std::string& path)
{
    const std::string folder = RealPath(workingFolder.empty() ? std::string(".") : WithForwardSlashes(workingFolder));
    const std::string relative = WithForwardSlashes(path);
    if (folder.empty())
        return Outcome::kNoWorkingFolder;
    if (relative.empty())
        return Outcome::kNoSuchFile;
    if (relative.front() == '/')
        return Outcome::kOutsideWorkingFolder;
    const std::string target = RealPath(folder + "/" + relative);
    if (target.empty())
        return Outcome::kNoSuchFile;
    // The closing slash keeps out a sibling folder: for /opt/app, the target /opt/apple/run does
    // not begin with /opt/app/. The root is already its own slash.
    const std::string inside = folder == "/" ? folder : folder + "/";
    if (target.size() <= inside.size() || target.compare(0, inside.size(), inside) != 0)
        return Outcome::kOutsideWorkingFolder;
    struct stat info{};
    if (stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return Outcome::kNoSuchFile;

    if (access(target.c_str(), X_OK) == 0)
    {
        const pid_t child = ChildProcess::SpawnProgram(target, {}, folder);
        if (child < 0)
            return Outcome::kNotStarted;
        // The launcher does not wait for the program to end; its exit is collected in the
        // background.
        ChildProcess::ReapInBackground(child);
        return Outcome::kStartedProgram;
    }
    return ShellOpen::Open(target.c_str()) ? Outcome::kOpenedDocument : Outcome::kNotStarted;
}
