#include "services/SqliteDatabase.h"

#include <sqlite3.h>

namespace
{
    int IgnoreTrace(unsigned, void*, void*, void*)
    {
        return 0;
    }
}

SqliteDatabase::SqliteDatabase(const char* path, int flags)
{
    Open(path, flags);
}

SqliteDatabase::~SqliteDatabase()
{
    Close();
}

bool SqliteDatabase::Open(const char* path, int flags)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (!Close())
        return false;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path, &handle, flags, nullptr) != SQLITE_OK)
    {
        // SQLite hands out a handle even when the open fails, for the message.
        error_.AssignCString(handle != nullptr ? sqlite3_errmsg(handle) : "out of memory");
        sqlite3_close(handle);
        return false;
    }
    handle_ = handle;
    error_.Clear();
    sqlite3_busy_timeout(handle_, kBusyTimeoutMs);
    // A new connection has no hooks to remove, and any that SQLite's own
    // start-up gave it stay.
    if (tracing_)
        ApplyTracing();
    return true;
}

bool SqliteDatabase::Close()
{
    if (handle_ == nullptr)
        return true;
    if (sqlite3_close(handle_) != SQLITE_OK)
        return false;
    handle_ = nullptr;
    error_.Clear();
    return true;
}

void SqliteDatabase::SetTracing(bool on)
{
    tracing_ = on;
    ApplyTracing();
}

void SqliteDatabase::ApplyTracing()
{
    if (handle_ == nullptr)
        return;
    if (tracing_)
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, IgnoreTrace, nullptr);
    else
        sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
}
