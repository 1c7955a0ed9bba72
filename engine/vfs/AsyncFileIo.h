#pragma once

#include "vfs/FileHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One positioned transfer handed to the I/O worker. The worker publishes the
// outcome through the atomics; the issuing stream only reads them.
struct AsyncFileRequest
{
    std::shared_ptr<FileHandle> handle;
    bool write = false;
    void* buffer = nullptr;
    std::uint32_t length = 0;
    std::uint64_t offset = 0;

    std::atomic<bool> done{false};
    std::atomic<bool> failed{false};
    std::atomic<std::uint32_t> bytes{0};
};

// The thread that performs asynchronous disk transfers one after another.
namespace AsyncFileIo
{
    void Submit(const std::shared_ptr<AsyncFileRequest>& request);
    // Drops the request if it has not started, else waits for it to finish;
    // a disk transfer always ends, so the wait is bounded.
    void Cancel(const std::shared_ptr<AsyncFileRequest>& request);
    // How many transfers the worker has finished; a count that moves says
    // the worker is busy, not stuck.
    std::uint64_t FinishedTransfers();

    // While one exists the worker starts no transfer, as a disk that does
    // not answer would; for tests of the readers' waits.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
}
