/*
 * Times score writes to a SQLite database in a temporary folder, 200 rows a round. One benchmark
 * puts BEGIN and COMMIT around each round, and the other issues the same writes with no
 * transaction of its own around them. Each run starts from a new ScratchDatabase, whose destructor
 * closes the database and deletes the folder.
 */
#include "services/ScoreDatabase.h"
#include "services/SqliteQuery.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    constexpr int kRows = 200;

    // A score database in a folder of its own, removed afterwards.
    class ScratchDatabase
    {
    public:
        ScratchDatabase()
        {
            // mkdtemp writes the final name over the X characters, so it needs a writable string.
            std::string pattern = (std::filesystem::temp_directory_path() / "tolv-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr)
                folder_ = pattern;
            leaderboards_.push_back(LeaderboardDefinition{String("1"), WString(u"Bench"), 0});
            database_.Open((folder_ + "/tolvlive.db").c_str());
        }

        ~ScratchDatabase()
        {
            // The file is closed before its folder goes, and the error_code overload keeps
            // remove_all from throwing out of a destructor.
            database_.Close();
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }

        ScoreDatabase& Get() { return database_; }

    private:
        std::string folder_;
        std::vector<AchievementInfo> achievements_;
        std::vector<LeaderboardDefinition> leaderboards_;
        // Declared after the two vectors it is built from, so they are constructed before it and
        // destroyed after it.
        ScoreDatabase database_{achievements_, leaderboards_};
    };

    void WriteRows(ScoreDatabase& database, std::int64_t round)
    {
        LeaderboardRow row;
        for (int user = 0; user < kRows; ++user)
        {
            row.userName = String(("pilot" + std::to_string(user)).c_str());
            // Rounds count from 1, so round 1 writes 200 to 399 and round 2 writes 400 to 599:
            // each user's score rises by 200 a round.
            row.score = round * kRows + user;
            benchmark::DoNotOptimize(database.WriteScore(1, row));
        }
    }

    void BM_ScoreWrites_OneTransaction(benchmark::State& state)
    {
        ScratchDatabase scratch;
        std::int64_t round = 0;
        for (auto _ : state)
        {
            SqliteQuery(&scratch.Get().GetConnection(), "BEGIN").Execute();
            WriteRows(scratch.Get(), ++round);
            SqliteQuery(&scratch.Get().GetConnection(), "COMMIT").Execute();
        }
        state.SetItemsProcessed(state.iterations() * kRows);
        state.SetLabel("rows per second");
    }

    void BM_ScoreWrites_SeparateTransactions(benchmark::State& state)
    {
        ScratchDatabase scratch;
        std::int64_t round = 0;
        for (auto _ : state)
            WriteRows(scratch.Get(), ++round);
        state.SetItemsProcessed(state.iterations() * kRows);
        state.SetLabel("rows per second");
    }
}

BENCHMARK(BM_ScoreWrites_OneTransaction)->Unit(benchmark::kMillisecond);
// The count is fixed at three rounds, 600 writes, instead of being chosen by the library.
BENCHMARK(BM_ScoreWrites_SeparateTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
