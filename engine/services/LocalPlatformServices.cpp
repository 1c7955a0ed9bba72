#include "services/LocalPlatformServices.h"

#include "services/EnumerateSlotsJob.h"
#include "services/LoadSlotJob.h"
#include "services/SaveSlotJob.h"
#include "services/SlotEvent.h"

LocalPlatformServices::~LocalPlatformServices() = default;

void LocalPlatformServices::Fill(SaveIndicator& indicator, const WString& text, const String& imagePath,
                                 std::int32_t option1, std::int32_t option2)
{
    indicator.text = text;
    indicator.imagePath = imagePath;
    indicator.fontKey = String("fontpath");
    indicator.option1 = option1;
    indicator.option2 = option2;
}

int LocalPlatformServices::SetLoadingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                                               std::int32_t option2)
{
    Fill(loading_, text, imagePath, option1, option2);
    return 1;
}

int LocalPlatformServices::SetSavingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                                              std::int32_t option2)
{
    Fill(saving_, text, imagePath, option1, option2);
    return 1;
}

bool LocalPlatformServices::TryBeginRequest()
{
    std::int32_t idle = 0;
    return busy_.compare_exchange_strong(idle, 1);
}

int LocalPlatformServices::SaveSlot(std::uint32_t slot, const void* data, std::uint32_t size,
                                    const SlotSaveInfo& info)
{
    if (data == nullptr || size == 0 || !TryBeginRequest())
        return 0;
    scheduler_.Schedule(new SaveSlotJob(*this, slot, data, size, info));
    return 1;
}

int LocalPlatformServices::LoadSlot(std::uint32_t slot, void** data, std::uint32_t* size)
{
    if (data == nullptr || size == nullptr || !TryBeginRequest())
        return 0;
    scheduler_.Schedule(new LoadSlotJob(*this, slot, data, size));
    return 1;
}

int LocalPlatformServices::EnumerateSlots(bool withFileInfo)
{
    if (!TryBeginRequest())
        return 0;
    scheduler_.Schedule(new EnumerateSlotsJob(*this, withFileInfo));
    return 1;
}

std::int32_t LocalPlatformServices::GetIndicatorState() const
{
    return busy_.load() == 0 ? 0 : saving_.active.load();
}

// The place is free before anyone hears the answer: a listener, or a thread
// that saw what a listener published, may ask for the next job at once. The
// event lives on the finishing job's stack, and the next job runs on this
// worker only after this one has returned.
void LocalPlatformServices::FinishJob(SlotEvent& event)
{
    EndJob();
    Notify(&event);
}

void LocalPlatformServices::FinishJob(SlotListEvent& event)
{
    EndJob();
    GetSlotListEvents().Notify(&event);
}

void LocalPlatformServices::EndJob()
{
    saving_.active.store(0);
    busy_.store(0);
}
