/*
 * Checks a command console from single lines up to whole files of lines and a saved history. Most
 * tests register a variable by its address or a function as a command, run lines, and compare the
 * output text with what the variable or the function received. A line starting with @ runs a file,
 * whose lines pass through the same console and may run further files. The history is kept newest
 * first, is browsed with a cursor that rests at -1, and is written out when a console is
 * destroyed.
 */
#include "app/Console.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"

#include "support/SettingsFolderTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // A command callback receives nothing but its argument text, so it has no fixture to write to
    // and records here instead.
    std::vector<std::string> g_commandArguments;

    // Copies the text, so it can be compared after the call whatever becomes of the console's
    // buffer.
    bool RecordArguments(const char* arguments)
    {
        g_commandArguments.emplace_back(arguments);
        return true;
    }

    // Returning false turns the output into an error, but the line still counts as a known
    // command.
    bool Refuse(const char*)
    {
        return false;
    }

    class ConsoleTest : public SettingsFolderTest
    {
    protected:
        void SetUp() override
        {
            SettingsFolderTest::SetUp();
            // The list is global and would otherwise carry the arguments of an earlier test over.
            g_commandArguments.clear();
        }

        // The output line of one console line, run with history.
        std::string Run(const char* line)
        {
            // Zeroed, so a line that writes no output comes back as an empty string.
            char output[512] = {};
            console.Execute(line, output, sizeof(output), true);
            return output;
        }

        // Declared after the sandbox: the console saves its history there
        // when it goes.
        Console console;
    };
}

TEST_F(ConsoleTest, VariablesAreShownAndSetWithTheirOutputLines)
{
    // The console writes straight into these locals. As a fixture member it outlives them, so no
    // line naming them may run once the test body has ended.
    float speed = 1.0f;
    bool god = false;
    ASSERT_TRUE(console.RegisterFloat("speed", "Player speed", &speed));
    ASSERT_TRUE(console.RegisterBool("god", "Invulnerable", &god));

    EXPECT_EQ(Run("speed 2.5"), "speed = 2.500000 [set] - Player speed");
    EXPECT_FLOAT_EQ(speed, 2.5f);
    EXPECT_EQ(Run("speed"), "speed = 2.500000 [current value] - Player speed");
    // Blanks before the name and before the value are skipped, and words after the value are
    // ignored.
    EXPECT_EQ(Run("  speed   4   ignored"), "speed = 4.000000 [set] - Player speed");
    EXPECT_FLOAT_EQ(speed, 4.0f);

    // A number other than 0 is stored as true and therefore shown as 1, not as the 5 that was
    // typed.
    EXPECT_EQ(Run("god 5"), "god = 1 [set] - Invulnerable");
    EXPECT_TRUE(god);
    EXPECT_EQ(Run("god 0"), "god = 0 [set] - Invulnerable");
    EXPECT_FALSE(god);

    // An unknown name is answered with the whole line, its arguments included.
    EXPECT_EQ(Run("fly 1"), "fly 1 - unknown command!!");
    // A line too long for the output is cut, never the verdict; nor a
    // character of several bytes.
    char output[32] = {};
    // 32 bytes hold 31 characters and the terminator. The verdict takes 20 and the dots 3, which
    // leaves 8 for the line: "abcdefgh".
    EXPECT_FALSE(console.Execute("abcdefghijklmnopqrstuvwxyz", output, sizeof(output), false));
    EXPECT_STREQ(output, "abcdefgh... - unknown command!!");
    // The eighth byte is the first half of a two-byte character, so the cut moves back to 7 bytes
    // and one byte of the buffer stays unused.
    EXPECT_FALSE(console.Execute("abcdefg\xC3\xA9xyz", output, sizeof(output), false));
    EXPECT_STREQ(output, "abcdefg... - unknown command!!");
    // A null output of size 0 is allowed, here and below: the line runs and only the returned
    // verdict tells how it went.
    EXPECT_FALSE(console.Execute("fly 1", nullptr, 0, false));
    EXPECT_FALSE(console.Execute("", nullptr, 0, true));
    EXPECT_FALSE(console.Execute(nullptr, nullptr, 0, true));
    EXPECT_TRUE(console.Execute("speed 3", nullptr, 0, false));
}

