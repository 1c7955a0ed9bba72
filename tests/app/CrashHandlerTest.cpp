#include "app/CrashDialog.h"
#include "app/CrashDumpTarget.h"
#include "app/CrashHandler.h"

#include "platform/SignalSafeText.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <ucontext.h>
#include <unistd.h>

namespace
{
    const std::string kQuestion =
        "Something bad happened in your program, would you like to save a diagnostic file?";

    class FakeDialog final : public CrashDialog
    {
    public:
        bool display = true;
        bool answerYes = true;
        std::vector<std::string> asked;
        std::vector<std::string> told;

        bool HasDisplay() override { return display; }
        bool AskYesNo(const char* caption, const char* question) override
        {
            asked.push_back(std::string(caption) + ": " + question);
            return answerYes;
        }
        void Tell(const char* caption, const char* message) override
        {
            told.push_back(std::string(caption) + ": " + message);
        }
    };

    // Runs in a temporary current folder, with the save folder "save/" inside it.
    class CrashDumpTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            savedFolder_ = std::filesystem::current_path();
            std::filesystem::current_path(folder_.PathOf(""));
            std::filesystem::create_directory("save");
            Prepare(false);
            facts_.signal = SIGSEGV;
            facts_.code = SEGV_MAPERR;
            facts_.address = reinterpret_cast<const void*>(std::uintptr_t{0xDEADBEEF});
        }

        void TearDown() override { std::filesystem::current_path(savedFolder_); }

        void Prepare(bool writeWithoutDisplay)
        {
            ASSERT_TRUE(target_.Prepare("TolvEngine", (folder_.PathOf("save") + "/").c_str(), writeWithoutDisplay));
        }

        std::string SavePath() const { return folder_.PathOf("save/TolvEngine.dmp"); }

        TempFolder folder_;
        std::filesystem::path savedFolder_;
        CrashDumpTarget target_;
        CrashFacts facts_;
        FakeDialog dialog_;
    };
}

TEST_F(CrashDumpTest, YesWritesTheReportInTheCurrentFolderReplacingAnEarlierOne)
{
    std::string stale;
    for (int line = 0; line < 2000; ++line)
        stale += "stale report line\n";
    folder_.Write("TolvEngine.dmp", stale);
    ucontext_t context;
    ASSERT_EQ(getcontext(&context), 0);
    facts_.context = &context;

    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 1);

    EXPECT_EQ(dialog_.asked, std::vector<std::string>{"TolvEngine: " + kQuestion});
    EXPECT_EQ(dialog_.told, std::vector<std::string>{"TolvEngine: Saved dump file to 'TolvEngine.dmp'"});
    const std::string report = folder_.ReadText("TolvEngine.dmp");
    EXPECT_EQ(report.find("stale"), std::string::npos);
    EXPECT_NE(report.find("Signal: 11 SIGSEGV (code 1)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault address: 0x00000000deadbeef\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Registers:\n  rip 0x"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace ("), std::string::npos) << report;
    // backtrace_symbols_fd lines: one per frame, each with its address.
    EXPECT_NE(report.find("[0x"), std::string::npos) << report;
    EXPECT_FALSE(folder_.Exists("save/TolvEngine.dmp"));
}

TEST_F(CrashDumpTest, NoWritesNothingAndSaysNothingMore)
{
    dialog_.answerYes = false;
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 0);
    EXPECT_EQ(dialog_.asked.size(), 1u);
    EXPECT_TRUE(dialog_.told.empty());
    EXPECT_FALSE(folder_.Exists("TolvEngine.dmp"));
    EXPECT_FALSE(folder_.Exists("save/TolvEngine.dmp"));
}

TEST_F(CrashDumpTest, WithoutADisplayOnlyTheOptInWritesAndNobodyIsAsked)
{
    dialog_.display = false;
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 0);
    EXPECT_FALSE(folder_.Exists("TolvEngine.dmp"));

    Prepare(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Saved dump file to 'TolvEngine.dmp'\n");
    EXPECT_TRUE(folder_.Exists("TolvEngine.dmp"));
    EXPECT_TRUE(dialog_.asked.empty());
    EXPECT_TRUE(dialog_.told.empty());
}

TEST_F(CrashDumpTest, AnUnwritableCurrentFolderSendsTheReportToTheSaveFolder)
{
    // A folder in the report's place: opening it for writing fails whoever runs the test.
    std::filesystem::create_directory("TolvEngine.dmp");
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 1);
    EXPECT_EQ(dialog_.told, std::vector<std::string>{"TolvEngine: Saved dump file to '" + SavePath() + "'"});
    EXPECT_NE(folder_.ReadText("save/TolvEngine.dmp").find("SIGSEGV"), std::string::npos);
}

