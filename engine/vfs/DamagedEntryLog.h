#pragma once

#include "core/String.h"

#include <mutex>
#include <set>
#include <string>

// Names each damaged pack entry on stderr once, with its manifest: the main
// thread and the loader thread may read the same entry again and again.
class DamagedEntryLog
{
public:
    void Report(const String& manifest, const String& alias, const char* why);

private:
    std::mutex lock_;
    std::set<std::string> named_;
};
