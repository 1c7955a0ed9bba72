/*
 * Prepares a query's SQL on its open database, steps through the result rows and reads columns of
 * the current row. The constructor sets the handle and the column count, Finalize clears both, and
 * the readers test them through HasColumn before they call SQLite. Column values need a Step that
 * returned true; names can be read once the statement is prepared.
 */
#include "services/SqliteStatement.h"

#include "services/SqliteDatabase.h"
#include "services/SqliteQuery.h"

#include <sqlite3.h>

#include <cstring>

SqliteStatement::SqliteStatement(const SqliteQuery& query)
{
    const SqliteDatabase* database = query.GetDatabase();
    if (database == nullptr || !database->IsOpen())
        return;
    const String& text = query.GetText();
    // The length includes the terminator, which spares SQLite a copy.
    if (sqlite3_prepare_v2(database->GetHandle(), text.CStr(), static_cast<int>(text.Length()) + 1, &handle_,
                           nullptr) != SQLITE_OK)
    {
        sqlite3_finalize(handle_);
        handle_ = nullptr;
        return;
    }
    // Text without any SQL, such as a lone comment, prepares with SQLITE_OK but a null handle, so
    // IsPrepared still answers false.
    columnCount_ = sqlite3_column_count(handle_);
}

SqliteStatement::~SqliteStatement()
{
    Finalize();
}

bool SqliteStatement::Step()
{
    if (handle_ == nullptr)
        return false;
    int result = sqlite3_step(handle_);
    if (result == SQLITE_ROW || result == SQLITE_OK)
        return true;
    // SQLITE_DONE keeps the handle, so column names and the count stay readable after the last
    // row.
    if (result != SQLITE_DONE)
        Finalize();
    return false;
}

void SqliteStatement::Finalize()
{
    if (handle_ == nullptr)
        return;
    sqlite3_finalize(handle_);
    handle_ = nullptr;
    columnCount_ = 0;
}

const char* SqliteStatement::GetColumnName(int index) const
{
    return HasColumn(index) ? sqlite3_column_name(handle_, index) : nullptr;
}

int SqliteStatement::GetColumnType(int index) const
{
    return HasColumn(index) ? sqlite3_column_type(handle_, index) : 0;
}

const char* SqliteStatement::GetText(int index) const
{
    if (!HasColumn(index))
        return nullptr;
    // SQLite owns the text, and the next Step or Finalize invalidates it; copy it to keep it
    // longer.
    return reinterpret_cast<const char*>(sqlite3_column_text(handle_, index));
}

const char* SqliteStatement::GetText(const char* columnName) const
{
    if (columnName == nullptr)
        return nullptr;
    for (int index = 0; index < columnCount_; ++index)
    {
        const char* name = GetColumnName(index);
        if (name != nullptr && std::strcmp(name, columnName) == 0)
            return GetText(index);
    }
    return nullptr;
}

std::int32_t SqliteStatement::GetInt(int index) const
{
    // SQLite keeps the low 32 bits of a larger integer: 4294967297 reads as 1. GetInt64 keeps the
    // full value.
    return HasColumn(index) ? sqlite3_column_int(handle_, index) : 0;
}

std::int64_t SqliteStatement::GetInt64(int index) const
{
    return HasColumn(index) ? sqlite3_column_int64(handle_, index) : 0;
}

double SqliteStatement::GetDouble(int index) const
{
    return HasColumn(index) ? sqlite3_column_double(handle_, index) : 0.0;
}

const void* SqliteStatement::GetBlob(int index, int& size) const
{
    size = 0;
    if (!HasColumn(index))
        return nullptr;
    // Fetch the bytes before their count, so that the count belongs to the converted value. SQLite
    // answers null for an empty blob as well as for NULL.
    const void* bytes = sqlite3_column_blob(handle_, index);
    if (bytes != nullptr)
        size = sqlite3_column_bytes(handle_, index);
    return bytes;
}

const char* SqliteColumnTypeName(int typeCode)
{
    switch (typeCode)
    {
    case SQLITE_INTEGER:
        return "SQLITE_INTEGER";
    case SQLITE_FLOAT:
        return "SQLITE_FLOAT";
    case SQLITE_TEXT:
        return "SQLITE_TEXT";
    case SQLITE_BLOB:
        return "SQLITE_BLOB";
    case SQLITE_NULL:
        return "SQLITE_NULL";
    default:
        return "UNKNOWN";
    }
}
