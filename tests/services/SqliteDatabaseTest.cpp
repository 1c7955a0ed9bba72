/*
 * Checks the SQLite wrapper against real database files: opening and closing, running statements
 * for a row count, and stepping through results. Most tests share a fixture that opens a new
 * database file in a temporary folder. Text goes through a query object, which either executes it
 * at once or prepares a statement whose rows are then read column by column. A statement has to be
 * stepped to a row before its values are read, and destroyed before its database can close.
 */
#include "TempFolder.h"

#include "services/SqliteDatabase.h"
#include "services/SqliteQuery.h"
#include "services/SqliteStatement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace
{
    // SQLite accepts the create flag only together with read-write. Opening with read-write alone
    // needs an existing file.
    constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

    // GoogleTest builds a new fixture object for each test, so tables made in one test are not
    // seen by another.
    class SqliteDatabaseTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            path_ = folder_.PathOf("test.db");
            ASSERT_TRUE(database_.Open(path_.c_str(), kCreate));
        }

        // The SQL is passed as an argument to "%s", so a percent sign inside it is not taken as a
        // format directive.
        int Execute(const char* text) { return SqliteQuery(&database_, "%s", text).Execute(); }

        // Members are destroyed in reverse order, so the database object goes before the folder
        // that holds its file.
        TempFolder folder_;
        std::string path_;
        SqliteDatabase database_;
    };
}

TEST(SqliteDatabaseOpenTest, AnEmptyOrMissingPathFailsAndLeavesTheObjectClosed)
{
    SqliteDatabase database;
    EXPECT_FALSE(database.Open("", kCreate));
    EXPECT_FALSE(database.Open(nullptr, kCreate));
    EXPECT_FALSE(database.IsOpen());
    // A rejected empty or null path leaves no error text, unlike the missing file below.
    EXPECT_TRUE(database.GetError().IsEmpty());

    TempFolder folder;
    std::string missing = folder.PathOf("missing.db");
    EXPECT_FALSE(database.Open(missing.c_str(), SQLITE_OPEN_READWRITE));
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(database.GetError().IsEmpty());
    EXPECT_FALSE(folder.Exists("missing.db"));
    EXPECT_TRUE(database.Close());
}

TEST_F(SqliteDatabaseTest, ExecuteCountsTheRowsOfTheLastStatementAndFailsWithMinusOne)
{
    EXPECT_EQ(Execute("CREATE TABLE A (X INTEGER); CREATE TABLE B (Y TEXT);"), 0);
    EXPECT_EQ(Execute("INSERT INTO A (X) VALUES (1)"), 1);
    // A holds 1, then 2 is added, then the SELECT copies both rows. The answer is 2, the last
    // statement's count, not the total of 3.
    EXPECT_EQ(Execute("INSERT INTO A (X) VALUES (2); INSERT INTO A (X) SELECT X FROM A"), 2);
    EXPECT_EQ(Execute("INSERT INTO NOWHERE VALUES (1)"), -1);
    EXPECT_EQ(Execute("THIS IS NOT SQL"), -1);

    EXPECT_EQ(SqliteQuery().Execute(), -1);
    EXPECT_EQ(SqliteQuery(nullptr, "SELECT 1").Execute(), -1);
    EXPECT_EQ(SqliteQuery(&database_, nullptr).Execute(), -1);
    EXPECT_EQ(SqliteQuery(&database_, nullptr).Prepare(), nullptr);
    SqliteDatabase closed;
    // Without an open database or a text there is no statement object at all. Bad SQL on an open
    // database gives an object that is not prepared.
    EXPECT_EQ(SqliteQuery(&closed, "SELECT 1").Prepare(), nullptr);
}

TEST_F(SqliteDatabaseTest, QuotedTextStaysOneValue)
{
    ASSERT_EQ(Execute("CREATE TABLE T (NAME TEXT)"), 0);
    const char* hostile = "x'); DROP TABLE T; --";
    // %Q adds the surrounding quotes and doubles the inner one, so the whole text is stored as a
    // value and the DROP is never run.
    EXPECT_EQ(SqliteQuery(&database_, "INSERT INTO T (NAME) VALUES (%Q)", hostile).Execute(), 1);
    // For a null pointer %Q writes the bare word NULL, which is stored as SQL NULL rather than as
    // text.
    EXPECT_EQ(SqliteQuery(&database_, "INSERT INTO T (NAME) VALUES (%Q)", nullptr).Execute(), 1);

    auto statement = SqliteQuery(&database_, "SELECT NAME FROM T ORDER BY rowid").Prepare();
    ASSERT_NE(statement, nullptr);
    ASSERT_TRUE(statement->Step());
    EXPECT_STREQ(statement->GetText(0), hostile);
    ASSERT_TRUE(statement->Step());
    EXPECT_EQ(statement->GetColumnType(0), SQLITE_NULL);
    EXPECT_FALSE(statement->Step());
}

