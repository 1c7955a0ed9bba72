#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// What a Direct3D 11 command buffer did in the current frame, since nothing
// is rasterised on the stand-in: every draw and dispatch with its counts and
// a hash of the state bound for it, and, when asked for, every call in
// order with its arguments. The device clears it when it presents.
class DAL_DX11_CommandLog
{
public:
    enum class Kind : std::uint32_t
    {
        Draw,
        DrawInstanced,
        DrawIndexed,
        DrawIndexedInstanced,
        Dispatch,
    };

    struct Work
    {
        Kind kind;
        std::uint32_t count;
        std::uint32_t instances;
        std::uint64_t primitives;
        std::uint64_t stateHash;
    };

    void AddWork(const Work& work);
    // Calls are kept only while recording them is on.
    void SetRecordingCalls(bool on);
    // Asked before every call, so it takes no lock.
    bool IsRecordingCalls() const { return recordingCalls_.load(std::memory_order_acquire); }
    void AddCall(std::string call);
    // Adds what another log holds after this one's entries; its calls only
    // while this log records calls.
    void Append(const DAL_DX11_CommandLog& other);
    void Clear();

    std::vector<Work> GetWork() const;
    std::vector<std::string> GetCalls() const;
    // Draw calls and primitives of the frame so far.
    std::uint32_t GetDrawCount() const;
    std::uint64_t GetPrimitiveCount() const;

private:
    mutable std::mutex lock_;
    std::atomic<bool> recordingCalls_{false};
    std::vector<Work> work_;
    std::vector<std::string> calls_;
};