TEST_F(ConsoleTest, CommandsReceiveTheRestOfTheirLine)
{
    ASSERT_TRUE(console.RegisterCommand("echo", "Echoes", RecordArguments));
    ASSERT_TRUE(console.RegisterCommand("fail", "Always fails", Refuse));

    // No callback address: it means nothing to the user.
    EXPECT_EQ(Run("echo 1 2 3"), "echo [executed] - Echoes");
    EXPECT_EQ(Run("echo"), "echo [executed] - Echoes");
    Run("echo  two blanks");
    // A single blank after the name is the separator and the rest is passed on untouched, so a
    // second blank reaches the command. Without arguments the command gets an empty string, not
    // null.
    EXPECT_EQ(g_commandArguments, (std::vector<std::string>{"1 2 3", "", " two blanks"}));

    EXPECT_EQ(Run("fail now"), "fail = [error] - Always fails");
    // The result of Execute says whether the line named something known, not whether the command
    // succeeded.
    EXPECT_TRUE(console.Execute("fail", nullptr, 0, false));
}

TEST_F(ConsoleTest, IntegersAreReadOverTheirFullWidthAndClamped)
{
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    ASSERT_TRUE(console.RegisterI8("i8", "", &i8));
    ASSERT_TRUE(console.RegisterU8("u8", "", &u8));
    ASSERT_TRUE(console.RegisterI16("i16", "", &i16));
    ASSERT_TRUE(console.RegisterU16("u16", "", &u16));
    ASSERT_TRUE(console.RegisterI32("i32", "", &i32));
    ASSERT_TRUE(console.RegisterU32("u32", "", &u32));
    ASSERT_TRUE(console.RegisterI64("i64", "", &i64));
    ASSERT_TRUE(console.RegisterU64("u64", "", &u64));

    // Each line is paired with the value shown after it is held to the range of its type: 300 in a
    // signed byte gives 127, where keeping the low bits would give 44. Negative numbers become 0
    // in unsigned kinds. Reading stops at the first character that is no digit, so "-42abc" is -42
    // and "x" is 0.
    const struct
    {
        const char* line;
        const char* shown;
    } cases[] = {
        // The narrow kinds too, where they once kept the low bits.
        {"i8 300", "127"},
        {"i8 -300", "-128"},
        {"u8 -1", "0"},
        {"u8 256", "255"},
        {"i16 70000", "32767"},
        {"u16 -2", "0"},
        {"u16 99999999999", "65535"},
        {"i32 -42abc", "-42"},
        {"i32 3000000000", "2147483647"},
        {"i32 -3000000000", "-2147483648"},
        {"u32 3000000000", "3000000000"},
        {"u32 99999999999", "4294967295"},
        {"u32 -5", "0"},
        {"u32 x", "0"},
        {"i64 -9000000000", "-9000000000"},
        {"i64 99999999999999999999", "9223372036854775807"},
        {"u64 18446744073709551615", "18446744073709551615"},
        {"u64 99999999999999999999", "18446744073709551615"},
        {"u64 -1", "0"},
    };
    for (const auto& test : cases)
    {
        const std::string line = test.line;
        // The name is cut from the line itself to build the expected output. The descriptions are
        // empty, so each output ends right after its dash and blank.
        const std::string name = line.substr(0, line.find(' '));
        EXPECT_EQ(Run(test.line), name + " = " + test.shown + " [set] - ") << test.line;
    }
    // The stored values are checked as well as the printed ones: the last i64 line was above the
    // range and the last u64 line below it.
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(u64, 0u);
}

