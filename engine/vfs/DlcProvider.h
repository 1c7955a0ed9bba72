#pragma once

#include "vfs/DiskProvider.h"

#include <cstdint>

// Where downloaded content lives; vfs.ini names the mode.
enum DlcMode : std::int32_t
{
    DM_DEFAULT = 0,   // the shared configuration folder's "Dlc/"
    DM_USER = 1,      // the user's data folder's "Dlc/"
    DM_ALL_USERS = 2, // the same folder as DM_DEFAULT
    DM_GAME = 3,      // the game folder's "Dlc/", writable only for users who may change it
    DM_COUNT = 4,
};

// "DM_DEFAULT" and so on; null for a value outside the table.
const char* DlcModeName(std::int32_t mode);
// The mode of that name; DM_DEFAULT for null or an unknown name.
std::int32_t FindDlcMode(const char* name);

// "dlc://": a disk folder chosen by the DLC mode, whose reading, writing and
// listing can each be switched off. Constructed with every access off until
// Reset gives it the default folder.
class DlcProvider : public DiskProvider
{
public:
    // Decides whether the DM_GAME folder may be written.
    using WriteCheck = bool (*)();

    DlcProvider() : DiskProvider("dlc", "") {}

    bool CanRead() const override { return readable_; }
    bool CanWrite() const override { return writable_; }
    bool CanFind() const override { return findable_; }
    void SetRootPath(const String&) override {}

    // Moves to the folder of the mode and creates it when it may be written.
    // The same mode again changes nothing.
    bool SetDlcMode(std::int32_t mode);
    std::int32_t GetDlcMode() const { return mode_; }
    // The default folder, DM_DEFAULT and every access on.
    void Reset();
    // IsUserAdministrator unless replaced.
    void SetGameWriteCheck(WriteCheck check) { gameWriteCheck_ = check; }

    bool CreateDirectory(const String& path) override;
    bool CreateDirectories(const String& path, std::uint32_t existing) override;
    bool IsDirectory(const String& path) override;
    bool RemoveDirectory(const String& path) override;
    bool RemoveTree(const String& path) override;
    bool IsFile(const String& path) override;
    bool DeleteFile(const String& path) override;
    std::unique_ptr<FindCursor> FindFirst(const String& path, FileInfo& info) override;
    bool FindNext(FindCursor* cursor, FileInfo& info) override;
    bool FindClose(std::unique_ptr<FindCursor>& cursor) override;
    bool GetFreeSpace(const String& path, FreeSpace& space) override;

private:
    std::int32_t mode_ = DM_DEFAULT;
    WriteCheck gameWriteCheck_ = nullptr;
};
