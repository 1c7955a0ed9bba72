#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// The log is process-wide, so one test walks through its life: the lines
// written before the program names its log wait for it (the newest of them,
// each on a line of its own), later ones follow at once, and a log that
// cannot be written takes nothing more.
TEST(DebugOutputTest, LinesWaitForTheLogFileThenGoStraightInto)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tolv-debug-output-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "Program.log";

    DebugOutput::Write("the first, crowded out");
    for (std::size_t line = 1; line < DebugOutput::kHeldBackLines; ++line)
        DebugOutput::Write(("early " + std::to_string(line) + "\n").c_str());
    DebugOutput::Write("the last before the file");
    ASSERT_TRUE(DebugOutput::OpenLogFile(log.string()));
    DebugOutput::Write("after");

    std::string expected;
    for (std::size_t line = 1; line < DebugOutput::kHeldBackLines; ++line)
        expected += "early " + std::to_string(line) + "\n";
    expected += "the last before the file\nafter\n";
    EXPECT_EQ(FileText(log), expected);

    EXPECT_FALSE(DebugOutput::OpenLogFile((folder / "missing" / "Program.log").string()));
    DebugOutput::Write("dropped");
    EXPECT_EQ(FileText(log), expected);
    DebugOutput::CloseLogFile();
    std::filesystem::remove_all(folder);
}
