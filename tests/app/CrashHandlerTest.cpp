/*
 * Tests crash reporting in three layers: text formatting into a fixed buffer, the report writer
 * called directly with invented crash facts, and the installed signal handler in child processes
 * that really die. The report goes to a relative file name first and to the save folder if that
 * cannot be opened, so the writer tests run inside a temporary current folder. The paths are
 * prepared before the writer is called, which only picks between them. The child processes block
 * the report on purpose and must still end soon, with the signal that stopped them first.
 */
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
#include <sys/stat.h>
#include <thread>
#include <ucontext.h>
#include <unistd.h>

namespace
{
    // Begins every message the writer tests expect, whether or not a report follows. The address
    // is padded to 16 digits.
    const std::string kStopLine = "TolvEngine: the program stopped on SIGSEGV (fault address 0x00000000deadbeef)\n";

    // Runs in a temporary current folder, with the save folder "save/" inside it.
    class CrashDumpTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The current folder belongs to the whole process, so it is put back in TearDown,
            // before the temporary folder is removed.
            savedFolder_ = std::filesystem::current_path();
            std::filesystem::current_path(folder_.PathOf(""));
            std::filesystem::create_directory("save");
            Prepare(false);
            facts_.signal = SIGSEGV;
            facts_.code = SEGV_MAPERR;
            // An invented address that the report should print; no fault has happened in these
            // tests.
            facts_.address = reinterpret_cast<const void*>(std::uintptr_t{0xDEADBEEF});
        }

        void TearDown() override { std::filesystem::current_path(savedFolder_); }

        void Prepare(bool writeWithoutDisplay)
        {
            // The slash is added because the file name is joined straight onto the folder text.
            ASSERT_TRUE(target_.Prepare("TolvEngine", (folder_.PathOf("save") + "/").c_str(), writeWithoutDisplay));
        }

        // The report written with a display, and what the program said.
        std::string WriteWithADisplay(int expected)
        {
            // Capturing starts right before the call, so the text holds the writer's messages and
            // can be compared as a whole. The expected result is 1 for a report written and 0 for
            // none.
            testing::internal::CaptureStderr();
            EXPECT_EQ(WriteMiniDump(facts_, target_, true), expected);
            return testing::internal::GetCapturedStderr();
        }

        std::string SavePath() const { return folder_.PathOf("save/TolvEngine.dmp"); }

        TempFolder folder_;
        std::filesystem::path savedFolder_;
        CrashDumpTarget target_;
        CrashFacts facts_;
    };
}

