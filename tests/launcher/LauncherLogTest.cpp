#include "launcher/LauncherLog.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Without a sink every line goes to the log file, the lines written before
// it was opened first; only warnings reach standard error.
TEST(LauncherLog, ProgressGoesToTheFileAndOnlyWarningsToStandardError)
{
    TempFolder folder;
    ::testing::internal::CaptureStderr();
    LauncherLog(12, "  > LoadLanguage()");
    ASSERT_TRUE(OpenLauncherLogFile(folder.PathOf("TolvLauncher.log")));
    LauncherLog(-44, "Version: ", "0.9.132");
    LauncherWarn(7, "    > warning: ", "Scripts/play.lns is missing");
    CloseLauncherLogFile();
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "Launcher (0007) -     > warning: Scripts/play.lns is missing\n");
    EXPECT_EQ(folder.ReadText("TolvLauncher.log"), "Launcher (0012) -   > LoadLanguage()\n"
                                                   "Launcher (-044) - Version: 0.9.132\n"
                                                   "Launcher (0007) -     > warning: Scripts/play.lns is missing\n");

    // A file that cannot be made drops the lines instead of keeping them.
    EXPECT_FALSE(OpenLauncherLogFile(folder.PathOf("missing/TolvLauncher.log")));
    ::testing::internal::CaptureStderr();
    LauncherLog(1, "dropped");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(OpenLauncherLogFile(folder.PathOf("again.log")));
    CloseLauncherLogFile();
    EXPECT_EQ(folder.ReadText("again.log"), "");
}
