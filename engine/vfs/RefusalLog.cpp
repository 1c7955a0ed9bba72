#include "vfs/RefusalLog.h"

#include <cstdio>
#include <utility>

bool RefusalLog::Say(const std::string& line)
{
    if (!named_.insert(line).second)
        return false;
    std::fprintf(stderr, "%s\n", line.c_str());
    return true;
}

void RefusalLog::Report(const std::string& line)
{
    const std::lock_guard<std::mutex> guard(lock_);
    Say(line);
}

void RefusalLog::Report(const UnreadFile& file)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (Say(file.line))
        unread_.push_back(file);
}

std::vector<UnreadFile> RefusalLog::TakeUnread()
{
    const std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(unread_, {});
}
