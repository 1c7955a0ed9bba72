/*
 * Works out the per-user and game folders once and serves them by index from a single static
 * table. InitSpecialFolders gathers the base folders from the environment, appends the application
 * name to the per-user ones, and then creates three of the results on disk. GetSpecialFolder and
 * IsUserAdministrator read the same table, without a lock, so it has to be filled before other
 * threads use it.
 */
#include "vfs/SpecialFolders.h"

#include "vfs/DiskFileSystem.h"

#include "core/SystemInfo.h"

#include <array>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr const char* kDlcFolder = "Dlc/";

    // Built on first use with empty strings, which is what GetSpecialFolder returns until
    // InitSpecialFolders has run.
    std::array<String, SF_COUNT>& Table()
    {
        static std::array<String, SF_COUNT> table;
        return table;
    }

    bool IsAbsolute(const char* path)
    {
        return path && path[0] == '/';
    }

    // An empty folder stays empty: adding the slash would turn "unknown" into the root folder.
    std::string WithSlash(std::string folder)
    {
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return folder;
    }

    std::string HomeFolder()
    {
        const char* home = std::getenv("HOME");
        if (IsAbsolute(home))
            return home;
        // Holds the strings that entry points to, so pw_dir is copied into the returned string
        // before the buffer goes. A user without an entry gives a result of 0 with found still
        // null, hence both tests.
        std::vector<char> buffer(16384);
        passwd entry;
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            IsAbsolute(found->pw_dir))
            return found->pw_dir;
        return std::string();
    }

    // $variable when it holds an absolute path, else $HOME/fallback; empty
    // when neither is known.
    std::string XdgFolder(const char* variable, const char* fallback)
    {
        const char* value = std::getenv(variable);
        if (IsAbsolute(value))
            return WithSlash(value);
        const std::string home = HomeFolder();
        return home.empty() ? std::string() : WithSlash(home + "/" + fallback);
    }

    std::string CurrentFolder()
    {
        std::vector<char> buffer(4096);
        // getcwd fails when the path and its terminator do not fit the buffer; the folder is then
        // empty.
        return getcwd(buffer.data(), buffer.size()) ? WithSlash(buffer.data()) : std::string();
    }

    String ToString(const std::string& text)
    {
        return String(text.c_str(), static_cast<std::uint32_t>(text.size()));
    }

    // Creates the folder and its missing parents, outermost first.
    bool CreateFolderTree(const String& folder)
    {
        if (folder.IsEmpty())
            return false;
        const std::string text(folder.CStr(), folder.Length());
        // The search starts at 1 to skip the root slash. For "/home/u/app/" the prefixes are
        // "/home", "/home/u" and "/home/u/app", so the trailing slash makes the loop create the
        // last folder too, and the final line finds it in place.
        for (std::size_t slash = text.find('/', 1); slash != std::string::npos; slash = text.find('/', slash + 1))
        {
            const String prefix = ToString(text.substr(0, slash));
            if (!DiskFileSystem::IsDirectory(prefix) && !DiskFileSystem::CreateDirectory(prefix))
                return false;
        }
        return DiskFileSystem::IsDirectory(folder) || DiskFileSystem::CreateDirectory(folder);
    }
}

bool InitSpecialFolders()
{
    const std::string app = std::string(GetApplicationFolderName().CStr()) + "/";
    const std::string current = CurrentFolder();
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
    const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share");
    const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache");
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string temp = WithSlash(IsAbsolute(tmpdir) ? tmpdir : "/tmp");

    std::array<String, SF_COUNT>& table = Table();
    // Clears what an earlier call left. Index 2 has no enumerator and stays empty.
    table = {};
    table[SF_CURRENT] = ToString(current);
    table[SF_COMMON_APP_DATA] = ToString(config + app);
    table[SF_LOCAL_APP_DATA] = data.empty() ? String() : ToString(data + app);
    table[SF_TEMP] = ToString(temp + app);
    table[SF_CACHE] = cache.empty() ? String() : ToString(cache + app);
    table[SF_DLC_DEFAULT] = ToString(config + app + kDlcFolder);
    // Built from the data entry, which must be set before this line.
    table[SF_DLC_USER] = ToString(std::string(table[SF_LOCAL_APP_DATA].CStr()) + kDlcFolder);
    table[SF_DLC_ALL_USERS] = table[SF_DLC_DEFAULT];
    table[SF_DLC_GAME] = ToString(current + kDlcFolder);

    // Stops at the first folder that fails, leaving the later ones uncreated, though the table is
    // already complete by then. The temporary and cache folders are not created here.
    return CreateFolderTree(table[SF_COMMON_APP_DATA]) && CreateFolderTree(table[SF_DLC_DEFAULT]) &&
           CreateFolderTree(table[SF_LOCAL_APP_DATA]);
}

String GetSpecialFolder(std::int32_t index)
{
    return index >= 0 && index < SF_COUNT ? Table()[static_cast<std::size_t>(index)] : String();
}

String GetApplicationFolderName()
{
    const String& name = GetSystemInfo().GetApplicationName();
    return name.IsEmpty() ? String("UNNAMED") : name;
}

bool IsUserAdministrator()
{
    // An existing DLC folder decides alone, even when the folder around it is writable. The parent
    // is asked just when the DLC folder is missing, since creating it needs write access there.
    const String dlc = GetSpecialFolder(SF_DLC_GAME);
    if (!dlc.IsEmpty() && access(dlc.CStr(), F_OK) == 0)
        return access(dlc.CStr(), W_OK) == 0;
    const String game = GetSpecialFolder(SF_CURRENT);
    return !game.IsEmpty() && access(game.CStr(), W_OK) == 0;
}
