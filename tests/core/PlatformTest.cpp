/*
 * Runs the platform layer against the real system: it starts child processes, makes folders and
 * links, sets environment variables and reads clocks and memory figures. Tests that touch files
 * work in a temporary folder of their own and then look at what reached the disk: names, contents
 * and permission bits. Parsers are instead fed prepared texts or folder trees, so that their
 * results do not depend on the machine.
 */
#include "core/Platform.h"
#include "core/Stopwatch.h"

#include "platform/ChildProcess.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessorTopology.h"
#include "platform/Registry.h"
#include "platform/RegistryDocument.h"
#include "platform/Sha256.h"
#include "platform/SystemMemory.h"
#include "platform/ThisThread.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // A fresh folder under the temporary directory, removed with its files.
    class TemporaryFolder
    {
    public:
        TemporaryFolder()
        {
            // The array must be writable, because mkdtemp replaces the six X characters in place
            // before it creates the folder.
            char pattern[] = "/tmp/tolv-platform-XXXXXX";
            path_ = mkdtemp(pattern);
        }
        // Only the folder's own path reaches the shell, in quotes; file names inside it may hold
        // any characters, as those of the process tests do.
        ~TemporaryFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }

        const std::string& Path() const { return path_; }

        // Creates the missing parent folders one level at a time, then writes the text over any
        // earlier contents. For "system-a/tolv/registry.ini" it makes "system-a" and then
        // "system-a/tolv".
        void Write(const std::string& relative, const std::string& text) const
        {
            std::string folder = path_;
            std::size_t start = 0;
            for (std::size_t slash = relative.find('/'); slash != std::string::npos;
                 slash = relative.find('/', start))
            {
                folder = path_ + "/" + relative.substr(0, slash);
                // The result is ignored because the folder may already exist from an earlier call,
                // as when two files share a parent.
                mkdir(folder.c_str(), 0700);
                start = slash + 1;
            }
            FILE* file = std::fopen((path_ + "/" + relative).c_str(), "w");
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }

        // Lists the entries in whatever order the system returns them, so a test with several
        // files should compare counts or sort first. Names starting with a dot are left out, which
        // also drops "." and "..".
        std::vector<std::string> Names() const
        {
            std::vector<std::string> names;
            DIR* folder = opendir(path_.c_str());
            while (const dirent* entry = readdir(folder))
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            closedir(folder);
            return names;
        }

    private:
        std::string path_;
    };

    // Blocks until the child ends and collects it so that no zombie stays behind. A child ended by
    // a signal gives -1, which no exit code can equal.
    int WaitForExit(pid_t child)
    {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing file gives an empty text, just as an empty file does.
    std::string ReadText(const std::string& path)
    {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "r"))
        {
            char block[256];
            std::size_t got = 0;
            while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
                text.append(block, got);
            std::fclose(file);
        }
        return text;
    }

    // Uses lstat so that a link reports its own mode and not its target's. The mask removes the
    // file type and leaves the permission bits; a path that does not exist gives 0.
    mode_t ModeOf(const std::string& path)
    {
        struct stat info{};
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    std::string HexOf(const Sha256::Digest& digest)
    {
        std::string text;
        // Two hex digits and the terminating zero that snprintf writes.
        char pair[3];
        for (const std::uint8_t byte : digest)
        {
            std::snprintf(pair, sizeof(pair), "%02x", byte);
            text += pair;
        }
        return text;
    }
}

// A text with a leading dash could be read as an option by the program that opens it, so it is
// refused before anything is started, as null and empty texts are.
TEST(Platform, OpenWithShellRefusesEmptyAndOptionLikeTexts)
{
    EXPECT_FALSE(Platform::OpenWithShell(nullptr));
    EXPECT_FALSE(GetPlatform().OpenWithShell(""));
    EXPECT_FALSE(Platform::OpenWithShell("--help"));
    EXPECT_FALSE(Platform::OpenWithShell("-"));
}

TEST(ChildProcess, TheArgumentReachesTheProgramAsOneWordWithoutAShell)
{
    TemporaryFolder folder;
    // A shell would split this at the semicolon and run the embedded commands, leaving files b, c
    // and d. Passed as one word, it makes touch create a single file with this whole odd name.
    const std::string hostile = folder.Path() + "/a; touch b $(touch c) `touch d`";
    const pid_t child = ChildProcess::Spawn("touch", hostile.c_str());
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child), 0);
    const std::vector<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "a; touch b $(touch c) `touch d`");
}

TEST(ChildProcess, AMissingProgramIsReportedAndNotStarted)
{
    // The failure shows up as -1 in the caller, not as a child that starts and then exits with an
    // error.
    EXPECT_EQ(ChildProcess::Spawn("tolv-no-such-program", "x"), -1);
    EXPECT_EQ(ChildProcess::SpawnProgram("/nonexistent/tolv-no-such-program", {}, ""), -1);
}

