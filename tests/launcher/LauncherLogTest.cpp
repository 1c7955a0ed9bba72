#include "launcher/LauncherLog.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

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

// Text the launcher did not write itself (a script's line, a console
// line, an address or an answer from a server) is logged whole and on its
// own line: control characters and bytes that are no UTF-8 are written as
// escapes, so that they neither break the line nor steer the terminal that
// shows standard error; every other character stays as it is.
TEST(LauncherLog, TextFromOutsideIsLoggedWholeWithItsControlCharactersEscaped)
{
    struct Case
    {
        std::string text;
        std::string logged;
    };
    const std::string address = "http://127.0.0.1:8765/" + std::string(5000, 'a') + "/update.dat";
    const Case cases[] = {
        {"http://x/\x1b[31mred\x01", "http://x/\\x1b[31mred\\x01"},
        {"two\nlines\r", "two\\nlines\\x0d"},
        {"tab\tdel\x7f", "tab\\tdel\\x7f"},
        {"Gr\u00FC\u00DFe \u65E5\u672C \\ ok", "Gr\u00FC\u00DFe \u65E5\u672C \\ ok"},
        {"c1 \xC2\x9B[31m", "c1 \\xc2\\x9b[31m"},
        {"lone \x9B, cut \xE6\x97 and \xFF", "lone \\x9b, cut \\xe6\\x97 and \\xff"},
        {address, address},
    };
    std::vector<std::string> lines;
    SetLauncherLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const Case& entry : cases)
        LauncherLog(3, "    > [CheckUpdate] - asking ", entry.text.c_str());
    SetLauncherLogSink(nullptr);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t index = 0; index < lines.size(); ++index)
        EXPECT_EQ(lines[index], "Launcher (0003) -     > [CheckUpdate] - asking " + cases[index].logged + "\n");

    // Warnings reach standard error escaped alike.
    TempFolder folder;
    ASSERT_TRUE(OpenLauncherLogFile(folder.PathOf("TolvLauncher.log")));
    ::testing::internal::CaptureStderr();
    LauncherWarn(9, "    > warning: ", "refused \x1b]0;title\x07");
    CloseLauncherLogFile();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Launcher (0009) -     > warning: refused \\x1b]0;title\\x07\n");
    EXPECT_EQ(folder.ReadText("TolvLauncher.log"), "Launcher (0009) -     > warning: refused \\x1b]0;title\\x07\n");
}
