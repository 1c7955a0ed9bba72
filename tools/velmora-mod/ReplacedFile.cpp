/*
 * Writes new contents to a uniquely named file beside the target and renames it over the target as
 * the last step. The calls must run in the order Open, Append (as often as needed), Finish,
 * Replace; the static Write chains them and stops at the first that fails. The steps share the
 * open descriptor and the temporary path, and a system call that fails after the target is
 * resolved goes through Fail, which builds the message and discards both.
 */
#include "ReplacedFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The file a target names once links are followed; false with the
    // reason when it exists and is no regular file.
    bool ResolveTarget(const std::filesystem::path& target, std::filesystem::path& resolved, mode_t& mode,
                       std::string& error)
    {
        // A path with a trailing slash, such as "mods/", has an empty filename, and the temporary
        // name is built from that filename.
        if (target.filename().empty())
        {
            error = target.string() + " names no file";
            return false;
        }
        struct stat status;
        if (stat(target.c_str(), &status) != 0)
        {
            if (errno != ENOENT)
            {
                error = target.string() + " cannot be written: " + std::strerror(errno);
                return false;
            }
            struct stat link;
            // stat follows links and lstat does not. When only lstat finds something, the name is
            // a dangling link, which the rename would turn into a plain file.
            if (lstat(target.c_str(), &link) == 0)
            {
                error = target.string() + " is a symbolic link that leads nowhere";
                return false;
            }
            resolved = target;
            mode = 0;
            return true;
        }
        if (!S_ISREG(status.st_mode))
        {
            error = target.string() + " exists and is no regular file: it is not replaced";
            return false;
        }
        std::error_code failure;
        // rename acts on a link itself, not on what it leads to, so the real path is needed for
        // the link to survive.
        resolved = std::filesystem::canonical(target, failure);
        if (failure)
        {
            error = target.string() + " cannot be written: " + failure.message();
            return false;
        }
        mode = status.st_mode & 07777;
        return true;
    }
} // namespace

ReplacedFile::~ReplacedFile()
{
    Discard();
}

bool ReplacedFile::Write(const std::filesystem::path& target, const void* data, std::size_t size, std::string& error)
{
    ReplacedFile file;
    return file.Open(target, error) && file.Append(data, size, error) && file.Finish(error) && file.Replace(error);
}

bool ReplacedFile::Open(const std::filesystem::path& target, std::string& error)
{
    Discard();
    shown_ = target;
    mode_t oldMode = 0;
    if (!ResolveTarget(target, target_, oldMode, error))
        return false;
    // Beside the target, so that the rename stays on its file system.
    static std::atomic<unsigned> counter{0};
    // For "a.tvx" in process 1234 the first name is ".a.tvx.1234.0.part". The process id separates
    // running tools, the counter the files of one process.
    const std::string name =
        "." + target_.filename().string() + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".part";
    temporary_ = target_.parent_path() / name;
    descriptor_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0)
    {
        // The code is saved before other calls can change errno. The path is cleared so that
        // Discard does not unlink a file that this object did not create.
        const int code = errno;
        temporary_.clear();
        return Fail("cannot be written", code, error);
    }
    // The new file keeps the permissions of the one it replaces.
    if (oldMode != 0 && fchmod(descriptor_, oldMode) != 0)
        return Fail("cannot be written", errno, error);
    return true;
}

bool ReplacedFile::Append(const void* data, std::size_t size, std::string& error)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(descriptor_, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so EIO is reported instead of looping forever.
        if (written <= 0)
            return Fail("cannot be written", written < 0 ? errno : EIO, error);
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplacedFile::Finish(std::string& error)
{
    if (fsync(descriptor_) != 0)
        return Fail("cannot be written", errno, error);
    const int closed = close(descriptor_);
    // Marked closed before the result is looked at, so that Discard does not close the number a
    // second time.
    descriptor_ = -1;
    if (closed != 0)
        return Fail("cannot be written", errno, error);
    return true;
}

bool ReplacedFile::Replace(std::string& error)
{
    if (rename(temporary_.c_str(), target_.c_str()) != 0)
        return Fail("cannot be put in place", errno, error);
    // The temporary name is gone after the rename; an empty path leaves Discard nothing to unlink.
    temporary_.clear();
    return true;
}

bool ReplacedFile::Fail(const char* step, int code, std::string& error)
{
    error = shown_.string() + " " + step + ": " + std::strerror(code);
    Discard();
    return false;
}

void ReplacedFile::Discard()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty())
        unlink(temporary_.c_str());
    temporary_.clear();
}
