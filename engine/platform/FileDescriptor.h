/*
 * Holds one descriptor, a negative value meaning none. Moving hands it over and leaves -1 behind,
 * so the object moved from closes nothing.
 */
#pragma once

#include <utility>

// Owns an open file descriptor and closes it when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        // Without this test, moving an object onto itself would close the descriptor it should
        // keep.
        if (this != &other)
        {
            Reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    // Only lent: the object still closes it.
    int Get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    void Reset();

private:
    int descriptor_ = -1;
};
