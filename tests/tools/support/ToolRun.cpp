/*
 * Runs a program in a forked child with its standard output and error sent to two files, waits for
 * it under a deadline, and hands back the exit code and both texts. Run builds the argument array
 * and opens the descriptors before the fork, so the child has only its limits, its identity and
 * the exec left to deal with. Because files take the output instead of pipes, the parent can poll
 * without draining anything, and it reads them only once the child has been reaped.
 */
#include "support/ToolRun.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr uid_t kNobody = 65534;
    constexpr auto kPatience = std::chrono::seconds(60);

    std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Only async-signal-safe calls between fork and exec. The program runs
    // from the descriptor opened before the privileges were dropped, so that
    // "nobody" runs it from a checkout in a folder only its owner may enter.
    [[noreturn]] void StartChild(int program, const std::vector<char*>& argv, const ToolRun::Limits& limits, int out,
                                 int err)
    {
        // The copies made by dup2 do not inherit O_CLOEXEC, so they survive the exec while the
        // descriptors they came from close.
        if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(126);
        if (limits.fileSize != 0)
        {
            const rlimit limit{limits.fileSize, limits.fileSize};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                _exit(126);
        }
        // The user ID goes last: once root is given up, the process may no longer change its
        // groups.
        if (limits.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(126);
        fexecve(program, argv.data(), environ);
        _exit(127);
    }
} // namespace

ToolRun::Result ToolRun::Run(const std::vector<std::string>& arguments, const Limits& limits,
                             const std::string& outputFolder)
{
    std::vector<std::string> words{TOLV_VELMORA_MOD_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer into words, which must not grow or change from here on.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string outPath = outputFolder + "/tool.out";
    const std::string errPath = outputFolder + "/tool.err";
    const int program = open(words[0].c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Result result;
    const pid_t pid = program >= 0 && out >= 0 && err >= 0 ? fork() : -1;
    if (pid == 0)
        StartChild(program, argv, limits, out, err);
    if (program >= 0)
        close(program);
    if (out >= 0)
        close(out);
    if (err >= 0)
        close(err);
    // Nothing was started, so exitCode keeps its default of -1.
    if (pid < 0)
        return result;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        // This wait blocks until the killed child is reaped, and its status then gives 128 + 9 =
        // 137.
        waitpid(pid, &status, 0);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    return result;
}
