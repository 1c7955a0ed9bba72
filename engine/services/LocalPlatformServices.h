#pragma once

#include "services/PlatformServices.h"
#include "services/SaveIndicator.h"

#include "core/JobScheduler.h"

#include <atomic>

struct SlotEvent;
struct SlotListEvent;

// Save slots as files of the "save://" folder; the storage questions get
// the answers of an always-present disk.
class LocalPlatformServices : public PlatformServices
{
public:
    LocalPlatformServices() = default;
    // Stops the worker first; it finishes the job still pending.
    ~LocalPlatformServices() override;

    int SetLoadingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                            std::int32_t option2) override;
    int SetSavingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                           std::int32_t option2) override;
    int SetOtherUserSaveMessage(const WString&) override { return 1; }
    void SetSlotMode(bool) override {}
    int HasFreeSpace(std::uint32_t) override { return 1; }
    bool IsStorageAvailable() override { return true; }
    int PrepareStorage(std::uint32_t) override { return 1; }
    int SaveSlot(std::uint32_t slot, const void* data, std::uint32_t size, const SlotSaveInfo& info) override;
    int LoadSlot(std::uint32_t slot, void** data, std::uint32_t* size) override;
    int EnumerateSlots(bool withFileInfo) override;
    int GetStorageState() override { return 0; }
    std::int32_t GetIndicatorState() const override;

    // For the slot jobs, on the worker.
    void BeginJob() { saving_.active.store(1); }
    // Lets the next request in, then notifies.
    void FinishJob(SlotEvent& event);
    void FinishJob(SlotListEvent& event);

private:
    // Claims the single job place; false when a job is pending.
    bool TryBeginRequest();
    void EndJob();
    static void Fill(SaveIndicator& indicator, const WString& text, const String& imagePath, std::int32_t option1,
                     std::int32_t option2);

    SaveIndicator loading_;
    SaveIndicator saving_;
    std::atomic<std::int32_t> busy_{0};
    // Last, so that it stops before anything its jobs use goes away.
    JobScheduler scheduler_;
};
