#include "TempFolder.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "services/DefinitionListReader.h"
#include "services/LeaderboardRequest.h"
#include "services/ScoreDatabase.h"
#include "services/SqliteQuery.h"
#include "services/SqliteStatement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    std::vector<AchievementInfo> ParseAchievements(const std::string& xml)
    {
        MemoryStream stream;
        stream.Open(xml.data(), xml.size(), OpenMode::kRead);
        std::vector<AchievementInfo> achievements(1);
        EXPECT_TRUE(DefinitionListReader::ReadAchievements(&stream, achievements));
        return achievements;
    }

    AchievementInfo Achievement(const char* id)
    {
        AchievementInfo record;
        record.id = String(id);
        return record;
    }

    LeaderboardDefinition Leaderboard(const char* id, const char16_t* name)
    {
        LeaderboardDefinition definition;
        definition.id = String(id);
        definition.displayName = WString(name);
        return definition;
    }

    LeaderboardRow Score(const char* user, std::int64_t score)
    {
        LeaderboardRow row;
        row.userName = String(user);
        row.score = score;
        row.comment = String("c");
        return row;
    }

    // Counts down the statements the process starts and kills it as the one
    // that reaches 0 begins.
    int statementsBeforeKill = 0;

    int KillAtStatement(unsigned, void*, void*, void*)
    {
        if (--statementsBeforeKill == 0)
            raise(SIGKILL);
        return 0;
    }

    // SQLite runs this for every connection opened after its registration.
    int WatchStatements(sqlite3* connection, const char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, KillAtStatement, nullptr);
        return SQLITE_OK;
    }

    // The texts of the first column, each followed by a blank; nothing when
    // the query cannot run.
    std::string ColumnTexts(SqliteDatabase& database, const char* sql)
    {
        std::string texts;
        const auto statement = SqliteQuery(&database, "%s", sql).Prepare();
        while (statement != nullptr && statement->Step())
            texts += std::string(statement->GetText(0)) + " ";
        return texts;
    }

    class ScoreDatabaseTest : public ::testing::Test
    {
    protected:
        ScoreDatabaseTest()
            : achievements_{Achievement("1"), Achievement("2")},
              leaderboards_{Leaderboard("3", u"Kills"), Leaderboard("4", u"Cargo")},
              path_(folder_.PathOf("tolvlive.db"))
        {
        }

        bool Open() { return database_.Open(path_.c_str()); }

        // A second connection to the same file, as another tool would see it.
        int Execute(const char* sql)
        {
            SqliteDatabase side(path_.c_str(), SQLITE_OPEN_READWRITE);
            return SqliteQuery(&side, "%s", sql).Execute();
        }

        // Our tables, the leaderboard rows and the scores, as the next
        // program to open the file finds them.
        std::string Contents()
        {
            SqliteDatabase side(path_.c_str(), SQLITE_OPEN_READWRITE);
            return ColumnTexts(side, "SELECT name FROM sqlite_master WHERE type='table' AND name!='sqlite_sequence' "
                                     "ORDER BY name") +
                   "| " + ColumnTexts(side, "SELECT ID || ' ' || NAME FROM LEADERBOARD ORDER BY ID") + "| " +
                   ColumnTexts(side, "SELECT LEADERBOARD_ID || ' ' || USERNAME || ' ' || SCORE FROM SCORES");
        }

        // Opens the file in a child process that is killed as its n-th
        // statement begins; false when the child got through before that.
        bool KilledOpeningAt(int statement)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                statementsBeforeKill = statement;
                sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchStatements));
                ScoreDatabase database(achievements_, leaderboards_);
                database.Open(path_.c_str());
                _exit(0);
            }
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        }

        std::vector<std::string> Page(std::int32_t leaderboard, std::int32_t period, std::int32_t first,
                                      std::int32_t last)
        {
            std::vector<LeaderboardRow> rows;
            EXPECT_TRUE(database_.ReadPage(leaderboard, period, first, last, rows));
            std::vector<std::string> texts;
            for (const LeaderboardRow& row : rows)
                texts.push_back(std::to_string(row.rank) + " " + row.userName.CStr() + " " +
                                std::to_string(row.score));
            return texts;
        }

        TempFolder folder_;
        std::vector<AchievementInfo> achievements_;
        std::vector<LeaderboardDefinition> leaderboards_;
        std::string path_;
        ScoreDatabase database_{achievements_, leaderboards_};
    };
}

