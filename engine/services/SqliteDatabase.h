#pragma once

#include "core/String.h"

struct sqlite3;

// One SQLite connection. Failures are return values; SQLite's messages are
// kept only for the last failed open.
class SqliteDatabase
{
public:
    // Lets a connection wait for another connection's lock on the same file.
    static constexpr int kBusyTimeoutMs = 30000;

    SqliteDatabase() = default;
    // Opens at once; IsOpen tells whether that worked.
    SqliteDatabase(const char* path, int flags);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // flags are SQLite's open flags. False at once for a null or empty path.
    // A connection already open is closed first.
    bool Open(const char* path, int flags);
    // True when nothing is open; false when SQLite refuses because
    // statements are still alive (the connection then stays open).
    bool Close();
    // Installs trace and profile hooks; they do nothing but give a debugger a
    // place to stop on every statement.
    void SetTracing(bool on);

    bool IsOpen() const { return handle_ != nullptr; }
    sqlite3* GetHandle() const { return handle_; }
    const String& GetError() const { return error_; }

private:
    void ApplyTracing();

    sqlite3* handle_ = nullptr;
    String error_;
    bool tracing_ = false;
};
