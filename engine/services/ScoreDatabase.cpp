/*
 * Keeps leaderboards, best scores and earned achievements in a SQLite file and copies the
 * achievement rows into the caller's records. Open comes first: it checks the file, completes it
 * when something is missing, then loads the achievements. Later calls format their SQL through
 * SqliteQuery, using Execute for changes and Prepare with Step for rows. Both vectors are held by
 * reference and must outlive the object.
 */
#include "services/ScoreDatabase.h"

#include "services/LeaderboardRequest.h"
#include "services/SqliteQuery.h"
#include "services/SqliteStatement.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
    // One statement per table, each made only when missing, so that the same
    // statements both create a new file and complete one whose creation was
    // cut short.
    const char* const kCreateTables[] = {
        "CREATE TABLE IF NOT EXISTS [LEADERBOARD] ("
        " [ID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE DEFAULT ( '' ),"
        " [NAME] TEXT NOT NULL UNIQUE )",
        "CREATE TABLE IF NOT EXISTS [SCORES] ("
        " [ID] INTEGER PRIMARY KEY AUTOINCREMENT DEFAULT '0',"
        " [LEADERBOARD_ID] INTEGER REFERENCES [LEADERBOARD] ( [ID] ),"
        " [USERNAME] TEXT NOT NULL,"
        " [SCORE] INTEGER NOT NULL,"
        " [COMMENT] TEXT DEFAULT 'UNKNOWN',"
        " [TIMESTAMP] DATETIME DEFAULT ( datetime( 'now', 'localtime' ) ),"
        " UNIQUE ( [LEADERBOARD_ID], [USERNAME] ) )",
        "CREATE TABLE IF NOT EXISTS [ACHIEVEMENT] ("
        " [ID] INTEGER PRIMARY KEY NOT NULL UNIQUE,"
        " [EARNED] BOOLEAN DEFAULT '0',"
        " [PERCENTAGE_COMPLETION] REAL DEFAULT '100.0',"
        " [TIMESTAMP] DATETIME DEFAULT ( datetime( 'now', 'localtime' ) ) )"};
    // SQLite ignores case in table names, so the names are compared in upper case here too.
    const char* const kCountOwnTables = "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                        "upper(name) IN ('LEADERBOARD', 'SCORES', 'ACHIEVEMENT')";
    // Must match the names listed in the query above and the entries of kCreateTables. Were a
    // fourth name added only to the query, a full file would count 4, never equal 3, and run
    // Complete on each Open.
    constexpr int kOwnTableCount = 3;

    // Leaves out sqlite_sequence, which SQLite itself makes for AUTOINCREMENT columns, and
    // android_metadata, which Android adds.
    const char* const kCountTables = "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                     "name!='sqlite_sequence' AND name!='android_metadata'";
    const char* const kCountLeaderboards = "SELECT COUNT(*) FROM LEADERBOARD";
    // A definition whose id or name already has a row is left as it is.
    const char* const kAddLeaderboard = "INSERT OR IGNORE INTO [LEADERBOARD] ([ID], [NAME]) VALUES (%d, %Q)";
    // Asks for id or name because INSERT OR IGNORE skips a definition when either is taken. Asking
    // for both would make such a file look incomplete each time it is opened.
    const char* const kCountLeaderboardRows = "SELECT COUNT(*) FROM LEADERBOARD WHERE ID=%d OR NAME=%Q";
    // A plain INSERT on purpose: a second one for the same id breaks the primary key and fails, so
    // the first TIMESTAMP stays.
    const char* const kEarnAchievement = "INSERT INTO [ACHIEVEMENT] ([ID], [EARNED] ) VALUES( %d, 1 )";

    // TIMESTAMP holds local time text; 'utc' turns it into a real time.
#define TOLV_ACHIEVEMENT_COLUMNS                                                                                      \
    "A.EARNED, A.PERCENTAGE_COMPLETION, CAST(strftime('%%s', A.TIMESTAMP, 'utc') AS INTEGER)"
    // The text passes through SQLite's printf, which turns %%s into %s, the strftime format for
    // seconds since 1970.
    const char* const kReadAchievements = "SELECT A.ID, " TOLV_ACHIEVEMENT_COLUMNS " FROM ACHIEVEMENT A";
    const char* const kReadAchievement = "SELECT " TOLV_ACHIEVEMENT_COLUMNS " FROM ACHIEVEMENT A WHERE ID=%d";
