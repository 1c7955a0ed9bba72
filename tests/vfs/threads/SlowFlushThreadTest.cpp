// SlowFlushThreadTest.cpp, a replacing writer (a save) closed while its disk
// takes its time to flush: only the closing thread waits. The frame's
// advance of the asynchronous reads and a read opened meanwhile take the
// file table's lock and go on.

#include "vfs/FileStream.h"

#include "support/TempFolder.h"

#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// Every flush of this program comes here first and, while the gate is
// held, waits there as on a disk busy with other writes.
struct FlushGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    int waiting = 0;
};

FlushGate& Flushes()
{
    static FlushGate gate;
    return gate;
}
} // namespace

extern "C" int fsync(int fd)
{
    FlushGate& gate = Flushes();
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        ++gate.waiting;
        gate.changed.notify_all();
        gate.changed.wait(lock, [&gate] { return !gate.holding; });
        --gate.waiting;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

TEST(SlowFlush, AReplacingWriterFlushingHoldsNeitherTheFrameNorAnotherRead)
{
    TempFolder folder;
    const std::string target = folder.Write("slot1000.sav", "old");
    const std::string other = folder.Write("other", "0123456789");
    FlushGate& gate = Flushes();
    const auto release = [&gate] {
        {
            std::lock_guard<std::mutex> lock(gate.mutex);
            gate.holding = false;
        }
        gate.changed.notify_all();
    };
    {
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.holding = true;
    }
    std::thread saver([&] {
        FileStream save;
        save.SetReplaceOnClose(true);
        EXPECT_TRUE(save.Open(target.c_str(), OpenMode::kWrite, 0, 0));
        EXPECT_EQ(save.Write("new", 3), 3u);
        EXPECT_TRUE(save.Close());
    });
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        if (!gate.changed.wait_for(lock, std::chrono::seconds(60), [&gate] { return gate.waiting > 0; }))
            ADD_FAILURE() << "the save never flushed";
    }

    // What the frame does while the save's flush is held: each must be done
    // long before the flush lets go.
    std::future<std::string> frame = std::async(std::launch::async, [&] {
        AdvanceAsyncFileIo(0.0f);
        FileStream read;
        if (!read.Open(other.c_str(), OpenMode::kRead, 0, 0))
            return std::string("not opened");
        char bytes[10] = {};
        const std::uint32_t count = read.Read(bytes, 10);
        read.Close();
        return std::string(bytes, count);
    });
    EXPECT_EQ(frame.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the frame waited for the save's flush";
    EXPECT_EQ(folder.ReadText("slot1000.sav"), "old");

    release();
    saver.join();
    EXPECT_EQ(frame.get(), "0123456789");
    EXPECT_EQ(folder.ReadText("slot1000.sav"), "new");
    EXPECT_FALSE(folder.Exists("slot1000.sav.tmp"));
}
