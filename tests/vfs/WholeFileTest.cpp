#include "vfs/ResourceManager.h"
#include "vfs/WholeFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The path is lowered before the look-up, as pack aliases are; files authored
// with capitals still load, found on disk whatever case the name is given in.
TEST(WholeFile, MixedCaseNamesLoadInAnyCaseAndFailuresHoldNothing)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.PathOf("Data/Models"));
    folder.Write("Data/Models/Ship.BML", "hull");
    folder.Write("Empty.txt", "");
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));

    for (const char* path :
         {"root://Data/Models/Ship.BML", "root://data/models/ship.bml", "root://DATA\\MODELS\\SHIP.bml"})
    {
        WholeFile whole;
        ASSERT_TRUE(whole.Load(String(path))) << path;
        EXPECT_EQ(whole.Size(), 4u);
        EXPECT_STREQ(whole.Text(), "hull");
    }

    WholeFile whole;
    ASSERT_TRUE(whole.Load(String("root://Data/Models/Ship.BML")));
    for (const char* path : {"root://Data/Models/Missing.BML", "root://Empty.txt"})
    {
        EXPECT_FALSE(whole.Load(String(path))) << path;
        EXPECT_EQ(whole.Data(), nullptr);
        EXPECT_EQ(whole.Size(), 0u);
    }
}
