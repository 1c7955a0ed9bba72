/*
 * Formats SQL for one database and runs it, either at once with Execute or row by row through the
 * statement from Prepare. The constructor and Format both hand their arguments to FormatList, and
 * IsRunnable guards both ways of running. The database is only pointed to and must outlive the
 * query.
 */
#include "services/SqliteQuery.h"

#include "services/SqliteDatabase.h"
#include "services/SqliteStatement.h"

#include <sqlite3.h>

SqliteQuery::SqliteQuery(SqliteDatabase* database, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatList(database, format, arguments);
    va_end(arguments);
}

void SqliteQuery::Format(SqliteDatabase* database, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatList(database, format, arguments);
    va_end(arguments);
}

void SqliteQuery::FormatList(SqliteDatabase* database, const char* format, va_list arguments)
{
    database_ = database;
    // Cleared before the check, so a refused call cannot leave the previous statement ready to
    // run.
    text_.Clear();
    if (database == nullptr || format == nullptr)
        return;
    // %Q also doubles quotes inside a value: O'Neil becomes 'O''Neil'. The result is SQLite's
    // memory and must go back through sqlite3_free.
    char* text = sqlite3_vmprintf(format, arguments);
    text_.AssignCString(text);
    sqlite3_free(text);
}

bool SqliteQuery::IsRunnable() const
{
    return database_ != nullptr && database_->IsOpen() && !text_.IsEmpty();
}

int SqliteQuery::Execute() const
{
    if (!IsRunnable())
        return -1;
    sqlite3* handle = database_->GetHandle();
    if (sqlite3_exec(handle, text_.CStr(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    // Only INSERT, UPDATE and DELETE set this number; after BEGIN or CREATE TABLE it says no more
    // than that the call did not fail.
    return sqlite3_changes(handle);
}

std::unique_ptr<SqliteStatement> SqliteQuery::Prepare() const
{
    if (!IsRunnable())
        return nullptr;
    return std::make_unique<SqliteStatement>(*this);
}
