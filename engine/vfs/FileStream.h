#pragma once

#include "vfs/AsyncFileIo.h"
#include "vfs/FileHandle.h"

#include "core/EventStream.h"
#include "core/String.h"

#include <cstdint>
#include <memory>

struct FileSlot;

// The disk file stream, in the modes kRead, kWrite, kReadAsync and
// kWriteAsync. Descriptors come from the process-wide file table: a stream
// whose descriptor was taken by another stream reopens its file on its next
// operation (without truncating a written file), so far more streams can be
// open than the table holds descriptors. Asynchronous transfers run on the
// I/O worker; callers follow them through IsOk and GetBytesTransferred and
// are told by the read/write completed events from AdvanceAsyncFileIo. That
// runs on whichever thread drives the file system, so an asynchronous
// stream's operations hold the table lock, as AdvanceAsyncFileIo does.
class FileStream : public EventStream
{
public:
    FileStream() = default;
    ~FileStream() override;

    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    // offset and size are ignored.
    bool Open(const char* path, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) override;
    bool Close() override;
    // A replacing writer's temporary file is removed on close instead of
    // taking the file's place.
    void Abandon() override;
    bool SeekRelative(std::int64_t offset) override;
    bool Seek(std::uint64_t target) override;
    bool SeekFromEnd(std::uint64_t back) override;
    std::uint32_t Write(const void* data, std::uint32_t length) override;
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return !closed_; }
    bool IsOk() override;
    std::uint32_t GetBytesTransferred() override;
    const void* GetData() override { return nullptr; }
    int Resume(float dt) override;
    // Fires the completed event once the recorded request moved all its bytes.
    int CheckCompletion(float dt);

    // Writes go to "<path>.tmp", which replaces the file only when the stream
    // closes, so a crash mid-save leaves the old file intact. For save games.
    // Set before Open. Turned off after writing, Close leaves the old file and
    // the temporary file as they are.
    void SetReplaceOnClose(bool replace) { replaceOnClose_ = replace; }
    static constexpr const char* kReplacementSuffix = ".tmp";
    // The temporary file that a replacing writer of path fills.
    static String ReplacementPath(const String& path);

private:
    bool IsAsync() const { return (mode_ & AM_ASYNC) != 0; }
    bool HandleValid() const { return handle_ && handle_->IsOpen(); }
    // Claims a slot for the coming operation; synchronous streams wait for one.
    bool AcquireSlot();
    bool TryAcquireSlot();
    FileSlot* FindSlot();
    void ReleaseSlot();
    // Makes sure the stream's descriptor is open and cached in its slot.
    void OpenHandle();
    int OpenDescriptor();
    bool MoveTo(std::uint64_t target);
    void ClearRequest();
    std::uint32_t Transfer(void* data, std::uint32_t length, bool write);

    // A replacing writer's last steps, taken once it let go of the table:
    // the flush of its temporary file, which then replaces the target.
    struct PendingReplacement
    {
        std::shared_ptr<FileHandle> handle;
        String file;
        String target;

        bool Finish() const;
    };

    std::shared_ptr<FileHandle> handle_;
    FileSlot* slot_ = nullptr;
    String path_;
    // The first opening of a write stream truncates; reopenings never do.
    bool openedBefore_ = false;
    bool replaceOnClose_ = false;
    // The temporary file an abandoned replacing writer leaves to remove.
    String abandonedReplacement_;

    // The asynchronous request record.
    String requestPath_;
    std::uint32_t asyncMode_ = 0;
    bool registered_ = false;
    bool readPending_ = false;
    bool writePending_ = false;
    void* buffer_ = nullptr;
    std::uint32_t length_ = 0;
    std::uint64_t requestPosition_ = 0;
    bool completed_ = false;
    bool notified_ = false;
    std::shared_ptr<AsyncFileRequest> io_;
};

// Advances every stream with an asynchronous request: first fires the
// completed events, then re-issues requests whose descriptor was taken.
void AdvanceAsyncFileIo(float dt);
