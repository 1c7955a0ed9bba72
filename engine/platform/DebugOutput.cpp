#include "platform/DebugOutput.h"

#include "platform/SignalSafeText.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr const char* kFullNotice = "The log file is full: later lines go to the terminal only.\n";

struct LogFile
{
    std::mutex lock;
    // Appended to only, so that a line written without the lock (WriteAtOnce)
    // never lands on another; -1 without a file.
    std::atomic<int> fd{-1};
    // Seconds east of UTC when the file was named, for the stamps of lines
    // written without the C library's time zone lookup.
    std::atomic<long> utcOffset{0};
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

bool WriteWhole(int fd, const char* data, std::size_t size)
{
    while (size != 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Written line by line: the log must tell how far a crashed run got.
bool PutLine(LogFile& file, const std::string& line)
{
    if (file.full)
        return true;
    const int fd = file.fd.load();
    if (file.written + line.size() > file.limit)
    {
        file.full = true;
        const std::string notice = TimeStamp() + kFullNotice;
        file.written += notice.size();
        return WriteWhole(fd, notice.data(), notice.size());
    }
    file.written += line.size();
    return WriteWhole(fd, line.data(), line.size());
}

void AppendTwoDigits(SignalSafeText& text, long value)
{
    const char digits[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), '\0'};
    text.Append(digits);
}

// "2026-12-17 05:40:12.345 " from the clock alone: the civil date of a day
// count (days since 1970-01-01), as the proleptic Gregorian calendar has it.
void AppendStamp(SignalSafeText& text, long utcOffset)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + utcOffset;
    long long days = local / 86400;
    long long second = local % 86400;
    if (second < 0)
    {
        second += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    text.AppendDecimal(year).Append("-");
    AppendTwoDigits(text, static_cast<long>(month));
    text.Append("-");
    AppendTwoDigits(text, static_cast<long>(day));
    text.Append(" ");
    AppendTwoDigits(text, static_cast<long>(second / 3600));
    text.Append(":");
    AppendTwoDigits(text, static_cast<long>(second / 60 % 60));
    text.Append(":");
    AppendTwoDigits(text, static_cast<long>(second % 60));
    const long milliseconds = now.tv_nsec / 1'000'000;
    const char fraction[6] = {'.',
                              static_cast<char>('0' + milliseconds / 100),
                              static_cast<char>('0' + milliseconds / 10 % 10),
                              static_cast<char>('0' + milliseconds % 10),
                              ' ',
                              '\0'};
    text.Append(fraction);
}

// One stamped line, with its line break; the lock is held.
void Record(LogFile& file, const std::string& text)
{
    std::string line = TimeStamp() + text;
    if (line.back() != '\n')
        line.push_back('\n');
    if (file.fd.load() >= 0)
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

void DebugOutput::WriteAtOnce(const char* line)
{
    LogFile& file = TheLogFile();
    SignalSafeText text;
    text.Append(line).Append("\n");
    WriteWhole(STDERR_FILENO, text.CStr(), text.Length());
    const int fd = file.fd.load();
    if (fd < 0)
        return;
    // The stamp belongs to the log only, as the terminal's lines have none.
    SignalSafeText stamped;
    AppendStamp(stamped, file.utcOffset.load());
    stamped.Append(text.CStr());
    WriteWhole(fd, stamped.CStr(), stamped.Length());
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
    const int previous = file.fd.exchange(-1);
    if (previous >= 0)
        close(previous);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    file.utcOffset.store(local.tm_gmtoff);
    file.named = true;
    file.written = 0;
    file.limit = limit;
    file.full = false;
    int fd;
    do
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    file.fd.store(fd);
    bool written = fd >= 0;
    for (const std::string& line : file.heldBack)
        written = written && PutLine(file, line);
    file.heldBack.clear();
    if (written)
        return true;
    if (fd >= 0)
        close(file.fd.exchange(-1));
    return false;
}

void DebugOutput::CloseLogFile()
{
    LogFile& file = TheLogFile();
    const std::lock_guard<std::mutex> guard(file.lock);
    const int fd = file.fd.exchange(-1);
    if (fd >= 0)
        close(fd);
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