// With sh -c, the word after the script becomes $0 and the next one $1, so the extra "sh" is a
// placeholder and the output path arrives as $1.
TEST(ChildProcess, AProgramByPathGetsItsArgumentsAndAWorkingFolderOfItsOwn)
{
    TemporaryFolder folder;
    folder.Write("work/keep", "");
    // Remembered to show that the working folder changes in the child alone and the calling
    // process stays where it was.
    const std::string before = std::filesystem::current_path().string();
    // Each argument is one word; the child's folder is "work".
    const pid_t child = ChildProcess::SpawnProgram(
        "/bin/sh", {"-c", "pwd > \"$1\"", "sh", folder.Path() + "/out; touch hacked"}, folder.Path() + "/work");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child), 0);
    EXPECT_EQ(std::filesystem::current_path().string(), before);
    const std::vector<std::string> names = folder.Names();
    // The two names are "work" and the output file; a third, "hacked", would mean that the path
    // had been run as a command.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(ReadText(folder.Path() + "/out; touch hacked"), folder.Path() + "/work\n");

    // Never looked up in PATH; a missing working folder starts nothing.
    EXPECT_EQ(ChildProcess::SpawnProgram("sh", {"-c", "true"}, ""), -1);
    const pid_t lost = ChildProcess::SpawnProgram("/bin/sh", {"-c", "true"}, folder.Path() + "/missing");
    // Two outcomes are accepted: the start fails at once, or a child appears and exits with an
    // error. In the second case it still has to be waited for.
    if (lost > 0)
    {
        EXPECT_NE(WaitForExit(lost), 0);
    }
}

TEST(Sha256, DigestsOfBytesFilesAndHexTexts)
{
    Sha256 hash;
    // Feeding "ab" and then "c" must give the digest of "abc": where the input is cut makes no
    // difference. The expected text is the well-known SHA-256 value for it.
    ASSERT_TRUE(hash.Update("ab", 2));
    ASSERT_TRUE(hash.Update("c", 1));
    const std::optional<Sha256::Digest> abc = hash.Finish();
    ASSERT_TRUE(abc);
    const std::string expected = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_EQ(HexOf(*abc), expected);

    TemporaryFolder folder;
    folder.Write("abc", "abc");
    FILE* file = std::fopen((folder.Path() + "/abc").c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Sha256::OfFile(fileno(file)), abc);
    std::fclose(file);
    // A descriptor that cannot be read gives no digest, rather than the digest of empty input.
    EXPECT_FALSE(Sha256::OfFile(-1));

    EXPECT_EQ(Sha256::FromHex(expected), abc);
    std::string upper = expected;
    for (char& character : upper)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    EXPECT_EQ(Sha256::FromHex(upper), abc);
    // In turn: 63 digits, 65 digits, a wrong first character, a space in place of the last digit,
    // and nothing. Exactly 64 hex digits are required.
    for (const std::string& bad : {expected.substr(1), expected + "0", "g" + expected.substr(1),
                                   expected.substr(0, 63) + " ", std::string()})
        EXPECT_FALSE(Sha256::FromHex(bad)) << bad;
}

TEST(PrivateFolder, IsMadeForThisUserOnlyAndNeverTakenThroughALink)
{
    TemporaryFolder folder;
    PrivateFolder made;
    ASSERT_TRUE(made.Open(folder.Path() + "/cache/app/Downloads"));
    // The returned path ends with a slash, so file names can be appended to it directly.
    EXPECT_EQ(made.GetPath(), folder.Path() + "/cache/app/Downloads/");
    EXPECT_EQ(ModeOf(folder.Path() + "/cache/app/Downloads"), 0700u);
    // Parent folders that had to be created get the same owner-only mode as the last one.
    EXPECT_EQ(ModeOf(folder.Path() + "/cache"), 0700u);
    PrivateFolder again;
    // An existing folder is accepted when it already has the private mode, with or without a
    // trailing slash.
    EXPECT_TRUE(again.Open(folder.Path() + "/cache/app/Downloads/"));

    // The link's target is a folder that was accepted just above, so the refusal can only be due
    // to the link.
    ASSERT_EQ(symlink((folder.Path() + "/cache/app/Downloads").c_str(), (folder.Path() + "/link").c_str()), 0);
    PrivateFolder linked;
    EXPECT_FALSE(linked.Open(folder.Path() + "/link"));
    EXPECT_FALSE(linked.IsOpen());
    mkdir((folder.Path() + "/shared").c_str(), 0755);
    // The umask may remove bits from the mode given to mkdir; chmod sets exactly 0755, so that the
    // folder really is open to others.
    chmod((folder.Path() + "/shared").c_str(), 0755);
    EXPECT_FALSE(linked.Open(folder.Path() + "/shared"));
    EXPECT_FALSE(linked.Open("relative/Downloads"));
}