TEST(DefinitionListReaderTest, ReadsAttributesByPositionAndSkipsShortElements)
{
    const std::vector<AchievementInfo> achievements = ParseAchievements(
        "<FILE type='CNFG'><List>"
        "<Achievement a='STR: 7' b='STR: First' c='STR: Did it' d='STR: Hidden' e='BOL: 1' f='I32: 0'/>"
        "<Other a='STR: 99' b='STR: x' c='STR: x' d='STR: x' e='BOL: 0' f='I32: 0'/>"
        "<Achievement a='I32: 8' b='STR: F\xc3\xbcnf' c='STR: short' d='STR: ' e='BOL: 0'/>"
        "<Achievement z='STR: 9' y='STR: Last' x='STR: ' w='STR: ' v='BOL: 0' u='STR: any'/>"
        "</List></FILE>");
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_STREQ(achievements[0].id.CStr(), "7");
    EXPECT_TRUE(achievements[0].name == WString(u"First"));
    EXPECT_TRUE(achievements[0].lockedDescription == WString(u"Hidden"));
    EXPECT_TRUE(achievements[0].flag);
    EXPECT_FALSE(achievements[0].earned);
    EXPECT_STREQ(achievements[1].id.CStr(), "9");
    EXPECT_TRUE(achievements[1].name == WString(u"Last"));
    EXPECT_FALSE(achievements[1].flag);

    MemoryStream stream;
    const std::string leaderboards = "<FILE><Leaderboard id='STR: 3' name='STR: Kills'/><Leaderboard id='U32: 4'/>"
                                     "<Leaderboard n='STR: Caf\xc3\xa9' id='STR: 5'/></FILE>";
    stream.Open(leaderboards.data(), leaderboards.size(), OpenMode::kRead);
    std::vector<LeaderboardDefinition> definitions;
    ASSERT_TRUE(DefinitionListReader::ReadLeaderboards(&stream, definitions));
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_STREQ(definitions[0].id.CStr(), "3");
    EXPECT_TRUE(definitions[0].displayName == WString(u"Kills"));
    // Position, not name: the second element lacks a name, the third swaps them.
    EXPECT_STREQ(definitions[1].id.CStr(), "Caf\xc3\xa9");
    EXPECT_TRUE(definitions[1].displayName == WString(u"5"));
}

TEST(DefinitionListReaderTest, AnUnreadableStreamFailsAndEmptiesTheList)
{
    std::vector<AchievementInfo> achievements(2);
    EXPECT_FALSE(DefinitionListReader::ReadAchievements(nullptr, achievements));
    EXPECT_TRUE(achievements.empty());
    MemoryStream empty;
    empty.Open(nullptr, 0, OpenMode::kWrite);
    std::vector<LeaderboardDefinition> definitions(1);
    EXPECT_FALSE(DefinitionListReader::ReadLeaderboards(&empty, definitions));
    EXPECT_TRUE(definitions.empty());
}

