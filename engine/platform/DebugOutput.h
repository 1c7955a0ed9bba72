#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The program's log file: the lines for the program's developer, which a
// player's terminal is spared, and a copy of every line the program writes
// to its standard error (warnings and errors), each line with the local time
// it was written at. Lines written before the program names its log file
// wait for it, up to kHeldBackLines; without a log file they are dropped.
// The file stops growing at its size limit, saying so in a last line. Any
// thread may write.
namespace DebugOutput
{
constexpr std::size_t kHeldBackLines = 256;
constexpr std::uintmax_t kLogFileLimit = std::uintmax_t{16} << 20;

// One line; the line break it lacks is added.
void Write(const char* line);
// One line to the terminal (the standard error as the program had it) and
// the log, taking no lock and no memory: for a signal handler, or a thread
// that must not wait on one that hangs. Its stamp is of the local time when
// the log was named. Written only once the log is named (nothing waits).
void WriteAtOnce(const char* line);
// One line of a printf format, cut at kFormattedLineLimit bytes: what the
// program tells its developer of its work, which its standard error,
// kept for warnings and errors, never shows.
constexpr std::size_t kFormattedLineLimit = 1024;
void WriteFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Starts the file anew with the lines that waited; false when it cannot
// be written, and then what is written later is dropped.
bool OpenLogFile(const std::string& path, std::uintmax_t limit = kLogFileLimit);
void CloseLogFile();

// From now on what the program writes to its standard error still goes
// to the terminal, and each of its lines to the log too; false when the
// standard error cannot be copied. Restoring, once no other thread
// writes to it, hands the standard error back unchanged, a line left
// unfinished going to the log as it is.
bool CopyStandardError();
void RestoreStandardError();
} // namespace DebugOutput
