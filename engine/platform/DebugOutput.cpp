#include "platform/DebugOutput.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <sys/types.h>

namespace
{
constexpr const char* kFullNotice = "The log file is full: later lines go to the terminal only.\n";

struct LogFile
{
    std::mutex lock;
    std::ofstream out;
    std::deque<std::string> heldBack;
    // Named once: from then on nothing waits any more.
    bool named = false;
    std::uintmax_t written = 0;
    std::uintmax_t limit = DebugOutput::kLogFileLimit;
    bool full = false;
    // The standard error's line written so far, and the stream the
    // program wrote it to before the copy.
    std::string errorLine;
    FILE* standardError = nullptr;
    FILE* copy = nullptr;
};

// Never destroyed: the standard error may be written to while the
// program's statics go away.
LogFile& TheLogFile()
{
    static LogFile* file = new LogFile;
    return *file;
}

// "2026-12-17 05:40:12.345 ", local time.
std::string TimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%.*s.%03d ", static_cast<int>(length), text, static_cast<int>(milliseconds));
    return stamp;
}

// Flushed line by line: the log must tell how far a crashed run got.
void PutLine(LogFile& file, const std::string& line)
{
    if (file.full)
        return;
    if (file.written + line.size() > file.limit)
    {
        file.full = true;
        const std::string notice = TimeStamp() + kFullNotice;
        file.out << notice << std::flush;
        file.written += notice.size();
        return;
    }
    file.out << line << std::flush;
    file.written += line.size();
}

// One stamped line, with its line break; the lock is held.
void Record(LogFile& file, const std::string& text)
{
    std::string line = TimeStamp() + text;
    if (line.back() != '\n')
        line.push_back('\n');
    if (file.out.is_open())
    {
        PutLine(file, line);
        return;
    }
    if (file.named)
        return;
    if (file.heldBack.size() == DebugOutput::kHeldBackLines)
        file.heldBack.pop_front();
    file.heldBack.push_back(std::move(line));
}

// The copy of the standard error: the bytes go on unchanged, and each
// finished line to the log.
ssize_t CopyErrorBytes(void*, const char* data, std::size_t size)
{
    LogFile& file = TheLogFile();
    if (file.standardError != nullptr)
        std::fwrite(data, 1, size, file.standardError);
    const std::lock_guard<std::mutex> guard(file.lock);
    for (std::size_t index = 0; index < size; ++index)
    {
        file.errorLine.push_back(data[index]);
        if (data[index] == '\n')
        {
            Record(file, file.errorLine);
            file.errorLine.clear();
        }
    }
    return static_cast<ssize_t>(size);
}
} // namespace

void DebugOutput::Write(const char* line)
{
    const std::string text(line != nullptr ? line : "");
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    Record(file, text);
}

void DebugOutput::WriteFormatted(const char* format, ...)
{
    char line[kFormattedLineLimit];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Write(line);
}

bool DebugOutput::OpenLogFile(const std::string& path, std::uintmax_t limit)
{
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    file.out.close();
    file.out.clear();
    file.out.open(path, std::ios::binary | std::ios::trunc);
    file.named = true;
    file.written = 0;
    file.limit = limit;
    file.full = false;
    for (const std::string& line : file.heldBack)
        PutLine(file, line);
    file.heldBack.clear();
    file.out << std::flush;
    if (file.out.good())
        return true;
    file.out.close();
    return false;
}

void DebugOutput::CloseLogFile()
{
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    file.out.close();
}

bool DebugOutput::CopyStandardError()
{
    LogFile& file = TheLogFile();
    if (file.copy != nullptr)
        return true;
    const cookie_io_functions_t functions{nullptr, &CopyErrorBytes, nullptr, nullptr};
    FILE* copy = fopencookie(nullptr, "w", functions);
    if (copy == nullptr)
        return false;
    // Unbuffered as the standard error is: each write reaches the terminal
    // at once.
    std::setvbuf(copy, nullptr, _IONBF, 0);
    std::fflush(stderr);
    file.standardError = stderr;
    file.copy = copy;
    stderr = copy;
    return true;
}

void DebugOutput::RestoreStandardError()
{
    LogFile& file = TheLogFile();
    if (file.copy == nullptr)
        return;
    stderr = file.standardError;
    std::fclose(file.copy);
    file.copy = nullptr;
    const std::lock_guard<std::mutex> guard(file.lock);
    if (!file.errorLine.empty())
        Record(file, file.errorLine);
    file.errorLine.clear();
}
