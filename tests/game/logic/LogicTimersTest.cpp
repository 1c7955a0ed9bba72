/*
 * Checks the timers and storages directly, without a graph around them: how values change, and how
 * each block is written to and read from a stream. Both fixtures work on a shared singleton and
 * clear it after each test, so the next one starts with an empty list. The tests of reading use a
 * whole block and the same block without its last byte, and the failed read must leave the list as
 * it was.
 */
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

namespace
{
    class LogicTimersTest : public ::testing::Test
    {
    protected:
        void TearDown() override { timers.Clear(); }

        LogicTimers& timers = LogicTimers::Instance();
    };

    class LogicStoragesTest : public ::testing::Test
    {
    protected:
        void TearDown() override { storages.Clear(); }

        LogicStorages& storages = LogicStorages::Instance();
    };

    std::vector<std::uint8_t> LogicBlockBytes(MemoryStream& stream)
    {
        const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
        return std::vector<std::uint8_t>(data, data + stream.Size());
    }
}

TEST_F(LogicTimersTest, SecondAddKeepsTheFirstAndResetRestoresItsCreationValue)
{
    timers.Add(5, 3.0f, true);
    // Ignored because ID 5 exists. After the update the first timer has gone up from 3.0 to 3.5;
    // the second would have gone down from 9.0 to 8.5.
    timers.Add(5, 9.0f, false);
    ASSERT_EQ(timers.GetTimers().size(), 1u);
    timers.Update(0.5f);
    EXPECT_FLOAT_EQ(timers.GetValue(5), 3.5f);

    timers.Set(5, 20.0f);
    timers.AddTo(5, 1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(5), 21.0f);
    // Goes back to the 3.0 given to Add, not to the 20.0 of the later Set.
    timers.Reset(5);
    EXPECT_FLOAT_EQ(timers.GetValue(5), 3.0f);
    // A timer that does not exist reads as zero.
    EXPECT_FLOAT_EQ(timers.GetValue(6), 0.0f);
}

TEST_F(LogicTimersTest, CountDownGoesBelowZeroAndPausedTimersOnlyChangeWhenSet)
{
    timers.Add(7, 10.0f, false);
    timers.Add(8, 1.0f, true);
    timers.Pause(8);
    // Eleven steps of 1.0 take timer 7 from 10 to -1, so it does not stop at zero.
    for (int frame = 0; frame < 11; ++frame)
        timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(7), -1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(8), 1.0f);

    // A pause holds back Update only: AddTo still takes the value from 1.0 to 3.0, and one step
    // after Resume makes it 4.0.
    timers.AddTo(8, 2.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(8), 3.0f);
    timers.Resume(8);
    timers.Update(1.0f);
    EXPECT_FLOAT_EQ(timers.GetValue(8), 4.0f);
}

TEST_F(LogicTimersTest, BlockReadsBackWhatWasWrittenAndACutBlockChangesNothing)
{
    timers.Add(1, 2.5f, true);
    timers.Add(2, 4.0f, false);
    timers.Pause(2);
    // Makes the value differ from the creation value of 2.5, so that a mix-up of the two would
    // show after reading.
    timers.Set(1, 7.0f);
    MemoryStream written;
    ASSERT_TRUE(written.Open(nullptr, 0, OpenMode::kWrite));
    timers.Write(written);
    const std::vector<std::uint8_t> bytes = LogicBlockBytes(written);
    ASSERT_EQ(bytes.size(), 4u + 2 * LogicTimers::kRecordBytes);

    timers.Clear();
    timers.Add(9, 1.0f, true);
    MemoryStream cut;
    // The first record is complete and only the second lacks a byte. Read must not keep the first
    // alone, and timer 9 has to survive.
    ASSERT_TRUE(cut.Open(bytes.data(), bytes.size() - 1, OpenMode::kRead));
    EXPECT_FALSE(timers.Read(cut));
    ASSERT_EQ(timers.GetTimers().size(), 1u);

    MemoryStream whole;
    ASSERT_TRUE(whole.Open(bytes.data(), bytes.size(), OpenMode::kRead));
    // A successful read replaces the list: timer 9 is gone, and two timers are left, not three.
    ASSERT_TRUE(timers.Read(whole));
    ASSERT_EQ(timers.GetTimers().size(), 2u);
    const LogicTimer& first = timers.GetTimers()[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_FLOAT_EQ(first.value, 7.0f);
    EXPECT_FLOAT_EQ(first.startValue, 2.5f);
    EXPECT_TRUE(first.countsUp);
    EXPECT_TRUE(timers.GetTimers()[1].paused);
}

TEST_F(LogicStoragesTest, ReadingAMissingStorageCreatesOneSavedAsZeroWithoutName)
{
    storages.Add(3, 4, 1.5f, nullptr);
    storages.Add(3, 9, 9.0f, "other");
    // The result is a position for At, not an ID: storage 3 is at 0 and the new storage 11 goes to
    // 1.
    EXPECT_EQ(storages.FindOrAdd(3), 0u);
    const std::size_t made = storages.FindOrAdd(11);
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(storages.At(made).intValue, 0);
    EXPECT_FALSE(storages.At(made).name.has_value());

    MemoryStream written;
    ASSERT_TRUE(written.Open(nullptr, 0, OpenMode::kWrite));
    storages.Write(written);
    // After the count, each record holds ID, float, int and name length, low byte first. The float
    // 1.5 is 0x3FC00000, hence 0, 0, 0xC0, 0x3F ahead of the 4, although Add takes the int first.
    const std::vector<std::uint8_t> expected = {2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0xC0, 0x3F, 4, 0, 0, 0, 0, 0, 0, 0,
                                                11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(LogicBlockBytes(written), expected);
}

TEST_F(LogicStoragesTest, NamesOfLengthZeroOrLessReadAsNoNameAndCutNamesFail)
{
    // The name lengths are 0, -1 (four 0xFF bytes) and 2. No text follows the first two, so the
    // third record starts right after the -1.
    const std::vector<std::uint8_t> bytes = {3, 0, 0, 0,
                                             1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0,
                                             2, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                             3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'o', 'k'};
    MemoryStream reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size(), OpenMode::kRead));
    ASSERT_TRUE(storages.Read(reader));
    ASSERT_EQ(storages.GetStorages().size(), 3u);
    EXPECT_FALSE(storages.GetStorages()[0].name.has_value());
    EXPECT_FALSE(storages.GetStorages()[1].name.has_value());
    EXPECT_STREQ(storages.GetStorages()[2].name->CStr(), "ok");

    MemoryStream cut;
    // Drops the last letter of "ok", so the name has one byte of its two. The three storages of
    // the earlier read stay.
    ASSERT_TRUE(cut.Open(bytes.data(), bytes.size() - 1, OpenMode::kRead));
    EXPECT_FALSE(storages.Read(cut));
    EXPECT_EQ(storages.GetStorages().size(), 3u);
}
