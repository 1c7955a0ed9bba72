/*
 * Tests how a DLC provider ties its access rights and root folder to its mode.
 * InitSpecialFolders() fills the folder table from the sandbox, Reset() then opens access in the
 * default mode, and SetDlcMode() picks a root from the table. Each test keeps that order, with the
 * sandbox built first so that the folders resolve inside it. For the game folder a write check
 * supplied by the caller also decides whether writing and folder creation are allowed.
 */
#include "vfs/DlcProvider.h"
#include "vfs/SpecialFolders.h"

#include "support/SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    bool MayNotWrite()
    {
        return false;
    }

    bool MayWrite()
    {
        return true;
    }

    String DlcText(const std::string& text)
    {
        return String(text.c_str());
    }
}

TEST(DlcProvider, EveryAccessIsOffUntilReset)
{
    SpecialFolderSandbox sandbox;
    ASSERT_TRUE(InitSpecialFolders());
    DlcProvider dlc;
    const String file = DlcText(sandbox.Folder().Write("a.txt", "x"));
    const String folder = DlcText(sandbox.PathOf("config"));
    EXPECT_FALSE(dlc.CanRead() || dlc.CanWrite() || dlc.CanFind());
    EXPECT_FALSE(dlc.IsFile(file));
    EXPECT_FALSE(dlc.IsDirectory(folder));
    EXPECT_FALSE(dlc.CreateDirectory(DlcText(sandbox.PathOf("new"))));
    FileInfo info;
    EXPECT_EQ(dlc.FindFirst(folder, info), nullptr);
    // Not gated.
    EXPECT_TRUE(dlc.GetFileInfo(file, info));

    dlc.Reset();
    EXPECT_STREQ(dlc.GetRootPath().CStr(), GetSpecialFolder(SF_DLC_DEFAULT).CStr());
    EXPECT_EQ(dlc.GetDlcMode(), DM_DEFAULT);
    EXPECT_TRUE(dlc.CanRead() && dlc.CanWrite() && dlc.CanFind());
    EXPECT_TRUE(dlc.IsFile(file));
    EXPECT_TRUE(dlc.CreateDirectory(DlcText(sandbox.PathOf("new"))));
    std::unique_ptr<FindCursor> cursor = dlc.FindFirst(folder, info);
    EXPECT_NE(cursor, nullptr);
    EXPECT_TRUE(dlc.FindClose(cursor));
}

TEST(DlcProvider, ModesChooseTheirFoldersAndCreateThem)
{
    SpecialFolderSandbox sandbox;
    ASSERT_TRUE(InitSpecialFolders());
    DlcProvider dlc;
    dlc.Reset();

    ASSERT_TRUE(dlc.SetDlcMode(DM_USER));
    EXPECT_STREQ(dlc.GetRootPath().CStr(), GetSpecialFolder(SF_DLC_USER).CStr());
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("data/velmora/Dlc")));
    ASSERT_TRUE(dlc.SetDlcMode(DM_ALL_USERS));
    // DM_ALL_USERS shares its root with DM_DEFAULT, so the path alone does not tell the two modes
    // apart.
    EXPECT_STREQ(dlc.GetRootPath().CStr(), GetSpecialFolder(SF_DLC_DEFAULT).CStr());

    EXPECT_FALSE(dlc.SetDlcMode(DM_COUNT));
    EXPECT_FALSE(dlc.SetDlcMode(-1));
    // A refused mode, whether too high or negative, leaves the last accepted one in force.
    EXPECT_EQ(dlc.GetDlcMode(), DM_ALL_USERS);
    EXPECT_STREQ(DlcModeName(DM_GAME), "DM_GAME");
    EXPECT_EQ(DlcModeName(DM_COUNT), nullptr);
}

TEST(DlcProvider, TheSameModeAgainLeavesTheRootAlone)
{
    SpecialFolderSandbox sandbox;
    ASSERT_TRUE(InitSpecialFolders());
    DlcProvider dlc;
    dlc.Reset();
    ASSERT_TRUE(dlc.SetDlcMode(DM_USER));
    const std::string before = dlc.GetRootPath().CStr();

    // The user folder in the table now points elsewhere, so a root worked out again would differ
    // from the saved text. Setting the mode it already has must succeed without doing so.
    sandbox.SetVariable("XDG_DATA_HOME", sandbox.PathOf("other").c_str());
    ASSERT_TRUE(InitSpecialFolders());
    EXPECT_TRUE(dlc.SetDlcMode(DM_USER));
    EXPECT_EQ(dlc.GetRootPath().CStr(), before);
}

TEST(DlcProvider, TheGameFolderIsWritableOnlyWhenTheCheckAllowsIt)
{
    SpecialFolderSandbox sandbox;
    ASSERT_TRUE(InitSpecialFolders());
    const String gameDlc = GetSpecialFolder(SF_DLC_GAME);

    DlcProvider locked;
    locked.Reset();
    // The check is installed before the mode is chosen, because choosing DM_GAME is also the
    // moment the folder may be created.
    locked.SetGameWriteCheck(MayNotWrite);
    ASSERT_TRUE(locked.SetDlcMode(DM_GAME));
    EXPECT_STREQ(locked.GetRootPath().CStr(), gameDlc.CStr());
    EXPECT_TRUE(locked.CanRead());
    EXPECT_TRUE(locked.CanFind());
    EXPECT_FALSE(locked.CanWrite());
    EXPECT_FALSE(locked.CreateDirectory(DlcText(sandbox.PathOf("x"))));
    EXPECT_FALSE(locked.DeleteFile(DlcText(sandbox.Folder().Write("y", "y"))));
    // Choosing the mode succeeded, yet a refused write check means the missing folder was not
    // created. This also proves that the folder is still absent when the second provider starts.
    EXPECT_FALSE(std::filesystem::exists(gameDlc.CStr()));

    // Allowed, the missing game folder is created.
    DlcProvider open;
    open.Reset();
    open.SetGameWriteCheck(MayWrite);
    ASSERT_TRUE(open.SetDlcMode(DM_GAME));
    EXPECT_TRUE(open.CanWrite());
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("game/Dlc")));
}