#undef TOLV_ACHIEVEMENT_COLUMNS

    // The inner SELECT finds the stored score, and coalesce falls back to the new one when there
    // is no row yet. With 500 stored, a new 300 writes 500 and a new 700 writes 700. REPLACE
    // relies on the UNIQUE pair of leaderboard and user to remove the old row.
    const char* const kWriteScore =
        "INSERT OR REPLACE INTO [SCORES] ([LEADERBOARD_ID], [USERNAME], [SCORE], [COMMENT]) VALUES (%d, %Q, "
        "max(coalesce((SELECT [SCORE] FROM [SCORES] WHERE [LEADERBOARD_ID]=%d AND [USERNAME]=%Q), %lld), %lld), %Q)";

    // Dates are compared in local time, the zone TIMESTAMP is written in.
#define TOLV_PAGE(condition)                                                                                         \
    "SELECT S.USERNAME, S.SCORE, S.COMMENT, S.TIMESTAMP FROM SCORES S WHERE S.LEADERBOARD_ID=%d " condition          \
    " ORDER BY S.SCORE DESC LIMIT %d OFFSET %d"
    // The three page queries take the same values in the same order (leaderboard, limit, offset),
    // so ReadPage can swap one for another.
    const char* const kPageAllTime = TOLV_PAGE("");
    const char* const kPageToday = TOLV_PAGE("AND date(S.TIMESTAMP)=date('now','localtime')");
    const char* const kPageLastSevenDays = TOLV_PAGE("AND date(S.TIMESTAMP)>=date('now','localtime','-7 days')");
#undef TOLV_PAGE

    // Definitions carry their id as text while the ID column holds integers. Text that does not
    // start with a number gives 0.
    std::int32_t DecimalOf(const String& text)
    {
        return static_cast<std::int32_t>(std::strtol(text.CStr(), nullptr, 10));
    }

    // Names are stored as UTF-8.
    String NameOf(const LeaderboardDefinition& definition)
    {
        return String(definition.displayName);
    }

    String DecimalText(std::int32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", value);
        return String(text);
    }

    // Columns earned, percentage, time stamp from the given one on.
    void ReadEarned(const SqliteStatement& statement, int column, AchievementInfo& record)
    {
        // For a row not marked as earned, completion and time stamp of the record keep their
        // former values.
        record.earned = statement.GetInt(column) != 0;
        if (!record.earned)
            return;
        record.completion = static_cast<float>(statement.GetDouble(column + 1));
        record.timestamp = statement.GetInt64(column + 2);
    }
}

ScoreDatabase::ScoreDatabase(std::vector<AchievementInfo>& achievements,
                             const std::vector<LeaderboardDefinition>& leaderboards)
    : achievements_(achievements), leaderboards_(leaderboards)
{
}

bool ScoreDatabase::Open(const char* path)
{
    if (path == nullptr)
        return false;
    // F_OK asks only whether the path exists, not whether it can be written. SQLite is told to
    // create a file only when there is none.
    const bool exists = access(path, F_OK) == 0;
    const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (!database_.Open(path, flags))
        return false;
    // A complete file is only read, so a write-protected one still opens.
    if (!IsComplete() && !Complete())
    {
        // Closed again so that IsOpen does not report a database that lacks tables or rows.
        database_.Close();
        return false;
    }
    // The result is not checked: Open still succeeds when the achievement rows cannot be read.
    if (!achievements_.empty())
        ReadAchievementRows();
    return true;
}

int ScoreDatabase::Count(const SqliteQuery& query)
{
    auto statement = query.Prepare();
    // Prepare gives null without an open connection and an unprepared statement when SQLite
    // refuses the text, for example because a table is missing. Both become -1, which no real
    // count can be.
    if (statement == nullptr || !statement->IsPrepared())
        return -1;
    return statement->Step() ? statement->GetInt(0) : -1;
}

int ScoreDatabase::CountTables()
{
    return Count(SqliteQuery(&database_, kCountTables));
}

int ScoreDatabase::CountLeaderboards()
{
    return Count(SqliteQuery(&database_, kCountLeaderboards));
}

bool ScoreDatabase::IsComplete()
{
    if (Count(SqliteQuery(&database_, kCountOwnTables)) != kOwnTableCount)
        return false;
    for (const LeaderboardDefinition& definition : leaderboards_)
    {
        const SqliteQuery rows(&database_, kCountLeaderboardRows, DecimalOf(definition.id), NameOf(definition).CStr());
        // Covers both a missing row (0) and a query that could not run (-1).
        if (Count(rows) <= 0)
            return false;
    }
    return true;
}