TEST_F(ConsoleTest, VectorsAndMatricesTakeTheFloatsGivenAndZeroTheRest)
{
    // Filled with nines, so a component that was left alone instead of zeroed would show.
    Vector4 vector{9.0f, 9.0f, 9.0f, 9.0f};
    Matrix4 matrix{};
    ASSERT_TRUE(console.RegisterVector("v", "Vector", &vector));
    ASSERT_TRUE(console.RegisterMatrix("m", "Matrix", &matrix));

    // From a console line only the one word after the name arrives.
    EXPECT_EQ(Run("v 1.5 2 3 4"), "v = 1.500000 0.000000 0.000000 0.000000 [set] - Vector");

    // An entry made directly over the same vector gets the whole text, without the splitting into
    // words that a console line goes through.
    ConsoleEntry entry(ConsoleEntryKind::Vector, "v", "", &vector);
    EXPECT_TRUE(entry.SetFromText("1 2 3 4"));
    EXPECT_EQ(vector.w, 4.0f);
    const Vector4 replacement{5.0f, 6.0f, 7.0f, 8.0f};
    // The value is copied in from the address given. The null that follows changes nothing, as the
    // text below still shows 5 to 8.
    entry.SetValue(&replacement);
    entry.SetValue(nullptr);
    char text[64];
    EXPECT_STREQ(entry.ToText(text, sizeof(text)), "5.000000 6.000000 7.000000 8.000000");

    // Looked up through a const reference, so finding an entry must not need a console that can be
    // changed.
    const Console& shown = console;
    ASSERT_NE(shown.Find("m"), nullptr);
    ConsoleEntry matrixEntry(ConsoleEntryKind::Matrix, "m", "", &matrix);
    // Floats fill the matrix row by row: the third lands in rows[0].z and everything after it is
    // zero.
    EXPECT_TRUE(matrixEntry.SetFromText("1 2 3"));
    EXPECT_EQ(matrix.rows[0].z, 3.0f);
    EXPECT_EQ(matrix.rows[1].y, 0.0f);
    EXPECT_EQ(matrix.rows[3].w, 0.0f);
}

TEST_F(ConsoleTest, TextIsCutToTheBufferAndAlwaysTerminated)
{
    std::int32_t value = 123456;
    ConsoleEntry entry(ConsoleEntryKind::I32, "n", "", &value);
    char text[8];
    std::fill(std::begin(text), std::end(text), 'x');
    // The size counts the terminator: 4 leaves room for three digits, and the byte after them must
    // keep its 'x'.
    EXPECT_STREQ(entry.ToText(text, 4), "123");
    EXPECT_EQ(text[4], 'x');
    EXPECT_STREQ(entry.ToText(text, 1), "");
    text[0] = 'x';
    // With a size of 0 there is no room even for a terminator, so nothing may be written.
    entry.ToText(text, 0);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(entry.ToText(nullptr, 8), nullptr);

    // Vectors too, where a short buffer once meant an overrun.
    Vector4 vector{1.0f, 2.0f, 3.0f, 4.0f};
    ConsoleEntry vectorEntry(ConsoleEntryKind::Vector, "v", "", &vector);
    // The buffer has 8 bytes: 7 characters and the terminator, so even the first component loses
    // its last zero.
    EXPECT_STREQ(vectorEntry.ToText(text, sizeof(text)), "1.00000");

    ASSERT_TRUE(console.RegisterI32("number", "A number", &value));
    char output[12];
    std::fill(std::begin(output), std::end(output), 'x');
    // The array is two bytes longer than the size passed, so writing past the end shows in
    // output[10]. The text is cut to 9 characters, yet the line has run and the result is true.
    EXPECT_TRUE(console.Execute("number 7", output, 10, false));
    EXPECT_STREQ(output, "number = ");
    EXPECT_EQ(output[10], 'x');
}

