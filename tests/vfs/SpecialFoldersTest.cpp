/*
 * Checks which folders InitSpecialFolders derives from the environment and which of them it
 * creates. The sandbox supplies the variables, so it has to exist, with any changes made, before
 * the initialisation runs; the folder table is read after that. Paths are compared as text, and
 * the disk is checked separately, since a folder can be listed without existing.
 */
#include "vfs/SpecialFolders.h"

#include "support/SpecialFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
    // Takes a plain integer so that tests can also ask for indices outside the table, which give
    // an empty string.
    std::string Folder(std::int32_t index)
    {
        return GetSpecialFolder(index).CStr();
    }

    std::string CurrentFolder()
    {
        // current_path() normally has no trailing separator, while the table's folders end in one.
        return std::filesystem::current_path().string() + "/";
    }
}

TEST(SpecialFolders, FollowTheXdgVariablesAndCreateTheSettingsAndSaveFolders)
{
    SpecialFolderSandbox sandbox;
    ASSERT_TRUE(InitSpecialFolders());

    EXPECT_EQ(Folder(SF_CURRENT), CurrentFolder());
    EXPECT_EQ(Folder(SF_COMMON_APP_DATA), sandbox.PathOf("config/velmora/"));
    // Index 2 lies inside the table but has no folder.
    EXPECT_EQ(Folder(2), "");
    EXPECT_EQ(Folder(SF_LOCAL_APP_DATA), sandbox.PathOf("data/velmora/"));
    EXPECT_EQ(Folder(SF_TEMP), sandbox.PathOf("tmp/velmora/"));
    EXPECT_EQ(Folder(SF_CACHE), sandbox.PathOf("cache/velmora/"));
    EXPECT_EQ(Folder(SF_DLC_DEFAULT), sandbox.PathOf("config/velmora/Dlc/"));
    EXPECT_EQ(Folder(SF_DLC_USER), sandbox.PathOf("data/velmora/Dlc/"));
    EXPECT_EQ(Folder(SF_DLC_ALL_USERS), Folder(SF_DLC_DEFAULT));
    EXPECT_EQ(Folder(SF_DLC_GAME), CurrentFolder() + "Dlc/");
    EXPECT_EQ(Folder(-1), "");
    EXPECT_EQ(Folder(SF_COUNT), "");

    // The XDG folders did not exist: their parents are made too. The
    // temporary and per-user DLC folders are left for later.
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("config/velmora/Dlc")));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("data/velmora")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("data/velmora/Dlc")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("tmp/velmora")));
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("cache/velmora")));
}

TEST(SpecialFolders, UnsetOrRelativeVariablesFallBackToTheHomeFolder)
{
    SpecialFolderSandbox sandbox;
    // A null, a relative and an empty value are tried here; none of them may be used as a base
    // folder, so the defaults below the home folder, or /tmp, apply.
    sandbox.SetVariable("XDG_CONFIG_HOME", nullptr);
    sandbox.SetVariable("XDG_DATA_HOME", "relative/data");
    sandbox.SetVariable("TMPDIR", "");
    sandbox.SetVariable("XDG_CACHE_HOME", nullptr);
    ASSERT_TRUE(InitSpecialFolders());

    EXPECT_EQ(Folder(SF_COMMON_APP_DATA), sandbox.PathOf("home/.config/velmora/"));
    EXPECT_EQ(Folder(SF_LOCAL_APP_DATA), sandbox.PathOf("home/.local/share/velmora/"));
    // This is outside the sandbox, so only the text is compared.
    EXPECT_EQ(Folder(SF_TEMP), "/tmp/velmora/");
    EXPECT_EQ(Folder(SF_CACHE), sandbox.PathOf("home/.cache/velmora/"));
    EXPECT_TRUE(std::filesystem::is_directory(sandbox.PathOf("home/.local/share/velmora")));
}

TEST(SpecialFolders, AnUnnamedApplicationUsesTheFolderUnnamed)
{
    SpecialFolderSandbox sandbox("");
    EXPECT_STREQ(GetApplicationFolderName().CStr(), "UNNAMED");
    ASSERT_TRUE(InitSpecialFolders());
    EXPECT_EQ(Folder(SF_LOCAL_APP_DATA), sandbox.PathOf("data/UNNAMED/"));
}

TEST(SpecialFolders, AFolderThatCannotBeCreatedFailsTheInitialisation)
{
    SpecialFolderSandbox sandbox;
    // A file where the configuration folder should go.
    sandbox.Folder().Write("config", "not a folder");
    EXPECT_FALSE(InitSpecialFolders());
    // The settings folder is handled before the save folder, and its failure ends the work, so
    // nothing is created under data.
    EXPECT_FALSE(std::filesystem::exists(sandbox.PathOf("data/velmora")));
}