TEST_F(ScoreDatabaseTest, AFreshFileGetsTheTablesAndOneLeaderboardRowPerDefinition)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(folder_.Exists("tolvlive.db"));
    EXPECT_EQ(database_.CountTables(), 3);
    EXPECT_EQ(database_.CountLeaderboards(), 2);
    database_.Close();

    // Reopening adds the rows of new definitions; one whose name already has
    // a row under another id is left out.
    leaderboards_.push_back(Leaderboard("5", u"New"));
    leaderboards_.push_back(Leaderboard("6", u"Kills"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(Contents(), "ACHIEVEMENT LEADERBOARD SCORES | 3 Kills 4 Cargo 5 New | ");
    database_.Close();

    ScoreDatabase closed(achievements_, leaderboards_);
    EXPECT_EQ(closed.CountTables(), -1);
    EXPECT_FALSE(closed.ReadAchievementRows());
    EXPECT_FALSE(closed.ReadAchievementRow(1));
    EXPECT_EQ(closed.WriteScore(3, Score("a", 1)), -1);
    std::vector<LeaderboardRow> rows;
    EXPECT_FALSE(closed.ReadPage(3, LeaderboardRequest::kAllTime, 1, 10, rows));

    folder_.Write("broken.db", std::string(4096, 'x'));
    ScoreDatabase broken(achievements_, leaderboards_);
    EXPECT_FALSE(broken.Open(folder_.PathOf("broken.db").c_str()));
    EXPECT_FALSE(broken.IsOpen());
}

TEST_F(ScoreDatabaseTest, AKillAnywhereInTheSetUpLeavesTheFileAsItWasAndTheNextOpenCompletesIt)
{
    // What an earlier set-up left when it was killed after two of its tables
    // and one leaderboard row, with a score written since.
    const char* const cutShort =
        "CREATE TABLE [LEADERBOARD] ( [ID] INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE DEFAULT ( '' ),"
        " [NAME] TEXT NOT NULL UNIQUE );"
        "CREATE TABLE [SCORES] ( [ID] INTEGER PRIMARY KEY AUTOINCREMENT DEFAULT '0',"
        " [LEADERBOARD_ID] INTEGER REFERENCES [LEADERBOARD] ( [ID] ), [USERNAME] TEXT NOT NULL,"
        " [SCORE] INTEGER NOT NULL, [COMMENT] TEXT DEFAULT 'UNKNOWN',"
        " [TIMESTAMP] DATETIME DEFAULT ( datetime( 'now', 'localtime' ) ), UNIQUE ( [LEADERBOARD_ID], [USERNAME] ) );"
        "INSERT INTO LEADERBOARD (ID, NAME) VALUES (3, 'Kills');"
        "INSERT INTO SCORES (LEADERBOARD_ID, USERNAME, SCORE) VALUES (3, 'ann', 500);";
    const std::string complete = "ACHIEVEMENT LEADERBOARD SCORES | 3 Kills 4 Cargo | ";
    for (const char* start : {static_cast<const char*>(nullptr), cutShort})
    {
        const std::string expected = complete + (start != nullptr ? "3 ann 500 " : "");
        int statement = 1;
        for (bool killed = true; killed; ++statement)
        {
            std::remove(path_.c_str());
            std::remove((path_ + "-journal").c_str());
            if (start != nullptr)
            {
                SqliteDatabase creator(path_.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                ASSERT_EQ(SqliteQuery(&creator, "%s", start).Execute(), 1);
            }
            const std::string before = Contents();
            killed = KilledOpeningAt(statement);
            const std::string after = Contents();
            EXPECT_TRUE(after == before || after == expected) << "killed at " << statement << ": " << after;
            ASSERT_TRUE(Open()) << statement;
            EXPECT_EQ(Contents(), expected) << "killed at " << statement;
            database_.Close();
        }
        EXPECT_GT(statement, 4);
    }
}

TEST_F(ScoreDatabaseTest, ScoresKeepTheBestPerUserAndLeaderboard)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(database_.WriteScore(3, Score("ann", 500)), 1);
    EXPECT_EQ(database_.WriteScore(3, Score("ann", 300)), 1);
    EXPECT_EQ(Page(3, LeaderboardRequest::kAllTime, 1, 10), (std::vector<std::string>{"1 ann 500"}));
    EXPECT_EQ(database_.WriteScore(3, Score("ann", 700)), 1);
    EXPECT_EQ(database_.WriteScore(4, Score("ann", 20)), 1);
    EXPECT_EQ(database_.WriteScore(3, Score("o'brien); DROP TABLE SCORES; --", 600)), 1);
    EXPECT_EQ(Page(3, LeaderboardRequest::kAllTime, 1, 10),
              (std::vector<std::string>{"1 ann 700", "2 o'brien); DROP TABLE SCORES; -- 600"}));
    EXPECT_EQ(Page(4, LeaderboardRequest::kAllTime, 1, 10), (std::vector<std::string>{"1 ann 20"}));
}

TEST_F(ScoreDatabaseTest, PagesCountRanksFromTheirFirstRowAndHonourThePeriod)
{
    ASSERT_TRUE(Open());
    for (int user = 1; user <= 25; ++user)
        ASSERT_EQ(database_.WriteScore(3, Score(("u" + std::to_string(user)).c_str(), user * 10)), 1);
    const std::vector<std::string> page = Page(3, LeaderboardRequest::kAllTime, 11, 20);
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page.front(), "1 u15 150");
    EXPECT_EQ(page.back(), "10 u6 60");
    EXPECT_TRUE(Page(3, LeaderboardRequest::kAllTime, 5, 4).empty());

    ASSERT_EQ(Execute("UPDATE SCORES SET TIMESTAMP=datetime('now','localtime','-1 day') WHERE USERNAME='u25';"
                      "UPDATE SCORES SET TIMESTAMP=datetime('now','localtime','-30 days') WHERE USERNAME='u24'"),
              1);
    EXPECT_EQ(Page(3, LeaderboardRequest::kAllTime, 1, 3), (std::vector<std::string>{"1 u25 250", "2 u24 240", "3 u23 230"}));
    EXPECT_EQ(Page(3, LeaderboardRequest::kLastSevenDays, 1, 2), (std::vector<std::string>{"1 u25 250", "2 u23 230"}));
    EXPECT_EQ(Page(3, LeaderboardRequest::kToday, 1, 1), (std::vector<std::string>{"1 u23 230"}));
}