TEST_F(ConsoleTest, RegistrationKeepsNamesAndRefusesHashCollisions)
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    ASSERT_TRUE(console.RegisterI32("Level", "First", &first));
    // Names differ by case, so both are accepted and each reaches its own variable.
    ASSERT_TRUE(console.RegisterI32("level", "Lower case", &second));
    EXPECT_EQ(Run("Level 3"), "Level = 3 [set] - First");
    EXPECT_EQ(second, 0);

    // Registering the same name again replaces the entry.
    ASSERT_TRUE(console.RegisterI32("Level", "Second", &second));
    EXPECT_EQ(Run("Level 4"), "Level = 4 [set] - Second");
    // The replaced entry no longer writes to its old variable, which keeps the 3 set before.
    EXPECT_EQ(first, 3);
    EXPECT_STREQ(console.Find("Level")->GetName().CStr(), "Level");

    // "paj" and "rah" share their name hash: the second is refused and the
    // first stays, and naming the second finds nothing.
    std::int32_t paj = 0;
    std::int32_t rah = 0;
    ASSERT_TRUE(console.RegisterI32("paj", "Paj", &paj));
    EXPECT_FALSE(console.RegisterI32("rah", "Rah", &rah));
    // The hash of "rah" leads to the entry of "paj", so the lookup must compare the names too;
    // otherwise this line would set paj to 5.
    EXPECT_EQ(Run("rah 5"), "rah 5 - unknown command!!");
    EXPECT_EQ(Run("paj 6"), "paj = 6 [set] - Paj");
    EXPECT_EQ(rah, 0);

    // A null or empty name, a null variable and a null callback are each refused, and a refusal
    // leaves no entry behind.
    EXPECT_FALSE(console.RegisterI32(nullptr, "", &first));
    EXPECT_FALSE(console.RegisterI32("", "", &first));
    EXPECT_FALSE(console.RegisterI32("empty", "", nullptr));
    EXPECT_FALSE(console.RegisterCommand("empty", "", nullptr));
    EXPECT_EQ(console.Find("empty"), nullptr);
}

TEST_F(ConsoleTest, HistoryKeepsTheNewestHundredLinesAndIsBrowsed)
{
    // Browsing an empty history gives an empty string, never null, and leaves the cursor at -1,
    // the state of not browsing.
    EXPECT_STREQ(console.HistoryNext(), "");
    EXPECT_EQ(console.GetCursor(), -1);

    for (const char* line : {"a", "b", "c"})
        console.Execute(line, nullptr, 0, true);
    std::vector<std::string> browsed;
    // HistoryNext goes towards older lines and stays on the oldest, so "a" comes twice.
    // HistoryPrevious comes back and, past the newest, returns an empty string with the cursor at
    // -1 again.
    for (int i = 0; i < 4; ++i)
        browsed.emplace_back(console.HistoryNext());
    for (int i = 0; i < 3; ++i)
        browsed.emplace_back(console.HistoryPrevious());
    EXPECT_EQ(browsed, (std::vector<std::string>{"c", "b", "a", "a", "b", "c", ""}));
    EXPECT_EQ(console.GetCursor(), -1);

    // A new line ends browsing.
    console.HistoryNext();
    console.Execute("d", nullptr, 0, true);
    EXPECT_EQ(console.GetCursor(), -1);
    console.Execute("not kept", nullptr, 0, false);
    // Four lines: a, b, c and d. The one run with the last argument false was not added.
    EXPECT_EQ(console.GetHistorySize(), 4u);

    for (int i = 0; i < 101; ++i)
        console.Execute(("line " + std::to_string(i)).c_str(), nullptr, 0, true);
    ASSERT_EQ(console.GetHistorySize(), Console::kHistoryLimit);
    EXPECT_STREQ(console.GetHistoryLine(0), "line 100");
    EXPECT_STREQ(console.GetHistoryLine(99), "line 1");
    EXPECT_EQ(console.GetHistoryLine(100), nullptr);
}