// Everything in one transaction: a process killed on the way leaves the file
// as it was, and the next Open completes it.
bool ScoreDatabase::Complete()
{
    // IMMEDIATE takes the write lock at once, so waiting for another connection happens here and
    // not halfway through. Success is tested against -1 because statements such as BEGIN change no
    // rows.
    if (SqliteQuery(&database_, "BEGIN IMMEDIATE").Execute() == -1)
        return false;
    bool done = true;
    // After the first failure done stays false and the remaining statements are skipped, here and
    // in the loop below.
    for (const char* table : kCreateTables)
        done = done && SqliteQuery(&database_, table).Execute() != -1;
    for (const LeaderboardDefinition& definition : leaderboards_)
    {
        const SqliteQuery add(&database_, kAddLeaderboard, DecimalOf(definition.id), NameOf(definition).CStr());
        done = done && add.Execute() != -1;
    }
    done = done && SqliteQuery(&database_, "COMMIT").Execute() != -1;
    // Needed after a failed COMMIT as well, which can leave the transaction open.
    if (!done)
        SqliteQuery(&database_, "ROLLBACK").Execute();
    return done;
}

int ScoreDatabase::FindAchievement(const String& id) const
{
    for (std::size_t index = 0; index < achievements_.size(); ++index)
    {
        if (achievements_[index].id == id)
            return static_cast<int>(index);
    }
    return -1;
}

int ScoreDatabase::FindAchievement(std::int32_t id) const
{
    // Ids are compared as text: 7 finds a record with the id "7" but not one with "07".
    return FindAchievement(DecimalText(id));
}

bool ScoreDatabase::ReadAchievementRows()
{
    auto statement = SqliteQuery(&database_, kReadAchievements).Prepare();
    if (statement == nullptr || !statement->IsPrepared())
        return false;
    while (statement->Step())
    {
        const std::int32_t id = statement->GetInt(0);
        // Rows with a negative id or without a matching record are passed over; the file may hold
        // more achievements than the caller knows.
        const int index = id < 0 ? -1 : FindAchievement(id);
        // Column 0 is the id in this query, so the earned columns start at 1; ReadAchievementRow
        // does not select the id and starts at 0.
        if (index >= 0)
            ReadEarned(*statement, 1, achievements_[static_cast<std::size_t>(index)]);
    }
    return true;
}

bool ScoreDatabase::ReadAchievementRow(std::int32_t id)
{
    const int index = FindAchievement(id);
    if (index < 0)
        return false;
    auto statement = SqliteQuery(&database_, kReadAchievement, id).Prepare();
    if (statement == nullptr || !statement->IsPrepared())
        return false;
    // ID is the primary key, so there is at most one row. Without one the record stays as it is
    // and the result is still true.
    if (statement->Step())
        ReadEarned(*statement, 0, achievements_[static_cast<std::size_t>(index)]);
    return true;
}

int ScoreDatabase::EarnAchievement(std::int32_t id)
{
    return SqliteQuery(&database_, kEarnAchievement, id).Execute();
}

int ScoreDatabase::WriteScore(std::int32_t leaderboardId, const LeaderboardRow& row)
{
    // Variable arguments are not converted to fit the format, so the score must have exactly the
    // type that %lld reads.
    const long long score = row.score;
    return SqliteQuery(&database_, kWriteScore, leaderboardId, row.userName.CStr(), leaderboardId,
                       row.userName.CStr(), score, score, row.comment.CStr())
        .Execute();
}

bool ScoreDatabase::ReadPage(std::int32_t leaderboardId, std::int32_t period, std::int32_t firstRank,
                             std::int32_t lastRank, std::vector<LeaderboardRow>& rows)
{
    // A period other than the two named here reads all time.
    const char* sql = period == LeaderboardRequest::kToday          ? kPageToday
                      : period == LeaderboardRequest::kLastSevenDays ? kPageLastSevenDays
                                                                     : kPageAllTime;
    // A reversed or empty range reads nothing instead of everything (LIMIT -1).
    const std::int64_t count = std::int64_t{lastRank} - firstRank + 1;
    // Ranks 11 to 20 give limit 10 and offset 10. Reversed, 20 to 11 gives a count of -8 and so
    // limit 0. The count is taken in 64 bits so that the subtraction cannot overflow.
    const int limit = count > 0 ? static_cast<int>(count) : 0;
    const int offset = firstRank > 1 ? firstRank - 1 : 0;
    auto statement = SqliteQuery(&database_, sql, leaderboardId, limit, offset).Prepare();
    if (statement == nullptr || !statement->IsPrepared())
        return false;
    while (statement->Step())
    {
        LeaderboardRow row;
        row.userName.AssignCString(statement->GetText(0));
        // SCORES has no column for a display name, so the user name serves as both.
        row.displayName = row.userName;
        row.score = statement->GetInt64(1);
        row.rank = static_cast<std::int64_t>(rows.size()) + 1;
        row.comment.AssignCString(statement->GetText(2));
        rows.push_back(row);
    }
    return true;
}
