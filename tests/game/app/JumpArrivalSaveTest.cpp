/*
 * Checks when a waiting chapter becomes the current one and when an autosave is made instead. Each
 * table row fills a state, calls Apply once with one callback that answers whether a fleet is
 * reached and one that records the save, then compares the state and the recorded calls.
 */
#include "game/app/JumpArrivalSave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct SaveCall
{
    std::int32_t chapter;
    bool autosave;
};

// In the inputs, a chapterToSave of -1 means that no chapter waits, and a fleetToSaveChapter of 0
// that no fleet has to be reached first. The accepted flag is what the save callback returns.
struct SaveCase
{
    const char* name;
    std::int32_t chapterToSave;
    std::int32_t fleetToSaveChapter;
    bool fleetReached;
    bool idle;
    float saveDelay;
    bool accepted;
    // Expected.
    bool chapterChanged;
    std::int32_t chapter;
    std::vector<SaveCall> saves;
    // 60 after an accepted save, otherwise the row's own saveDelay unchanged.
    float saveDelayAfter;
    bool savePending;
};
}

TEST(JumpArrivalSaveTest, ChapterChangesAndAutosavesFollowTheWaitingFleetAndTheDelay)
{
    const SaveCase cases[] = {
        {"no chapter waits: autosave", -1, 0, false, true, 0.0f, true, false, 2, {{2, true}}, 60.0f, true},
        {"autosave waits for its delay", -1, 0, false, true, 5.0f, true, false, 2, {}, 5.0f, false},
        {"chapter without a fleet to reach", 3, 0, false, true, 5.0f, true, true, 3, {{3, false}}, 60.0f, true},
        {"chapter once its fleet is reached", 3, 7, true, true, 0.0f, true, true, 3, {{3, false}}, 60.0f, true},
        {"fleet not reached: autosave", 3, 7, false, true, 0.0f, true, false, 2, {{2, true}}, 60.0f, true},
        {"a refused save still changes the chapter", 3, 0, false, true, 5.0f, false, true, 3, {{3, false}}, 5.0f,
         false},
        {"a refused autosave changes nothing", -1, 0, false, true, 0.0f, false, false, 2, {{2, true}}, 0.0f, false},
        {"the chapter played already is dropped", 2, 0, false, true, 0.0f, true, false, 2, {{2, true}}, 60.0f, true},
        {"nothing while not idle", 3, 0, false, false, 0.0f, true, false, 2, {}, 0.0f, false},
    };
    for (const SaveCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        JumpArrivalSave::State state;
        state.campaign = 1;
        // Chapter 2 is current in every row, so the row that waits for 2 has nothing to change to
        // and ends in an autosave.
        state.chapter = 2;
        state.chapterToSave = testCase.chapterToSave;
        state.fleetToSaveChapter = testCase.fleetToSaveChapter;
        state.saveDelay = testCase.saveDelay;
        std::vector<SaveCall> saves;
        const bool changed = JumpArrivalSave::Apply(
            state, testCase.idle, [&](std::int32_t fleetId) { return fleetId == 7 && testCase.fleetReached; },
            [&](std::int32_t campaign, std::int32_t chapter, bool autosave) {
                EXPECT_EQ(campaign, 1);
                // Recorded before the answer is given, so refused saves are counted too.
                saves.push_back({chapter, autosave});
                return testCase.accepted;
            });
        EXPECT_EQ(changed, testCase.chapterChanged);
        EXPECT_EQ(state.chapter, testCase.chapter);
        // A fatal check, because the loop below indexes both lists by the size of one.
        ASSERT_EQ(saves.size(), testCase.saves.size());
        for (std::size_t i = 0; i < saves.size(); ++i)
        {
            EXPECT_EQ(saves[i].chapter, testCase.saves[i].chapter);
            EXPECT_EQ(saves[i].autosave, testCase.saves[i].autosave);
        }
        EXPECT_FLOAT_EQ(state.saveDelay, testCase.saveDelayAfter);
        EXPECT_EQ(state.savePending, testCase.savePending);
        // A chapter change uses up the request, even when its save was refused, so a later call
        // would not repeat it.
        if (testCase.chapterChanged)
        {
            EXPECT_EQ(state.chapterToSave, -1);
            EXPECT_EQ(state.fleetToSaveChapter, 0);
        }
    }
}