// Nobody is asked: a question opened from a crashed program could hang.
TEST_F(CrashDumpTest, WithADisplayTheReportIsWrittenUnaskedInTheCurrentFolderReplacingAnEarlierOne)
{
    // 36,000 bytes of old text: if the file were opened without emptying it, whatever the new
    // report did not cover would still say "stale".
    std::string stale;
    for (int line = 0; line < 2000; ++line)
        stale += "stale report line\n";
    folder_.Write("TolvEngine.dmp", stale);
    ucontext_t context;
    // Fills in the registers of this very call, in the form a signal handler gets them, so the
    // report has a register section to write.
    ASSERT_EQ(getcontext(&context), 0);
    facts_.context = &context;

    EXPECT_EQ(WriteWithADisplay(1), kStopLine + "TolvEngine: Saved dump file to 'TolvEngine.dmp'\n");

    const std::string report = folder_.ReadText("TolvEngine.dmp");
    EXPECT_EQ(report.find("stale"), std::string::npos);
    EXPECT_NE(report.find("Signal: 11 SIGSEGV (code 1)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault address: 0x00000000deadbeef\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Registers:\n  rip 0x"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace ("), std::string::npos) << report;
    // backtrace_symbols_fd lines: one per frame, each with its address.
    EXPECT_NE(report.find("[0x"), std::string::npos) << report;
    // The save folder is only a second choice and stays empty when the first file could be
    // written.
    EXPECT_FALSE(folder_.Exists("save/TolvEngine.dmp"));
}

TEST_F(CrashDumpTest, WithoutADisplayOnlyTheOptInWritesAndTheStopIsNamedEitherWay)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteMiniDump(facts_, target_, false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              kStopLine +
                  "TolvEngine: no crash report is written without a display (TOLV_CRASH_REPORT=1 asks for one)\n");
    EXPECT_FALSE(folder_.Exists("TolvEngine.dmp"));

    // Prepared again with the opt-in set; the display is still missing, so only that flag can
    // change the outcome.
    Prepare(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WriteMiniDump(facts_, target_, false), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kStopLine + "TolvEngine: Saved dump file to 'TolvEngine.dmp'\n");
    EXPECT_TRUE(folder_.Exists("TolvEngine.dmp"));
}

TEST_F(CrashDumpTest, AnUnwritableCurrentFolderSendsTheReportToTheSaveFolder)
{
    // A folder in the report's place: opening it for writing fails whoever runs the test.
    std::filesystem::create_directory("TolvEngine.dmp");
    // The result is still 1, and the message names the path that was really used.
    EXPECT_EQ(WriteWithADisplay(1), kStopLine + "TolvEngine: Saved dump file to '" + SavePath() + "'\n");
    EXPECT_NE(folder_.ReadText("save/TolvEngine.dmp").find("SIGSEGV"), std::string::npos);
}

TEST_F(CrashDumpTest, FailuresAreReportedWithThePathAndTheError)
{
    std::filesystem::create_directory("TolvEngine.dmp");
    // Now the second choice fails as well. The error reported is that of the last attempt, a
    // missing folder, not that of the directory blocking the first.
    std::filesystem::remove("save");
    EXPECT_EQ(WriteWithADisplay(0), kStopLine + "TolvEngine: Failed to create dump file '" + SavePath() + "' (error " +
                                        std::to_string(ENOENT) + ")\n");

    // Opens, but every write fails for want of space.
    std::filesystem::remove("TolvEngine.dmp");
    // On Linux this device can be opened, but writing to it gives ENOSPC. The message names this
    // file alone: the save folder is a way out when opening fails, not when writing does.
    std::filesystem::create_symlink("/dev/full", "TolvEngine.dmp");
    EXPECT_EQ(WriteWithADisplay(0), kStopLine + "TolvEngine: Failed to save dump file to 'TolvEngine.dmp' (error " +
                                        std::to_string(ENOSPC) + ")\n");
}

TEST(CrashDumpTargetTest, NamesTheReportAfterTheCaptionAndRefusesWhatDoesNotFit)
{
    CrashDumpTarget target;
    ASSERT_TRUE(target.Prepare("TolvEngine", "/save/", false));
    EXPECT_STREQ(target.GetPath(), "TolvEngine.dmp");
    EXPECT_STREQ(target.GetFallbackPath(), "/save/TolvEngine.dmp");
    // Without a save folder there is no second path, which is not an error.
    ASSERT_TRUE(target.Prepare("TolvEngine", "", false));
    EXPECT_STREQ(target.GetFallbackPath(), "");

    // As long as the limit before the extension or the file name is added, so neither path can
    // fit.
    const std::string longText(CrashDumpTarget::kMaxPath, 'a');
    // A name that does not fit leaves the path empty instead of cut, since a cut path would name
    // some other file.
    EXPECT_FALSE(target.Prepare(longText.c_str(), "/save/", false));
    EXPECT_STREQ(target.GetPath(), "");
    EXPECT_FALSE(target.Prepare("TolvEngine", longText.c_str(), false));
    EXPECT_STREQ(target.GetFallbackPath(), "");
    // Only the fallback was too long, so the path in the current folder is kept although Prepare
    // returned false.
    EXPECT_STREQ(target.GetPath(), "TolvEngine.dmp");

    const struct
    {
        const char* value;
        bool optIn;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    // A null pointer must not be streamed as text, hence the word in its place.
    for (const auto& test : cases)
        EXPECT_EQ(CrashDumpTarget::IsHeadlessOptIn(test.value), test.optIn) << (test.value ? test.value : "null");
}

TEST(SignalSafeTextTest, FormatsNumbersAndStopsAtItsCapacity)
{
    SignalSafeText text;
    // INT64_MIN has no positive counterpart in 64 bits, so formatting it by simply changing the
    // sign would overflow.
    text.AppendDecimal(0).Append(" ").AppendDecimal(-42).Append(" ").AppendDecimal(INT64_MIN);
    // The second argument is the number of hex digits kept, counted from the low end: 0x1F with
    // one digit becomes 0xf. Without it all 16 are written.
    text.Append(" ").AppendHex(0xBEEF, 4).Append(" ").AppendHex(0x1F, 1).Append(" ").AppendHex(~0ull);
    EXPECT_STREQ(text.CStr(), "0 -42 -9223372036854775808 0xbeef 0xf 0xffffffffffffffff");

    text.Clear();
    // Two placeholders have no argument left and print nothing, which leaves the two blanks at the
    // end.
    text.AppendFormat("Failed '%s' (error %d) %s %d", "a.dmp", 13);
    EXPECT_STREQ(text.CStr(), "Failed 'a.dmp' (error 13)  ");

    text.Clear();
    // Room for two more characters: of "xyz" the first two fit, and the text is marked as
    // truncated with its length at the capacity.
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
    // Passing no new action only reads the current one. The test program may have handlers of its
    // own, so what is there is noted and not assumed to be the default.
    for (int index = 0; index < 5; ++index)
        sigaction(signals[index], nullptr, &previous[index]);
    stack_t previousStack;
    sigaltstack(nullptr, &previousStack);

    EXPECT_TRUE(InstallCrashHandler(300));
    // A second install, as the start-up makes once the special folders are known.
    EXPECT_TRUE(InstallCrashHandler(300));

    for (int index = 0; index < 5; ++index)
    {
        struct sigaction installed;
        sigaction(signals[index], nullptr, &installed);
        EXPECT_EQ(installed.sa_sigaction, &TopLevelExceptionFilter) << signals[index];
        // SA_SIGINFO brings the fault address and the registers to the handler. SA_ONSTACK runs it
        // on the alternate stack, without which a stack overflow would leave it no room to run.
        EXPECT_EQ(installed.sa_flags & (SA_SIGINFO | SA_ONSTACK), SA_SIGINFO | SA_ONSTACK);
    }
    stack_t stack;
    sigaltstack(nullptr, &stack);
    EXPECT_GE(stack.ss_size, 64u * 1024u);
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);

    // One call undoes both installs. Had the second install noted the handler it found as the
    // earlier one, the crash handler itself would be put back here.
    UninstallCrashHandler();
    for (int index = 0; index < 5; ++index)
    {
        struct sigaction restored;
        sigaction(signals[index], nullptr, &restored);
        EXPECT_EQ(restored.sa_handler, previous[index].sa_handler) << signals[index];
    }
    sigaltstack(nullptr, &stack);
    EXPECT_EQ(stack.ss_flags & SS_DISABLE, previousStack.ss_flags & SS_DISABLE);
    // If a stack was set before, it must be that same memory again and not merely some enabled
    // stack.
    if (!(previousStack.ss_flags & SS_DISABLE))
        EXPECT_EQ(stack.ss_sp, previousStack.ss_sp);
}

namespace
{
    // A write to a page without access: a real fault, which the sanitizers
    // leave to the signal handler.
    void FaultNow()
    {
        // No access is allowed to the page, so the write below faults; volatile keeps the compiler
        // from dropping it.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
    }

    // A report whose file never opens: a FIFO nobody reads in its place, in
    // a folder of the child's own, the report asked for without a display.
    void HangTheReport(const TempFolder& folder)
    {
        std::filesystem::current_path(folder.PathOf(""));
        // Opening a FIFO for writing blocks until somebody opens it for reading, so the report
        // gets stuck instead of failing and moving on to the save folder.
        mkfifo("TolvEngine.dmp", 0600);
        // Set before the handler is installed, as is the current folder.
        setenv(CrashDumpTarget::kHeadlessOptIn, "1", 1);
    }

    [[noreturn]] void AbortWithTheReportHanging(const TempFolder& folder, unsigned watchdogSeconds,
                                                bool anotherThreadFaults)
    {
        HangTheReport(folder);
        InstallCrashHandler(watchdogSeconds);
        if (anotherThreadFaults)
            std::thread([] {
                // Gives the main thread time to abort and get stuck in its report, so this fault
                // arrives while the first signal is still being handled.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                FaultNow();
            }).detach();
        // The detached thread needs no join: the process ends here, by the handler's doing.
        std::abort();
    }
} // namespace

// Each case runs in a process of its own; a handler that hung would be cut
// short by its watchdog only after the time checked here.
TEST(CrashHandlerTest, AHandlerThatCannotFinishEndsTheProcessPromptlyWithTheFirstSignal)
{
    // This style starts the test program anew for the child instead of only forking it, so the
    // child does not inherit the state of threads already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        // In the first case the watchdog has to end the process after 1 second. In the second it
        // would take 60, beyond the 20 allowed below, so the second fault must end it, and still
        // with SIGABRT and not its own SIGSEGV.
        unsigned watchdogSeconds;
        bool anotherThreadFaults;
        const char* name;
    } cases[] = {
        {1, false, "a report that never opens"},
        {60, true, "a fault on another thread meanwhile"},
    };
    for (const auto& test : cases)
    {
        TempFolder folder;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EXIT(AbortWithTheReportHanging(folder, test.watchdogSeconds, test.anotherThreadFaults),
                    ::testing::KilledBySignal(SIGABRT), "the program stopped on SIGABRT")
            << test.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << test.name;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// A sanitizer's report is the report: the handler, whose report would hang
// here, must not hold the process it stops.
TEST(CrashHandlerTest, ASanitizerThatStopsTheProcessEndsItAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child starts afresh and reads its sanitizer options anew: it must
    // abort on the report, so that the handler meets the abort, whatever
    // options this run was started with.
    const char* given = std::getenv("ASAN_OPTIONS");
    // Copied, because the setenv below may invalidate the pointer that getenv returned.
    const std::string runOptions = given ? given : "";
    // Added at the end, so it wins over an earlier setting of the same option.
    setenv("ASAN_OPTIONS", (runOptions + ":abort_on_error=1").c_str(), 1);
    TempFolder folder;
    const auto started = std::chrono::steady_clock::now();
    // The read of freed memory makes the sanitizer report and abort. The exit is reached only if
    // it does not, and then the expected signal is missing.
    EXPECT_EXIT(
        {
            HangTheReport(folder);
            InstallCrashHandler(60);
            int* freed = new int(1);
            delete freed;
            std::exit(*static_cast<volatile int*>(freed));
        },
        ::testing::KilledBySignal(SIGABRT), "heap-use-after-free");
    // Far below the 60 seconds of the watchdog, so a handler waiting for it would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // Puts the options back for later tests; a variable that was not set is removed again and not
    // left empty.
    if (given)
        setenv("ASAN_OPTIONS", runOptions.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}
#endif
#endif
