#pragma once

#include <mutex>
#include <set>
#include <string>

// Says each refusal of a file on stderr once, however often the file is read:
// the main thread and the loader thread may read the same damaged pack entry
// or document again and again.
class RefusalLog
{
public:
    // The line without its line break.
    void Report(const std::string& line);

private:
    std::mutex lock_;
    std::set<std::string> named_;
};