TEST(PrivateFolder, FilesAreCreatedAfreshAndReadWithoutFollowingLinks)
{
    TemporaryFolder folder;
    folder.Write("victim", "keep");
    PrivateFolder downloads;
    ASSERT_TRUE(downloads.Open(folder.Path() + "/Downloads"));
    const std::string inside = downloads.GetPath();

    // A link planted under the name is replaced, not written through.
    ASSERT_EQ(symlink((folder.Path() + "/victim").c_str(), (inside + "setup.exe").c_str()), 0);
    // Reading refuses the link as well, and its size is not reported, although the target is a
    // readable file.
    EXPECT_FALSE(downloads.OpenFile("setup.exe").IsOpen());
    EXPECT_FALSE(downloads.FileSize("setup.exe"));
    {
        const FileDescriptor file = downloads.CreateFile("setup.exe");
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(write(file.Get(), "12345", 5), 5);
    }
    // The bytes went into a new file that took the link's place, so the link's target keeps its
    // text.
    EXPECT_EQ(ReadText(folder.Path() + "/victim"), "keep");
    EXPECT_EQ(ModeOf(inside + "setup.exe"), 0600u);
    EXPECT_EQ(downloads.FileSize("setup.exe"), 5u);
    EXPECT_TRUE(downloads.MakeExecutable("setup.exe"));
    EXPECT_EQ(ModeOf(inside + "setup.exe"), 0700u);

    // A name must be a single plain component; anything that could lead out of the folder or into
    // another one is refused for both creating and opening.
    for (const char* name : {"", ".", "..", "../victim", "a/b"})
    {
        EXPECT_FALSE(downloads.CreateFile(name).IsOpen()) << name;
        EXPECT_FALSE(downloads.OpenFile(name).IsOpen()) << name;
    }
    EXPECT_TRUE(downloads.RemoveFile("setup.exe"));
    EXPECT_FALSE(downloads.FileSize("setup.exe"));
}

// The first document that holds a value wins, in the order of XDG_CONFIG_DIRS with the user's own
// document last.
TEST(Registry, MachineDocumentsComeBeforeTheUsersAndValuesHaveLimits)
{
    TemporaryFolder folder;
    const std::string key = "Software\\Quenbrook\\Sample App\\Installer";
    folder.Write("system-a/tolv/registry.ini", "; machine-wide\n[" + key + "]\nVersion=1.2.0.0\n");
    folder.Write("system-b/tolv/registry.ini", "[" + key + "]\r\nUninstall = /opt/b/\r\n");
    folder.Write("user/tolv/registry.ini",
                 "[software\\quenbrook\\sample app\\installer]\nVERSION=9.9.9.9\nUninstall=/home/u/game/\n"
                 "Extra=" + std::string(300, 'x') + "\n");
    ScopedEnvironment environment;
    // The relative entry in the middle is skipped, which is why three paths are expected below and
    // not four.
    environment.Set("XDG_CONFIG_DIRS", folder.Path() + "/system-a:relative:" + folder.Path() + "/system-b");
    environment.Set("XDG_CONFIG_HOME", folder.Path() + "/user");

    const std::vector<std::string> paths = Registry::DocumentPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], folder.Path() + "/system-a/tolv/registry.ini");
    EXPECT_EQ(paths[2], folder.Path() + "/user/tolv/registry.ini");

    // Both system-a and the user's document have this value; the machine-wide one is found first.
    EXPECT_EQ(Registry::ReadString(key, "Version", 19), "1.2.0.0");
    // Found in system-b, as system-a lacks it. Letter case is ignored, and the spaces around the
    // equals sign and the carriage return are not part of the value.
    EXPECT_EQ(Registry::ReadString(key, "uninstall", 259), "/opt/b/");
    // A value longer than the limit gives no result instead of a shortened one: 300 characters
    // fail at 259 and pass at exactly 300.
    EXPECT_FALSE(Registry::ReadString(key, "Extra", 259));
    EXPECT_EQ(Registry::ReadString(key, "Extra", 300), std::string(300, 'x'));
    EXPECT_FALSE(Registry::ReadString("Software\\Other", "Version", 19));

    // With no machine-wide document left, the lookup reaches the user's, whose key and value names
    // differ in case.
    environment.Set("XDG_CONFIG_DIRS", folder.Path() + "/none");
    EXPECT_EQ(Registry::ReadString(key, "Version", 19), "9.9.9.9");
}

