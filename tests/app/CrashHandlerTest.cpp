#include "app/CrashDialog.h"
#include "app/CrashDumpTarget.h"
#include "app/CrashHandler.h"

#include "platform/SignalSafeText.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <thread>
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

TEST(CrashHandlerTest, InstallsOnAnAlternateStackForEveryFatalSignalAndGivesBackWhatWasThere)
{
    const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    struct sigaction previous[5];
    for (int index = 0; index < 5; ++index)
        sigaction(signals[index], nullptr, &previous[index]);
    stack_t previousStack;
    sigaltstack(nullptr, &previousStack);

    FakeDialog dialog;
    EXPECT_TRUE(InstallCrashHandler(dialog, 300));
    // A second install, as the start-up makes once the special folders are known.
    EXPECT_TRUE(InstallCrashHandler(dialog, 300));

    for (int index = 0; index < 5; ++index)
    {
        struct sigaction installed;
        sigaction(signals[index], nullptr, &installed);
        EXPECT_EQ(installed.sa_sigaction, &TopLevelExceptionFilter) << signals[index];
        EXPECT_EQ(installed.sa_flags & (SA_SIGINFO | SA_ONSTACK), SA_SIGINFO | SA_ONSTACK);
    }
    stack_t stack;
    sigaltstack(nullptr, &stack);
    EXPECT_GE(stack.ss_size, 64u * 1024u);
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);

    UninstallCrashHandler();
    for (int index = 0; index < 5; ++index)
    {
        struct sigaction restored;
        sigaction(signals[index], nullptr, &restored);
        EXPECT_EQ(restored.sa_handler, previous[index].sa_handler) << signals[index];
    }
    sigaltstack(nullptr, &stack);
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, previousStack.ss_flags & SS_DISABLE);
    if (!(previousStack.ss_flags & SS_DISABLE))
        EXPECT_EQ(stack.ss_sp, previousStack.ss_sp);
}

namespace
{
    // A write to a page without access: a real fault, which the sanitizers
    // leave to the signal handler.
    void FaultNow()
    {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
    }

    enum class DialogFailure
    {
        kFaultsWhileAsking,
        kAnotherThreadFaultsWhileAsking,
        kNeverAnswers,
    };

    // A dialog that fails while the user would be asked, and never returns.
    class FailingDialog final : public CrashDialog
    {
    public:
        explicit FailingDialog(DialogFailure failure) : failure_(failure)
        {
            if (failure_ == DialogFailure::kAnotherThreadFaultsWhileAsking)
                std::thread([this] {
                    while (!asking_.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    FaultNow();
                }).detach();
        }

        bool HasDisplay() override { return true; }
        bool AskYesNo(const char*, const char*) override
        {
            if (failure_ == DialogFailure::kFaultsWhileAsking)
                FaultNow();
            asking_.store(true);
            for (;;)
                pause();
        }
        void Tell(const char*, const char*) override {}

    private:
        DialogFailure failure_;
        std::atomic<bool> asking_{false};
    };

    [[noreturn]] void AbortWithTheHandlerFailing(DialogFailure failure, unsigned watchdogSeconds)
    {
        static FailingDialog* dialog = new FailingDialog(failure);
        InstallCrashHandler(*dialog, watchdogSeconds);
        std::abort();
    }
} // namespace

// Each case runs in a process of its own; a handler that hung would be cut
// short by its watchdog only after the time checked here.
TEST(CrashHandlerTest, AHandlerThatFailsEndsTheProcessPromptlyWithTheFirstSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        DialogFailure failure;
        unsigned watchdogSeconds;
        const char* name;
    } cases[] = {
        {DialogFailure::kFaultsWhileAsking, 60, "a fault on the handling thread"},
        {DialogFailure::kAnotherThreadFaultsWhileAsking, 60, "a fault on another thread"},
        {DialogFailure::kNeverAnswers, 1, "a dialog that never returns"},
    };
    for (const auto& test : cases)
    {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EXIT(AbortWithTheHandlerFailing(test.failure, test.watchdogSeconds), ::testing::KilledBySignal(SIGABRT),
                    "")
            << test.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << test.name;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// A sanitizer's report is the report: a dialog nobody answers must not hold
// the process it stops.
TEST(CrashHandlerTest, ASanitizerThatStopsTheProcessEndsItAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts afresh and reads its sanitizer options anew: it must
    // abort on the report, so that the handler meets the abort, whatever
    // options this run was started with.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string runOptions = given ? given : "";
    setenv("ASAN_OPTIONS", (runOptions + ":abort_on_error=1").c_str(), 1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            static FailingDialog* dialog = new FailingDialog(DialogFailure::kNeverAnswers);
            InstallCrashHandler(*dialog, 60);
            int* freed = new int(1);
            delete freed;
            std::exit(*static_cast<volatile int*>(freed));
        },
        ::testing::KilledBySignal(SIGABRT), "heap-use-after-free");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    if (given)
        setenv("ASAN_OPTIONS", runOptions.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}
#endif
#endif
