/*
 * Stores work entries and call texts in two vectors behind one mutex, while the recording switch
 * is an atomic that can be read without it. The getters return copies or sums made under the lock,
 * so callers never hold a reference into a vector that another thread may grow.
 */
#include "dal/Device_DX11/DAL_DX11_CommandLog.h"

void DAL_DX11_CommandLog::AddWork(const Work& work)
{
    const std::lock_guard<std::mutex> guard(lock_);
    work_.push_back(work);
}

void DAL_DX11_CommandLog::SetRecordingCalls(bool on)
{
    recordingCalls_.store(on, std::memory_order_release);
}

void DAL_DX11_CommandLog::AddCall(std::string call)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (IsRecordingCalls())
        calls_.push_back(std::move(call));
}

void DAL_DX11_CommandLog::Append(const DAL_DX11_CommandLog& other)
{
    // Both copies are taken before this log's own lock. Two locks are thus never held together,
    // and two logs appending to each other, or one to itself, can't deadlock.
    const std::vector<Work> work = other.GetWork();
    const std::vector<std::string> calls = other.GetCalls();
    const std::lock_guard<std::mutex> guard(lock_);
    work_.insert(work_.end(), work.begin(), work.end());
    if (IsRecordingCalls())
        calls_.insert(calls_.end(), calls.begin(), calls.end());
}

void DAL_DX11_CommandLog::Clear()
{
    const std::lock_guard<std::mutex> guard(lock_);
    work_.clear();
    calls_.clear();
}

std::vector<DAL_DX11_CommandLog::Work> DAL_DX11_CommandLog::GetWork() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return work_;
}

std::vector<std::string> DAL_DX11_CommandLog::GetCalls() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return calls_;
}

std::uint32_t DAL_DX11_CommandLog::GetDrawCount() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::uint32_t draws = 0;
    // Dispatches are work entries too, but not draws.
    for (const Work& work : work_)
        draws += work.kind != Kind::Dispatch ? 1 : 0;
    return draws;
}

std::uint64_t DAL_DX11_CommandLog::GetPrimitiveCount() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::uint64_t primitives = 0;
    for (const Work& work : work_)
        primitives += work.primitives;
    return primitives;
}
