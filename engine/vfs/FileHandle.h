#pragma once

#include <atomic>
#include <cstdint>

// One open file descriptor, shared by reference between the streams that use
// it and the file table slot that caches it. Whoever takes a slot closes the
// descriptor it held; the record itself lives on as long as anyone refers to
// it, so the table never reaches a destroyed stream through a slot.
struct FileHandle
{
    explicit FileHandle(int descriptor) : fd(descriptor) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return fd.load(std::memory_order_acquire) >= 0; }
    void Close();
    // Reads or writes length bytes at offset, retrying short transfers;
    // returns the bytes moved and sets failed on an error.
    std::uint32_t TransferAt(void* data, std::uint32_t length, std::uint64_t offset, bool write, bool& failed) const;

    std::atomic<int> fd;
};