TEST_F(ConsoleTest, FilesRunUpToTheirFirstEmptyLine)
{
    ASSERT_TRUE(console.RegisterCommand("echo", "Echoes", RecordArguments));
    // Three lines come before the empty one, and "nothing here" is no command, which gives the 2
    // of 3 in the output. The line after the empty one is not reached.
    sandbox.Folder().Write("lines.txt", "echo one\nnothing here\r\necho two\n\necho never\n");
    const std::string path = SystemPath("lines.txt").CStr();

    char output[512] = {};
    EXPECT_TRUE(console.Execute(("@" + path).c_str(), output, sizeof(output), true));
    EXPECT_EQ(std::string(output), path + " = (2/3) [File Processed]");
    EXPECT_EQ(g_commandArguments, (std::vector<std::string>{"one", "two"}));
    EXPECT_STREQ(console.GetHistoryLine(0), ("@" + path).c_str());
    // Only the line that named the file enters the history, not the lines the file ran.
    EXPECT_EQ(console.GetHistorySize(), 1u);

    // An @ without a path is treated as an unknown command, not as a file that failed to open.
    EXPECT_EQ(Run("@"), "@ - unknown command!!");

    // A file that cannot be opened reports nothing.
    output[0] = 'x';
    EXPECT_FALSE(console.Execute(("@" + std::string(SystemPath("missing.txt").CStr())).c_str(), output, 8, false));
    EXPECT_EQ(output[0], 'x');
    // ExecuteFile returns how many lines were recognised, so an empty or null path counts as 0.
    EXPECT_EQ(console.ExecuteFile("", output, 8), 0);
    EXPECT_EQ(console.ExecuteFile(nullptr, output, 8), 0);

    sandbox.Folder().Write("unknown.txt", "nothing\n");
    // The file opens and its line is read, but a file in which nothing was recognised makes the
    // result false.
    EXPECT_FALSE(console.Execute(("@" + std::string(SystemPath("unknown.txt").CStr())).c_str(), nullptr, 0, false));
}

// A line longer than a line may be runs neither whole nor cut: it is named
// with its file and its number, and the lines after it run.
TEST_F(ConsoleTest, AFileLineTooLongIsRefusedByItsFileAndNumber)
{
    ASSERT_TRUE(console.RegisterCommand("echo", "Echoes", RecordArguments));
    // "echo " takes 5 bytes, so the line built from this is exactly as long as allowed. The extra
    // "y" below makes the next one a byte too long.
    const std::string longest(Console::kLineLength - 5, 'x');
    sandbox.Folder().Write("long.txt", "echo first\necho " + longest + "\necho " + longest + "y\necho after\n");
    const std::string path = SystemPath("long.txt").CStr();
    std::vector<std::string> refusals;
    // The lambda refers to a local while the console lives on after the test body, so the sink is
    // taken off again below.
    console.SetRefusalSink([&refusals](const std::string& message) { refusals.push_back(message); });
    // Four lines are in the file; the refused one does not count as recognised.
    EXPECT_EQ(console.ExecuteFile(path.c_str(), nullptr, 0), 3);
    EXPECT_EQ(g_commandArguments, (std::vector<std::string>{"first", longest, "after"}));
    // Lines are counted from 1, and the refused one is the third.
    const std::string refusal =
        path + ", line 3, is longer than the 1023 bytes a console line may hold: it was not run";
    EXPECT_EQ(refusals, std::vector<std::string>{refusal});

    // Without a sink of the program's, on standard error.
    console.SetRefusalSink(nullptr);
    ::testing::internal::CaptureStderr();
    console.ExecuteFile(path.c_str(), nullptr, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), refusal + "\n");
}

