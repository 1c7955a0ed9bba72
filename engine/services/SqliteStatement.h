#pragma once

#include <cstdint>

class SqliteQuery;
struct sqlite3_stmt;

// A prepared statement. Column readers check the index against the column
// count and give a neutral value (null, 0, false) when it is out of range or
// the statement failed.
class SqliteStatement
{
public:
    // Prepares the first statement of the query's text; see IsPrepared.
    explicit SqliteStatement(const SqliteQuery& query);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsPrepared() const { return handle_ != nullptr; }
    int GetColumnCount() const { return columnCount_; }

    // True while a row is ready; false at the end. Any error finalizes the
    // statement, so later reads give neutral values.
    bool Step();
    void Finalize();

    const char* GetColumnName(int index) const;
    // SQLite's type code (SQLITE_INTEGER .. SQLITE_NULL), 0 out of range.
    int GetColumnType(int index) const;
    const char* GetText(int index) const;
    // The text of the first column with that name.
    const char* GetText(const char* columnName) const;
    bool GetBool(int index) const { return GetInt64(index) != 0; }
    std::int32_t GetInt(int index) const;
    std::int64_t GetInt64(int index) const;
    double GetDouble(int index) const;
    // The bytes stay valid until the next Step; size 0 with null.
    const void* GetBlob(int index, int& size) const;

private:
    bool HasColumn(int index) const { return handle_ != nullptr && index >= 0 && index < columnCount_; }

    sqlite3_stmt* handle_ = nullptr;
    int columnCount_ = 0;
};

// "SQLITE_INTEGER" .. "SQLITE_NULL" for SQLite's type codes, else "UNKNOWN".
const char* SqliteColumnTypeName(int typeCode);
