#pragma once

#include "app/ConsoleEntry.h"

#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine's command interpreter: named variables and commands, run one
// line at a time, and the history of the lines entered, kept in
// "console.ini" in the user's configuration folder. Main thread only.
class Console
{
public:
    static constexpr std::size_t kHistoryLimit = 100;
    // A file of console lines may run further files, this many deep.
    static constexpr int kFileNestingLimit = 8;
    // The lines of files one command may run, nested files included, so
    // that files running each other many times cannot hold the program.
    static constexpr std::int32_t kFileLineLimit = 10000;
    // The longest line a file may hold, in bytes, as the console overlay's
    // command line holds: a longer one is refused, never cut.
    static constexpr std::uint32_t kLineLength = 1023;
    // Where a line of a file that is refused is named, with the file and
    // the line's number.
    using RefusalSink = std::function<void(const std::string& message)>;

    Console() = default;
    // Deletes the entries, then saves the history.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Each stores an entry under the name, replacing an entry of that name.
    // False, with nothing changed, for a null or empty name, a null target,
    // or a name whose hash another registered name already has.
    bool RegisterI8(const char* name, const char* description, std::int8_t* target);
    bool RegisterU8(const char* name, const char* description, std::uint8_t* target);
    bool RegisterI16(const char* name, const char* description, std::int16_t* target);
    bool RegisterU16(const char* name, const char* description, std::uint16_t* target);
    bool RegisterI32(const char* name, const char* description, std::int32_t* target);
    bool RegisterU32(const char* name, const char* description, std::uint32_t* target);
    bool RegisterI64(const char* name, const char* description, std::int64_t* target);
    bool RegisterU64(const char* name, const char* description, std::uint64_t* target);
    bool RegisterFloat(const char* name, const char* description, float* target);
    bool RegisterBool(const char* name, const char* description, bool* target);
    bool RegisterVector(const char* name, const char* description, Vector4* target);
    bool RegisterMatrix(const char* name, const char* description, Matrix4* target);
    bool RegisterCommand(const char* name, const char* description, ConsoleCommand command);
    // Null when no entry has exactly that name.
    const ConsoleEntry* Find(const char* name) const;

    // Runs one line: its first word names an entry; a command gets the rest
    // of the line, a variable is set from the second word or shown. "@path"
    // runs a file of lines instead. The outcome goes into the output as one
    // line, cut to the size and always terminated. True when the first word
    // names an entry; for a file, when any of its lines did.
    bool Execute(const char* line, char* output, std::size_t outputSize, bool addToHistory);
    // Runs the file's lines up to its end or its first empty line, without
    // history. A line longer than kLineLength is not run: it is named to
    // the refusal sink, and the lines after it run. A file already running
    // (one that runs itself, directly or through others) is refused like a
    // file that cannot be opened. The number of lines that named an entry.
    std::int32_t ExecuteFile(const char* path, char* output, std::size_t outputSize);
    // Standard error until a program names its own sink (its log, its
    // console); an empty sink gives standard error back.
    void SetRefusalSink(RefusalSink sink) { refusalSink_ = std::move(sink); }

    // Browsing the history, index 0 the newest line; "" stands for no line.
    const char* HistoryNext();
    const char* HistoryPrevious();
    std::size_t GetHistorySize() const { return history_.size(); }
    // Null outside the history.
    const char* GetHistoryLine(std::size_t index) const;
    std::int32_t GetCursor() const { return cursor_; }
    std::uint32_t GetSaveCount() const { return saveCount_; }

    // Reads the user's console.ini.
    void Load();
    // Writes the user's console.ini; false when it cannot be written.
    bool Save();
    // Appends the document's lines, up to the history limit.
    bool ReadHistory(const String& path);
    bool WriteHistory(const String& path);

private:
    bool Register(ConsoleEntryKind kind, const char* name, const char* description, void* target);
    bool Store(std::unique_ptr<ConsoleEntry> entry);
    ConsoleEntry* FindEntry(const char* name) const;
    void AddToHistory(const char* line);
    void RefuseLongLine(const char* path, std::int32_t lineNumber) const;

    std::map<std::uint64_t, std::unique_ptr<ConsoleEntry>> entries_;
    std::deque<String> history_;
    std::int32_t cursor_ = -1;
    std::uint32_t saveCount_ = 0;
    // Where the files being run lie, outermost first.
    std::vector<String> runningFiles_;
    std::int32_t fileLinesLeft_ = 0;
    RefusalSink refusalSink_;
};

// The process's console, made on first use; null only when memory ran out.
Console* GetConsole();
// Deletes the console (which saves its history); the next GetConsole makes
// a new one.
void DestroyConsole();