TEST_F(ConsoleTest, AFileAlreadyRunningIsRefused)
{
    ASSERT_TRUE(console.RegisterCommand("echo", "Echoes", RecordArguments));
    // Builds a file line that runs another file of the sandbox.
    auto runLine = [this](const char* name) { return "@" + std::string(SystemPath(name).CStr()) + "\n"; };
    // The file is still running when its own three @ lines come up, so each is refused and does
    // not count: one line recognised, one echo.
    sandbox.Folder().Write("self.txt", "echo self\n" + runLine("self.txt") + runLine("self.txt") + runLine("self.txt"));
    sandbox.Folder().Write("ping.txt", "echo ping\n" + runLine("pong.txt"));
    sandbox.Folder().Write("pong.txt", "echo pong\n" + runLine("ping.txt"));
    // Running one file twice in a row is no cycle.
    sandbox.Folder().Write("twice.txt", runLine("leaf.txt") + runLine("leaf.txt"));
    sandbox.Folder().Write("leaf.txt", "echo leaf\n");

    struct Case
    {
        const char* file;
        // A nested file counts as the one line that ran it, however many lines it held. For
        // ping.txt that makes 2: its echo and the line running pong.txt, where the way back to
        // ping.txt is refused.
        std::int32_t named;
        std::vector<std::string> echoed;
    };
    const Case cases[] = {
        {"self.txt", 1, {"self"}},
        {"ping.txt", 2, {"ping", "pong"}},
        {"twice.txt", 2, {"leaf", "leaf"}},
    };
    for (const Case& run : cases)
    {
        // The cases share one global list, so each must start with it empty.
        g_commandArguments.clear();
        EXPECT_EQ(console.ExecuteFile(SystemPath(run.file).CStr(), nullptr, 0), run.named) << run.file;
        EXPECT_EQ(g_commandArguments, run.echoed) << run.file;
    }
}

TEST_F(ConsoleTest, OneCommandRunsAtMostTheLineLimitOfFiles)
{
    ASSERT_TRUE(console.RegisterCommand("echo", "Echoes", RecordArguments));
    std::string lines;
    // Ten lines more than one command may run, so the limit and not the end of the file has to
    // stop it.
    for (int i = 0; i < Console::kFileLineLimit + 10; ++i)
        lines += "echo x\n";
    const std::string longFile = SystemPath("long.txt").CStr();
    sandbox.Folder().Write("long.txt", lines);
    // Seven files that each run the next one four times: 4^7 leaves.
    for (int level = 0; level < 7; ++level)
    {
        // No file here has more than four lines, so a limit counted per file would let all 16384
        // leaves run. Only an allowance shared by the nested files stops them.
        const std::string next = "@" + std::string(SystemPath("fan" + std::to_string(level + 1) + ".txt").CStr()) + "\n";
        sandbox.Folder().Write("fan" + std::to_string(level) + ".txt", next + next + next + next);
    }
    sandbox.Folder().Write("fan7.txt", "echo leaf\n");

    EXPECT_EQ(console.ExecuteFile(longFile.c_str(), nullptr, 0), Console::kFileLineLimit);
    EXPECT_EQ(g_commandArguments.size(), static_cast<std::size_t>(Console::kFileLineLimit));

    g_commandArguments.clear();
    EXPECT_TRUE(console.Execute(("@" + std::string(SystemPath("fan0.txt").CStr())).c_str(), nullptr, 0, false));
    EXPECT_GT(g_commandArguments.size(), 0u);
    EXPECT_LT(g_commandArguments.size(), static_cast<std::size_t>(Console::kFileLineLimit));

    // The next command has an allowance of its own.
    g_commandArguments.clear();
    // The same count as the first time: nothing used up by the earlier commands is held against
    // this one.
    EXPECT_EQ(console.ExecuteFile(longFile.c_str(), nullptr, 0), Console::kFileLineLimit);
}

