#pragma once

#include "services/AchievementInfo.h"
#include "services/LeaderboardDefinition.h"
#include "services/LeaderboardRow.h"
#include "services/SqliteDatabase.h"

#include <cstdint>
#include <vector>

class SqliteQuery;

// The local store of earned achievements and best scores: one SQLite file
// with the tables LEADERBOARD, SCORES (one row per leaderboard and user,
// holding the best score) and ACHIEVEMENT. It fills the caller's achievement
// records from the file; dates are stored as local time text.
class ScoreDatabase
{
public:
    ScoreDatabase(std::vector<AchievementInfo>& achievements, const std::vector<LeaderboardDefinition>& leaderboards);

    // Opens or creates the file, creates the tables and the leaderboard rows
    // of the definitions that are missing (all of them in a new file, the
    // rest in one whose creation was cut short) and reads the earned
    // achievements. False when the file cannot be opened or completed.
    bool Open(const char* path);
    void Close() { database_.Close(); }
    bool IsOpen() const { return database_.IsOpen(); }
    // For callers that group statements into one transaction.
    SqliteDatabase& GetConnection() { return database_; }

    // User tables in the file; -1 when the query cannot run.
    int CountTables();
    int CountLeaderboards();
    // Updates every achievement record that has a row. False without an open
    // database or when the query cannot be prepared.
    bool ReadAchievementRows();
    // False also when no record has the id.
    bool ReadAchievementRow(std::int32_t id);
    // Index of the first record with the id text, -1 when none.
    int FindAchievement(const String& id) const;
    // The same for the id written as decimal text.
    int FindAchievement(std::int32_t id) const;

    // Rows changed: 1 when it was newly earned, -1 when it already was or the
    // database refused.
    int EarnAchievement(std::int32_t id);
    // Keeps the better of the stored and the new score; rows changed, or -1.
    int WriteScore(std::int32_t leaderboardId, const LeaderboardRow& row);
    // Ranks first..last (1-based, inclusive) by score, best first, of the
    // period (LeaderboardRequest). False when the query cannot be prepared.
    bool ReadPage(std::int32_t leaderboardId, std::int32_t period, std::int32_t firstRank, std::int32_t lastRank,
                  std::vector<LeaderboardRow>& rows);

private:
    // The first column of the first row, -1 when the query cannot run.
    int Count(const SqliteQuery& query);
    // Every table exists and every definition has its leaderboard row.
    bool IsComplete();
    bool Complete();

    SqliteDatabase database_;
    std::vector<AchievementInfo>& achievements_;
    const std::vector<LeaderboardDefinition>& leaderboards_;
};
