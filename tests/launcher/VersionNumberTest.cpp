/*
 * Pins down how two dotted version texts are compared, part by part from the left, and what that
 * comparison logs. Both tests set a log sink before calling CompareVersions and clear it with a
 * null one afterwards, so that it does not reach later tests.
 */
#include "launcher/LauncherLog.h"
#include "launcher/VersionNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VersionNumber, TheSecondVersionIsNewerOnlyWhenItsFirstDifferingPartIsGreater)
{
    struct Case
    {
        const char* installed;
        const char* available;
        bool newer;
    };
    // In the second row 5 against 4 decides, so the later 9s do not matter; in the last the 1 is
    // the 21st character and is not read.
    const Case cases[] = {
        {"1.0.0.9", "1.0.1.0", true},
        {"1.5.0.0", "1.4.9.9", false},
        {"2.3.4.5", "2.3.4.5", false},
        // Parts above 255 keep their order.
        {"1.0.0.0", "1.0.0.256", true},
        {"1.0.0.255", "1.0.0.256", true},
        {"1.0.0.4294967295", "1.0.0.99999999999", false},
        // Missing parts are 0; a part is its leading digits.
        {"1.0", "1.0.0.0", false},
        {"1.0.0.0", "1.0.0.1x", true},
        {"1.0.0.0.9", "1.0.0.0", false},
        // Only the first 19 characters count.
        {"1.0.0.00000000000000", "1.0.0.000000000000001", false},
    };
    SetLauncherLogSink([](const std::string&) {});
    for (const Case& entry : cases)
        EXPECT_EQ(CompareVersions(String(entry.installed), String(entry.available)), entry.newer)
            << entry.installed << " -> " << entry.available;
    SetLauncherLogSink(nullptr);
    EXPECT_EQ(VersionNumber("7.8.9.10").Part(3), 10u);
    EXPECT_EQ(VersionNumber(nullptr).Part(0), 0u);
}

TEST(VersionNumber, TheComparisonIsLogged)
{
    std::vector<std::string> lines;
    SetLauncherLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(CompareVersions(String("1.5.0.0"), String("1.4.9.9")));
    // Cleared before the assertions: ASSERT_EQ can leave the test early, and the sink holds a
    // reference to the local lines.
    SetLauncherLogSink(nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("  Comparing Versions:\n"), std::string::npos);
    EXPECT_NE(lines[1].find("    > 1.5.0.0\n"), std::string::npos);
    EXPECT_NE(lines[2].find("    > 1.4.9.9\n"), std::string::npos);
    EXPECT_NE(lines[3].find("    > [older/equal]\n"), std::string::npos);
}
