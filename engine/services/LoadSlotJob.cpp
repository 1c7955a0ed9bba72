/*
 * Reads one slot file on the worker into the caller's variables and reports the outcome as a
 * SlotEvent.
 */
#include "services/LoadSlotJob.h"

#include "services/LocalPlatformServices.h"
#include "services/PlatformServices.h"
#include "services/SaveFolderFile.h"
#include "services/SlotEvent.h"

LoadSlotJob::LoadSlotJob(LocalPlatformServices& service, std::uint32_t slot, void** data, std::uint32_t* size)
    : service_(service), slot_(slot), data_(data), size_(size)
{
}

void LoadSlotJob::Execute()
{
    service_.BeginJob();
    // A failed read leaves null and 0 in the caller's variables.
    const bool loaded = SaveFolderFile::Read(PlatformServices::GetSlotPath(slot_), *data_, *size_);
    SlotEvent event;
    event.kind = SlotEvent::kLoad;
    event.result = loaded ? SlotEvent::kSuccess : SlotEvent::kFailure;
    event.slot = slot_;
    // Comes last: it frees the job place and notifies, so the caller's data and size must already
    // be written.
    service_.FinishJob(event);
}
