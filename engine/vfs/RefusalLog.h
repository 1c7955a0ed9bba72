#pragma once

#include "vfs/UnreadFile.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

// Says each refusal of a file on stderr once, however often the file is read:
// the main thread and the loader thread may read the same damaged pack entry
// or document again and again. The files the player is to be told of wait
// here until the game takes them.
class RefusalLog
{
public:
    // The line without its line break.
    void Report(const std::string& line);
    // Says the file's line once and, the first time, keeps the file.
    void Report(const UnreadFile& file);
    // The files kept since the last take, in the order they were said.
    std::vector<UnreadFile> TakeUnread();

private:
    // True when the line is new, and then said.
    bool Say(const std::string& line);

    std::mutex lock_;
    std::set<std::string> named_;
    std::vector<UnreadFile> unread_;
};
