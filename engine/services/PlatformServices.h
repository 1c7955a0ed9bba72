#pragma once

#include "core/LockedListenerList.h"
#include "core/String.h"
#include "core/WString.h"

#include <cstdint>

struct SlotSaveInfo;

// The game's gateway to its save slots and to the questions a platform with
// managed storage would answer. Slot requests run on a worker of the
// service's own and answer through events on that worker: this list itself
// carries SlotEvent, GetSlotListEvents SlotListEvent. At most one slot job
// is pending; requests made meanwhile are refused and raise no event. A job
// is no longer pending when its event is raised: a request made from a
// listener, or after seeing what one published, is taken.
class PlatformServices : public LockedListenerList
{
public:
    // What callers ask HasFreeSpace and PrepareStorage for.
    static constexpr std::uint32_t kRequiredBytes = 2097152;

    // Made on first use, on the main thread.
    static PlatformServices* Instance();
    static void DestroyInstance();
    // "save://slot<n>.sav" and "save://slot<n>_icon.sav".
    static String GetSlotPath(std::uint32_t slot);
    static String GetSlotIconPath(std::uint32_t slot);
    // Slot number of a file name that follows the slot pattern exactly.
    static bool ParseSlotFileName(const String& name, std::uint32_t& slot);
    // The temporary file of a slot file or its icon ("slot<n>.sav.tmp",
    // "slot<n>_icon.sav.tmp"), which a save cut short leaves behind.
    static bool IsSlotTemporaryFileName(const String& name);

    virtual int SetLoadingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                                    std::int32_t option2) = 0;
    virtual int SetSavingIndicator(const WString& text, const String& imagePath, std::int32_t option1,
                                   std::int32_t option2) = 0;
    virtual int SetOtherUserSaveMessage(const WString& text) = 0;
    virtual void SetSlotMode(bool on) = 0;
    virtual int HasFreeSpace(std::uint32_t requiredBytes) = 0;
    virtual bool IsStorageAvailable() = 0;
    virtual int PrepareStorage(std::uint32_t requiredBytes) = 0;
    // The bytes stay the caller's and must live until the save event.
    // 1 queued, 0 refused (no data, or a job pending).
    virtual int SaveSlot(std::uint32_t slot, const void* data, std::uint32_t size, const SlotSaveInfo& info) = 0;
    // The load writes a new engine-heap buffer and its size into the
    // caller's variables on the worker; read them only after the event.
    virtual int LoadSlot(std::uint32_t slot, void** data, std::uint32_t* size) = 0;
    virtual int EnumerateSlots(bool withFileInfo) = 0;
    virtual int GetStorageState() = 0;

    // 0 while no job is pending, else the saving indicator's active flag.
    virtual std::int32_t GetIndicatorState() const = 0;

    ListenerList& GetSlotListEvents() { return slotListEvents_; }
    ListenerList& GetPlatformNotice1() { return notice1_; }
    ListenerList& GetPlatformNotice2() { return notice2_; }
    // Storage device removed.
    ListenerList& GetPlatformNotice3() { return notice3_; }

private:
    LockedListenerList slotListEvents_;
    LockedListenerList notice1_;
    LockedListenerList notice2_;
    LockedListenerList notice3_;
};
