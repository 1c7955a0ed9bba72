/*
 * Turns script names into paths and runs the files through the console. The path comes from
 * PathFor, which yields an empty one for a name IsSafeName refuses. Run is the core; RunLogged
 * frames it with log lines, and RunIfPresent and RunReported build on RunLogged, the one looking
 * for the file beforehand, the other looking for the cause afterwards.
 */
#include "launcher/LauncherScript.h"

#include "launcher/LauncherLog.h"

#include "app/Console.h"
#include "vfs/ResourceManager.h"

#include <cstring>

namespace
{
    // Longer names cannot be gadget names or locale postfixes.
    constexpr std::size_t kMaxNameLength = 255;

    // Slashes, backslashes, colons and spaces fail, so a name stays a single file name below
    // "Scripts/".
    bool IsNameCharacter(char character)
    {
        return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
               (character >= 'A' && character <= 'Z') || character == '_' || character == '-' || character == '.';
    }
}

bool LauncherScript::IsSafeName(const char* name)
{
    // Two dots in a row are refused anywhere, as in "a..b"; single ones, as in "v1.2", pass.
    if (name == nullptr || name[0] == '\0' || std::strstr(name, "..") != nullptr)
        return false;
    std::size_t length = 0;
    for (; name[length] != '\0'; ++length)
    {
        // A name of 255 characters passes; a 256th is met with length at 255 and the name is
        // refused.
        if (length == kMaxNameLength || !IsNameCharacter(name[length]))
            return false;
    }
    return true;
}

String LauncherScript::PathFor(const char* name)
{
    if (!IsSafeName(name))
        return String();
    String path("Scripts/");
    path.Append(name, static_cast<std::uint32_t>(std::strlen(name)));
    path.Append(".lns", 4);
    return path;
}

bool LauncherScript::Run(const char* name)
{
    const String path = PathFor(name);
    if (path.IsEmpty())
    {
        LauncherLog(__LINE__, "  > refused script name: ", name != nullptr ? name : "");
        return false;
    }
    Console* console = GetConsole();
    return console != nullptr && console->ExecuteFile(path.CStr(), nullptr, 0) > 0;
}

bool LauncherScript::RunLogged(const char* opening, const char* closing, const char* name)
{
    LauncherLog(__LINE__, opening, PathFor(name).CStr());
    const bool ran = Run(name);
    LauncherLog(__LINE__, closing, ran ? "[done]" : "[failed]");
    return ran;
}

bool LauncherScript::RunIfPresent(const char* opening, const char* closing, const char* name)
{
    const String path = PathFor(name);
    // A refused name skips this branch and reaches RunLogged, so that Run logs the refusal.
    if (!path.IsEmpty() && !GetResourceManager().FileExists(path, false))
    {
        LauncherLog(__LINE__, opening, path.CStr());
        LauncherLog(__LINE__, closing, "[no script]");
        return false;
    }
    return RunLogged(opening, closing, name);
}

std::string LauncherScript::RunReported(const char* opening, const char* closing, const char* name)
{
    if (RunLogged(opening, closing, name))
        return std::string();
    // The cause is sought only after a failure, the name first, so an empty path is never looked
    // up as a file.
    const String path = PathFor(name);
    std::string problem;
    if (path.IsEmpty())
        problem = std::string("no script can be named \"") + (name != nullptr ? name : "") + "\"";
    else if (!GetResourceManager().FileExists(path, false))
        problem = std::string(path.CStr()) + " is missing";
    else
        problem = std::string(path.CStr()) + " ran no command";
    LauncherWarn(__LINE__, "    > warning: ", problem.c_str());
    return problem;
}
