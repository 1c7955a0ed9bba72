#include "core/Platform.h"
#include "core/Stopwatch.h"

#include "platform/ChildProcess.h"
#include "platform/ProcessorTopology.h"
#include "platform/SystemMemory.h"
#include "platform/ThisThread.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
            char pattern[] = "/tmp/tolv-platform-XXXXXX";
            path_ = mkdtemp(pattern);
        }
        ~TemporaryFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }

        const std::string& Path() const { return path_; }

        void Write(const std::string& relative, const std::string& text) const
        {
            std::string folder = path_;
            std::size_t start = 0;
            for (std::size_t slash = relative.find('/'); slash != std::string::npos;
                 slash = relative.find('/', start))
            {
                folder = path_ + "/" + relative.substr(0, slash);
                mkdir(folder.c_str(), 0700);
                start = slash + 1;
            }
            FILE* file = std::fopen((path_ + "/" + relative).c_str(), "w");
            std::fputs(text.c_str(), file);
            std::fclose(file);
        }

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

    int WaitForExit(pid_t child)
    {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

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
    EXPECT_EQ(ChildProcess::Spawn("tolv-no-such-program", "x"), -1);
}

TEST(Platform, CounterAndStopwatchNeverRunBackwards)
{
    EXPECT_EQ(Platform::GetPerformanceFrequency(), 1000000000u);
    Stopwatch watch;
    const std::uint64_t started = watch.Start();
    EXPECT_GE(watch.GetMilliseconds(), 0.0);
    EXPECT_GE(watch.GetSeconds(), 0.0);
    EXPECT_GE(Platform::GetPerformanceCounter(), started);
}

TEST(Platform, ThreadIdsDifferBetweenThreads)
{
    const std::uint64_t main = Platform::GetCurrentThreadId();
    EXPECT_EQ(main, static_cast<std::uint64_t>(getpid()));
    std::uint64_t other = 0;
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
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemTotal: 100 kB\nMemFree: 5 kB\nMemAvailable:   64 kB\n"),
              64 * 1024);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemTotal: 100 kB\n"), -1);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemAvailable: lots\n"), -1);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes("MemAvailable: 99999999999999999999 kB\n"), -1);
    EXPECT_EQ(SystemMemory::ParseAvailableBytes(""), -1);
}

TEST(ProcessorTopology, CoresAreDistinctPackageAndCorePairs)
{
    TemporaryFolder sys;
    // Two packages of one core each, two hyper-threads per core; cpu4 has no
    // topology (offline) and "cpufreq" is not a processor.
    const char* topology[][3] = {{"cpu0", "0", "0"}, {"cpu1", "0", "0"}, {"cpu2", "1", "0"}, {"cpu3", "1", "0"}};
    for (const auto& cpu : topology)
    {
        sys.Write(std::string(cpu[0]) + "/topology/physical_package_id", std::string(cpu[1]) + "\n");
        sys.Write(std::string(cpu[0]) + "/topology/core_id", std::string(cpu[2]) + "\n");
    }
    sys.Write("cpu4/online", "0\n");
    sys.Write("cpufreq/topology/core_id", "7\n");
    const ProcessorCounts counts = ProcessorTopology::CountFrom(sys.Path().c_str());
    EXPECT_EQ(counts.cores, 2);
    EXPECT_EQ(counts.logical, 4);

    const ProcessorCounts none = ProcessorTopology::CountFrom((sys.Path() + "/missing").c_str());
    EXPECT_EQ(none.cores, 0);
    EXPECT_EQ(none.logical, 0);
}
