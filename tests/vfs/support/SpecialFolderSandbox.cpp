/*
 * Points process-wide state at a temporary folder and puts it back: the environment variables, the
 * current folder and the application name. The constructor saves the old name and folder before it
 * changes them, and SetVariable records a variable's old value before each change. Since this
 * state is shared by the whole process, sandboxes that overlap must be destroyed in reverse order
 * of their making.
 */
#include "SpecialFolderSandbox.h"

#include "core/SystemInfo.h"

#include <cstdlib>
#include <filesystem>

SpecialFolderSandbox::SpecialFolderSandbox(const char* applicationName)
    : savedApplicationName_(GetSystemInfo().GetApplicationName().CStr()),
      savedCurrentFolder_(std::filesystem::current_path().string())
{
    std::filesystem::create_directory(PathOf("game"));
    std::filesystem::current_path(PathOf("game"));
    SetVariable("HOME", PathOf("home").c_str());
    SetVariable("XDG_CONFIG_HOME", PathOf("config").c_str());
    SetVariable("XDG_DATA_HOME", PathOf("data").c_str());
    SetVariable("XDG_CACHE_HOME", PathOf("cache").c_str());
    SetVariable("XDG_CONFIG_DIRS", PathOf("system-config").c_str());
    SetVariable("TMPDIR", PathOf("tmp").c_str());
    GetSystemInfo().SetApplicationName(applicationName);
}

SpecialFolderSandbox::~SpecialFolderSandbox()
{
    GetSystemInfo().SetApplicationName(savedApplicationName_.c_str());
    // Leaves the temporary folder before folder_, destroyed after this body, removes it.
    std::filesystem::current_path(savedCurrentFolder_);
    // Newest first, so a variable set twice, once by the constructor and once by a test, ends with
    // its value from before the sandbox.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void SpecialFolderSandbox::SetVariable(const char* name, const char* value)
{
    const char* old = std::getenv(name);
    // Copies the text before setenv can invalidate the pointer; nullopt keeps "unset" apart from
    // "empty".
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}