TEST_F(SqliteDatabaseTest, ColumnReadersGiveNeutralValuesOutsideTheColumns)
{
    ASSERT_EQ(Execute("CREATE TABLE T (I INTEGER, R REAL, B BLOB)"), 0);
    // 5000000000 does not fit in 32 bits, so a reader that narrows it would be noticed.
    ASSERT_EQ(Execute("INSERT INTO T VALUES (5000000000, 2.5, x'0102')"), 1);
    auto statement = SqliteQuery(&database_, "SELECT I, R, B FROM T").Prepare();
    ASSERT_NE(statement, nullptr);
    ASSERT_TRUE(statement->Step());
    ASSERT_EQ(statement->GetColumnCount(), 3);

    EXPECT_EQ(statement->GetInt64(0), 5000000000LL);
    EXPECT_TRUE(statement->GetBool(0));
    EXPECT_DOUBLE_EQ(statement->GetDouble(1), 2.5);
    EXPECT_STREQ(statement->GetColumnName(1), "R");
    EXPECT_STREQ(statement->GetText("R"), "2.5");
    EXPECT_EQ(statement->GetText("MISSING"), nullptr);
    int size = -1;
    const void* blob = statement->GetBlob(2, size);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(std::memcmp(blob, "\x01\x02", 2), 0);

    // -1 lies before the first column, 3 is the first index past the end of three columns, and 5
    // is further out.
    for (int index : {-1, 3, 5})
    {
        EXPECT_EQ(statement->GetColumnName(index), nullptr);
        EXPECT_EQ(statement->GetColumnType(index), 0);
        EXPECT_EQ(statement->GetText(index), nullptr);
        EXPECT_FALSE(statement->GetBool(index));
        EXPECT_EQ(statement->GetInt(index), 0);
        EXPECT_EQ(statement->GetInt64(index), 0);
        EXPECT_EQ(statement->GetDouble(index), 0.0);
        // The size still holds 2 from the blob above in the first round, so the reader has to
        // reset it itself.
        EXPECT_EQ(statement->GetBlob(index, size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(SqliteDatabaseTest, ARefusedOrFailingStatementBecomesEmpty)
{
    auto refused = SqliteQuery(&database_, "SELECT FROM WHERE").Prepare();
    ASSERT_NE(refused, nullptr);
    EXPECT_FALSE(refused->IsPrepared());
    EXPECT_FALSE(refused->Step());
    EXPECT_EQ(refused->GetText(0), nullptr);

    ASSERT_EQ(Execute("CREATE TABLE U (K INTEGER UNIQUE)"), 0);
    ASSERT_EQ(Execute("INSERT INTO U VALUES (1)"), 1);
    // Preparing succeeds because SQLite finds the duplicate key only when the insert runs.
    auto failing = SqliteQuery(&database_, "INSERT INTO U VALUES (1)").Prepare();
    ASSERT_NE(failing, nullptr);
    ASSERT_TRUE(failing->IsPrepared());
    EXPECT_FALSE(failing->Step());
    EXPECT_FALSE(failing->IsPrepared());
}

TEST_F(SqliteDatabaseTest, CloseWaitsForLiveStatementsAndDataSurvivesAReopen)
{
    ASSERT_EQ(Execute("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (7)"), 1);
    database_.SetTracing(true);
    {
        // The inner scope destroys the statement at its closing brace, which is what lets the next
        // Close succeed.
        auto statement = SqliteQuery(&database_, "SELECT X FROM T").Prepare();
        ASSERT_TRUE(statement->Step());
        EXPECT_FALSE(database_.Close());
        EXPECT_TRUE(database_.IsOpen());
    }
    EXPECT_TRUE(database_.Close());
    EXPECT_TRUE(database_.Close());

    // With no create flag, this open succeeds only if the first connection left its file behind.
    SqliteDatabase reopened(path_.c_str(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(reopened.IsOpen());
    reopened.SetTracing(false);
    auto statement = SqliteQuery(&reopened, "SELECT X FROM T").Prepare();
    ASSERT_TRUE(statement->Step());
    EXPECT_EQ(statement->GetInt(0), 7);
}

TEST(SqliteColumnTypeNameTest, NamesEveryTypeCode)
{
    EXPECT_STREQ(SqliteColumnTypeName(SQLITE_INTEGER), "SQLITE_INTEGER");
    EXPECT_STREQ(SqliteColumnTypeName(SQLITE_FLOAT), "SQLITE_FLOAT");
    EXPECT_STREQ(SqliteColumnTypeName(SQLITE_TEXT), "SQLITE_TEXT");
    EXPECT_STREQ(SqliteColumnTypeName(SQLITE_BLOB), "SQLITE_BLOB");
    EXPECT_STREQ(SqliteColumnTypeName(SQLITE_NULL), "SQLITE_NULL");
    // SQLite's type codes run from 1 to 5, so 0 and 6 are the nearest values on either side.
    EXPECT_STREQ(SqliteColumnTypeName(0), "UNKNOWN");
    EXPECT_STREQ(SqliteColumnTypeName(6), "UNKNOWN");
}