TEST_F(ScoreDatabaseTest, EarnedAchievementsAreReadBackWithARealTimeStamp)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(database_.EarnAchievement(2), 1);
    EXPECT_EQ(database_.EarnAchievement(2), -1);
    ASSERT_EQ(Execute("UPDATE ACHIEVEMENT SET TIMESTAMP='2024-03-01 12:30:00', PERCENTAGE_COMPLETION=50 WHERE ID=2;"
                      "INSERT INTO ACHIEVEMENT (ID, EARNED) VALUES (77, 1);"
                      "INSERT INTO ACHIEVEMENT (ID, EARNED) VALUES (-1, 1)"),
              1);
    database_.Close();

    ASSERT_TRUE(Open());
    EXPECT_FALSE(achievements_[0].earned);
    ASSERT_TRUE(achievements_[1].earned);
    EXPECT_FLOAT_EQ(achievements_[1].completion, 50.0f);
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 1;
    local.tm_hour = 12;
    local.tm_min = 30;
    local.tm_isdst = -1;
    EXPECT_EQ(achievements_[1].timestamp, static_cast<std::int64_t>(std::mktime(&local)));

    EXPECT_EQ(database_.FindAchievement(String("2")), 1);
    EXPECT_EQ(database_.FindAchievement(String("77")), -1);
    EXPECT_FALSE(database_.ReadAchievementRow(77));
    EXPECT_EQ(database_.EarnAchievement(1), 1);
    EXPECT_TRUE(database_.ReadAchievementRow(1));
    EXPECT_TRUE(achievements_[0].earned);
    EXPECT_FLOAT_EQ(achievements_[0].completion, 100.0f);
}
