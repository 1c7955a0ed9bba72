#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log's lines without their time stamps; a line without a stamp of the
// form "2026-12-17 05:40:12.345 " fails the test.
std::vector<std::string> UnstampedLines(const std::filesystem::path& path)
{
    static const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)$)");
    std::vector<std::string> lines;
    std::istringstream in(FileText(path));
    for (std::string line; std::getline(in, line);)
    {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
        lines.push_back(match.size() > 1 ? match[1].str() : line);
    }
    return lines;
}

class DebugOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override
    {
        DebugOutput::CloseLogFile();
        std::filesystem::remove_all(folder);
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tolv-debug-output-" + std::to_string(getpid()));
    const std::filesystem::path log = folder / "Program.log";
};
} // namespace

// The log is process-wide, so one test walks through its life: the lines
// written before the program names its log wait for it (the newest of them,
// each on a line of its own and stamped when written), later ones follow at
// once, and a log that cannot be written takes nothing more.
TEST_F(DebugOutputTest, LinesWaitForTheLogFileThenGoStraightInto)
{
    DebugOutput::Write("the first, crowded out");
    for (std::size_t line = 1; line < DebugOutput::kHeldBackLines; ++line)
        DebugOutput::Write(("early " + std::to_string(line) + "\n").c_str());
    DebugOutput::Write("the last before the file");
    ASSERT_TRUE(DebugOutput::OpenLogFile(log.string()));
    DebugOutput::Write("after");

    std::vector<std::string> expected;
    for (std::size_t line = 1; line < DebugOutput::kHeldBackLines; ++line)
        expected.push_back("early " + std::to_string(line));
    expected.push_back("the last before the file");
    expected.push_back("after");
    EXPECT_EQ(UnstampedLines(log), expected);

    const std::string before = FileText(log);
    EXPECT_FALSE(DebugOutput::OpenLogFile((folder / "missing" / "Program.log").string()));
    DebugOutput::Write("dropped");
    EXPECT_EQ(FileText(log), before);
}

// What the program writes to its standard error reaches the terminal as it
// was written and the log line by line, however the writes cut the lines;
// the lines for the developer reach the log alone.
TEST_F(DebugOutputTest, TheStandardErrorGoesOnToTheTerminalAndIntoTheLog)
{
    const std::filesystem::path terminal = folder / "terminal";
    std::fflush(stderr);
    const int savedError = dup(STDERR_FILENO);
    const int terminalFile = open(terminal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(terminalFile, 0);
    ASSERT_EQ(dup2(terminalFile, STDERR_FILENO), STDERR_FILENO);
    close(terminalFile);

    ASSERT_TRUE(DebugOutput::OpenLogFile(log.string()));
    ASSERT_TRUE(DebugOutput::CopyStandardError());
    std::fprintf(stderr, "User stream queue holds %u seconds already\n", 2u);
    std::fputs("a line in ", stderr);
    std::fputs("two writes\nand an unfinished one", stderr);
    DebugOutput::Write("for the developer");
    DebugOutput::WriteFormatted("Autopilot: %s", "engaged");
    DebugOutput::WriteFormatted("%s", std::string(2 * DebugOutput::kFormattedLineLimit, 'x').c_str());
    DebugOutput::RestoreStandardError();
    std::fputs("after the copy\n", stderr);
    // Without a lock, as a signal handler writes: after the lines before
    // it, none of them overwritten, its stamp the same local time.
    DebugOutput::WriteAtOnce("at once");

    std::fflush(stderr);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    EXPECT_EQ(FileText(terminal), "User stream queue holds 2 seconds already\na line in two writes\nand an unfinished "
                                  "oneafter the copy\nat once\n");
    EXPECT_EQ(UnstampedLines(log),
              (std::vector<std::string>{"User stream queue holds 2 seconds already", "a line in two writes",
                                        "for the developer", "Autopilot: engaged",
                                        std::string(DebugOutput::kFormattedLineLimit - 1, 'x'), "and an unfinished one",
                                        "at once"}));
    const std::string text = FileText(log);
    const std::size_t last = text.rfind("at once");
    const std::size_t before = text.rfind('\n', text.rfind('\n', last) - 1);
    // Stamps to the minute: the two lines were written within the same one,
    // or the minute turned between them.
    const std::string stamp = text.substr(last - 24, 16);
    const std::string earlier = text.substr(before + 1, 16);
    EXPECT_TRUE(stamp == earlier || stamp > earlier) << earlier << " then " << stamp;
}

// A flood of warnings fills the log only up to its limit, which its last
// line names.
TEST_F(DebugOutputTest, TheLogStopsAtItsLimitSayingSo)
{
    constexpr std::uintmax_t kLimit = 400;
    ASSERT_TRUE(DebugOutput::OpenLogFile(log.string(), kLimit));
    for (int line = 0; line < 100; ++line)
        DebugOutput::Write(("warning " + std::to_string(line)).c_str());
    const std::vector<std::string> lines = UnstampedLines(log);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "warning 0");
    EXPECT_EQ(lines.back(), "The log file is full: later lines go to the terminal only.");
    EXPECT_LE(std::filesystem::file_size(log), kLimit + 100);

    // A new log starts empty again.
    ASSERT_TRUE(DebugOutput::OpenLogFile(log.string(), kLimit));
    DebugOutput::Write("fresh");
    EXPECT_EQ(UnstampedLines(log), std::vector<std::string>{"fresh"});
}
