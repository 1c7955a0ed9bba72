/*
 * Starts asynchronous reads and writes on a FileStream and calls AdvanceAsyncFileIo, as a frame
 * loop would, until the stream has counted the wanted bytes. The tests then look at the data, the
 * position and how often the completion event fired. Others close one of two readers of a file, or
 * destroy a stream straight after its request.
 */
#include "vfs/FileStream.h"

#include "support/TempFolder.h"

#include "core/EventListener.h"
#include "core/Platform.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    struct Counter : EventListener
    {
        void OnEvent(void*) override { ++count; }
        int count = 0;
    };

    // Runs the per-frame service until the request is through.
    bool WaitForTransfer(FileStream& stream, std::uint32_t length)
    {
        // A stream that stops being ok ends the loop too, so a failed request gives false instead
        // of spinning. There is no time limit.
        while (stream.IsOk() && stream.GetBytesTransferred() != length)
        {
            AdvanceAsyncFileIo(0);
            Platform::Sleep(1);
        }
        return stream.GetBytesTransferred() == length;
    }
}

TEST(AsyncFileStream, ATenByteReadCompletesAndFiresOnce)
{
    TempFolder folder;
    FileStream stream;
    Counter completed;
    stream.Listeners(StreamEvent::ReadCompleted).AddListener(&completed);
    ASSERT_TRUE(stream.Open(folder.Write("ten", "0123456789").c_str(), OpenMode::kReadAsync, 0, 0));
    char buffer[10] = {};
    stream.Read(buffer, 10);
    ASSERT_TRUE(WaitForTransfer(stream, 10));
    EXPECT_TRUE(stream.IsOk());
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(stream.Tell(), 10u);
    // Three more service calls give a repeated completion event the chance to show; the count has
    // to stay at 1.
    for (int frame = 0; frame < 3; ++frame)
        AdvanceAsyncFileIo(0);
    EXPECT_EQ(completed.count, 1);
}

TEST(AsyncFileStream, ReadersOfOneFileShareADescriptorAndOutliveEachOther)
{
    TempFolder folder;
    const std::string path = folder.Write("shared", "abcdefghij");
    auto* first = new FileStream;
    FileStream second;
    ASSERT_TRUE(first->Open(path.c_str(), OpenMode::kReadAsync, 0, 0));
    ASSERT_TRUE(second.Open(path.c_str(), OpenMode::kReadAsync, 0, 0));
    EXPECT_EQ(second.Size(), 10u);

    char head[4] = {};
    first->Read(head, 4);
    ASSERT_TRUE(WaitForTransfer(*first, 4));
    // The first reader goes while the second is still open, so the second's read shows that
    // closing one does not take the file from the other.
    EXPECT_TRUE(first->Close());
    delete first;

    char tail[6] = {};
    // The second stream has its own position: from 4 it reads "efghij", which completes the "abcd"
    // of the first.
    ASSERT_TRUE(second.Seek(4));
    second.Read(tail, 6);
    ASSERT_TRUE(WaitForTransfer(second, 6));
    EXPECT_EQ(std::string(head, 4) + std::string(tail, 6), "abcdefghij");
}

TEST(AsyncFileStream, WritesLandAndFireTheWriteEvent)
{
    TempFolder folder;
    FileStream stream;
    Counter written;
    stream.Listeners(StreamEvent::WriteCompleted).AddListener(&written);
    ASSERT_TRUE(stream.Open(folder.PathOf("out").c_str(), OpenMode::kWriteAsync, 0, 0));
    stream.Write("payload", 7);
    ASSERT_TRUE(WaitForTransfer(stream, 7));
    // The wait ends on the byte count, not on the event, so one more service call gives the event
    // its turn.
    AdvanceAsyncFileIo(0);
    EXPECT_EQ(written.count, 1);
    EXPECT_EQ(stream.Size(), 7u);
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(folder.ReadText("out"), "payload");
}

TEST(AsyncFileStream, DestroyingAStreamWithARequestInFlightIsSafe)
{
    TempFolder folder;
    const std::string path = folder.Write("big", std::string(1 << 20, 'q'));
    // Declared outside the loop so that the memory outlives each stream that reads into it.
    std::string buffer(1 << 20, '\0');
    for (int i = 0; i < 20; ++i)
    {
        FileStream stream;
        ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadAsync, 0, 0));
        // The stream goes out of scope right after asking for 1 MiB, with no service call between;
        // repeating it varies how far the transfer has got.
        stream.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    }
}