TEST_F(CrashDumpTest, FailuresAreReportedWithThePathAndTheError)
{
    std::filesystem::create_directory("TolvEngine.dmp");
    std::filesystem::remove("save");
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 0);
    EXPECT_EQ(dialog_.told, std::vector<std::string>{"TolvEngine: Failed to create dump file '" + SavePath() +
                                                     "' (error " + std::to_string(ENOENT) + ")"});

    // Opens, but every write fails for want of space.
    std::filesystem::remove("TolvEngine.dmp");
    std::filesystem::create_symlink("/dev/full", "TolvEngine.dmp");
    dialog_.told.clear();
    EXPECT_EQ(WriteMiniDump(facts_, target_, dialog_), 0);
    EXPECT_EQ(dialog_.told, std::vector<std::string>{"TolvEngine: Failed to save dump file to 'TolvEngine.dmp' (error " +
                                                     std::to_string(ENOSPC) + ")"});
}

TEST(CrashDumpTargetTest, NamesTheReportAfterTheCaptionAndRefusesWhatDoesNotFit)
{
    CrashDumpTarget target;
    ASSERT_TRUE(target.Prepare("TolvEngine", "/save/", false));
    EXPECT_STREQ(target.GetPath(), "TolvEngine.dmp");
    EXPECT_STREQ(target.GetFallbackPath(), "/save/TolvEngine.dmp");
    ASSERT_TRUE(target.Prepare("TolvEngine", "", false));
    EXPECT_STREQ(target.GetFallbackPath(), "");

    const std::string longText(CrashDumpTarget::kMaxPath, 'a');
    EXPECT_FALSE(target.Prepare(longText.c_str(), "/save/", false));
    EXPECT_STREQ(target.GetPath(), "");
    EXPECT_FALSE(target.Prepare("TolvEngine", longText.c_str(), false));
    EXPECT_STREQ(target.GetFallbackPath(), "");
    EXPECT_STREQ(target.GetPath(), "TolvEngine.dmp");

    const struct
    {
        const char* value;
        bool optIn;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& test : cases)
        EXPECT_EQ(CrashDumpTarget::IsHeadlessOptIn(test.value), test.optIn) << (test.value ? test.value : "null");
}

TEST(SignalSafeTextTest, FormatsNumbersAndStopsAtItsCapacity)
{
    SignalSafeText text;
    text.AppendDecimal(0).Append(" ").AppendDecimal(-42).Append(" ").AppendDecimal(INT64_MIN);
    text.Append(" ").AppendHex(0xBEEF, 4).Append(" ").AppendHex(0x1F, 1).Append(" ").AppendHex(~0ull);
    EXPECT_STREQ(text.CStr(), "0 -42 -9223372036854775808 0xbeef 0xf 0xffffffffffffffff");

    text.Clear();
    text.AppendFormat("Failed '%s' (error %d) %s %d", "a.dmp", 13);
    EXPECT_STREQ(text.CStr(), "Failed 'a.dmp' (error 13)  ");

    text.Clear();
    const std::string filler(SignalSafeText::kCapacity - 2, 'f');
    text.Append(filler.c_str()).Append("xyz");
    EXPECT_TRUE(text.IsTruncated());
    EXPECT_EQ(text.Length(), SignalSafeText::kCapacity);
    EXPECT_EQ(std::string(text.CStr()), filler + "xy");
}

TEST(CrashHandlerTest, InstallsOnAnAlternateStackForEveryFatalSignal)
{
    const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    struct sigaction previous[5];
    for (int index = 0; index < 5; ++index)
        sigaction(signals[index], nullptr, &previous[index]);
    stack_t previousStack;
    sigaltstack(nullptr, &previousStack);

    EXPECT_TRUE(InstallCrashHandler());

    for (int index = 0; index < 5; ++index)
    {
        struct sigaction installed;
        sigaction(signals[index], nullptr, &installed);
        EXPECT_EQ(installed.sa_sigaction, &TopLevelExceptionFilter) << signals[index];
        EXPECT_EQ(installed.sa_flags & (SA_SIGINFO | SA_ONSTACK), SA_SIGINFO | SA_ONSTACK);
        sigaction(signals[index], &previous[index], nullptr);
    }
    stack_t stack;
    sigaltstack(nullptr, &stack);
    EXPECT_GE(stack.ss_size, 64u * 1024u);
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);
    if (previousStack.ss_flags & SS_DISABLE)
        previousStack.ss_size = 0;
    sigaltstack(&previousStack, nullptr);
}
