#pragma once

#include "core/String.h"

#include <cstdarg>
#include <memory>

class SqliteDatabase;
class SqliteStatement;

// SQL text for one database. Values go into the text only through SQLite's
// printf (%Q quotes a text as a literal, %d and %lld write numbers), never by
// pasting, so no value can change the statement.
class SqliteQuery
{
public:
    SqliteQuery() = default;
    // The same as Format.
    SqliteQuery(SqliteDatabase* database, const char* format, ...);

    // Without a database or a format the text stays empty.
    void Format(SqliteDatabase* database, const char* format, ...);

    // Runs every statement of the text: the rows changed by the last one, or
    // -1 on failure or without an open connection or text.
    int Execute() const;
    // Prepares the first statement of the text. Null without an open
    // connection or text; an empty statement when SQLite refuses the text.
    std::unique_ptr<SqliteStatement> Prepare() const;

    const String& GetText() const { return text_; }
    SqliteDatabase* GetDatabase() const { return database_; }

private:
    void FormatList(SqliteDatabase* database, const char* format, va_list arguments);
    bool IsRunnable() const;

    String text_;
    SqliteDatabase* database_ = nullptr;
};