TEST_F(ConsoleTest, HistoryIsSavedToAndLoadedFromTheConfigurationFolder)
{
    {
        // Lives in a block of its own, so its destructor has written the file before the next
        // console loads it.
        Console saved;
        // The second line holds characters that have a meaning in markup, so it survives only if
        // they are escaped on writing and restored on reading.
        for (const char* line : {"first", "second <&> \"quoted\""})
            saved.Execute(line, nullptr, 0, true);
        ASSERT_TRUE(saved.Save());
        EXPECT_EQ(saved.GetSaveCount(), 1u);
    }
    // Saved once more by the destructor.
    ASSERT_TRUE(std::filesystem::exists(ConfigFile("console.ini")));

    Console loaded;
    loaded.HistoryNext();
    loaded.Load();
    EXPECT_EQ(loaded.GetCursor(), -1);
    // The count is stored in the file: one save was made by the call above and one by the
    // destructor.
    EXPECT_EQ(loaded.GetSaveCount(), 2u);
    ASSERT_EQ(loaded.GetHistorySize(), 2u);
    EXPECT_STREQ(loaded.GetHistoryLine(0), "second <&> \"quoted\"");
    EXPECT_STREQ(loaded.GetHistoryLine(1), "first");

    // Reads the saved file without a Console, so the header and attributes are checked as they are
    // written and not as Load understands them.
    const std::unique_ptr<DataReader> reader = OpenDataReader(String(("system://" + ConfigFile("console.ini")).c_str()), PT_TML);
    ASSERT_NE(reader, nullptr);
    // Skips ahead to the document node, where the header is asked for. The empty body is
    // deliberate, and the loop also ends if the file runs out first.
    while (reader->Next() && reader->GetNodeType() != DataPullNode::kDocument)
    {
    }
    EXPECT_STREQ(reader->GetDocumentInfo()->kind.CStr(), "CNFG");
    EXPECT_STREQ(reader->GetDocumentInfo()->author.CStr(), "velmora");
    EXPECT_EQ(reader->GetDocumentInfo()->format, 1u);
    EXPECT_EQ(reader->GetDocumentInfo()->engine, 42u);
    // Starts at 0, so a missing attribute fails the check below.
    std::uint32_t count = 0;
    while (reader->Next())
    {
        if (reader->GetNodeType() == DataPullNode::kAttribute && reader->GetValue()->GetName() == String("count"))
            count = reader->GetValue()->GetU32();
    }
    EXPECT_EQ(count, 2u);
}

TEST_F(ConsoleTest, ReadingAHistoryStopsAtTheLimit)
{
    const String path = SystemPath("long.ini");
    {
        const std::unique_ptr<DataWriter> writer = OpenDataWriter(path, PT_TML);
        ASSERT_NE(writer, nullptr);
        // The 9 is the save count, which the console reports after reading.
        ASSERT_NE(writer->BeginDocument("CNFG", 1, "test", "test", 9, 1, 42), 0);
        // No count attribute is written here, so reading has to find the entries by itself.
        writer->BeginElement("Commands");
        writer->PushDepth();
        for (int i = 0; i < 150; ++i)
        {
            writer->BeginElement("Command");
            writer->PushDepth();
            writer->WriteString("value", ("line " + std::to_string(i)).c_str());
            // An attribute the history does not use, in each entry; reading must pass over it
            // without losing the line.
            writer->WriteString("other", "skipped");
            writer->EndElement();
        }
        writer->EndElement();
        ASSERT_NE(writer->Close(true), 0);
    }
    EXPECT_TRUE(console.ReadHistory(path));
    EXPECT_EQ(console.GetSaveCount(), 9u);
    ASSERT_EQ(console.GetHistorySize(), Console::kHistoryLimit);
    EXPECT_STREQ(console.GetHistoryLine(0), "line 0");
    EXPECT_STREQ(console.GetHistoryLine(99), "line 99");

    EXPECT_FALSE(console.ReadHistory(SystemPath("missing.ini")));
}
