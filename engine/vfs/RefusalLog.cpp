#include "vfs/RefusalLog.h"

#include <cstdio>

void RefusalLog::Report(const std::string& line)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (named_.insert(line).second)
        std::fprintf(stderr, "%s\n", line.c_str());
}
