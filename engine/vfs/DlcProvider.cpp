/*
 * Puts access flags in front of the disk operations: each override here checks its flag first and
 * otherwise answers false or null without touching the disk. SetDlcMode and Reset choose the root
 * folder and set the flags together.
 */
#include "vfs/DlcProvider.h"

#include "vfs/SpecialFolders.h"

#include <cstring>

namespace
{
    // Indexed by mode value, so the order must follow DlcMode, as must the names below.
    constexpr SpecialFolder kFolderOfMode[DM_COUNT] = {SF_DLC_DEFAULT, SF_DLC_USER, SF_DLC_ALL_USERS, SF_DLC_GAME};
}

const char* DlcModeName(std::int32_t mode)
{
    static const char* const kNames[DM_COUNT] = {"DM_DEFAULT", "DM_USER", "DM_ALL_USERS", "DM_GAME"};
    return mode >= 0 && mode < DM_COUNT ? kNames[mode] : nullptr;
}

std::int32_t FindDlcMode(const char* name)
{
    // A null name skips the loop. The comparison is case-sensitive, so "dm_user" gives DM_DEFAULT.
    for (std::int32_t mode = 0; name && mode < DM_COUNT; ++mode)
    {
        if (std::strcmp(DlcModeName(mode), name) == 0)
            return mode;
    }
    return DM_DEFAULT;
}

bool DlcProvider::SetDlcMode(std::int32_t mode)
{
    if (mode_ < 0 || mode_ >= DM_COUNT)
        return false;
    // Returns before the flags are set: on a new provider, asking for DM_DEFAULT leaves access
    // off, and Reset is what turns it on.
    if (mode == mode_)
        return true;
    if (mode < 0 || mode >= DM_COUNT)
        return false;
    root_ = GetSpecialFolder(kFolderOfMode[mode]);
    mode_ = mode;
    // The check runs for DM_GAME alone; other modes are writable without asking.
    writable_ = mode != DM_GAME || (gameWriteCheck_ ? gameWriteCheck_() : IsUserAdministrator());
    readable_ = true;
    findable_ = true;
    // Needs writable_ decided first. Failing to create the folder does not fail the switch.
    if (writable_ && !DiskProvider::IsDirectory(root_))
        DiskProvider::CreateDirectory(root_);
    return true;
}

// Creates no folder and keeps the write check that was set.
void DlcProvider::Reset()
{
    root_ = GetSpecialFolder(SF_DLC_DEFAULT);
    mode_ = DM_DEFAULT;
    readable_ = true;
    writable_ = true;
    findable_ = true;
}

bool DlcProvider::CreateDirectory(const String& path)
{
    return writable_ && DiskProvider::CreateDirectory(path);
}

bool DlcProvider::CreateDirectories(const String& path, std::uint32_t existing)
{
    return writable_ && DiskProvider::CreateDirectories(path, existing);
}

bool DlcProvider::IsDirectory(const String& path)
{
    return readable_ && DiskProvider::IsDirectory(path);
}

bool DlcProvider::RemoveDirectory(const String& path)
{
    return writable_ && DiskProvider::RemoveDirectory(path);
}

bool DlcProvider::RemoveTree(const String& path)
{
    return writable_ && DiskProvider::RemoveTree(path);
}

bool DlcProvider::IsFile(const String& path)
{
    return readable_ && DiskProvider::IsFile(path);
}

bool DlcProvider::DeleteFile(const String& path)
{
    return writable_ && DiskProvider::DeleteFile(path);
}

std::unique_ptr<FindCursor> DlcProvider::FindFirst(const String& path, FileInfo& info)
{
    return findable_ ? DiskProvider::FindFirst(path, info) : nullptr;
}

bool DlcProvider::FindNext(FindCursor* cursor, FileInfo& info)
{
    return findable_ && DiskProvider::FindNext(cursor, info);
}

bool DlcProvider::FindClose(std::unique_ptr<FindCursor>& cursor)
{
    // While listing is off the cursor stays with the caller, unclosed.
    if (!findable_)
        return false;
    return DiskProvider::FindClose(cursor);
}

bool DlcProvider::GetFreeSpace(const String& path, FreeSpace& space)
{
    return readable_ && DiskProvider::GetFreeSpace(path, space);
}
