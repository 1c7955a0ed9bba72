/*
 * Prints a refused entry the first time its manifest and alias occur together; later reasons for
 * that pair are dropped.
 */
#include "vfs/DamagedEntryLog.h"

#include <cstdio>

void DamagedEntryLog::Report(const String& manifest, const String& alias, const char* why)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!named_.insert(std::string(manifest.CStr()) + '\n' + alias.CStr()).second)
        return;
    std::fprintf(stderr, "Pack manifest [%s]: entry [%s] refused: %s\n", manifest.CStr(), alias.CStr(), why);
}
