/*
 * Lets tests check which jobs ran, in what order and whether any ran at the same time. Jobs share
 * one Log by reference, so it must outlive them.
 */
#pragma once

#include "dal/DAL_ShedulerJob.h"

#include <atomic>
#include <mutex>
#include <vector>

// Appends (id, argument) to a shared log when it runs; issues no GL.
class RecordingJob : public DAL_ShedulerJob
{
public:
    struct Entry
    {
        int id;
        std::uint32_t argument;
    };
    struct Log
    {
        std::mutex mutex;
        std::vector<Entry> entries;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};

        std::vector<int> Ids()
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<int> ids;
            for (const Entry& entry : entries)
                ids.push_back(entry.id);
            return ids;
        }
    };

    RecordingJob(Log& log, int id) : log_(log), id_(id) {}
    // Waits here, while the object is still whole, so that Execute cannot run on a destroyed job.
    ~RecordingJob() override { WaitUntilDone(); }

    void Execute(std::uint32_t argument) override
    {
        // fetch_add returns the earlier count, so anything but 0 means another job is inside
        // Execute.
        if (log_.running.fetch_add(1) != 0)
            log_.overlapped.store(true);
        {
            std::lock_guard<std::mutex> lock(log_.mutex);
            log_.entries.push_back({id_, argument});
        }
        log_.running.fetch_sub(1);
    }

private:
    Log& log_;
    int id_;
};
