/*
 * Checks which script names become a path under Scripts, and that running a refused name logs
 * exactly one line.
 */
#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LauncherScript, OnlyPlainNamesBecomeScriptPaths)
{
    EXPECT_STREQ(LauncherScript::PathFor("Skip_Button-2.eng").CStr(), "Scripts/Skip_Button-2.eng.lns");
    // The last name uses only an allowed character and fails on length alone: 256 is refused, 255
    // passes below.
    for (const std::string& name : {std::string(), std::string("../secret"), std::string("a/b"), std::string("a\\b"),
                                    std::string(".."), std::string("a b"), std::string("a%s"), std::string(256, 'a')})
    {
        EXPECT_FALSE(LauncherScript::IsSafeName(name.c_str())) << name;
        EXPECT_TRUE(LauncherScript::PathFor(name.c_str()).IsEmpty()) << name;
    }
    EXPECT_TRUE(LauncherScript::IsSafeName(std::string(255, 'a').c_str()));
    EXPECT_FALSE(LauncherScript::IsSafeName(nullptr));
    std::vector<std::string> lines;
    SetLauncherLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(LauncherScript::Run("../OnStart"));
    // The sink refers to the local vector, so it is cleared before the ASSERT can leave the test
    // early.
    SetLauncherLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("  > refused script name: ../OnStart"), std::string::npos);
}
