#pragma once

#include "game/app/SavePart.h"

#include "core/EventListener.h"
#include "core/MemoryStream.h"
#include "core/String.h"
#include "core/WString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SlotEvent;
struct SlotListEvent;
struct SlotSaveInfo;

// Turns the game's saves and the player's profile into save slots of the
// platform services and back. A save is a list of typed parts packed into
// one slot image; a load reads an image and splits it into parts again.
// Both finish on the services' worker: the game polls GetState every frame
// (0 pending or idle, 1 done, 2 failed), parses and hands out the parts,
// then calls ResetState and Close before the next request. One request is
// open at a time, from its acceptance until ResetState takes its answer:
// the state always answers that request. A refused request is named on
// stderr.
class SaveManager
{
public:
    static constexpr std::int32_t kPending = 0;
    static constexpr std::int32_t kSucceeded = 1;
    static constexpr std::int32_t kFailed = 2;
    static constexpr const char* kIconPath = "SAVEDIR/ICON0.PNG";
    static constexpr const char* kIndicatorPath = "SAVEDIR/INDICATOR.PNG";

    static SaveManager& Instance();
    static void DestroyInstance();

    // Listens to the platform services' slot jobs and slot lists.
    SaveManager();
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // Drops the current parts; the caller appends the new ones.
    SavePartList& NewParts();
    SavePartList* GetParts() { return parts_.get(); }

    // True when the platform services took the job; the image stays open
    // (the job writes from it) until Close. A refused job drops the image.
    bool Save(std::int32_t campaign, std::int32_t chapter, bool autosave);
    bool SaveProfile() { return Save(0, 0, false); }
    bool LoadGame(std::int32_t campaign, std::int32_t chapter, bool autosave);
    bool LoadProfile() { return LoadGame(0, 0, false); }
    // Sends the still open image of the last game save again.
    bool ResaveLast();
    // Splits the loaded image into parts and keeps a copy of the first
    // game-state part. False, with the fault kept for GetLoadFault, for an
    // image that does not read whole or a part that does not (see
    // SavePartCheck).
    bool ParseLoaded();
    // Why the last load gave no parts, once its answer came: its file
    // missing, empty or unreadable, or the fault ParseLoaded found. Main
    // thread.
    std::string GetLoadFault() const;
    // The last load's slot file is there (its answer may still say it could
    // not be read). Main thread.
    bool LoadedFileExists() const;
    // The last load's slot file as it lies on the disk.
    String GetLoadedFilePath() const;
    bool RequestSlotList();
    // Read only after the state turned 1.
    const std::vector<std::uint32_t>& GetSlotNumbers() const { return slotNumbers_; }

    // A request was taken and its answer not yet reset. Main thread.
    bool IsBusy() const { return requestOpen_; }
    std::int32_t GetState() const { return state_.load(std::memory_order_acquire); }
    std::int32_t GetError() const { return error_.load(std::memory_order_acquire); }
    std::int32_t GetErrorDetail() const { return errorDetail_.load(std::memory_order_acquire); }
    void SetState(std::int32_t state) { state_.store(state, std::memory_order_release); }
    void SetError(std::int32_t error) { error_.store(error, std::memory_order_release); }
    void SetErrorDetail(std::int32_t detail) { errorDetail_.store(detail, std::memory_order_release); }
    // Takes the answer: the next request may start.
    void ResetState();
    // Drops the parts, the image and the loaded bytes; the retained copy stays.
    void Close();

    // The game-state bytes of the last parsed load; the fleet loader reads
    // them after Close, the world reset releases them.
    bool GetRetainedState(const std::uint8_t*& bytes, std::uint32_t& length, std::int32_t& format) const;
    void RetainState(const void* bytes, std::uint32_t length, std::int32_t format);
    void ReleaseRetainedState();

    // Seconds of play written into the description of later saves.
    void SetPlaySeconds(std::uint32_t seconds) { playSeconds_ = seconds; }
    // How the last save's slot is described to the platform.
    SlotSaveInfo BuildSaveInfo() const;

    static std::uint32_t MakeSlotNumber(std::int32_t campaign, std::int32_t chapter, bool autosave);
    // False for slot 0, the profile.
    static bool SplitSlotNumber(std::uint32_t slot, std::int32_t& campaign, std::int32_t& chapter);
    static WString GetSaveTitle();
    static WString GetSaveSubtitle(std::int32_t campaign, std::int32_t chapter, bool autosave);
    static WString GetSaveDescription(std::int32_t campaign, std::int32_t chapter, std::uint32_t playSeconds);

private:
    class SlotJobListener : public EventListener
    {
    public:
        explicit SlotJobListener(SaveManager& owner) : owner_(owner) {}
        void OnEvent(void* eventData) override;

    private:
        SaveManager& owner_;
    };
    class SlotListListener : public EventListener
    {
    public:
        explicit SlotListListener(SaveManager& owner) : owner_(owner) {}
        void OnEvent(void* eventData) override;

    private:
        SaveManager& owner_;
    };

    // On the worker.
    void OnSlotEvent(const SlotEvent& event);
    void OnSlotList(const SlotListEvent& event);
    // Read over the loaded bytes or write into a buffer of its own; fails
    // while an image is open.
    bool OpenStream(bool forRead);
    void RefreshIndicatorTexts();
    void FreeLoaded();
    // For a request of no one slot (the slot list).
    static constexpr std::int64_t kNoSlot = -1;
    // False, with a line on stderr naming the request and why it was refused.
    static bool Refuse(const char* request, std::int64_t slot, const char* reason);
    // Opens the request when the services took its job.
    bool Opened(int accepted, const char* request, std::int64_t slot);

    std::unique_ptr<MemoryStream> image_;
    std::uint32_t loadSlot_ = 0;
    std::string parseFault_;
    std::int32_t campaign_ = 0;
    std::int32_t chapter_ = 0;
    bool autosave_ = false;
    std::unique_ptr<SavePartList> parts_;
    // Written by the load job on the worker, an engine-heap block.
    void* loaded_ = nullptr;
    std::uint32_t loadedSize_ = 0;
    std::vector<std::uint8_t> retained_;
    std::int32_t retainedFormat_ = 0;
    bool hasRetained_ = false;
    std::vector<std::uint32_t> slotNumbers_;
    bool requestOpen_ = false;
    std::atomic<std::int32_t> state_{kPending};
    std::atomic<std::int32_t> error_{0};
    std::atomic<std::int32_t> errorDetail_{0};
    SlotJobListener slotJobListener_{*this};
    SlotListListener slotListListener_{*this};
    bool indicatorTextsPending_ = true;
    std::uint32_t playSeconds_ = 0;
};
