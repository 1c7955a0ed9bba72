/*
 * Carries out one queued save from its own copy of the bytes. Execute brackets the work between
 * BeginJob and FinishJob, and both are reached whether the write succeeds or fails, so the service
 * gets one event for each run.
 */
#include "services/SaveSlotJob.h"

#include "services/LocalPlatformServices.h"
#include "services/PlatformServices.h"
#include "services/SaveFolderFile.h"
#include "services/SlotEvent.h"

#include "vfs/ResourceManager.h"

#include "core/MemoryManager.h"

SaveSlotJob::SaveSlotJob(LocalPlatformServices& service, std::uint32_t slot, const void* data, std::uint32_t size,
                         const SlotSaveInfo& info)
    : service_(service), slot_(slot), info_(info)
{
    // Null data leaves the copy empty, whatever size says.
    if (data != nullptr)
        data_.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
}

void SaveSlotJob::Execute()
{
    service_.BeginJob();
    const bool saved = SaveFolderFile::Write(PlatformServices::GetSlotPath(slot_), data_.data(),
                                             static_cast<std::uint32_t>(data_.size()));
    // The icon follows only a successful save; otherwise the old slot file would stand beside a
    // new icon.
    if (saved && !info_.iconSourcePath.IsEmpty())
        CopyIcon();
    SlotEvent event;
    event.kind = SlotEvent::kSave;
    event.result = saved ? SlotEvent::kSuccess : SlotEvent::kFailure;
    event.slot = slot_;
    service_.FinishJob(event);
}

// The icon is a nicety: a missing source or a failed copy leaves the save's
// result alone.
void SaveSlotJob::CopyIcon() const
{
    if (!GetResourceManager().FileExists(info_.iconSourcePath, false))
        return;
    void* icon = nullptr;
    std::uint32_t iconSize = 0;
    if (!SaveFolderFile::Read(info_.iconSourcePath, icon, iconSize))
        return;
    SaveFolderFile::Write(PlatformServices::GetSlotIconPath(slot_), icon, iconSize);
    // Read handed over the buffer, so it is freed here whether or not the copy was written.
    MemoryManager::Free(icon);
}