TEST(Registry, DocumentsAreReadAsUntrustedText)
{
    RegistryDocument document;
    // Values before the first section, under an empty section name or after the unclosed "[Key" do
    // not count as Key's, and lines without a name or an equals sign are skipped. The last line
    // splits at its first equals sign, so its value is "1=2".
    document.Parse("Version=outside\n[]\nVersion=empty\n[Key\nVersion=open\n[Key]\n=novalue\nnoequals\n"
                   "# Version=comment\nVersion=1=2\n");
    EXPECT_EQ(document.Find("Key", "Version"), "1=2");
    EXPECT_FALSE(document.Find("", "Version"));
    EXPECT_FALSE(document.Find("Key", ""));

    TemporaryFolder folder;
    // The padding alone reaches the size limit, so the header lines before it push the document
    // over.
    folder.Write("large.ini", "[Key]\nVersion=1\n" + std::string(RegistryDocument::kMaxDocumentSize, ';'));
    EXPECT_FALSE(document.Load(folder.Path() + "/large.ini"));
    // A failed load also drops what the earlier Parse had stored, so old values cannot be taken
    // for those of the new document.
    EXPECT_FALSE(document.Find("Key", "Version"));
    EXPECT_FALSE(document.Load(folder.Path()));
    EXPECT_FALSE(document.Load(folder.Path() + "/missing.ini"));
}

TEST(Platform, CounterAndStopwatchNeverRunBackwards)
{
    // The counter ticks in nanoseconds, one thousand million per second.
    EXPECT_EQ(Platform::GetPerformanceFrequency(), 1000000000u);
    Stopwatch watch;
    const std::uint64_t started = watch.Start();
    EXPECT_GE(watch.GetMilliseconds(), 0.0);
    EXPECT_GE(watch.GetSeconds(), 0.0);
    // Comparing with the value from Start is meaningful because the stopwatch and the counter
    // share one clock.
    EXPECT_GE(Platform::GetPerformanceCounter(), started);
}

TEST(Platform, ThreadIdsDifferBetweenThreads)
{
    const std::uint64_t main = Platform::GetCurrentThreadId();
    // On Linux the main thread's id equals the process id, so this holds as long as the tests run
    // on the main thread.
    EXPECT_EQ(main, static_cast<std::uint64_t>(getpid()));
    std::uint64_t other = 0;
    // The join comes before the read below, so the new thread has finished writing its id by then.
    std::thread([&] { other = Platform::GetCurrentThreadId(); }).join();
    EXPECT_NE(other, main);
    EXPECT_NE(other, 0u);
}

TEST(Platform, MemoryStatusIsConsistent)
{
    MemoryStatus status;
    ASSERT_TRUE(Platform::GetMemoryStatus(status));
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_LE(status.memoryLoad, 100u);
    EXPECT_LE(status.availableVirtual, status.totalVirtual);
    EXPECT_TRUE(Platform::SetKeepAwake(true));
    EXPECT_TRUE(Platform::SetErrorMode(false));
}

TEST(SystemMemory, AvailableMemoryIsParsedOnlyFromAWellFormedLine)
{
    // The MemAvailable line is picked, not MemFree; its 64 kB become 65536 bytes.
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemTotal: 100 kB\nMemFree: 5 kB\nMemAvailable:   64 kB\n"),
              64 * 1024);
    // Failure is reported as -1, which keeps it apart from a genuine 0 bytes.
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemTotal: 100 kB\n"), -1);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemAvailable: lots\n"), -1);
    // This number does not fit in 64 bits, so it must be refused and not wrapped or clamped.
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemAvailable: 99999999999999999999 kB\n"), -1);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes(""), -1);
}

TEST(ProcessorTopology, CoresAreDistinctPackageAndCorePairs)
{
    TemporaryFolder sys;
    // Two packages of one core each, two hyper-threads per core; cpu4 has no
    // topology (offline) and "cpufreq" is not a processor.
    const char* topology[][3] = {{"cpu0", "0", "0"}, {"cpu1", "0", "0"}, {"cpu2", "1", "0"}, {"cpu3", "1", "0"}};
    // Core ids repeat in each package: counting them alone would give 1 and counting processors 4,
    // while the distinct pairs (0,0) and (1,0) give the right 2.
    for (const auto& cpu : topology)
    {
        sys.Write(std::string(cpu[0]) + "/topology/physical_package_id", std::string(cpu[1]) + "\n");
        sys.Write(std::string(cpu[0]) + "/topology/core_id", std::string(cpu[2]) + "\n");
    }
    sys.Write("cpu4/online", "0\n");
    // The folder name starts with "cpu" and even holds a core id, so the prefix by itself must not
    // be enough to count it.
    sys.Write("cpufreq/topology/core_id", "7\n");
    const ProcessorCounts counts = ProcessorTopology::CountFrom(sys.Path().c_str());
    EXPECT_EQ(counts.cores, 2);
    EXPECT_EQ(counts.logical, 4);

    const ProcessorCounts none = ProcessorTopology::CountFrom((sys.Path() + "/missing").c_str());
    EXPECT_EQ(none.cores, 0);
    EXPECT_EQ(none.logical, 0);
}
